#pragma once
// The receipt and payment statistics window: for a department and a range of plan dates, every
// receipt (payment) plan row with what was received (paid) against it and the balance, on two tabs,
// with the export to a report workbook.
#include "shell/singleinstance.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

namespace grid {
class FlexGrid;
}

class frm合同收付款统计 : public QWidget, public shell::SingleInstance<frm合同收付款统计> {
public:
    frm合同收付款统计();

    void Form_Activate();
    void Command1_Click(); // 统计
    void Command2_Click(); // 输出EXCEL
    // With the 合同管理 right the chosen department is the one the statistics run for, and 部门
    // names it; without the right a department other than the own one cannot be chosen (the user
    // is told, and the own department stays chosen).
    void TreeView1_SelectionChanged();
    // False when nothing ran (the user was told why).
    bool ReceiptPlanStatistics();
    bool PaymentPlanStatistics();
    // The report workbook of the grid, with the department and the period of its run; the file is
    // asked for first.
    void ExportGridToExcel(const QString &reportName, grid::FlexGrid *grid);
    // The department the statistics run for: the own one, or with the 合同管理 right the selected
    // node's; none (after telling the user) when a 合同管理 user has selected none.
    std::optional<QString> statisticsDepartment(QString *name = nullptr);

    bool TreeLoaded = false;
    // What a grid's rows were made from: the department and the plan dates of its last run. The
    // workbook of a grid names these, not the other tab's department or the pickers at export.
    struct StatisticsRun {
        QString deptName;
        QDate from, to;
    };
    std::array<StatisticsRun, 2> Runs{}; // 0: MSFlexGrid1 (receipts), 1: MSFlexGrid2 (payments)

    QLineEdit *Text1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    grid::FlexGrid *MSFlexGrid2 = nullptr;
    QLabel *Picture2 = nullptr; // the busy panel
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 9> StatusPanels{};

private:
    bool runStatistics(bool receipts);
    // Every department's background cleared, the one chosen marked.
    void markChosenDepartment();
};
