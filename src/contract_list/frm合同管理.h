#pragma once
// The contract list window: the contracts of one department, or of every department within the
// post's reach, restricted by the post's rights; filtered by status, category and type; with the
// actions on the selected contract (record form, delete, money windows, performance plan,
// termination, export).
#include "common/departmenttree.h"
#include "contract_list/contractlists.h"
#include "contract_list/handlerrights.h"
#include "contract_list/listwindowcontrols.h"
#include "contract_list/locatepanel.h"
#include "ledger/contractcontent.h"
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
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
}

class frm合同管理 : public QWidget,
                   public contract_list::ListWindowControls,
                   public shell::SingleInstance<frm合同管理> {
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
    // The menu item chosen while the window is the active one: a window whose opening could not
    // read the database reads it now (an activation).
    void chosenAgain();
    void LoadFilteredContractList();
    void LoadContractList();
    // False (told) when the tree could not be read.
    bool LoadDepartmentTree();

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

    // ---- state (with the state and controls of ListWindowControls)
    bool MayViewContract = false;
    std::vector<common::DepartmentEntry> Departments;
    QStringList SelectedTypeCodes;
    contract_list::PanelDrag PanelDrag; // the filter panel's drag
    QString Command18Tag;        // the contract to select again after a refresh

    // ---- controls: top strip
    QPushButton *Command19 = nullptr;
    QLabel *Label9 = nullptr;
    // status bar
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
    QLabel *Label5 = nullptr;
    std::array<QLabel *, 3> Label2{};
    // fuzzy-search panel
    contract_list::SearchPanel *Picture5 = nullptr;
    // department panel
    QFrame *Picture6 = nullptr;
    QPushButton *Command22 = nullptr;
    QPushButton *Command23 = nullptr;

    // ---- handlers
    void Form_Load();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_MouseDown(int button, int shift, double x, double y);
    // True when the department is taken into the box (false: refused, or nothing to take).
    bool TreeView1_NodeClick(QTreeWidgetItem *node);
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
    // The types of Combo1's category into List2; not read, Combo1 goes back to the category read.
    void readTypeList();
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
    // The department tree and the type list, where not read yet; false (the failure told) when
    // one could not be read.
    bool readTreeAndTypes();
    bool m_typesRead = false;
    int m_typesIndex = -1; // the entry of Combo1 whose types List2 holds
    void buildTopStrip();
    void buildActionBar();
    void buildFilterPanel();
    void buildOptionPanel();
    void buildDepartmentPanel();
    void buildSearchPanels();
    contract_list::RightsMode rightsMode() const;
    contract_list::ListScope listScope();
    // The codes of the types List2 shows ticked (or, ticked false, unticked), in list order.
    QStringList tickedTypeCodes(bool ticked = true) const;
    // The row handling of a click; quiet: without the status message (a row reached by keys).
    void rowHandling(bool withMessages);
    // The row an action works on is the current row at the press: its handling runs again, quietly,
    // whatever moved the row since (a click, the keys, a sort), and the action goes ahead only
    // while that row still offers it.
    bool currentRowOffers(QPushButton *action);
    // 新增 is offered for the department of the department box when the post may draw up a type
    // there (every department: always) and the all-departments box is clear.
    void updateNewButton();
    void setRowActionsEnabled(bool enabled);
    // No list for the chosen department: the grid keeps its header row and the buttons that need
    // a list are disabled (with the searches, after the first activation's refusal).
    void offerNoList(bool withSearches);
    void cutGridToHeader();
    // `before`: the highest keys of the tables hanging on contracts, read before the rows.
    void showRows(contract_list::ContractRows &&rows, bool colourOpen, const ledger::HangingHighWater &before);
    // How a list is read: Anew, one the user asks for (the filter's 确定, a department, the option
    // panel, a search), which makes its own choice of a row; Again, the list shown read again (a
    // return to the window, a form or a dialog closed, a delete), which keeps the contract shown
    // chosen chosen while it holds it, and chooses no row where it does not.
    enum class Reading { Anew, Again };
    // The main list with its filter; its own choice is the row of `reselect` (the contract last
    // opened), else row 1.
    // withMessages: with the boxes a refused list gives (no right, a day count out of range) and
    // the row's status message; without them a return to the window reloads without a word.
    void loadFilteredContractList(Reading how, const QString &reselect, bool withMessages = true);
    void loadOptionList(Reading how, bool withMessages);
    // 确定 of the filter panel, the refresh of a closing form (Again): the main list, the panel
    // closed.
    void applyFilter(Reading how);
    // The list the user chose last (the main list with its filter, an option-panel list or a
    // fuzzy search), read again; withMessages: as above.
    void refreshShownList(bool withMessages);
    // After the rows of a list are shown: for a list read again, the contract chosen before
    // (chosenId) chosen again where it is listed, in view (the rows in view kept from topRow where
    // they show it); for a list read anew, ownRow (-1: none). No row chosen leaves the row actions
    // disabled until the user chooses one.
    void chooseAfterReading(int chosenId, int topRow, Reading how, int ownRow, bool withMessages);
    // The list read again after a write it stored (`stored`, the words said when all goes well):
    // a reading that fails (the list then empty) tells the write as stored (common::StoredNothingShownMessage), not in the
    // bare error of a reading. False when it failed.
    bool refreshShownListAfter(const QString &stored);
    // A reading of the list failed (m_readFailed): told as of the write just stored where there is
    // one; false when there is none, and the caller tells the failure as it does.
    bool readFailedAfterWrite(const std::exception &e);
    // The refresh a window that changed contracts calls (shell::refreshContractList).
    void refreshAfterChange();
    // A press refused by the contract as stored now (changed or gone since the list read it, or
    // refused as the list showed it): the refusal told, then the list the user chose shows the
    // contracts as stored, no row chosen where the contract left it.
    void refusedAsStored(const QString &text);
    void selectRow(int row);
    QString departmentName() const;
    // The department of a listed row as the money windows take it: its node text in the tree, or,
    // for a department the tree leaves out (ended, or 非日常 without that right), the row's code
    // and 所属部门.
    QString rowDepartmentText(int row) const;

    enum class ShownList { None, Main, Option, Search };
    ShownList m_shown = ShownList::None;
    QString m_storedBeforeRead; // the words of a write whose list is being read again
    bool m_readFailed = false;  // a reading of the list failed since this was last cleared
    QString m_searchText;   // the fuzzy search shown
    // Read before the rows shown: the list's 删除 refuses a contract that gained a hanging row since.
    ledger::HangingHighWater m_listedBefore;
    int m_handledRow = -1;  // the row whose handling ran last
    int m_chosenId = 0;     // the contract shown chosen (合同信息.ID), 0 while no row is
    bool m_rowUnread = false; // its stored row could not be read then (told)
    bool m_settingRow = false;
};
