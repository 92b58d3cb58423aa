#include "grid/frm输出到Excel文件.h"

#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "platform/desktop.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using platform::Prompt;

frm输出到Excel文件::frm输出到Excel文件(QWidget *parent) : QDialog(parent ? parent : grid::exportWindowParent())
{
    setWindowTitle(QStringLiteral("输出到Excel文件"));
    setObjectName(QStringLiteral("frm输出到Excel文件"));
    auto *form = new QGridLayout;
    const QStringList captions = {QStringLiteral("Excel文件路径/文件名"), QStringLiteral("主标题"), QStringLiteral("Excel表名"),
                                  QStringLiteral("标题2")};
    // Text1(3), the second title, stands under the main title.
    grid::addCaptionedBoxes(this, form, captions, {0, 1, 3, 2}, Label1.data(), Text1.data());
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command1->setFixedWidth(32);
    form->addWidget(Command1, 0, 2);

    Grid1 = grid::newColumnChooser(this);

    Check1 = new QCheckBox(QStringLiteral("启动Excel"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Command2 = new QPushButton(QStringLiteral("输出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(Command1, &QPushButton::clicked, this, &frm输出到Excel文件::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm输出到Excel文件::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::close);
}

bool frm输出到Excel文件::To_Execl(grid::FlexGrid *grid, const QString &, const QString &)
{
    if (Text1[0]->text().isEmpty()) {
        Prompt::show(QStringLiteral("请确定输出的文件名"), {});
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!grid)
            throw grid::ExportError(QStringLiteral("没有要输出的表格"));
        const QString path = grid::exportFilePath(Text1[0]->text());
        Text1[0]->setText(QDir::toNativeSeparators(path));
        grid::OlderExcelGridExport(*grid, path, Text1[2]->text(), Text1[1]->text(), Text1[3]->text(),
                                   Tag == QStringLiteral("维修养护项目设置"));
        QApplication::restoreOverrideCursor();
        grid::openOrShowWorkbookPath(path, Check1->isChecked());
        return true;
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        return false;
    }
}

void frm输出到Excel文件::Command1_Click()
{
    try {
        const QString chosen = grid::browseWorkbook(this, QStringLiteral("Excel Flie *.xls;*.xlsx (*.xls *.xlsx);;All flie *.* (*)"));
        if (!chosen.isEmpty())
            Text1[0]->setText(chosen);
    } catch (...) {
        // errors of the browse button are dropped, cancelling included
    }
}

void frm输出到Excel文件::Command2_Click()
{
    if (To_Execl(SourceGrid, Text1[1]->text(), Text1[2]->text()))
        close();
    else
        Prompt::show(QStringLiteral("输出到Execl失败"), {});
}
