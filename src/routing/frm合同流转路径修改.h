#pragma once
// frm合同流转路径修改 (caption "合同流转路径修改"): the route editor of a submitted contract. It
// lists the contract's route steps, adds a step for a department and post chosen in its tree and
// post list, deletes a step and moves a step of a serial route; steps the approval has passed
// (flowed steps, painted) are neither moved nor, in a serial route, deleted. Every change is
// written at once. No window opens it yet: openFor() supplies the contract and the number of
// flowed steps and shows it.
#include "ledger/routerows.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace grid {
class FlexGrid;
}

namespace routing {

class Frm合同流转路径修改 : public QDialog {
public:
    explicit Frm合同流转路径修改(QWidget *parent = nullptr);

    // The contract number (the window's Tag) and the flowed-step count (the Tag of Text13).
    void openFor(const QString &contractNumber, const QString &flowedSteps);

    void Form_Activate();
    void DataToTreeView();
    // The stored route into the grid; `stored` names the change just written, told with the
    // failure when the route cannot be read again. False when it could not be read: no route is
    // shown then, and the changes wait for the window to be opened again.
    bool LoadRouteGrid(const QString &stored = {});
    void Text13_Change();
    void Command3_Click();
    void TreeView1_DblClick();
    void MSFlexGrid1_Click();
    void Command6_Click();       // 添加
    void Command8_Click();       // 删除
    void Command32_Click(int index); // ↑ / ↓

    QString Tag;
    QLabel *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr;
    QLineEdit *Text13 = nullptr, *Text14 = nullptr;
    QToolButton *Command3 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QComboBox *Combo5 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    std::array<QPushButton *, 2> Command32{};
    QPushButton *Command6 = nullptr, *Command8 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // No step shown, none to compare a change with: 添加, 删除, ↑ and ↓ disabled.
    void showNoRoute();
    // 单级流转 and the moves as the stored route gives them; false (both left as they are) when the
    // contract has no route stored.
    bool showRouteType();
    int flowedSteps();
    bool currentRowFlowed();
    // The step of a grid row as the grid was loaded (nullptr for no step).
    const ledger::ShownStep *shownStep(int row) const;
    // Shows a change's refusal and reloads the stored route.
    void refused(const ledger::Refusal &refusal, int row);
    void fitCell(int row, int col);
    void selectRow(int row);
    void tell(const QString &text);
    bool m_flowedReported = false;
    ledger::ShownRoute m_shown; // the route the grid shows, as read from the rows
};

} // namespace routing
