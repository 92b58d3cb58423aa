/*
 * Turns Space on a grid into a tick of its current row. An event filter parented to the grid
 * watches key presses. For a plain Space on a body row, it makes the tick column current and runs
 * the supplied click handler.
 */
#include "grid/tickkeys.h"

#include "grid/flexgrid.h"

#include <QKeyEvent>

namespace grid {

namespace {

class SpaceTicks : public QObject {
public:
    SpaceTicks(FlexGrid *grid, int tickCol, std::function<void()> click)
        : QObject(grid), m_grid(grid), m_tickCol(tickCol), m_click(std::move(click))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const int row = m_grid->Row();
        if (row < m_grid->FixedRows() || row >= m_grid->Rows() || m_tickCol >= m_grid->Cols())
            return false;
        // A held key ticks once, not once per repeat.
        if (!key->isAutoRepeat()) {
            m_grid->setCol(m_tickCol);
            m_click();
        }
        // Auto-repeats are consumed too, so holding Space neither ticks again nor reaches the
        // grid.
        return true;
    }

private:
    FlexGrid *m_grid;
    int m_tickCol;
    std::function<void()> m_click;
};

} // namespace

void tickBySpace(FlexGrid *grid, int tickCol, std::function<void()> click)
{
    grid->installEventFilter(new SpaceTicks(grid, tickCol, std::move(click)));
}

} // namespace grid
