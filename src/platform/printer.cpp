#include "platform/printer.h"

#include "platform/chineseface.h"
#include "platform/printerchoice.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/systemerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <optional>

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

// The printer in use through Qt, laid out on its paper and drawing area, or a PDF file where there
// is none. Where the print system takes files, the document is drawn as a PDF file and handed to
// the printer's queue when it ends, so that a queue that does not take it is known.
class QtPrinterSurface : public PrintSurface {
public:
    // pdfFolder: every document goes to a PDF file there, whatever printers the machine has.
    QtPrinterSurface(const QString &documentName, const QString &pdfFolder = {})
        : m_printer(QPrinter::HighResolution), m_title(documentName)
    {
        const QString printer = pdfFolder.isEmpty() ? PrinterChoice::inUse() : QString();
        if (!printer.isEmpty()) {
            PrintSystem &system = PrintSystem::current();
            const PrinterPaper paper = PrinterChoice::paper(printer);
            const QMarginsF edges = system.unprintableMargins(printer, paper);
            m_layout = QPageLayout(paper.size, paper.orientation, edges, QPageLayout::Point, edges);
            m_printerName = printer;
            if (system.takesFiles()) {
                m_job = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("print-XXXXXX.pdf")));
                if (!m_job->open())
                    throw PrinterError(QStringLiteral("打印文档无法建立：") + fileErrorText(m_job->errorString(), FileUse::Write));
                m_job->close();
                m_printer.setOutputFormat(QPrinter::PdfFormat);
                m_printer.setOutputFileName(m_job->fileName());
            } else {
                m_printer.setPrinterName(printer);
            }
            m_printer.setPageLayout(m_layout);
        } else {
            m_noPrinter = pdfFolder.isEmpty();
            m_pdfPath = pdfPathFor(documentName, m_noPrinter ? ProgramFolder::subFolder(QStringLiteral("output")) : pdfFolder);
            m_printer.setOutputFormat(QPrinter::PdfFormat);
            m_printer.setOutputFileName(m_pdfPath);
        }
        m_printer.setDocName(documentName);
    }
    ~QtPrinterSurface() override
    {
        if (m_painter.isActive())
            abortDoc();
    }

    QSizeF printableSize() const override
    {
        return m_printer.pageLayout().paintRect(QPageLayout::Point).size() * 20.0;
    }
    QSizeF measure(const QString &text, const PrintFont &font) const override
    {
        const QFontMetricsF &fm = metrics(font);
        const double k = 1440.0 / m_printer.resolution();
        return {fm.horizontalAdvance(text) * k, fm.height() * k};
    }
    double resolution() const override { return m_printer.resolution(); }
    void setLineWidth(int dots) override { m_lineWidth = dots; }
    QString deviceName() const override { return m_pdfPath.isEmpty() ? m_printerName : QStringLiteral("PDF"); }
    void drawLine(const QPointF &from, const QPointF &to) override
    {
        start();
        m_painter.setPen(QPen(Qt::black, double(m_lineWidth)));
        m_painter.drawLine(device(from), device(to));
    }
    void drawText(const QPointF &topLeft, const QString &text, const PrintFont &font) override
    {
        start();
        if (!m_painterFont || !(*m_painterFont == font)) {
            m_painter.setFont(qtFont(font));
            m_painterFont = font;
        }
        m_painter.setPen(Qt::black);
        const QPointF p = device(topLeft);
        m_painter.drawText(QRectF(p, QSizeF(1e6, 1e6)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
    }
    void newPage() override
    {
        start();
        if (!m_printer.newPage())
            throw PrinterError(QStringLiteral("打印机拒绝了新的一页"));
    }
    void endDoc() override
    {
        if (!m_painter.isActive())
            return;
        const auto dropJob = qScopeGuard([this] { m_job.reset(); });
        if (!m_painter.end())
            throw PrinterError(QStringLiteral("打印文档没有能交给打印机"));
        if (m_job)
            PrintSystem::current().submit(m_printerName, m_job->fileName(), m_title, m_layout);
        if (!m_pdfPath.isEmpty() && m_noPrinter)
            Prompt::show(QStringLiteral("本机没有打印机，报表已保存为PDF文件：\n") + QDir::toNativeSeparators(m_pdfPath),
                         {}, PromptIcon::Information);
    }
    void abortDoc() override
    {
        if (!m_painter.isActive())
            return;
        m_printer.abort();
        m_painter.end();
        m_job.reset();
        if (!m_pdfPath.isEmpty())
            QFile::remove(m_pdfPath);
    }

private:
    void start()
    {
        if (m_painter.isActive())
            return;
        if (!m_painter.begin(&m_printer))
            throw PrinterError(QStringLiteral("打印机无法开始打印"));
        m_painterFont.reset();
    }
    // A page measures many texts in a few fonts: the metrics of the last font are kept.
    const QFontMetricsF &metrics(const PrintFont &font) const
    {
        if (!m_metrics || !(m_metricsFont == font)) {
            m_metrics.emplace(qtFont(font), const_cast<QPrinter *>(&m_printer));
            m_metricsFont = font;
        }
        return *m_metrics;
    }
    QPointF device(const QPointF &twips) const { return twips * (m_printer.resolution() / 1440.0); }

    QPrinter m_printer;
    QPainter m_painter;
    QString m_title;
    QString m_printerName;
    QPageLayout m_layout;
    std::unique_ptr<QTemporaryFile> m_job; // the document on its way to the printer's queue
    QString m_pdfPath;
    bool m_noPrinter = false; // the PDF file stands in for a missing printer: the user is told its path
    int m_lineWidth = 1;
    std::optional<PrintFont> m_painterFont; // the font the painter holds
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable PrintFont m_metricsFont;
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

double Printer::scaleWidth() const { return fromTwips(m_surface->printableSize().width()); }
double Printer::scaleHeight() const { return fromTwips(m_surface->printableSize().height()); }

void Printer::setFont(const QString &name, double size, bool bold)
{
    m_font.name = name;
    m_font.size = size;
    m_font.bold = bold;
}

double Printer::textWidth(const QString &text) const { return fromTwips(m_surface->measure(text, m_font).width()); }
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
    m_surface->drawText(twips(x, y), text, m_font);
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
