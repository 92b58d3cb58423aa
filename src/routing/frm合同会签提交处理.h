#pragma once
// frm合同会签提交处理 (caption "合同会签提交处理"): the custom route dialog. A contract whose route
// has no step can be submitted along a route built here: proposed from the contract type's own
// settings, edited step by step (add, change, delete, move), serial or parallel (平行会签), then
// submitted (提交确定). The opener puts the contract's number, name and type text into Text1 and
// runs the dialog modally; afterwards submitted() tells whether a route was written.
#include "ledger/contractlife.h"
#include "platform/typedwork.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
class RowFollower;
class RowWork;
}

namespace routing {

class Frm合同会签提交处理 : public QDialog {
public:
    explicit Frm合同会签提交处理(QWidget *parent = nullptr);

    // The contract: number, its 合同信息.ID as the opener showed it (the submission is refused when
    // the number bears another contract by then), name, type text "<合同类型编号> <合同类型>".
    void setContract(const QString &number, int shownId, const QString &name, const QString &typeText);
    bool submitted() const { return m_submitted; }
    // Whether 提交确定 was refused (its box told why) and closed the dialog.
    bool refused() const { return m_refused; }
    // What the window that opened the dialog requires of the contract it submits.
    ledger::SubmissionChecks checks;

    void Form_Load();
    void Form_Activate(); // the proposal
    void 岗位列表(const QString &deptCode);
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void MSFlexGrid1_Click();
    void Command1_Click(); // 添加 / 修改确定
    void Command2_Click(); // 删除
    void Command5_Click(int index); // ↑ / ↓
    void Check2_Click();   // 平行会签
    void Command3_Click(); // 提交确定
    void Command4_Click(); // 退出

    QString Tag;
    std::array<QLineEdit *, 3> Text1{};
    std::array<QLabel *, 7> Label1{};
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    std::array<QPushButton *, 2> Command5{};
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int steps() const;
    bool isHeadStep(int row) const;
    void appendRow(const QString &dept, const QString &post, const QString &holder, bool decides);
    void renumber();
    void highlight(int row);
    void enableMoves();
    void reportError(const std::exception &e);
    bool m_submitted = false;
    bool m_refused = false;
    int m_shownId = 0;
    bool m_stepChosen = false; // a step was clicked since the grid was last emptied
    grid::RowFollower *m_stepShown = nullptr; // the step the post list shows while it is changed
    grid::RowWork *m_stepWork = nullptr;      // what is chosen in it for that step, or for a step to add
    platform::TypedWork m_routeWork{{}};      // the route as proposed, marked
    QTreeWidgetItem *m_postsOf = nullptr;     // the department whose posts the post list holds
};

} // namespace routing
