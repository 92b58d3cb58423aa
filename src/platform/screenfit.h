#pragma once
// Windows that fit a small screen (1366×768 with its taskbar): the working area a top-level
// window may take, a window brought within it, and the scroll area a window puts around content
// that can be taller or wider than the room it gets.
//
// The convention (docs/ARCHITECTURE.md, "Windows"): a window whose controls need more room than a
// child of the maximised main window or a dialog gets on such a screen puts them on a page inside
// `scrollingPage`, keeping its button bar and status bar outside the page so that they stay in
// view. Every top-level window is brought within the screen's working area when it is shown
// (`fitEveryWindowToScreen`, installed with the window registry) and every child of the main
// window within the main window's area (`shell::ChildWindows::show`), and every window opened over
// the main window within the main window (`fitOverOwner`); the window's layout must then let it
// be that small.
#include <QList>
#include <QRect>
#include <QSize>

class QScrollArea;
class QStatusBar;
class QWidget;

namespace platform {

// The working area (the screen less its taskbar) of the screen the window is on; the primary
// screen's for a window not shown yet or for nullptr.
QRect workingArea(const QWidget *window = nullptr);

// The title bar and borders a top-level window's frame adds, when the platform does not say yet
// (before the window is first shown, or on a platform without frames): a 31-pixel caption and an
// 8-pixel border on the other three sides, as on Windows at 96 dots per inch.
QSize frameAllowance(const QWidget *window);

// A top-level window whose frame would go beyond the working area is made smaller, never below
// its minimum size, and moved inside it. Child widgets are left alone.
void fitToScreen(QWidget *window);

// A window opened over another window of the program (a dialog over the main window, or over a
// dialog opened from it; a box over the sign-in window) is kept within the window that owns them
// all: made no larger than the owner's frame (never below its own minimum size), and moved inside
// it: centred over the window under it when the program placed it nowhere itself, otherwise only
// as far as it must. One the owner cannot hold (its minimum larger) keeps its caption at the
// owner's top; one wider than the owner is not pinned to its left edge: it keeps its place
// across, centred over the window under it where the program placed it nowhere. It stays on the
// screen. Nothing for a window of its own, or while the owner is hidden or minimised.
void fitOverOwner(QWidget *window);

// From now on every top-level window (not menus, pop-ups or tool tips) is passed through
// fitToScreen and fitOverOwner each time it is shown, before a dialog centres itself over its
// parent; one this centred that takes its size only as it shows (a message box fixes its size to
// its words then) is centred again by that size before it is on the screen; and a control
// that takes the focus inside a scroll area's page is scrolled into view (revealInScrollArea), so
// that the keys never go to a control the user cannot see.
void fitEveryWindowToScreen();

// The largest size a top-level window's client area can have on its screen.
QSize largestClientSize(const QWidget *window = nullptr);

// Puts `page` into a frameless scroll area (made a child of `parent`) that gives the page the
// whole viewport when there is room and scrolls it when the viewport is smaller than the page's
// minimum size: its layout's minimum, or `designSize` for a page whose controls are placed by
// position. The page is the scroll area's widget; the scroll area is returned for the caller's
// layout.
QScrollArea *scrollingPage(QWidget *page, QWidget *parent, QSize designSize = {});

// A panel laid over its window's controls (a frame, list or tree that a button or a key shows in
// front of them): each time it is shown, moved or resized, and each time its parent is resized
// while it shows, it is made no larger than its parent (as large as the window made it, where
// there is room) and moved inside the parent; on a page that scrolls, it is scrolled into view as
// it is shown. A panel whose controls need more room than a small window leaves puts them on a
// `panelPage`.
void keepWithinParent(QWidget *panel);

// Puts `page` (a panel's controls, laid out) into a frameless scroll area that fills `panel`, so
// that the page scrolls when the panel has less room than the page needs. The panel's size hint
// is the page's whole size hint.
void panelPage(QWidget *panel, QWidget *page);

// A status bar placed by position along the bottom of its window (no layout holds it), whose panels
// wrap a long text onto more lines (platform::WrappingLabel): from now on it is as high as they need
// at its width (never lower than the window made it), growing upwards from the window's bottom each
// time their text changes; the controls
// between `givers` and the bar move up with its top and `givers` (a grid, a scrolling page: what can
// show less and scroll) give up that height, so that the window keeps its size and every control.
void keepStatusBarHeightByPosition(QStatusBar *bar, const QList<QWidget *> &givers);

// Scrolls the page that holds `widget` (through every scroll area between the two) so that the
// widget is in view; nothing when no scroll area holds it.
void revealInScrollArea(QWidget *widget);

} // namespace platform
