#pragma once
// The program's own printer choice. The system's default printer cannot be set by the program on
// every platform, so the printer chosen in the print setup is kept as the setting Printer/Name;
// without one, the system's default printer counts.
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class PrinterChoice {
public:
    // The chosen printer, else the system's default printer, else empty.
    static QString current();
    static void setChosen(const QString &printerName);
    static QStringList available();
    // Asks the user for a printer (a list of the available printers). False when cancelled;
    // the choice is kept as the setting. Dialogs run through DialogRunner.
    static bool choose(QWidget *parent);
};

} // namespace platform
