#pragma once
// The program folder: a writable folder that stands in for the folder beside the executable,
// where the program keeps its small files (Command.Dll, MDI.BMP, templates, Temp, logs) and the
// embedded database. CONTRACTS_HOME overrides the default; tests point it at a temporary folder.
#include <QString>

namespace platform {

class ProgramFolder {
public:
    static QString path();
    static void setPath(const QString &folder);
    // A file or folder inside the program folder.
    static QString file(const QString &name);
    // A sub-folder, created when absent.
    static QString subFolder(const QString &name);
};

} // namespace platform
