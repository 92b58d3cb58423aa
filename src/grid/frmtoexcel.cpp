#include "grid/frmtoexcel.h"

#include "common/errors.h"
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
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
#include <QStatusBar>
#include <QVBoxLayout>

using platform::Prompt;
using platform::PromptIcon;

frmToExcel::frmToExcel(QWidget *parent) : QDialog(parent ? parent : grid::exportWindowParent())
{
    setWindowTitle(QStringLiteral("输出EXCEL"));
    setObjectName(QStringLiteral("frmToExcel"));
    auto *form = new QGridLayout;
    const QStringList captions = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"), QStringLiteral("工作表名称")};
    grid::addCaptionedBoxes(this, form, captions, {0, 1, 2}, Label1.data(), Text1.data());
    Command1 = new QPushButton(QStringLiteral("..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFixedWidth(32);
    form->addWidget(Command1, 0, 2);

    Grid1 = grid::newColumnChooser(this);

    Check1 = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("退出"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), StatusBar1));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    layout->setContentsMargins(9, 9, 9, 0);
    resize(600, 300);

    connect(Command1, &QPushButton::clicked, this, &frmToExcel::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmToExcel::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::close);
    // A dialog of the main window is centred over it when shown.
    if (!parentWidget())
        grid::CenterInMDI(this);
}

void frmToExcel::Config(grid::FlexGrid *grid, const QString &sheetName, const QString &title)
{
    try {
        if (!grid)
            throw std::invalid_argument("没有要输出的表格");
        SourceGrid = grid;
        const int cols = grid->Cols();
        Grid1->setCols(cols);
        Grid1->setRows(2);
        for (int c = 0; c < cols; ++c) {
            Grid1->setTextMatrix(0, c, grid->TextMatrix(0, c));
            Grid1->setFixedAlignment(c, grid->FixedAlignment(c));
            Grid1->setTextMatrix(1, c, QStringLiteral("√"));
        }
        if (grid->FixedRows() == 2) {
            for (int c = 0; c < cols; ++c) {
                const QString second = grid->TextMatrix(1, c);
                const QString header = Grid1->TextMatrix(0, c);
                if (second.trimmed() != header.trimmed())
                    Grid1->setTextMatrix(0, c, header + QLatin1Char('(') + second + QLatin1Char(')'));
            }
        }
        grid::FitGridColumns(*Grid1, this);
        for (int c = 0; c < cols; ++c) {
            if (Grid1->TextMatrix(0, c).isEmpty()) {
                Grid1->setColWidth(c, 0);
                Grid1->setTextMatrix(1, c, QString());
            }
        }
        Text1[1]->setText(title);
        Text1[2]->setText(sheetName);
        Grid1->setLeftCol(0); // the chooser opens at its first column
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
    }
}

bool frmToExcel::To_Execl(grid::FlexGrid *grid, const QString &, const QString &)
{
    m_lastError.clear();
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
        QList<int> columns;
        for (int c = 0; c < grid->Cols(); ++c)
            if (c < Grid1->Cols() && Grid1->Rows() > 1 && !Grid1->TextMatrix(1, c).isEmpty())
                columns << c;
        grid::ExcelGridExport(*grid, columns, path, Text1[2]->text(), Text1[1]->text(), Tag, QDate::currentDate());
        QApplication::restoreOverrideCursor();
        grid::openOrShowWorkbookPath(path, Check1->isChecked());
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
}

void frmToExcel::Command1_Click()
{
    try {
        const QString chosen = grid::browseWorkbook(this, QStringLiteral("Excel Flie *.xls (*.xlsx *.xls);;All flie *.* (*)"));
        if (!chosen.isEmpty())
            Text1[0]->setText(chosen);
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
    }
}

void frmToExcel::Command2_Click()
{
    if (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty()) {
        Prompt::show(QStringLiteral("请输入标题内容"));
        return;
    }
    if (To_Execl(SourceGrid, Text1[1]->text(), Text1[2]->text()))
        close();
    else
        Prompt::show(QStringLiteral("输出到Execl失败: ") + m_lastError, {}, PromptIcon::Information);
}
