#include "platform/printer.h"

#include "platform/chineseface.h"
#include "platform/pdftext.h"
#include "platform/printerchoice.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/storedtext.h"
#include "platform/systemerror.h"
#include "platform/walkedpath.h"
#include "platform/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <optional>
#include <vector>

namespace platform {

namespace {

Printer::Factory g_factory;

// The named face, with the program's Simplified Chinese face behind it (see chineseface.h).
QFont qtFont(const PrintFont &f)
{
    QFont font = withSimplifiedChinese(QFont(f.name));
    font.setPointSizeF(f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    return font;
}

// A file in the folder (the output folder where the machine has no printer) for a document.
QString pdfPathFor(const QString &documentName, const QString &folder)
{
    QString base = documentName;
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("报表");
    const QDir dir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(base + QLatin1Char('-') + stamp + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
    return path;
}

// Writes a finished document whole (wholefile.h), or throws PrinterError in the program's words,
// naming the cause and leaving no part of it: a PDF file kept for the user takes its name only
// once written.
void writeWhole(const QString &path, const QByteArray &bytes, bool forUser)
{
    // The print job's file in the temporary folder is the program's own: written at its own name.
    const FileWritten written = writeFileWhole(path, bytes, forUser ? AtName::WhereLinksLead : AtName::Own);
    if (written)
        return;
    throw PrinterError(forUser ? QStringLiteral("PDF文件没有能完整写入（%1），报表没有保存：\n").arg(written.reason())
                                     + QDir::toNativeSeparators(path)
                               : QStringLiteral("打印文档没有能完整写入临时文件夹（%1），没有交给打印机。").arg(written.reason()));
}

// The printer in use through Qt, laid out on its paper and drawing area, or a PDF file where there
// is none. Where the print system takes files, the document is drawn as a PDF file and handed to
// the printer's queue when it ends, so that a queue that does not take it is known. A PDF is drawn
// in memory and written when the document ends, checked whole before it is handed on or named;
// its texts are drawn as the glyphs of their characters (see pdftext.h) and its lines, one dot
// wide, as the thinnest line the device that shows or prints it draws.
class QtPrinterSurface : public PrintSurface {
public:
    // pdfFolder: every document goes to a PDF file there, whatever printers the machine has.
    QtPrinterSurface(const QString &documentName, const QString &pdfFolder = {}) : m_title(documentName)
    {
        const QString printer = pdfFolder.isEmpty() ? PrinterChoice::inUse() : QString();
        if (!printer.isEmpty()) {
            PrintSystem &system = PrintSystem::current();
            const PrinterPaper paper = PrinterChoice::paper(printer);
            const QMarginsF edges = system.unprintableMargins(printer, paper);
            m_layout = QPageLayout(paper.size, paper.orientation, edges, QPageLayout::Point, edges);
            m_printerName = printer;
            if (system.takesFiles()) {
                m_job = std::make_unique<QTemporaryFile>(QDir(temporaryFolder()).filePath(QStringLiteral("print-XXXXXX.pdf")));
                if (!m_job->open())
                    throw PrinterError(QStringLiteral("打印文档无法建立：") + fileErrorText(m_job->errorString(), FileUse::Write));
                m_job->close();
                startPdf();
            } else {
                m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                m_printer->setPrinterName(printer);
                m_printer->setPageLayout(m_layout);
                m_printer->setDocName(documentName);
                m_device = m_printer.get();
                m_resolution = m_printer->resolution();
            }
        } else {
            m_noPrinter = pdfFolder.isEmpty();
            m_pdfFolder = m_noPrinter ? ProgramFolder::subFolder(QStringLiteral("output")) : pdfFolder;
            QPrinter a4(QPrinter::HighResolution);
            a4.setOutputFormat(QPrinter::PdfFormat);
            m_layout = a4.pageLayout();
            startPdf();
        }
    }
    ~QtPrinterSurface() override
    {
        if (m_painter.isActive())
            abortDoc();
    }

    QSizeF printableSize() const override
    {
        return m_device->pageLayout().paintRect(QPageLayout::Point).size() * 20.0;
    }
    QSizeF measure(const QString &text, const PrintFont &font) const override
    {
        const double k = 1440.0 / m_resolution;
        if (m_pdf) {
            const GlyphSetter &setter = glyphs(font);
            return {setter.width(text) * k, setter.lineHeight() * k};
        }
        const QFontMetricsF &fm = metrics(font);
        return {fm.horizontalAdvance(text) * k, fm.height() * k};
    }
    double resolution() const override { return m_resolution; }
    void setLineWidth(int dots) override { m_lineWidth = dots; }
    QString deviceName() const override { return m_pdfFolder.isEmpty() ? m_printerName : QStringLiteral("PDF"); }
    void drawLine(const QPointF &from, const QPointF &to) override
    {
        start();
        // One dot: the device's thinnest line (a cosmetic pen, width 0 in a PDF), never a fraction
        // of a dot that a screen or a printer leaves out.
        QPen pen(Qt::black, m_lineWidth > 1 ? double(m_lineWidth) : 0.0);
        pen.setCosmetic(m_lineWidth <= 1);
        m_painter.setPen(pen);
        m_painter.drawLine(device(from), device(to));
    }
    void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font) override
    {
        start();
        m_painter.setPen(Qt::black);
        const QPointF p = device(topLeft);
        if (m_pdf) {
            glyphs(font).draw(m_painter, p, text, m_drawnCharacters);
            return;
        }
        if (!m_painterFont || !(*m_painterFont == font)) {
            m_painter.setFont(qtFont(font));
            m_painterFont = font;
        }
        m_painter.drawText(QRectF(p, QSizeF(1e6, 1e6)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
    }
    void newPage() override
    {
        start();
        if (!m_device->newPage())
            throw PrinterError(QStringLiteral("打印机拒绝了新的一页"));
    }
    void endDoc() override
    {
        if (!m_painter.isActive())
            return;
        const auto dropJob = qScopeGuard([this] { m_job.reset(); });
        if (!m_painter.end())
            throw PrinterError(QStringLiteral("打印文档没有能交给打印机"));
        if (!m_pdf)
            return;
        const QByteArray pdf = mapGlyphsToDrawnText(m_pdfBytes.data(), m_drawnCharacters);
        m_pdfBytes.close();
        if (m_job) {
            writeWhole(m_job->fileName(), pdf, false);
            PrintSystem::current().submit(m_printerName, m_job->fileName(), m_title, m_layout);
            return;
        }
        // Named as it is written, after any document ended meanwhile.
        const QString path = pdfPathFor(m_title, m_pdfFolder);
        writeWhole(path, pdf, true);
        if (m_noPrinter)
            Prompt::show(QStringLiteral("本机没有打印机，报表已保存为PDF文件：\n") + QDir::toNativeSeparators(path),
                         {}, PromptIcon::Information);
    }
    void abortDoc() override
    {
        if (!m_painter.isActive())
            return;
        if (m_printer)
            m_printer->abort();
        m_painter.end();
        m_job.reset();
        m_pdfBytes.close();
    }

private:
    // The document as a PDF drawn in memory, on the layout.
    void startPdf()
    {
        m_pdfBytes.open(QIODevice::WriteOnly);
        m_pdf = std::make_unique<QPdfWriter>(&m_pdfBytes);
        m_pdf->setResolution(1200);
        m_pdf->setPageLayout(m_layout);
        m_pdf->setTitle(m_title);
        m_device = m_pdf.get();
        m_resolution = m_pdf->resolution();
    }
    void start()
    {
        if (m_painter.isActive())
            return;
        if (!m_painter.begin(m_device))
            throw PrinterError(QStringLiteral("打印机无法开始打印"));
        m_painterFont.reset();
    }
    // A page measures many texts in a few fonts: the metrics of the last font are kept.
    const QFontMetricsF &metrics(const PrintFont &font) const
    {
        if (!m_metrics || !(m_metricsFont == font)) {
            m_metrics.emplace(qtFont(font), m_device);
            m_metricsFont = font;
        }
        return *m_metrics;
    }
    const GlyphSetter &glyphs(const PrintFont &font) const
    {
        for (const auto &[f, setter] : m_setters)
            if (f == font)
                return *setter;
        m_setters.emplace_back(font, std::make_unique<GlyphSetter>(qtFont(font), m_resolution));
        return *m_setters.back().second;
    }
    QPointF device(const QPointF &twips) const { return twips * (m_resolution / 1440.0); }

    std::unique_ptr<QPrinter> m_printer;  // the printer's own device, where the print system takes no files
    std::unique_ptr<QPdfWriter> m_pdf;    // otherwise the document as a PDF
    QBuffer m_pdfBytes;
    QPagedPaintDevice *m_device = nullptr;
    double m_resolution = 1200;
    QPainter m_painter;
    QString m_title;
    QString m_printerName;
    QPageLayout m_layout;
    std::unique_ptr<QTemporaryFile> m_job; // the document on its way to the printer's queue
    QString m_pdfFolder; // the folder of the PDF file kept, where there is one
    bool m_noPrinter = false; // the PDF file stands in for a missing printer: the user is told its path
    int m_lineWidth = 1;
    QHash<char16_t, char16_t> m_drawnCharacters; // for the PDF's glyph maps
    std::optional<PrintFont> m_painterFont; // the font the painter holds
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable PrintFont m_metricsFont;
    mutable std::vector<std::pair<PrintFont, std::unique_ptr<GlyphSetter>>> m_setters;
};

} // namespace

// ---------------------------------------------------------------- Printer


Printer::Printer(const QString &documentName)
    : m_surface(g_factory ? g_factory(documentName) : std::make_unique<QtPrinterSurface>(documentName))
{
}

Printer::~Printer()
{
    if (m_started && !m_ended) {
        try {
            m_surface->abortDoc();
        } catch (...) {
        }
    }
}

void Printer::setScaleMode(int code)
{
    double k = 0;
    switch (ScaleUnit(code)) {
    case ScaleUnit::Twips: k = 1; break;
    case ScaleUnit::Points: k = 20; break;
    case ScaleUnit::Pixels: k = 1440.0 / m_surface->resolution(); break;
    case ScaleUnit::Inches: k = 1440; break;
    case ScaleUnit::Millimetres: k = 1440 / 25.4; break;
    case ScaleUnit::Centimetres: k = 1440 / 2.54; break;
    }
    if (k == 0)
        throw PrinterError(QStringLiteral("打印机不支持刻度单位 %1").arg(code));
    m_unitCode = code;
    m_twipsPerUnit = k;
}

QString oneLineText(const QString &text)
{
    QString line = text;
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    return line;
}

QStringList printedLines(const QString &text)
{
    QStringList lines = withCrLfLineBreaks(text).split(QStringLiteral("\r\n"));
    for (QString &line : lines)
        line = oneLineText(line);
    return lines;
}

double Printer::scaleWidth() const { return fromTwips(m_surface->printableSize().width()); }
double Printer::scaleHeight() const { return fromTwips(m_surface->printableSize().height()); }

void Printer::setFont(const QString &name, double size, bool bold)
{
    m_font.name = name;
    m_font.size = size;
    m_font.bold = bold;
}

double Printer::textWidth(const QString &text) const { return fromTwips(m_surface->measure(oneLineText(text), m_font).width()); }
double Printer::textHeight(const QString &text) const { return fromTwips(m_surface->measure(text, m_font).height()); }

void Printer::begin()
{
    if (m_ended)
        throw PrinterError(QStringLiteral("打印文档已经结束"));
    m_started = true;
}

void Printer::setDrawWidth(int dots)
{
    m_drawWidth = qMax(1, dots);
    m_surface->setLineWidth(m_drawWidth);
}

void Printer::line(double x1, double y1, double x2, double y2)
{
    begin();
    m_surface->drawLine(twips(x1, y1), twips(x2, y2));
}

void Printer::printText(double x, double y, const QString &text)
{
    begin();
    m_surface->drawText(twips(x, y), oneLineText(text), m_font);
}

void Printer::newPage()
{
    begin();
    m_surface->newPage();
}

void Printer::endDoc()
{
    if (!m_started || m_ended)
        return;
    m_ended = true;
    m_surface->endDoc();
}

void Printer::killDoc()
{
    if (!m_started || m_ended)
        return;
    m_ended = true;
    m_surface->abortDoc();
}

Printer::Factory Printer::setFactory(Factory factory)
{
    Factory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

// ---------------------------------------------------------------- recording

int RecordedDocument::pageCount() const
{
    int pages = 0;
    for (const PrintOp &op : ops)
        pages = std::max(pages, op.page);
    return pages;
}

QList<PrintOp> RecordedDocument::ofKind(int kind, int page) const
{
    QList<PrintOp> r;
    for (const PrintOp &op : ops)
        if (op.kind == kind && (page == 0 || op.page == page))
            r << op;
    return r;
}

PrintOp RecordedDocument::text(const QString &t, int page) const
{
    for (const PrintOp &op : texts(page))
        if (op.text == t)
            return op;
    return {};
}

QStringList RecordedDocument::textStrings(int page) const
{
    QStringList r;
    for (const PrintOp &op : texts(page))
        r << op.text;
    return r;
}

class RecordingSurface : public PrintSurface {
public:
    RecordingSurface(PrintRecorder &recorder, const QString &name) : m_recorder(recorder), m_name(name) {}

    QSizeF printableSize() const override { return m_recorder.m_pageSize; }
    QSizeF measure(const QString &text, const PrintFont &font) const override
    {
        return PrintRecorder::measure(text, font);
    }
    void setLineWidth(int dots) override { m_lineWidth = dots; }
    QString deviceName() const override { return m_recorder.m_deviceName; }
    void drawLine(const QPointF &from, const QPointF &to) override
    {
        PrintOp op;
        op.kind = PrintOp::Line;
        op.from = from;
        op.to = to;
        op.lineWidth = m_lineWidth;
        record(op);
    }
    void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font) override
    {
        PrintOp op;
        op.kind = PrintOp::Text;
        op.from = topLeft;
        op.text = text;
        op.font = font;
        record(op);
    }
    void newPage() override
    {
        PrintOp op;
        op.kind = PrintOp::NewPage;
        record(op);
        ++m_page;
    }
    void endDoc() override
    {
        PrintOp op;
        op.kind = PrintOp::End;
        record(op);
        m_recorder.m_documents[m_index].ended = true;
    }
    void abortDoc() override
    {
        if (m_index < 0)
            return;
        PrintOp op;
        op.kind = PrintOp::Abort;
        op.page = m_page;
        m_recorder.m_documents[m_index].ops << op;
        m_recorder.m_documents[m_index].aborted = true;
    }

private:
    void record(PrintOp op)
    {
        op.page = m_page;
        if (m_recorder.m_failing || (m_recorder.m_failWhen && m_recorder.m_failWhen(op))) {
            m_recorder.m_failing = true;
            throw PrinterError(QStringLiteral("打印作业已经取消"));
        }
        if (m_index < 0) {
            RecordedDocument d;
            d.name = m_name;
            m_recorder.m_documents << d;
            m_index = int(m_recorder.m_documents.size()) - 1;
        }
        m_recorder.m_documents[m_index].ops << op;
    }

    PrintRecorder &m_recorder;
    QString m_name;
    int m_index = -1;
    int m_page = 1;
    int m_lineWidth = 1;
};

PrintRecorder::PrintRecorder() : m_pageSize(11906 - 720, 16838 - 720)
{
    m_previous = Printer::setFactory([this](const QString &name) {
        return std::make_unique<RecordingSurface>(*this, name);
    });
}

PrintRecorder::~PrintRecorder() { Printer::setFactory(m_previous); }

PdfPrinting::PdfPrinting(const QString &folder)
{
    m_previous = Printer::setFactory([folder](const QString &name) { return std::make_unique<QtPrinterSurface>(name, folder); });
}

PdfPrinting::~PdfPrinting() { Printer::setFactory(m_previous); }

QSizeF PrintRecorder::measure(const QString &text, const PrintFont &font)
{
    const double em = font.size * 20;
    double w = 0;
    for (const QChar ch : text)
        w += ch.unicode() > 0x2E7F ? em : em / 2;
    return {w, em * 1.5};
}

} // namespace platform
