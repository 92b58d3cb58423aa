#pragma once
// The state and controls the two contract list windows (合同管理 and the effectiveness worklist
// 合同生效处理) both hold, under the names the windows' code and the shared builders use.
#include "contract_list/handlerrights.h"
#include "platform/listchoice.h"

#include <QString>
#include <array>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace grid {
class FlexGrid;
}

namespace contract_list {

class LocatePanel;

struct ListWindowControls {
    // ---- state
    QString Tag;                 // the rights flag: "", "1" every department, "0" handler rights
    bool RightsDecided = false;
    // What the window reads once when it is made (its department tree, 合同管理's type list): read
    // again at an activation while a reading failed; LoadFailed while the failure of the opening
    // itself has just been told, so that its activation does not tell it again.
    bool TreeRead = false;
    bool LoadFailed = false;
    contract_list::HandlerRights HandlerRights;
    QString Text1Tag;            // the chosen department's code

    // ---- top strip and grid
    std::array<QLabel *, 4> Label1{}; // 0 "所属部门", 2 the count label, 3 "天数范围" (option panel)
    QLineEdit *Text1 = nullptr;
    QToolButton *Command12 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command13 = nullptr;
    QLabel *Label3 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    platform::KeyClickTree *TreeView1 = nullptr; // a department the keys choose is clicked as well
    // ---- action bar and status bar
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
    // ---- option panel
    QFrame *Picture2 = nullptr;
    std::array<QRadioButton *, 4> Option3{};
    std::array<QRadioButton *, 2> Option1{};
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option4 = nullptr;
    QLineEdit *Text2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 3> Option5{};
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    // ---- locate panel
    LocatePanel *Picture3 = nullptr;
};

} // namespace contract_list
