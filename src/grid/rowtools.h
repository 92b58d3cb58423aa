#pragma once
// Widgets a window floats over a grid's current row: a cell's button, an in-place editor, a delete
// mark, a list dropped from them, a panel opened from them. They act on the grid's current row, so
// they stay only while that row is the one under them. Boxes a window fills from one row (a click
// on a row shows it there) follow the row the keys, a click or the window make current.
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace grid {

class FlexGrid;

// The tools are hidden when a key, a click or the window makes another row current than the one
// they were shown on, and when the grid scrolls under them (unless the window's own scroll handler
// decides which go: OnScroll::Keep); a move within their row keeps them. A click that places them
// anew shows them on the row it made current. A tool hidden with the window's focus hands it to
// the grid, never on to the next box in the window.
enum class OnScroll { Hide, Keep };
void hideWhenRowLeaves(FlexGrid *grid, const QList<QWidget *> &tools, OnScroll onScroll = OnScroll::Hide);

// The row a window's boxes show: hold() when they were filled from the grid's current row, release()
// when they show no row (a new entry is typed, the grid is refilled). While a row is held and a
// key, a click or the window makes another row current, follow is called once: it fills the boxes
// from the row now current (and holds it again) or closes them. A row removed under the one held
// changes no current row: the window follows it itself. Owned by the grid.
class RowFollower : public QObject {
public:
    RowFollower(FlexGrid *grid, std::function<void()> follow);
    void hold();
    void release() { m_row = -1; }
    // The row held, -1 when none.
    int row() const { return m_row; }

private:
    FlexGrid *m_grid;
    std::function<void()> m_follow;
    int m_row = -1;
};

} // namespace grid
