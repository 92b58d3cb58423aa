#pragma once
// Finding a contract in a list window's grid and clicking its row, as the app tests do.
#include "grid/flexgrid.h"
#include "support/widgetinput.h"

namespace app_test {

// The row of a contract (its number in column 1) in a list grid, or -1.
inline int rowOf(const grid::FlexGrid *g, const QString &number)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == number)
            return r;
    return -1;
}

// A mouse click on the row, scrolled into view first.
inline void clickRow(grid::FlexGrid *g, int row)
{
    g->setTopRow(row);
    testing_support::clickCell(g, row, 1);
}

} // namespace app_test
