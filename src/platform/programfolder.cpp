/*
 * Holds the program folder in g_path, filled on first use from CONTRACTS_HOME or the default,
 * resolved through walkedPath() and created on disk.
 */
#include "platform/programfolder.h"

#include "platform/walkedpath.h"

#include <QDir>

namespace platform {

namespace {
QString g_path;
}

QString ProgramFolder::path()
{
    // An empty path means not yet set, so the environment is read on first use.
    if (g_path.isEmpty())
        setPath(QString());
    return g_path;
}

void ProgramFolder::setPath(const QString &folder)
{
    QString given = folder.isEmpty() ? qEnvironmentVariable("CONTRACTS_HOME") : folder;
    if (given.isEmpty())
        given = QDir(userDataFolder()).filePath(QStringLiteral("Orvane2011/contracts"));
    g_path = walkedPath(given);
    QDir().mkpath(g_path);
}

QString ProgramFolder::file(const QString &name) { return QDir(path()).filePath(name); }

QString ProgramFolder::subFolder(const QString &name)
{
    const QString p = file(name);
    QDir().mkpath(p);
    return p;
}

} // namespace platform
