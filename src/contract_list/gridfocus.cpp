#include "contract_list/gridfocus.h"

#include "contract_list/contractgrid.h"
#include "grid/flexgrid.h"
#include "shell/childactivation.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace contract_list {

GridFocus::GridFocus(QWidget *list, grid::FlexGrid *grid) : QObject(list), m_list(list), m_grid(grid)
{
    // A double click opens the row as its button does (the list's own handler has run by now).
    connect(grid, &grid::FlexGrid::DblClick, this, [this] {
        remember();
        actionDone();
    });
}

void GridFocus::install(QWidget *list, grid::FlexGrid *grid, QWidget *bar, std::function<void()> activate)
{
    auto *focus = new GridFocus(list, grid);
    // Connected after the list's own handlers: what follows an action runs once it has run.
    for (QPushButton *b : bar->findChildren<QPushButton *>()) {
        connect(b, &QAbstractButton::pressed, focus, [focus] { focus->remember(); });
        connect(b, &QAbstractButton::clicked, focus, [focus] { focus->actionDone(); });
    }
    shell::ChildActivation::watch(list, [focus, activate = std::move(activate)] {
        activate();
        focus->activated();
    });
}

void GridFocus::activated() { focusGrid(); }

void GridFocus::remember()
{
    const grid::FlexGrid &g = *m_grid;
    m_contract = g.Rows() > 1 && g.Row() >= 1 ? g.TextMatrix(g.Row(), contractIdCol(g)) : QString();
}

void GridFocus::actionDone()
{
    m_waiting = true;
    if (listInFront())
        focusGrid();
}

bool GridFocus::listInFront() const
{
    if (!m_list || !m_list->isVisible())
        return false; // closed by its action
    const auto *frame = qobject_cast<QMdiSubWindow *>(m_list->parentWidget());
    if (!frame || !frame->mdiArea())
        return true; // a list shown on its own
    return frame->mdiArea()->activeSubWindow() == frame;
}

void GridFocus::focusGrid()
{
    if (!m_grid || !m_grid->isVisible() || !m_grid->isEnabled())
        return; // a panel of the list holds the keys
    grid::FlexGrid &g = *m_grid;
    // The focus first: a list's row handling follows a row reached while its grid has the keys.
    g.setFocus(Qt::OtherFocusReason);
    const int idCol = contractIdCol(g);
    if (m_waiting && !m_contract.isEmpty() && (g.Row() < 1 || g.TextMatrix(g.Row(), idCol) != m_contract)) {
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, idCol) != m_contract)
                continue;
            if (!g.RowIsVisible(r))
                g.setTopRow(r);
            g.setRow(r);
            g.setCol(0);
            g.setColSel(g.Cols() - 1);
            break;
        }
    }
    m_waiting = false;
}

} // namespace contract_list
