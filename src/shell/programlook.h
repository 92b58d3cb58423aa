#pragma once
// What every window of the program shares in its look: the program's own icon (title bars, the
// menu-bar corner of a maximised child window, dialogs) and the application font.
#include <QFont>
#include <QIcon>
#include <QString>

namespace shell {

// The program's icon, drawn for it (16 to 256 pixels).
QIcon programIcon();
// The application font: the toolkit's default size, with Chinese text drawn by a Simplified
// Chinese face (on a C.UTF-8 locale fontconfig would rank the Japanese face first).
QFont programFont();
// Sets both once for the whole program.
void applyProgramLook();
// Qt's own texts (file dialogs, standard buttons) in Simplified Chinese, from Qt's translation
// catalogue in `folder` (empty: Qt's translations folder, on Debian the package
// qt6-translations-l10n). Replaces the catalogue installed before; where the folder has none, the
// toolkit's texts stay in English and false is returned.
bool installToolkitTranslations(const QString &folder = {});

} // namespace shell
