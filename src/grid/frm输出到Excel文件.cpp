/*
 * Describes the older export window: four boxes, with the second title moved under the main title,
 * and a write callback. The callback exports every column of the grid with the sheet name, the
 * main title and the second title. Its last argument is true only when the window's Tag is exactly
 * "维修养护项目设置".
 */
#include "grid/frm输出到Excel文件.h"

#include "grid/excelexport.h"
#include "grid/flexgrid.h"

#include <QLineEdit>

namespace {

grid::ExportDialogForm olderForm()
{
    grid::ExportDialogForm f;
    f.objectName = QStringLiteral("frm输出到Excel文件");
    f.caption = QStringLiteral("输出到Excel文件");
    // Text1(3), the second title, stands under the main title.
    f.boxCaptions = {QStringLiteral("Excel文件路径/文件名"), QStringLiteral("主标题"), QStringLiteral("Excel表名"), QStringLiteral("标题2")};
    // Box i sits on row boxRows[i], so the sheet name box (index 2) takes row 3 and the second
    // title (index 3) row 2.
    f.boxRows = {0, 1, 3, 2};
    f.browseIcon = true;
    f.browseFilter = QStringLiteral("Excel Flie *.xls;*.xlsx (*.xls *.xlsx);;All flie *.* (*)");
    f.startExcel = QStringLiteral("启动Excel");
    f.exportButton = QStringLiteral("输出");
    f.closeButton = QStringLiteral("取消");
    f.size = QSize(560, 320);
    // Every column, ticked or not, under the two titles.
    f.write = [](grid::ExportDialog &d, grid::FlexGrid &grid, const QString &path) {
        grid::OlderExcelGridExport(grid, path, d.Text1[2]->text(), d.Text1[1]->text(), d.Text1[3]->text(),
                                   d.Tag == QStringLiteral("维修养护项目设置"));
    };
    return f;
}

} // namespace

frm输出到Excel文件::frm输出到Excel文件(QWidget *parent) : grid::ExportDialog(olderForm(), parent) {}
