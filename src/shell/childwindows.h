#pragma once
// The main window's children and the windows that menu items and other windows open by name.
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

namespace shell {

class ChildWindows {
public:
    static void setArea(QMdiArea *area);
    static QMdiArea *area();
    // Shows the window as a child of the main window (adding it on first use; an open window is
    // only shown again) and brings it to the front; a child larger than the main window's area is
    // made to fit it (platform/screenfit.h). Without a main window it is shown on its own.
    static void show(QWidget *window);
    // Maximises the window inside its frame in the main window (a window on its own is left as it is).
    static void maximize(QWidget *window);
    // Closes every child window, the active one first, until none is left.
    static void closeAll();
    // The same, but a child that keeps itself open (its own question about work typed into it
    // answered No) stays, brought to the front, and the closing stops there: false.
    static bool closeAllUnlessKept();
};

// The windows of the subsystems register an opener under the window's name; the main window's
// menu and the other windows open them through here, so that no subsystem links another.
class WindowRegistry {
public:
    static void add(const QString &windowName, std::function<void()> open);
    static void remove(const QString &windowName);
    static bool has(const QString &windowName);
    // Opens the window; a window that no subsystem has registered yet is reported plainly as
    // not available and false is returned.
    // caption: how the user knows the window (the menu item or button that opens it); the message
    // for a window not built yet names it so, never by its class name.
    static bool open(const QString &windowName, const QString &caption = {});
    static QString notAvailableText(const QString &windowName, const QString &caption = {});
};

} // namespace shell
