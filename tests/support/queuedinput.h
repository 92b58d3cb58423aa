#pragma once
// Input the window system has handed over while the program was busy: a press, a key or a close
// of a window by its title bar waits in the program's queue of window-system events, and reaches
// the program the next time it processes that queue (an event loop, a box, processEvents), with
// the input left out where it processes all but the user's input. A test queues a click on 退出
// behind one on a button whose work runs, as a user who presses both before the first ends.
#include <QPoint>
#include <Qt>

class QWidget;

namespace testing_support {

// A left click at a place of the widget (its middle by default), queued as a press and a release
// for the widget's window.
void queueClick(QWidget *widget, QPoint pos = {});
// A key pressed and let go, queued for the window of the widget, which has the focus then.
void queueKey(QWidget *widget, Qt::Key key);
// The close the window manager sends for a window of its own (its title bar's ×, Alt+F4):
// no user input to the program, which takes it also where it leaves the user's input out.
void queueWindowClose(QWidget *topLevel);
// The × of a child window's frame in the main window (a click on it), where the frame shows it.
QPoint frameCloseButton(QWidget *childWindow);

} // namespace testing_support
