/*
 * Builds and runs the export dialog from an ExportDialogForm. The constructor lays out the
 * captioned boxes, the browse button, the column chooser, the open-workbook tick and the buttons.
 * Command2_Click checks the boxes, calls To_Execl with SourceGrid, and closes the dialog on
 * success or reports the failure. To_Execl turns the typed name into the output path and shows it
 * back in the box. It then hands the writing to the form's write function and turns any
 * std::exception into lastError.
 */
#include "grid/exportdialog.h"

#include "common/errors.h"
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

using platform::Prompt;
using platform::PromptIcon;

namespace grid {

// With no parent given, the dialog is placed under exportWindowParent(): the main window, or none
// for a top-level window.
ExportDialog::ExportDialog(const ExportDialogForm &form, QWidget *parent)
    : QDialog(parent ? parent : exportWindowParent()), m_form(form)
{
    setWindowTitle(form.caption);
    setObjectName(form.objectName);
    auto *grid = new QGridLayout;
    // Fills Label1 and Text1 from the form's captions; the handlers below read Text1[0], Text1[1]
    // and Text1[2], so a form needs at least three captions.
    addCaptionedBoxes(this, grid, form.boxCaptions, form.boxRows, Label1.data(), Text1.data());
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    if (form.browseIcon)
        Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    else
        Command1->setText(QStringLiteral("..."));
    Command1->setFixedWidth(32);
    // The browse button sits at row 0, column 2 of the form grid, whatever rows the boxes were
    // given.
    grid->addWidget(Command1, 0, 2);

    Grid1 = newColumnChooser(this);

    Check1 = new QCheckBox(form.startExcel, this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The tick starts on; To_Execl passes it to openOrShowWorkbookPath to decide between opening
    // the workbook and only showing its path.
    Check1->setChecked(true);
    Command2 = new QPushButton(form.exportButton, this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(form.closeButton, this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    if (!form.hint.isEmpty()) {
        StatusBar1 = new QStatusBar(this);
        StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
        StatusBar1->setSizeGripEnabled(false);
        StatusBar1->addWidget(new QLabel(form.hint, StatusBar1));
        layout->addWidget(StatusBar1);
        // With a status bar at the bottom, the layout's bottom margin is dropped so the bar meets
        // the dialog's edge.
        layout->setContentsMargins(9, 9, 9, 0);
    }
    resize(form.size);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &QDialog::close);
}

bool ExportDialog::To_Execl(FlexGrid *grid, const QString &, const QString &)
{
    m_lastError.clear();
    if (Text1[0]->text().isEmpty()) {
        m_lastError = QStringLiteral("请确定输出的文件名");
        return false;
    }
    // The wait cursor is restored on both the success and the failure path before anything else is
    // shown, so a later message box does not appear under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!grid)
            throw ExportError(QStringLiteral("没有要输出的表格"));
        const QString path = exportFilePath(Text1[0]->text());
        // The box is given the path actually written, in the platform's separators, so the user
        // sees the full name the export used.
        Text1[0]->setText(QDir::toNativeSeparators(path));
        m_form.write(*this, *grid, path);
        QApplication::restoreOverrideCursor();
        openOrShowWorkbookPath(path, Check1->isChecked());
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        // ExportError stores its text as UTF-8 through toStdString, so fromUtf8 gives the message
        // back intact.
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
}

void ExportDialog::Command1_Click()
{
    // A browse dialog that throws is caught here; browseErrorsSaid decides whether the error is
    // reported or dropped.
    try {
        const QString chosen = browseWorkbook(this, m_form.browseFilter);
        if (!chosen.isEmpty())
            Text1[0]->setText(chosen);
    } catch (const std::exception &e) {
        // a browse dialog that cannot be shown leaves the box as it is
        if (m_form.browseErrorsSaid)
            common::ErrorNumberDescriptionMessage(e);
    }
}

void ExportDialog::Command2_Click()
{
    // With titlesRequired, an empty title or worksheet box stops the export before the file name
    // is even looked at.
    if (m_form.titlesRequired && (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty())) {
        Prompt::show(QStringLiteral("请输入标题内容"));
        return;
    }
    // A missing file name is the one thing said; the export is not tried.
    if (Text1[0]->text().isEmpty()) {
        Prompt::show(QStringLiteral("请确定输出的文件名"), {});
        Text1[0]->setFocus();
        return;
    }
    // SourceGrid is a QPointer: if the source grid was destroyed meanwhile, To_Execl receives null
    // and fails with its "no grid" message.
    if (To_Execl(SourceGrid, Text1[1]->text(), Text1[2]->text()))
        close();
    else if (m_form.failureWithReason)
        Prompt::show(QStringLiteral("输出到Execl失败: ") + m_lastError, {}, PromptIcon::Information);
    else
        Prompt::show(QStringLiteral("输出到Execl失败"), {});
}

} // namespace grid
