/*
 * Keeps the print setup's choice in the Printer settings group and checks it against the printers
 * the current PrintSystem reports. current() returns the stored name even where the machine lacks
 * it, while inUse() and chosenGone() check it against available(). paper() applies the stored
 * paper and orientation only to the printer whose name is stored. choose() refreshes its dialog
 * from paper() as the printer changes and writes all three settings in one storeChoice() call;
 * setChosen() stores empty paper and orientation, so paper() then keeps the printer's own.
 */
#include "platform/printerchoice.h"

#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace platform {

namespace {

// Trimmed, so a name or value made only of blanks counts as no choice in every caller.
QString setting(const char *key) { return SettingsStore::value(QStringLiteral("Printer"), QString::fromLatin1(key)).trimmed(); }
// The printer with its paper and orientation, stored together or not at all.
FileWritten storeChoice(const QString &printer, const QString &paper, const QString &orientation)
{
    return SettingsStore::setValues(QStringLiteral("Printer"), {{QStringLiteral("Name"), printer},
                                                                 {QStringLiteral("Paper"), paper},
                                                                 {QStringLiteral("Orientation"), orientation}});
}

// The only two orientation words paper() recognises; any other stored value leaves the printer's
// own orientation.
const QString kLandscape = QStringLiteral("Landscape");
const QString kPortrait = QStringLiteral("Portrait");

} // namespace

QString PrinterChoice::current()
{
    const QString chosen = setting("Name");
    // A stored name is returned even when available() lacks it; inUse() is the one that checks.
    if (!chosen.isEmpty())
        return chosen;
    return PrintSystem::current().defaultPrinter();
}

QString PrinterChoice::inUse()
{
    const QString chosen = setting("Name");
    if (!chosen.isEmpty() && available().contains(chosen))
        return chosen;
    return PrintSystem::current().defaultPrinter();
}

QString PrinterChoice::chosenGone()
{
    const QString chosen = setting("Name");
    // Only a stored name missing from available() comes back; nothing stored and a listed printer
    // both give empty.
    return chosen.isEmpty() || available().contains(chosen) ? QString() : chosen;
}

bool PrinterChoice::confirmPrinterInUse()
{
    const QString gone = chosenGone();
    if (gone.isEmpty())
        return true;
    // With no default printer, the question speaks of saving a PDF file instead of naming a second
    // printer.
    const QString inUse = PrintSystem::current().defaultPrinter();
    const QString text = inUse.isEmpty()
        ? QStringLiteral("打印设置中选择的打印机【%1】在本机已不存在，本机也没有其他打印机，将保存为PDF文件。\n是否继续？").arg(gone)
        : QStringLiteral("打印设置中选择的打印机【%1】在本机已不存在，将在默认打印机【%2】上按它的纸张和方向打印。\n是否继续打印？")
              .arg(gone, inUse);
    // Any answer but Yes, including closing the box, declines the print.
    return Prompt::show(text, QStringLiteral("系统提示"), PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

PrinterPaper PrinterChoice::paper(const QString &printer)
{
    PrintSystem &system = PrintSystem::current();
    PrinterPaper p = system.paper(printer);
    // Only the printer whose name is stored gets the stored paper and orientation; an empty name
    // or any other printer keeps what the print system reports.
    if (printer.isEmpty() || printer != setting("Name"))
        return p;
    const QString key = setting("Paper");
    // With no break, the last paper with the stored key wins; when none matches, as after
    // setChosen() stored an empty key, the printer's own size stays.
    for (const QPageSize &size : system.papers(printer))
        if (size.key() == key)
            p.size = size;
    const QString orientation = setting("Orientation");
    if (orientation == kLandscape)
        p.orientation = QPageLayout::Landscape;
    else if (orientation == kPortrait)
        p.orientation = QPageLayout::Portrait;
    return p;
}

FileWritten PrinterChoice::setChosen(const QString &printerName) { return storeChoice(printerName.trimmed(), {}, {}); }

QStringList PrinterChoice::available() { return PrintSystem::current().printers(); }

bool PrinterChoice::choose(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrinterChoiceDialog"));
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    auto *form = new QFormLayout(&dialog);
    auto *printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("printers"));
    auto *papers = new QComboBox(&dialog);
    papers->setObjectName(QStringLiteral("papers"));
    auto *portrait = new QRadioButton(QStringLiteral("纵向"), &dialog);
    portrait->setObjectName(QStringLiteral("portrait"));
    auto *landscape = new QRadioButton(QStringLiteral("横向"), &dialog);
    landscape->setObjectName(QStringLiteral("landscape"));
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch();
    form->addRow(QStringLiteral("打印机"), printers);
    form->addRow(QStringLiteral("纸张"), papers);
    form->addRow(QStringLiteral("方向"), orientation);
    // The papers and the orientation of the printer shown, as it stands (with what was chosen for it).
    auto showPrinter = [&](const QString &printer) {
        const PrinterPaper now = paper(printer);
        papers->clear();
        for (const QPageSize &size : PrintSystem::current().papers(printer))
            papers->addItem(size.name(), size.key());
        // findData gives -1 when the printer's current paper is not among those it offers, leaving
        // no paper selected.
        papers->setCurrentIndex(papers->findData(now.size.key()));
        (now.orientation == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    };
    // When inUse() names no listed printer, such as an empty default, setCurrentText changes
    // nothing and the first printer, if any, stays shown.
    printers->addItems(available());
    // Opens on the printer a print goes to: the chosen one, or the default one when it is gone.
    printers->setCurrentText(inUse());
    // Filled by hand once, since the connection below does not replay the initial selection.
    showPrinter(printers->currentText());
    QObject::connect(printers, &QComboBox::currentTextChanged, &dialog, showPrinter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // A machine without printers leaves the box empty, so even OK returns false without writing
    // anything.
    if (DialogRunner::exec(dialog) != QDialog::Accepted || printers->currentText().trimmed().isEmpty())
        return false;
    // The paper's key is stored, the same form paper() compares against QPageSize::key().
    const FileWritten stored = storeChoice(printers->currentText().trimmed(), papers->currentData().toString(),
                                           landscape->isChecked() ? kLandscape : kPortrait);
    if (stored)
        return true;
    const QString file = SettingsStore::location();
    Prompt::show(file.isEmpty() ? QStringLiteral("打印设置没有保存：本机的程序设置无法写入。")
                                : QStringLiteral("打印设置没有保存：设置文件“%1”无法写入：%2。")
                                      .arg(QDir::toNativeSeparators(file), stored.reason()),
                 QStringLiteral("系统提示"), PromptIcon::Information);
    return false;
}

} // namespace platform
