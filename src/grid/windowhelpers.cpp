/*
 * Positions windows in the middle of the MDI viewport or the primary screen, and sizes grid
 * columns to their text. columnTextWidths measures each column's widest cell through a
 * per-character advance cache and converts pixels to twips. fitColumns sets every chosen column
 * from those widths; fitRowNumbers only ever widens its one column.
 */
#include "grid/windowhelpers.h"

#include "grid/flexgrid.h"
#include "platform/screenfit.h"
#include "platform/screenunits.h"
#include "shell/childwindows.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace grid {

void CenterInMDI(QWidget *window)
{
    QSize inner;
    if (const QMdiArea *area = shell::ChildWindows::area())
        inner = area->viewport()->size();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        inner = screen->availableGeometry().size();
    QWidget *target = window;
    // Inside an MDI area the frame to move is the subwindow wrapping the widget, not the widget
    // itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        target = sub;
    const QSize size = target->frameGeometry().size();
    // Never above or left of the area; a window then keeps within the screen.
    target->move(std::max(0, (inner.width() - size.width()) / 2), std::max(0, (inner.height() - size.height()) / 2));
    // Only a top-level window is further fitted to the screen; a subwindow stays where it was
    // placed.
    if (target->isWindow())
        platform::fitToScreen(target);
}

std::vector<double> columnTextWidths(const FlexGrid &grid, const QWidget *host, int firstRow, const std::function<bool(int)> &measure)
{
    const QFontMetricsF fm(host->font());
    const double twips = platform::twipsPerPixelX();
    // A text's width is the sum of its characters' advances, each character measured once: a long
    // list costs one look-up per character instead of one text layout per cell.
    std::vector<double> advance(0x10000, -1.0);
    auto widthOf = [&](const QString &text) {
        double w = 0;
        for (const QChar ch : text) {
            // A surrogate pair cannot be measured unit by unit, so such a text is measured whole.
            if (ch.isSurrogate())
                return fm.horizontalAdvance(text);
            double &a = advance[ch.unicode()];
            if (a < 0)
                a = fm.horizontalAdvance(ch);
            w += a;
        }
        return w;
    };
    std::vector<double> widths(size_t(grid.Cols()), 0.0);
    for (int c = 0; c < grid.Cols(); ++c) {
        if (measure && !measure(c))
            continue;
        double width = 0;
        for (int r = firstRow; r < grid.Rows(); ++r)
            width = std::max(width, widthOf(grid.TextMatrix(r, c)));
        // Example: a widest text of 40 px at 15 twips per pixel gives 600.
        widths[size_t(c)] = width * twips;
    }
    return widths;
}

void fitColumns(FlexGrid &grid, const QWidget *host, double extraTwips, const std::function<bool(int)> &fits)
{
    const std::vector<double> widths = columnTextWidths(grid, host, 0, fits);
    for (int c = 0; c < grid.Cols(); ++c)
        if (fits(c))
            grid.setColWidth(c, int(std::lround(widths[size_t(c)] + extraTwips)));
}

void fitRowNumbers(FlexGrid &grid, int column)
{
    const std::vector<double> widths = columnTextWidths(grid, &grid, 1, [column](int c) { return c == column; });
    // Starting at row 1 leaves the heading out of the measure; 120 twips of margin is added.
    const int needed = int(std::lround(widths[size_t(column)] + 120));
    if (needed > grid.ColWidth(column))
        grid.setColWidth(column, needed);
}

void FitGridColumns(FlexGrid &grid, const QWidget *host)
{
    fitColumns(grid, host, 120, [&grid](int c) { return grid.FixedAlignment(c) != 9; });
}

} // namespace grid
