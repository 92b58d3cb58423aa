/*
 * Widens a FlexGrid's columns, and optionally one row, so that one row's texts fit, measuring them
 * in the host widget's font and converting pixels to twips.
 */
#include "plans/gridfit.h"

#include "grid/flexgrid.h"
#include "platform/screenunits.h"

#include <QFontMetrics>
#include <QWidget>
#include <cmath>

namespace plans {

void widenToRow(grid::FlexGrid &grid, int row, int firstCol, int lastCol, const QWidget *host, bool rowHeights)
{
    const QFontMetrics metrics(host->font());
    // The loop also stops at grid.Cols(), so a lastCol beyond the grid only widens the columns
    // that exist.
    for (int c = firstCol; c <= lastCol && c < grid.Cols(); ++c) {
        const QString text = grid.TextMatrix(row, c);
        const int wanted = int(std::lround(platform::pixelsToTwipsX(metrics.horizontalAdvance(text)))) + 90;
        if (grid.ColWidth(c) < wanted)
            grid.setColWidth(c, wanted);
        if (rowHeights) {
            // The large rectangle leaves room for every line of the text, so a cell with line
            // breaks asks for the height of all its lines.
            const QRect r = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
            const int high = int(std::lround(platform::pixelsToTwipsY(r.height()))) + 40;
            if (grid.RowHeight(row) < high)
                grid.setRowHeight(row, high);
        }
    }
}

} // namespace plans
