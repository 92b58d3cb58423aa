#pragma once
// The stamp-duty report window: the contracts in performance with a stamp-duty amount of the ticked
// departments, by declaration state, date range and type, with their totals; the declaration of
// the listed undeclared contracts; the report workbook. Tervask中心 is reported and declared alone.
#include "reports/reportqueries.h"
#include "shell/singleinstance.h"

#include <QHash>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
}

class frm合同印花税明细表 : public QWidget, public shell::SingleInstance<frm合同印花税明细表> {
public:
    frm合同印花税明细表();

    void LoadContractTypes();
    void Command1_Click(); // 统计报表
    void Command3_Click(); // 申报处理
    void Command4_Click(); // 导出Excel
    void Check1_Click();
    // A user's change of a node's tick box.
    void TreeView1_NodeCheck(QTreeWidgetItem *node);
    // Fills the grid from the department list (codes).
    void QueryStampDuty(const QStringList &departments);
    // The filters the window's boxes choose, for the ticked departments.
    reports::StampDutyFilter stampDutyFilter(const QStringList &departments) const;
    void ExportStampDutyToExcel(const QString &chosen);

    bool TervaskTicked = false;
    QTreeWidgetItem *TervaskNode = nullptr;

    QCheckBox *Check1 = nullptr; // 全选
    QCheckBox *Check2 = nullptr; // 未申报
    QCheckBox *Check3 = nullptr; // 已申报
    QCheckBox *Check4 = nullptr; // 申报日期范围
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QLabel *Label1_3 = nullptr; // busy text
    QLabel *Picture6 = nullptr; // busy panel
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 9> StatusPanels{};

private:
    void setBusy(const QString &text);
    void endBusy();

    // The version of each listed contract's row as the list read it, by ID: the declaration
    // leaves out a contract changed elsewhere since.
    QHash<qint64, QString> m_listedVersions;
};
