#pragma once
// Where the focus lands when the user is back in a contract list (合同管理, the effectiveness
// worklist 合同生效处理, the query 合同查询): on its grid, on the row he acted on, never on a button
// that one Enter would press again. Each list installs these rules once (GridFocus::install):
// - A press of one of its action buttons (a click, or Enter on the focused button) or a double click
//   on the grid remembers the current row's contract as the row acted on.
// - Once the button's action has run (the dialogs it opened closed, its messages answered), the grid
//   takes the focus on that row while the list is still the child window in front; when the action
//   brought another child window to the front (a record form), when the list is in front again.
// - Every activation of the list (opened, brought to the front from the menu or by a click, back
//   from the child window that was in front of it) gives the grid the focus, on the row acted on
//   while one waits.
// The row is found again by its contract (合同信息.ID), wherever a reload has put it; a contract no
// longer listed leaves the grid's current row as it is.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace grid {
class FlexGrid;
}

namespace contract_list {

class GridFocus : public QObject {
public:
    // The rules for the list, which owns them: the push buttons under bar (its action bar, whose
    // buttons the list has connected to their actions by now) are watched, and every activation of
    // the list runs its own activation work (activate), then gives the grid the focus.
    static void install(QWidget *list, grid::FlexGrid *grid, QWidget *bar, std::function<void()> activate);

private:
    GridFocus(QWidget *list, grid::FlexGrid *grid);
    void activated();
    void remember();
    void actionDone();
    bool listInFront() const;
    void focusGrid();

    QPointer<QWidget> m_list;
    QPointer<grid::FlexGrid> m_grid;
    QString m_contract; // the row acted on (its contract's ID), while the focus has not come back to it
    bool m_waiting = false;
};

} // namespace contract_list
