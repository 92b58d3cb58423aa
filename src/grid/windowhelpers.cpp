#include "grid/windowhelpers.h"

#include "grid/flexgrid.h"
#include "platform/screenunits.h"
#include "shell/childwindows.h"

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
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        target = sub;
    const QSize size = target->frameGeometry().size();
    target->move((inner.width() - size.width()) / 2, (inner.height() - size.height()) / 2);
}

void fitColumns(FlexGrid &grid, const QWidget *host, double extraTwips, const std::function<bool(int)> &fits)
{
    const QFontMetricsF fm(host->font());
    const double twips = platform::twipsPerPixelX();
    for (int c = 0; c < grid.Cols(); ++c) {
        if (!fits(c))
            continue;
        double width = 0;
        for (int r = 0; r < grid.Rows(); ++r)
            width = std::max(width, fm.horizontalAdvance(grid.TextMatrix(r, c)) * twips);
        grid.setColWidth(c, int(std::lround(width + extraTwips)));
    }
}

void FitGridColumns(FlexGrid &grid, const QWidget *host)
{
    fitColumns(grid, host, 120, [&grid](int c) { return grid.FixedAlignment(c) != 9; });
}

} // namespace grid
