#pragma once
// The grid-to-workbook export window: the user ticks the columns of the list grid to export, edits
// the title and the worksheet name, names the file and presses "确定".
#include "shell/singleinstance.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace grid {
class FlexGrid;
}

class frmToExcel : public QDialog, public shell::SingleInstance<frmToExcel> {
    Q_OBJECT
public:
    explicit frmToExcel(QWidget *parent = nullptr);

    // Prepares the window for the opener's grid: one chooser column per grid column, all ticked,
    // titles from the grid's heading rows; the worksheet name and the title in the boxes.
    void Config(grid::FlexGrid *grid, const QString &sheetName, const QString &title);
    // Writes the workbook named in Text1(0) from the grid, in the ticked columns, under the title of
    // Text1(1) into the worksheet of Text1(2) (the title and sheet arguments are not read). False when
    // nothing was written; lastError() then says why.
    bool To_Execl(grid::FlexGrid *grid, const QString &title, const QString &sheetName);
    QString lastError() const { return m_lastError; }

    QPointer<grid::FlexGrid> SourceGrid;
    QString Tag; // the subtitle written to A2

    std::array<QLineEdit *, 3> Text1{};
    std::array<QLabel *, 3> Label1{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    grid::FlexGrid *Grid1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    void Command1_Click();
    void Command2_Click();
    QString m_lastError;
};
