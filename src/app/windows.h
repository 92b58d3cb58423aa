#pragma once

namespace app {

// Registers the windows of every subsystem under their names, so that menus and other windows
// can open them.
void registerWindows();

} // namespace app
