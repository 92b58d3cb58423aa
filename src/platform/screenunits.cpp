/*
 * Twips per pixel from the primary screen's logical resolution, read anew on each call; 96 dots
 * per inch is used when there is no screen or no positive value.
 */
#include "platform/screenunits.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
double perPixel(bool x)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? (x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
} // namespace

double twipsPerPixelX() { return perPixel(true); }
double twipsPerPixelY() { return perPixel(false); }

} // namespace platform
