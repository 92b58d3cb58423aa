#pragma once
// The date and time panels of a window's status bar: they show the current date and time and keep
// showing it while the window is open, as a clock panel does. Every window whose status bar shows
// the time attaches its panels here.
#include <functional>

class QDateTime;
class QLabel;

namespace common {

// Shows the date ("yyyy-mm-dd", when a date panel is given) and the time ("HH:mm") now, and again
// every second until the time panel goes. Attaching the same time panel again adds no second clock.
void keepStatusClock(QLabel *datePanel, QLabel *timePanel);

// What the panels read: the workstation's clock, unless another is set (tests set their own; an
// empty function gives the workstation's back). Setting it shows its reading in every attached
// panel at once, as the next tick would.
void setStatusClock(std::function<QDateTime()> reading);

} // namespace common
