#pragma once
// The contract list window: the contracts of one department, or of every department within the
// post's reach, restricted by the post's rights; filtered by status, category and type; with the
// actions on the selected contract (record form, delete, money windows, performance plan,
// termination, export).
#include "common/departmenttree.h"
#include "contract_list/contractlists.h"
#include "contract_list/handlerrights.h"
#include "contract_list/locatepanel.h"
#include "shell/singleinstance.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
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

class frm合同管理 : public QWidget, public shell::SingleInstance<frm合同管理> {
public:
    frm合同管理();
    ~frm合同管理() override;

    // ---- public operations
    // The refresh that a closing record form calls: reloads the main list with the filter as it
    // stands, selects the remembered contract again and closes the filter panel.
    void Command18_Click();
    // The option panel's 确定: its list, then the panel closes.
    void Command1_Click();
    // The rights decision of the first activation (every activation maximises the window).
    void Form_Activate();
    void LoadFilteredContractList();
    void LoadContractList();
    void LoadDepartmentTree();

    // 获取授权: reads the post's handler rights; true when it holds at least one.
    bool 获取授权();
    // 获取部门授权: the departments of the rights, each with the types granted in it.
    std::vector<contract_list::DepartmentTypes> 获取部门授权() const;
    // 获取授权类型: the types the post handles in the department of the department box.
    QStringList 获取授权类型() const;
    // 有起草权限: may the post draw up contracts of the current row's type in the row's department;
    // sets MayViewContract from the same pair (false when the post holds no such pair).
    bool 有起草权限();
    // 显示部门: the tree text (code, blank, name) of a department, or an empty text.
    QString 显示部门(const QString &code) const;

    // ---- state
    QString Tag;                 // the rights flag: "", "1" every department, "0" handler rights
    bool RightsDecided = false;
    bool MayViewContract = false;
    contract_list::HandlerRights HandlerRights;
    std::vector<common::DepartmentEntry> Departments;
    QStringList SelectedTypeCodes;
    contract_list::PanelDrag PanelDrag; // the filter panel's drag
    QString Text1Tag;            // the chosen department's code
    QString Command18Tag;        // the contract to select again after a refresh

    // ---- controls: top strip
    std::array<QLabel *, 4> Label1{}; // 0 "所属部门", 2 the count label, 3 "天数范围" (option panel)
    QLineEdit *Text1 = nullptr;
    QToolButton *Command12 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *Command19 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label3 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    // action bar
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
    std::array<QLabel *, 9> StatusPanels{};
    // filter panel
    QFrame *Picture4 = nullptr;
    std::array<QLabel *, 3> Label7{};
    std::array<QToolButton *, 2> Image1{}; // 1: the filter panel's close glyph
    std::array<QRadioButton *, 9> Option6{};
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QListWidget *List2 = nullptr;
    QPushButton *Command18 = nullptr;
    QPushButton *Command17 = nullptr;
    // option panel
    QFrame *Picture2 = nullptr;
    QLabel *Label5 = nullptr;
    std::array<QRadioButton *, 4> Option3{};
    std::array<QRadioButton *, 2> Option1{};
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option4 = nullptr;
    QLineEdit *Text2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 3> Option5{};
    std::array<QLabel *, 3> Label2{};
    QDateEdit *DTPicker1 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    // locate and fuzzy-search panels
    contract_list::LocatePanel *Picture3 = nullptr;
    contract_list::SearchPanel *Picture5 = nullptr;
    // department panel
    QFrame *Picture6 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QPushButton *Command22 = nullptr;
    QPushButton *Command23 = nullptr;

    // ---- handlers
    void Form_Load();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_MouseDown(int button, int shift, double x, double y);
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void TreeView1_DblClick();
    void Command12_Click();
    void Command22_Click();
    void Command23_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command13_Click();
    void Command17_Click();
    void Command19_Click();
    // The fuzzy search: the contracts within reach that contain the (trimmed) text replace the
    // rows of the grid; the panel closes when some are found.
    void SearchContracts(const QString &text);
    void Combo1_Click();
    void Check1_Click();
    void Check2_Click();
    void Image1_Click(int index);
    void Option1_Click(int index);
    void Option2_Click();
    void Option3_Click(int index);
    void Option4_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopStrip();
    void buildActionBar();
    void buildFilterPanel();
    void buildOptionPanel();
    void buildDepartmentPanel();
    void buildSearchPanels();
    contract_list::RightsMode rightsMode() const;
    contract_list::ListScope listScope() const;
    QStringList tickedTypeCodes() const;
    // The row handling of a click; quiet: without the status message (a row reached by keys).
    void rowHandling(bool withMessages);
    // 新增 is offered for the department of the department box when the post may draw up a type
    // there (every department: always) and the all-departments box is clear.
    void updateNewButton();
    void setRowActionsEnabled(bool enabled);
    // No list for the chosen department: the grid keeps its header row and the buttons that need
    // a list are disabled (with the searches, after the first activation's refusal).
    void offerNoList(bool withSearches);
    void cutGridToHeader();
    void showRows(const contract_list::ContractList &list, bool colourOpen);
    void loadFilteredContractList(const QString &reselect);
    void selectRow(int row);
    QString departmentName() const;

    int m_handledRow = -1;  // the row whose handling ran last
    bool m_settingRow = false;
};
