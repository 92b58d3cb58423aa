#pragma once

namespace app {

// Registers the windows of every subsystem under their names, so that menus and other windows
// can open them, and makes every top-level window fit the screen when it is shown
// (platform::fitEveryWindowToScreen).
void registerWindows();

} // namespace app
