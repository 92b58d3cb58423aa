#pragma once
// The screen's resolution in the program's unit of length, the twip (1/1440 inch), for windows
// whose sizes and positions are given in twips.
#include <cmath>

namespace platform {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
double twipsPerPixelX();
double twipsPerPixelY();

inline int twipsToPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
inline int twipsToPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
inline double pixelsToTwipsX(double pixels) { return pixels * twipsPerPixelX(); }
inline double pixelsToTwipsY(double pixels) { return pixels * twipsPerPixelY(); }

} // namespace platform
