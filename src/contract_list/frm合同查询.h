#pragma once
// The contract query "合同查询": contracts found by one condition (type, year, status, supplier,
// amount range, payment or receipt category) or by a fuzzy text, within the post's rights; opened
// in the view record form and exported to a workbook.
#include "contract_list/contractlists.h"
#include "contract_list/contractquery.h"
#include "contract_list/locatepanel.h"
#include "platform/listchoice.h"
#include "shell/singleinstance.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
}

class frm合同查询 : public QWidget, public shell::SingleInstance<frm合同查询> {
public:
    frm合同查询();

    void Form_Load();
    void Form_Activate();
    // The menu item chosen while the window is the active one: a window whose opening could not
    // read the database reads it now (an activation).
    void chosenAgain();
    void Combo1_Click();
    void Command12_Click();
    void Check1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command1_Click();
    void QueryContractsByCondition();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void SearchContracts(const QString &text);
    // Puts a department the post may take into the department box (true), else says why (false).
    // The tree stays open until a double click or 查询条件设置 closes it.
    bool TreeView1_NodeClick(QTreeWidgetItem *node);
    void TreeView1_DblClick();

    QString Tag;
    bool RightsDecided = false;
    // The department tree, where not read yet; false (the failure told) when it could not be read.
    bool readTree();
    bool m_treeRead = false;
    bool m_loadFailed = false; // the opening's failure told just now
    contract_list::HandlerRights HandlerRights;
    QStringList Text1Codes; // the codes or statuses chosen in the value list
    QStringList Text1Unticked; // the type codes the value list shows unticked

    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    std::array<QLabel *, 4> Label1{};
    QLineEdit *Text4 = nullptr;
    QString Text4Tag;
    QToolButton *Command6 = nullptr;
    QCheckBox *Check2 = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *Picture5 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QToolButton *Command12 = nullptr;
    QFrame *Picture3 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    QFrame *Picture2 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QFrame *Picture4 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QFrame *Picture1 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command7 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Command4 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 8> StatusPanels{}; // panels 1 to 8, the last two the date and the time
    platform::KeyClickTree *TreeView1 = nullptr; // a department the keys choose is clicked as well
    contract_list::SearchPanel *Picture6 = nullptr;

private:
    contract_list::QueryKind kind() const;
    contract_list::ListScope listScope();
    // Rows read in full replace the grid's rows; the count label tells them. The last row is
    // the one shown chosen.
    void showRows(contract_list::ContractRows &&rows);
    // 合同查看 is offered while a row shows chosen: it opens that row's contract.
    void updateViewButton();
    // The grid cut to its header, and the count line saying so (a department refused, another
    // kind of condition chosen).
    void emptyGrid();
};
