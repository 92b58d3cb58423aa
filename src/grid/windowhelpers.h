#pragma once
// Placing windows and fitting grid columns.
#include <functional>

class QWidget;

namespace grid {

class FlexGrid;

// Sets every column for which fits(column) holds to the width of its widest text (every row, the
// heading rows included) measured in the host window's font, plus extraTwips.
void fitColumns(FlexGrid &grid, const QWidget *host, double extraTwips, const std::function<bool(int)> &fits);

// Places the window in the middle of the main window's inner area: left = (inner width − window
// width) / 2, top = (inner height − window height) / 2. A child window of the main window is
// placed in the main window's client area; any other window is placed at those same numbers from
// the screen's top-left corner. A window larger than the area gets a negative left or top. Before
// the main window exists, the screen's working area stands in for its inner area.
void CenterInMDI(QWidget *window);

// Sets every column whose fixed-cell alignment is not 9 (general) to the width of its widest text,
// the heading rows included, measured in the host window's font, plus 120 twips.
void FitGridColumns(FlexGrid &grid, const QWidget *host);

} // namespace grid
