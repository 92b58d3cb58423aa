#pragma once
// The space bar on a grid whose rows are ticked by a click on their tick cell.
#include <functional>

namespace grid {

class FlexGrid;

// Space on the grid, its current row a row below the headings, ticks or unticks that row as a
// click on its tick cell does: the tick cell becomes the current cell and `click` (the grid's own
// click handler, with every check it makes and whatever follows a tick) runs. The key goes no
// further; with Ctrl, Alt or Meta held, or with no row below the headings, Space is left alone.
void tickBySpace(FlexGrid *grid, int tickCol, std::function<void()> click);

} // namespace grid
