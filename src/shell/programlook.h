#pragma once
// What every window of the program shares in its look: the program's own icon (title bars, the
// menu-bar corner of a maximised child window, dialogs) and the application font.
#include <QFont>
#include <QIcon>

namespace shell {

// The program's icon, drawn for it (16 to 256 pixels).
QIcon programIcon();
// The application font: the toolkit's default size, with Chinese text drawn by a Simplified
// Chinese face (on a C.UTF-8 locale fontconfig would rank the Japanese face first).
QFont programFont();
// Sets both once for the whole program.
void applyProgramLook();

} // namespace shell
