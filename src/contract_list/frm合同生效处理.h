#pragma once
// The effectiveness worklist "合同生效处理": the approved contracts of the departments the post
// handles that wait to be signed and made effective. 生效处理 opens the chosen contract in the
// effectiveness record form, which asks the worklist to reload when it closes.
#include "common/departmenttree.h"
#include "contract_list/contractlists.h"
#include "contract_list/listwindowcontrols.h"
#include "contract_list/locatepanel.h"
#include "shell/singleinstance.h"

#include <QSet>
#include <QWidget>
#include <array>

class QLabel;
class QTreeWidgetItem;

class frm合同生效处理 : public QWidget,
                       public contract_list::ListWindowControls,
                       public shell::SingleInstance<frm合同生效处理> {
public:
    frm合同生效处理();
    ~frm合同生效处理() override;

    // The option panel's 确定 (and the all-departments box): the worklist read anew, the option
    // panel closed.
    void Command1_Click();
    void Form_Activate();
    // The menu item chosen while the window is the active one: a window whose opening could not
    // read the database reads it now (an activation).
    void chosenAgain();
    void LoadContractList();

    bool 有起草权限();
    QStringList 获取授权类型() const;

    QString Command1Tag;
    std::array<QLabel *, 9> StatusPanels{};
    // The option panel Picture2 (of ListWindowControls) is shown and closed here, read by nothing.

    void Form_Load();
    // The department tree, where not read yet; false (the failure told) when it could not be read.
    bool readTree();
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
    // True when the department is taken into the box (false: refused, or nothing to take).
    bool TreeView1_NodeClick(QTreeWidgetItem *node);

private:
    // How the worklist is read: Anew, as the user asks for it (a department, the all-departments
    // box, 确定), choosing the contract last opened (`reselect`) where listed; Again, read again as
    // a form or a dialog closed, keeping the contract shown chosen chosen while the list holds it.
    // Else no row is chosen, and the row actions wait for the user's choice.
    enum class Reading { Anew, Again };
    void loadList(Reading how, const QString &reselect);
    // The worklist with the contract last opened as its own choice, the option panel closed.
    void refresh(Reading how);
    contract_list::RightsMode rightsMode() const;
    contract_list::ListScope listScope();
    void disableListButtons();
    // The grid cut to its header, and the count line saying so: what the grid holds is told also
    // where no list follows (a department refused, a failed load).
    void emptyGrid();
    bool hasRow() const;
    QString cell(int col) const;
    // The department box shows the current row's department, as a row click shows it.
    void takeRowDepartment();
    // The row actions for the current row (a click, the keys, the contract chosen again after a
    // reload); a click also tells of a contract ready to take effect, once for each contract.
    void rowHandling(bool withMessages);
    QSet<int> m_toldReady; // the contracts (合同信息.ID) told ready to take effect
    int m_chosenId = 0;    // the contract shown chosen (合同信息.ID), 0 while no row is
};
