/*
 * Builds the spreadsheet export window from a form description and prepares its column chooser for
 * the grid being exported. The shared ExportDialog gets captions, box placement, the browse filter
 * and a write callback, and calls that callback with the source grid and the chosen path. Config
 * fills the chooser Grid1 with a heading row copied from the source grid and a second row of "√"
 * marks. The callback exports exactly the columns whose mark is still there. Config has to run
 * before an export, since it is what sets SourceGrid.
 */
#include "grid/frmtoexcel.h"

#include "common/errors.h"
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"

#include <QDate>
#include <QLineEdit>

namespace {

grid::ExportDialogForm toExcelForm()
{
    grid::ExportDialogForm f;
    f.objectName = QStringLiteral("frmToExcel");
    f.caption = QStringLiteral("输出EXCEL");
    f.boxCaptions = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"), QStringLiteral("工作表名称")};
    // Box i sits on row boxRows[i], so here the three boxes stand in their own order.
    f.boxRows = {0, 1, 2};
    f.browseFilter = QStringLiteral("Excel Flie *.xls (*.xlsx *.xls);;All flie *.* (*)");
    f.browseErrorsSaid = true;
    f.startExcel = QStringLiteral("输出时启动Microsoft Excel程序");
    f.exportButton = QStringLiteral("确定");
    f.closeButton = QStringLiteral("退出");
    f.hint = QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。");
    f.size = QSize(600, 300);
    f.titlesRequired = true;
    f.failureWithReason = true;
    // The ticked columns, under the title, the subtitle (Tag) and the print date.
    f.write = [](grid::ExportDialog &d, grid::FlexGrid &grid, const QString &path) {
        QList<int> columns;
        // A column goes out only if the chooser has it, has a mark row and its mark is non-empty.
        // For example, with marks "√", "", "√", "√", "" over five columns, the columns are {0, 2,
        // 3}; columns beyond Grid1's width are left out.
        for (int c = 0; c < grid.Cols(); ++c)
            if (c < d.Grid1->Cols() && d.Grid1->Rows() > 1 && !d.Grid1->TextMatrix(1, c).isEmpty())
                columns << c;
        // Text1[2] holds the sheet name and Text1[1] the title, as Config put them.
        grid::ExcelGridExport(grid, columns, path, d.Text1[2]->text(), d.Text1[1]->text(), d.Tag, QDate::currentDate());
    };
    return f;
}

} // namespace

frmToExcel::frmToExcel(QWidget *parent) : grid::ExportDialog(toExcelForm(), parent)
{
    // A dialog of the main window is centred over it when shown.
    if (!parentWidget())
        grid::CenterInMDI(this);
}

void frmToExcel::Config(grid::FlexGrid *grid, const QString &sheetName, const QString &title)
{
    try {
        // A null grid is reported through ErrorNumberDescriptionMessage, and the chooser is left
        // untouched.
        if (!grid)
            throw std::invalid_argument("没有要输出的表格");
        SourceGrid = grid;
        const int cols = grid->Cols();
        Grid1->setCols(cols);
        // Row 0 carries the headings and row 1 the marks that the write callback reads.
        Grid1->setRows(2);
        for (int c = 0; c < cols; ++c) {
            Grid1->setTextMatrix(0, c, grid->TextMatrix(0, c));
            Grid1->setFixedAlignment(c, grid->FixedAlignment(c));
            Grid1->setTextMatrix(1, c, QStringLiteral("√"));
        }
        // With two fixed rows, a differing second heading is appended in brackets: "金额" over "元"
        // becomes "金额(元)", while equal texts (after trimming) keep one copy.
        if (grid->FixedRows() == 2) {
            for (int c = 0; c < cols; ++c) {
                const QString second = grid->TextMatrix(1, c);
                const QString header = Grid1->TextMatrix(0, c);
                if (second.trimmed() != header.trimmed())
                    Grid1->setTextMatrix(0, c, header + QLatin1Char('(') + second + QLatin1Char(')'));
            }
        }
        grid::FitGridColumns(*Grid1, this);
        // Columns without a heading are given zero width and lose their mark, so they can never be
        // exported.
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
