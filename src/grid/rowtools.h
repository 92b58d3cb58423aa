#pragma once
// Widgets a window floats over a grid's current row: a cell's button, an in-place editor, a delete
// mark, a list dropped from them. They act on the grid's current row, so they stay only while
// that row is the one under them.
#include <QList>

class QWidget;

namespace grid {

class FlexGrid;

// The tools are hidden when a key, a click or the window makes another row current than the one
// they were shown on, and when the grid scrolls under them; a move within their row keeps them.
// A click that places them anew shows them on the row it made current.
void hideWhenRowLeaves(FlexGrid *grid, const QList<QWidget *> &tools);

} // namespace grid
