#pragma once
// A list window's activation: it runs when the window becomes the active child of the main window
// (opened, or returned to from another child), not when a dialog it opened closes. Without a main
// window (a window shown on its own) it runs when the window is first shown.
#include <functional>

class QWidget;

namespace contract_list {

void onActivation(QWidget *window, std::function<void()> activate);
// Maximises the window inside its main-window frame (a window on its own is left as it is).
void maximizeInFrame(QWidget *window);

} // namespace contract_list
