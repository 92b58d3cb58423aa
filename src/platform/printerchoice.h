#pragma once
// The program's print setup. The system's default printer cannot be set by the program on every
// platform, so the printer chosen in the print setup is kept as the setting Printer/Name, with the
// paper and orientation chosen for it (Printer/Paper, the paper's key, and Printer/Orientation);
// without a choice, the system's default printer counts with the paper and orientation it holds.
#include "platform/printsystem.h"
#include "platform/wholefile.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class PrinterChoice {
public:
    // The chosen printer, else the system's default printer, else empty.
    static QString current();
    // The printer a document goes to: the chosen one where the print system has it, else the
    // system's default printer; empty when there is none.
    static QString inUse();
    // The paper and orientation of a printer: those chosen for it in the print setup, else the
    // ones it holds.
    static PrinterPaper paper(const QString &printer);
    // The printer chosen in the print setup when this machine no longer has it (removed, renamed,
    // or the setting of another workstation); empty while it is there or none was chosen.
    static QString chosenGone();
    // Before a print: when the chosen printer is gone, asks whether to print on the printer in use
    // instead, naming both (its own paper and orientation then apply); true to print. Nothing is
    // asked while the chosen printer is there or none was chosen.
    static bool confirmPrinterInUse();
    // The printer chosen, its paper and orientation its own; written or why not.
    [[nodiscard]] static FileWritten setChosen(const QString &printerName);
    static QStringList available();
    // The print setup: the printer, its paper and the orientation, each offered as the printer
    // stands, stored together. False when cancelled, or when the choice could not be kept as the
    // settings (told, naming the settings file and the cause; the file as it was). Dialogs run through DialogRunner.
    static bool choose(QWidget *parent);
};

} // namespace platform
