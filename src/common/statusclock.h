#pragma once
// The date and time panels of a window's status bar: they show the current date and time and keep
// showing it while the window is open, as a clock panel does.
class QLabel;

namespace common {

// Shows the date ("yyyy-mm-dd", when a date panel is given) and the time ("HH:mm") now, and again
// every second until the time panel goes.
void keepStatusClock(QLabel *datePanel, QLabel *timePanel);

} // namespace common
