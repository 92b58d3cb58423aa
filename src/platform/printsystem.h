#pragma once
// The print system behind the printer: the printers and the default one, the paper and orientation
// each printer holds, the part of a page each can draw on, and the queue that takes a finished
// document or refuses it. The program asks PrintSystem::current(); tests install a
// StagedPrintSystem (printer.h), whose printers they set up.
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A drawing operation or a job the printer refused (the job was cancelled or rejected, the device
// failed); the description is the user's.
class PrinterError : public std::runtime_error {
public:
    explicit PrinterError(const QString &description)
        : std::runtime_error(description.toStdString()) {}
};

// A paper in an orientation.
struct PrinterPaper {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    virtual QStringList printers() const = 0;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter() const = 0;
    // The papers the printer offers.
    virtual QList<QPageSize> papers(const QString &printer) const = 0;
    // The paper and orientation the printer is set to.
    virtual PrinterPaper paper(const QString &printer) const = 0;
    // The edges of the page the printer cannot draw on, in points, for the paper as it lies; the
    // rest of the page is its drawing area.
    virtual QMarginsF unprintableMargins(const QString &printer, const PrinterPaper &paper) const = 0;
    // True when a document reaches the printer as a PDF file through submit(); otherwise it is
    // drawn on the printer's own device, which reports a refusal as it draws or ends.
    virtual bool takesFiles() const = 0;
    // Hands a finished document (a PDF file on `layout`) to the printer's queue. Throws
    // PrinterError, in the system's words, when the queue does not take it.
    virtual void submit(const QString &printer, const QString &pdfFile, const QString &title, const QPageLayout &layout) = 0;

    // The installed print system: the machine's unless a test installed its own.
    static PrintSystem &current();

protected:
    // Installs a print system in place of the current one; returns the one it replaces (null: the
    // machine's).
    static PrintSystem *install(PrintSystem *system);
};

} // namespace platform
