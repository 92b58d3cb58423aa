#pragma once
// A path as the system walks it. The system takes each ".." of a path from the folder the path up to
// it leads to: after a link, from where the link leads, not from the folder the link stands in. Qt's
// absolutePath, absoluteFilePath, cleanPath, homePath, tempPath and standard locations drop
// "name/.." as text, which after a link names another folder (a program folder given as
// "<folder>/link/.." would be <folder> itself, where the system finds the folder the link's target
// stands in). The program folder, the files the program keeps and the user's folders are reached
// through these functions instead; Qt's file calls (QFile, QDir::mkpath, QFileInfo::exists, QLibrary)
// hand a path to the system as it is and need nothing.
#include <QString>

namespace platform {

// `path` made absolute (from the working folder), with "." and repeated separators dropped and each
// ".." taken as the system takes it: up from the real folder the path up to it leads to. A part that
// is not there yet (a folder still to be made) is gone up from as text, as the system will once it is
// made; a ".." the system cannot walk (after a file, or after a link that leads nowhere) stays, so
// that a use of the path meets the system's own refusal. Links on the way stay as they are written
// where no ".." follows them. An empty path stays empty.
QString walkedPath(const QString &path);

// The folder a file's path leads into: walkedPath of the path without its last name.
QString walkedFolderOf(const QString &file);

// The user's folders from the environment as it stands, walked: the home folder ($HOME; "/" where
// it is not set), the folder of the user's data ($XDG_DATA_HOME, else the home folder's
// .local/share), of the user's settings ($XDG_CONFIG_HOME, else the home folder's .config) and the
// temporary folder ($TMPDIR, else /tmp).
QString homeFolder();
QString userDataFolder();
QString userConfigFolder();
QString temporaryFolder();

} // namespace platform
