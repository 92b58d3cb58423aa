/*
 * Serves the machine's printers through Qt, with CUPS calls loaded at run time, or a staged set of
 * queues for tests. PrintSystem::current() returns whatever install() last set, else one
 * MachinePrintSystem built on first use. StagedPrintSystem installs itself and empties the Printer
 * factory when built, and puts both back when destroyed, so stages nest only when destroyed in
 * reverse order. The machine system submits a PDF through cupsPrintFile only when those calls
 * resolved, and reports a refusal as a PrinterError built by jobRefused().
 */
#include "platform/printsystem.h"

#include "platform/printer.h"

#include <QFile>
#include <QLibrary>
#include <QPrinter>
#include <QPrinterInfo>

#include <vector>

namespace platform {

namespace {

// The print system's library (CUPS), where the machine has it: the queues take PDF files, and a
// queue that refuses a job says so. Its calls are resolved when first needed; the program needs
// no CUPS headers or library to build.
class CupsLibrary {
public:
    // These fields mirror the library's option and destination records in order and type, since
    // its memory is read through these structs.
    struct Option {
        char *name;
        char *value;
    };
    struct Dest {
        char *name;
        char *instance;
        int isDefault;
        int optionCount;
        Option *options;
    };

    // A function-local static, so the library is loaded and its calls resolved once, on the first
    // call.
    static const CupsLibrary &get()
    {
        static const CupsLibrary library;
        return library;
    }
    // Only the two calls submit() uses decide whether files are taken; destOption() checks its own
    // three separately.
    bool loaded() const { return printFile && lastErrorString; }

    // The option of the printer's own settings; empty when it has none.
    QByteArray destOption(const QString &printer, const char *option) const
    {
        if (!getNamedDest || !getOption || !freeDests)
            return {};
        // A name such as "Office/duplex" splits into queue "Office" and instance "duplex"; with no
        // slash the instance is empty and null is passed.
        const QByteArray name = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
        const QByteArray instance = printer.section(QLatin1Char('/'), 1).toLocal8Bit();
        Dest *dest = getNamedDest(nullptr, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
        if (!dest)
            return {};
        // The option text is copied into the QByteArray before freeDests releases the destination
        // it points into; swapping these two steps would read freed memory.
        const QByteArray value = getOption(option, dest->optionCount, dest->options);
        freeDests(1, dest);
        return value;
    }

    Dest *(*getNamedDest)(void *http, const char *name, const char *instance) = nullptr;
    void (*freeDests)(int count, Dest *dests) = nullptr;
    const char *(*getOption)(const char *name, int count, Option *options) = nullptr;
    int (*printFile)(const char *printer, const char *file, const char *title, int count, Option *options) = nullptr;
    const char *(*lastErrorString)() = nullptr;

private:
    CupsLibrary()
    {
#ifdef Q_OS_UNIX
        // QLibrary's destructor does not unload the library, so the resolved pointers outlive this
        // local object. On other platforms every pointer stays null and loaded() is false.
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load())
            return;
        getNamedDest = reinterpret_cast<decltype(getNamedDest)>(library.resolve("cupsGetNamedDest"));
        freeDests = reinterpret_cast<decltype(freeDests)>(library.resolve("cupsFreeDests"));
        getOption = reinterpret_cast<decltype(getOption)>(library.resolve("cupsGetOption"));
        printFile = reinterpret_cast<decltype(printFile)>(library.resolve("cupsPrintFile"));
        lastErrorString = reinterpret_cast<decltype(lastErrorString)>(library.resolve("cupsLastErrorString"));
#endif
    }
};

// A job the printer's queue did not take, in the system's words.
PrinterError jobRefused(const QString &printer, const QString &words)
{
    return PrinterError(QStringLiteral("打印机【%1】没有接受打印作业：%2").arg(printer, words));
}

// The machine's printers as Qt and, where present, CUPS see them.
class MachinePrintSystem : public PrintSystem {
public:
    QStringList printers() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName().trimmed(); }
    QList<QPageSize> papers(const QString &printer) const override
    {
        return QPrinterInfo::printerInfo(printer).supportedPageSizes();
    }
    PrinterPaper paper(const QString &printer) const override
    {
        PrinterPaper p;
        const QPageSize size = QPrinterInfo::printerInfo(printer).defaultPageSize();
        if (size.isValid())
            p.size = size;
        // The orientation the printer is set to: its CUPS option ("4": landscape, "5": the other
        // landscape), or the one its own device starts with (the driver's settings elsewhere).
        const QByteArray orientation = CupsLibrary::get().destOption(printer, "orientation-requested");
        QPrinter device(QPrinter::HighResolution);
        device.setPrinterName(printer);
        // Landscape wins when either CUPS or the device says so; otherwise PrinterPaper's portrait
        // default stays.
        if (orientation == "4" || orientation == "5" || device.pageLayout().orientation() == QPageLayout::Landscape)
            p.orientation = QPageLayout::Landscape;
        return p;
    }
    QMarginsF unprintableMargins(const QString &printer, const PrinterPaper &paper) const override
    {
        QPrinter device(QPrinter::HighResolution);
        device.setPrinterName(printer);
        // Orientation and size are set before the layout is read, so the margins match the paper
        // as it lies.
        device.setPageOrientation(paper.orientation);
        device.setPageSize(paper.size);
        QPageLayout layout = device.pageLayout();
        layout.setUnits(QPageLayout::Point);
        return layout.minimumMargins();
    }
    bool takesFiles() const override { return CupsLibrary::get().loaded(); }
    void submit(const QString &printer, const QString &pdfFile, const QString &title, const QPageLayout &layout) override
    {
        const CupsLibrary &cups = CupsLibrary::get();
        // The paper and orientation go with the job, as the printer's own dialogs send them.
        QByteArray media = layout.pageSize().key().toLocal8Bit();
        QByteArray landscape;
        std::vector<CupsLibrary::Option> options{{const_cast<char *>("media"), media.data()}};
        if (layout.orientation() == QPageLayout::Landscape)
            options.push_back({const_cast<char *>("landscape"), landscape.data()});
        // The instance after a slash is dropped, so the job goes to the queue itself; a job number
        // of 0 means the queue refused it.
        const int job = cups.printFile(printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit().constData(),
                                       QFile::encodeName(pdfFile).constData(), title.toLocal8Bit().constData(),
                                       int(options.size()), options.data());
        if (job == 0)
            throw jobRefused(printer, QString::fromLocal8Bit(cups.lastErrorString()));
    }
};

// Null means no test system is installed, and current() falls back to the machine's.
PrintSystem *g_installed = nullptr;

} // namespace

PrintSystem &PrintSystem::current()
{
    static MachinePrintSystem machine;
    return g_installed ? *g_installed : machine;
}

PrintSystem *PrintSystem::install(PrintSystem *system)
{
    // Returning the replaced system lets each installer restore exactly what it found.
    PrintSystem *previous = g_installed;
    g_installed = system;
    return previous;
}

// ---------------------------------------------------------------- staged

StagedPrintSystem::StagedPrintSystem()
{
    m_previous = install(this);
    m_previousFactory = Printer::setFactory({});
}

StagedPrintSystem::~StagedPrintSystem()
{
    Printer::setFactory(m_previousFactory);
    install(m_previous);
}

void StagedPrintSystem::add(const Queue &queue, bool isDefault)
{
    // Names are not checked for duplicates: printers() lists each one, while queue() finds only
    // the first. The last queue added as default wins.
    m_queues << queue;
    if (isDefault)
        m_default = queue.name;
}

const StagedPrintSystem::Queue *StagedPrintSystem::queue(const QString &name) const
{
    // The returned pointer refers into m_queues and holds only until the next add().
    for (const Queue &q : m_queues)
        if (q.name == name)
            return &q;
    return nullptr;
}

QStringList StagedPrintSystem::printers() const
{
    QStringList names;
    for (const Queue &q : m_queues)
        names << q.name;
    return names;
}

QList<QPageSize> StagedPrintSystem::papers(const QString &printer) const
{
    const Queue *q = queue(printer);
    if (!q)
        return {};
    // A queue set up without a paper list offers just its own paper; an unknown printer offers
    // none.
    return q->papers.isEmpty() ? QList<QPageSize>{q->paper.size} : q->papers;
}

PrinterPaper StagedPrintSystem::paper(const QString &printer) const
{
    const Queue *q = queue(printer);
    return q ? q->paper : PrinterPaper{};
}

QMarginsF StagedPrintSystem::unprintableMargins(const QString &printer, const PrinterPaper &) const
{
    const Queue *q = queue(printer);
    return q ? q->margins : QMarginsF();
}

void StagedPrintSystem::submit(const QString &printer, const QString &pdfFile, const QString &title, const QPageLayout &layout)
{
    const Queue *q = queue(printer);
    // An unknown name is refused in CUPS-like words, and a queue given a refusal text refuses
    // every job with it.
    if (!q)
        throw jobRefused(printer, QStringLiteral("The printer or class does not exist."));
    if (!q->refusal.isEmpty())
        throw jobRefused(printer, q->refusal);
    QFile file(pdfFile);
    Job job{printer, title, layout, {}};
    // A file that cannot be read still records the job, with empty pdf bytes.
    if (file.open(QIODevice::ReadOnly))
        job.pdf = file.readAll();
    m_jobs << job;
}

} // namespace platform
