#pragma once
// The expiry reminder window: the receivable and payable contracts in performance of the
// departments the post reports on that end within the post's day count, counted per type, with the
// post's reminder setting (day count and start-up switch).
#include "grid/flexgridsort.h"
#include "reports/reportqueries.h"
#include "shell/singleinstance.h"

#include <QDate>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace grid {
class FlexGrid;
}

class Frm合同到期提醒 : public QWidget, public shell::SingleInstance<Frm合同到期提醒> {
public:
    Frm合同到期提醒();

    // Reads the post's setting into the boxes, then fills the four grids up to the cutoff.
    void RefreshExpiryLists();
    void Command1_Click(); // 输出
    void Command3_Click(); // 设置提醒
    // Marks the detail rows of the count grid's current type.
    void markType(grid::FlexGrid *counts, grid::FlexGrid *detail);
    // Opens the current row's contract read-only.
    void openContract(grid::FlexGrid *detail);

    QDate ExpiryCutoffDate;
    grid::cColFlexGridSortColumn ReceivableSortColumns;

    QTabWidget *SSTab1 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr; // receivable counts
    grid::FlexGrid *MSFlexGrid2 = nullptr; // receivable contracts
    grid::FlexGrid *MSFlexGrid3 = nullptr; // payable contracts
    grid::FlexGrid *MSFlexGrid4 = nullptr; // payable counts
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 9> StatusPanels{};

private:
    void setUpGrids();
    // Colours the rows of the type in a list of contracts as marked, the others plain.
    void paintType(grid::FlexGrid *detail, const QString &type);

    reports::ReminderSetting m_readSetting; // the post's setting as the boxes show it
    std::array<QString, 2> m_markedType;    // the type marked in the receivable, the payable contracts
};
