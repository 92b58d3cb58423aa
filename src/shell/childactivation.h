#pragma once
// A window's activation logic runs when the window becomes the active child of the main window:
// when it is opened, or when the user comes back to it from another child window. It does not run
// again when a dialog the window opened closes, nor when the program comes back to the front,
// although the main window's area then reports the same child as active once more.
#include <functional>

class QWidget;

namespace shell {

class ChildActivation {
public:
    // Calls onActivate on every such activation of the window, while the window lives.
    static void watch(QWidget *window, std::function<void()> onActivate);
    // Records the window as the active child without calling its activation (an opener that runs
    // the activation itself).
    static void markActive(QWidget *window);
    // Follows the main window's current child area (a new main window after a new sign-in).
    static void followArea();

    // While one lives, a child that becomes active is recorded as such and runs no activation: the
    // children are being closed one by one (the program's end, a log-off), and the one brought to
    // the front is about to be asked to close, not shown again as a return to it would show it.
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    };
};

} // namespace shell
