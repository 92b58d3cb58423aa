#pragma once
// What a window's work puts up while it runs (a busy panel, a status line, a list filled) is drawn
// before the work goes on.

namespace platform {

// Processes every pending event but the user's input: the screen is drawn, and a press, a key or
// a close of a window by its title bar waits until the work is over, as under the hourglass (one
// on a window that a box of the work then covers is lost). Nothing the user does meanwhile closes
// the window whose work runs, nor starts another handler of it, nor changes what it works on.
void showProgress();

} // namespace platform
