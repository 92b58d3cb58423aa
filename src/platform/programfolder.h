#pragma once
// The program folder: a writable folder that stands in for the folder beside the executable,
// where the program keeps its small files (Command.Dll, MDI.BMP, templates, Temp, logs) and the
// embedded database. CONTRACTS_HOME overrides the default (the user's data folder's
// Orvane2011/contracts); tests point it at a temporary folder. The folder is reached as the system
// walks its path (walkedpath.h): a ".." after a link goes up from where the link leads.
#include <QString>

namespace platform {

class ProgramFolder {
public:
    static QString path();
    // The folder given, made where it is not there; an empty one: the default, from the environment
    // as it stands.
    static void setPath(const QString &folder);
    // A file or folder inside the program folder.
    static QString file(const QString &name);
    // A sub-folder, created when absent.
    static QString subFolder(const QString &name);
};

} // namespace platform
