#include "platform/printerchoice.h"

#include "platform/dialogrunner.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace platform {

QString PrinterChoice::current()
{
    const QString chosen = SettingsStore::value(QStringLiteral("Printer"), QStringLiteral("Name")).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return QPrinterInfo::defaultPrinterName().trimmed();
}

void PrinterChoice::setChosen(const QString &printerName)
{
    SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), printerName.trimmed());
}

QStringList PrinterChoice::available()
{
    return QPrinterInfo::availablePrinterNames();
}

bool PrinterChoice::choose(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrinterChoiceDialog"));
    dialog.setWindowTitle(QStringLiteral("打印机设置"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("printers"));
    list->addItems(available());
    list->setCurrentText(current());
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (DialogRunner::exec(dialog) != QDialog::Accepted || list->currentText().trimmed().isEmpty())
        return false;
    setChosen(list->currentText());
    return true;
}

} // namespace platform
