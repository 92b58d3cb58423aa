#pragma once
// The summary statistics window: contracts counted and summed by department, counterparty or type,
// receivable and payable blocks each closed by a 合计 row; the contracts behind a row in a detail
// panel; both lists exported through the grid-to-workbook window; a contract opened read-only.
#include "reports/reportqueries.h"
#include "shell/singleinstance.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
}

class frm合同汇总统计 : public QWidget, public shell::SingleInstance<frm合同汇总统计> {
public:
    frm合同汇总统计();

    void Form_Load();
    void AuthorizedDepartments();
    void 合同类型列表();
    // The tick of a node follows down the tree (signals blocked).
    static void 子节点联动(QTreeWidgetItem *checkedNode, QTreeWidget *ownerTree);
    void Command1_Click();  // 统计条件
    void Command10_Click(); // 确定: the statistics run
    void Command11_Click(); // state picker 确定
    void Command6_Click();  // counterparty picker 确定
    void Command5_Click();  // the detail of the current summary row
    void Command7_Click();  // open the current detail row's contract
    void Command3_Click();  // 输出到Excel
    void Command8_Click();  // 导出明细
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Text2_Change();

    bool AllDepartmentsRight = false;
    QStringList SelectedStateList;
    QStringList SelectedCounterpartyList;
    std::optional<reports::SummaryFilter> SummaryFilterClause; // the filter of the last run
    QStringList AllCounterparties;

    grid::FlexGrid *MSFlexGrid1 = nullptr;
    grid::FlexGrid *MSFlexGrid2 = nullptr;
    QFrame *Frame3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command7 = nullptr;
    QFrame *Picture2 = nullptr; // detail panel
    QPushButton *Command4 = nullptr;
    QPushButton *Command8 = nullptr;
    QFrame *Picture7 = nullptr; // filter panel
    QTreeWidget *TreeView1 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QCheckBox *Check5 = nullptr;
    QCheckBox *Check6 = nullptr;
    QCheckBox *Check7 = nullptr;
    QCheckBox *Check9 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QToolButton *Command12 = nullptr;
    QToolButton *Command14 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QDateEdit *DTPicker3 = nullptr;
    QDateEdit *DTPicker4 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command9 = nullptr;
    QFrame *Frame4 = nullptr; // state picker
    QListWidget *List1 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command13 = nullptr;
    QFrame *Frame2 = nullptr; // counterparty picker
    QListWidget *List2 = nullptr;
    QPushButton *Command6 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 9> StatusPanels{};

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilterPanel();
    void buildDetailPanel();
    void placePicker(QFrame *picker, QWidget *above);
    // A condition box ticked or cleared: its text box and drop button follow the tick, its picker
    // opens above the text box or closes; the other condition's picker closes.
    void usePicker(bool on, QFrame *picker, QLineEdit *box, QToolButton *drop, QFrame *other);
    void setBusy();
    void endBusy(const QString &status);
    // Empties the grid and fills it with redrawing held and the busy status shown, then fits the
    // columns; an error is reported, the status restored and false returned (the busy status stays
    // up on success until the caller ends it).
    bool fillGrid(grid::FlexGrid *g, const std::function<void()> &fill);
    void placeFloating(QPushButton *button, grid::FlexGrid *grid);
};
