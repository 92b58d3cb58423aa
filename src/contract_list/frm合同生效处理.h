#pragma once
// The effectiveness worklist "合同生效处理": the approved contracts of the departments the post
// handles that wait to be signed and made effective. 生效处理 opens the chosen contract in the
// effectiveness record form, which asks the worklist to reload when it closes.
#include "common/departmenttree.h"
#include "contract_list/contractlists.h"
#include "contract_list/locatepanel.h"
#include "shell/singleinstance.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
}

class frm合同生效处理 : public QWidget, public shell::SingleInstance<frm合同生效处理> {
public:
    frm合同生效处理();
    ~frm合同生效处理() override;

    // The reload a closing effectiveness form calls (and the option panel's 确定): the worklist,
    // the remembered contract selected again, the option panel closed.
    void Command1_Click();
    void Form_Activate();
    void LoadContractList();

    bool 有起草权限();
    QStringList 获取授权类型() const;

    QString Tag;
    bool RightsDecided = false;
    contract_list::HandlerRights HandlerRights;
    QString Text1Tag;
    QString Command1Tag;

    QLabel *Label3 = nullptr;
    std::array<QLabel *, 4> Label1{};
    QLineEdit *Text1 = nullptr;
    QToolButton *Command12 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command13 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QFrame *Picture1 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command4 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 6> StatusPanels{};
    QTreeWidget *TreeView1 = nullptr;
    // the option panel: shown and closed, read by nothing
    QFrame *Picture2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 4> Option3{};
    std::array<QRadioButton *, 2> Option1{};
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option4 = nullptr;
    std::array<QRadioButton *, 3> Option5{};
    QLineEdit *Text2 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    contract_list::LocatePanel *Picture3 = nullptr;

    void Form_Load();
    void MSFlexGrid1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command12_Click();
    void Command13_Click();
    void Check1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem *node);

private:
    contract_list::RightsMode rightsMode() const;
    contract_list::ListScope listScope() const;
    void disableListButtons();
    bool hasRow() const;
    QString cell(int col) const;
};
