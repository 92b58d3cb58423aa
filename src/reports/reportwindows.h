#pragma once
// Registers the four report windows under their names, so that the main window's menu (and, for
// the expiry reminder, its start-up) opens them: one instance each, modeless.
namespace reports {
void registerWindows();
}
