#pragma once
// The printer: the printer chosen in the print setup, else the system's default printer, used
// without a print dialog. Its page is the paper and orientation it holds (or the ones chosen for it
// in the print setup, see PrinterChoice), and the origin and the printable area are its drawing
// area: the page less the edges the printer cannot draw on. Positions and lengths are in the scale
// unit the caller sets (twips by default); texts are printed with their top-left corner at a point,
// on one line as a one-line box shows them on screen (oneLineText), lines are thin and black.
//
// A document starts with the first drawing and is handed to the printer by endDoc(), which throws
// PrinterError when the printer's queue does not take it, or when the document could not be written
// whole on its way there. Where the machine has no printer at all, the document is written as a PDF
// file (A4 portrait) in the program folder's "output" folder and the user is told its path once the
// file is written whole; a file that could not be is removed and endDoc() throws PrinterError. Tests install a PrintRecorder instead, which keeps every text,
// line, font and page, and measures texts by a fixed rule (see PrintRecorder), or a
// StagedPrintSystem (printsystem.h), whose printers the real printer prints on.
#include "platform/printsystem.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

// A text as one printed line shows it, and as a one-line box shows it on screen: each line break
// (a carriage return, a line feed, the line and paragraph separators; a CR LF pair two), every
// other character below a blank and the object replacement character a blank, as a one-line box
// turns them, never the box of a character the face has no glyph for.
QString oneLineText(const QString &text);
// The lines of a text where a page sets lines, as a multi-line box shows them (a break at each CR
// LF pair, line feed alone, line or paragraph separator), each line as oneLineText gives it.
QStringList printedLines(const QString &text);

struct PrintFont {
    QString name = QStringLiteral("宋体");
    double size = 9; // points
    bool bold = false;
    bool operator==(const PrintFont &o) const { return name == o.name && size == o.size && bold == o.bold; }
};

// What a printer device offers; every position and size is in twips from the top-left corner of
// the printable area.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual QSizeF printableSize() const = 0;
    virtual QSizeF measure(const QString &text, const PrintFont &font) const = 0;
    // Resolution of the device in dots per inch (for the pixel unit).
    virtual double resolution() const { return 1440; }
    // The width of the lines drawn from now on, in device dots (at least one).
    virtual void setLineWidth(int dots) { (void)dots; }
    // The name of the printer the document goes to.
    virtual QString deviceName() const { return {}; }
    virtual void drawLine(const QPointF &from, const QPointF &to) = 0;
    virtual void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    virtual void abortDoc() = 0;
};

// The scale units of the printer, by their codes.
enum class ScaleUnit { Twips = 1, Points = 2, Pixels = 3, Inches = 5, Millimetres = 6, Centimetres = 7 };

class Printer {
public:
    // Opens the default printer for one document (nothing is sent until something is drawn).
    explicit Printer(const QString &documentName = {});
    ~Printer(); // a started document that was not ended is abandoned
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // The scale unit by its code; an unknown code throws PrinterError.
    void setScaleMode(int code);
    int scaleMode() const { return m_unitCode; }
    double fromTwips(double twips) const { return twips / m_twipsPerUnit; }
    double toTwips(double units) const { return units * m_twipsPerUnit; }

    // The printable area in the scale unit.
    double scaleWidth() const;
    double scaleHeight() const;

    void setFont(const QString &name, double size, bool bold);
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(double size) { m_font.size = size; }
    void setFontBold(bool bold) { m_font.bold = bold; }
    const PrintFont &font() const { return m_font; }

    // The size of a text in the current font, in the scale unit (the height is one line's).
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;

    // Width of the lines drawn from now on, in device dots; below one counts as one.
    void setDrawWidth(int dots);
    int drawWidth() const { return m_drawWidth; }
    // The name of the printer in use.
    QString deviceName() const { return m_surface->deviceName(); }

    void line(double x1, double y1, double x2, double y2);
    void printText(double x, double y, const QString &text);
    void newPage();
    // Hands the document to the printer; without a drawing nothing is printed.
    void endDoc();
    // Drops the document.
    void killDoc();
    bool started() const { return m_started; }

    using Factory = std::function<std::unique_ptr<PrintSurface>(const QString &documentName)>;
    // Replaces the default printer (tests); an empty factory restores it. Returns the previous one.
    static Factory setFactory(Factory factory);

private:
    void begin();
    QPointF twips(double x, double y) const { return {toTwips(x), toTwips(y)}; }

    std::unique_ptr<PrintSurface> m_surface;
    PrintFont m_font;
    int m_unitCode = 1;
    int m_drawWidth = 1;
    double m_twipsPerUnit = 1;
    bool m_started = false;
    bool m_ended = false;
};

// One recorded operation. Positions in twips.
struct PrintOp {
    enum Kind { Text, Line, NewPage, End, Abort };
    Kind kind = Text;
    int page = 1;
    QPointF from; // text: top-left corner
    QPointF to;
    QString text;
    PrintFont font;
    int lineWidth = 1; // lines: the width in device dots
};

struct RecordedDocument {
    QString name;
    QList<PrintOp> ops;
    bool ended = false;
    bool aborted = false;
    int pageCount() const;
    QList<PrintOp> ofKind(int kind, int page = 0) const; // page 0: every page
    QList<PrintOp> texts(int page = 0) const { return ofKind(PrintOp::Text, page); }
    QList<PrintOp> lines(int page = 0) const { return ofKind(PrintOp::Line, page); }
    // The first text operation whose text equals t (kind Text with empty text when none).
    PrintOp text(const QString &t, int page = 0) const;
    QStringList textStrings(int page = 0) const;
};

// The recording printer for tests: installs itself while it lives. The printable area is set by
// setPageSize (twips; A4 portrait less 0.25 inch margins by default). A text measures, per character,
// one em (size × 20 twips) for characters beyond U+2E7F (CJK) and half an em for the others; its height is
// 1.5 em, whatever the font name and weight.
class PrintRecorder {
public:
    PrintRecorder();
    ~PrintRecorder();
    void setPageSize(const QSizeF &twips) { m_pageSize = twips; }
    // The printer name the recording surface reports ("记录打印机" unless set).
    void setDeviceName(const QString &name) { m_deviceName = name; }
    QString deviceName() const { return m_deviceName; }
    QSizeF pageSize() const { return m_pageSize; }
    // From the first operation for which the predicate holds, that and every later operation
    // throws PrinterError (as after a cancelled job).
    void failWhen(std::function<bool(const PrintOp &)> predicate) { m_failWhen = std::move(predicate); }
    const QList<RecordedDocument> &documents() const { return m_documents; }
    // Measures as the recording surface does.
    static QSizeF measure(const QString &text, const PrintFont &font);

private:
    friend class RecordingSurface;
    Printer::Factory m_previous;
    QSizeF m_pageSize;
    QString m_deviceName = QStringLiteral("记录打印机");
    std::function<bool(const PrintOp &)> m_failWhen;
    bool m_failing = false;
    QList<RecordedDocument> m_documents;
};

// The print system of tests, installed while it lives: the printers a test adds, nothing else,
// whatever the machine has. While it lives, documents are printed by the machine's printer (any
// PrintRecorder or PdfPrinting set aside) on these printers; every job a queue takes is kept with
// its PDF file's bytes.
class StagedPrintSystem : public PrintSystem {
public:
    struct Queue {
        QString name;
        PrinterPaper paper;
        QList<QPageSize> papers; // the paper alone when empty
        QMarginsF margins;       // points, for every paper
        QString refusal;         // not empty: every job is refused in these words
    };
    struct Job {
        QString printer;
        QString title;
        QPageLayout layout;
        QByteArray pdf;
    };

    StagedPrintSystem();
    ~StagedPrintSystem() override;
    StagedPrintSystem(const StagedPrintSystem &) = delete;
    StagedPrintSystem &operator=(const StagedPrintSystem &) = delete;

    void add(const Queue &queue, bool isDefault = false);
    const QList<Job> &jobs() const { return m_jobs; }

    QStringList printers() const override;
    QString defaultPrinter() const override { return m_default; }
    QList<QPageSize> papers(const QString &printer) const override;
    PrinterPaper paper(const QString &printer) const override;
    QMarginsF unprintableMargins(const QString &printer, const PrinterPaper &paper) const override;
    bool takesFiles() const override { return true; }
    void submit(const QString &printer, const QString &pdfFile, const QString &title, const QPageLayout &layout) override;

private:
    const Queue *queue(const QString &name) const;

    PrintSystem *m_previous = nullptr;
    Printer::Factory m_previousFactory;
    QList<Queue> m_queues;
    QString m_default;
    QList<Job> m_jobs;
};

// While it lives, every document is written as a PDF file in the folder, drawn as on a printer,
// whatever printers the machine has (benchmarks and tests that look at the pages as printed).
class PdfPrinting {
public:
    explicit PdfPrinting(const QString &folder);
    ~PdfPrinting();
    PdfPrinting(const PdfPrinting &) = delete;
    PdfPrinting &operator=(const PdfPrinting &) = delete;

private:
    Printer::Factory m_previous;
};

} // namespace platform
