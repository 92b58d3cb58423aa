#pragma once
// The one widening step of the plan windows: after a row is written, every listed column whose
// width is below the width of the row's text in it (measured in the window's font) plus 90 twips
// is set to that width; with rowHeights, the row grows likewise to the text height plus 40 twips.
// Columns and rows never shrink.
class QWidget;

namespace grid {
class FlexGrid;
}

namespace plans {

void widenToRow(grid::FlexGrid &grid, int row, int firstCol, int lastCol, const QWidget *host, bool rowHeights = false);

} // namespace plans
