#pragma once
// The grid-to-workbook export window: the user ticks the columns of the list grid to export, edits
// the title and the worksheet name, names the file and presses "确定".
#include "grid/exportdialog.h"
#include "shell/singleinstance.h"

class frmToExcel : public grid::ExportDialog, public shell::SingleInstance<frmToExcel> {
public:
    explicit frmToExcel(QWidget *parent = nullptr);

    // Prepares the window for the opener's grid: one chooser column per grid column, all ticked,
    // titles from the grid's heading rows; the worksheet name and the title in the boxes.
    void Config(grid::FlexGrid *grid, const QString &sheetName, const QString &title);
};
