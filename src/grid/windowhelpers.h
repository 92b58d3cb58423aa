#pragma once
// Placing windows and fitting grid columns.
#include <functional>
#include <vector>

class QWidget;

namespace grid {

class FlexGrid;

// The width in twips of the widest text of every column, rows from firstRow, measured in the host
// window's font (0 for a column whose cells are empty, or that `measure`, when given, leaves out).
std::vector<double> columnTextWidths(const FlexGrid &grid, const QWidget *host, int firstRow = 0,
                                     const std::function<bool(int)> &measure = {});

// Sets every column for which fits(column) holds to the width of its widest text (every row, the
// heading rows included) measured in the host window's font, plus extraTwips.
void fitColumns(FlexGrid &grid, const QWidget *host, double extraTwips, const std::function<bool(int)> &fits);

// Widens a column of row numbers to its widest number in the grid's own font, plus a margin, never
// narrowing it below its design width: a thousandth row shows "1000", not its last digits.
void fitRowNumbers(FlexGrid &grid, int column = 0);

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
