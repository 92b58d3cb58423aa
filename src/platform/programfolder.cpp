#include "platform/programfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString g_path;
}

QString ProgramFolder::path()
{
    if (g_path.isEmpty()) {
        QString p = qEnvironmentVariable("CONTRACTS_HOME");
        if (p.isEmpty())
            p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/Orvane2011/contracts");
        setPath(p);
    }
    return g_path;
}

void ProgramFolder::setPath(const QString &folder)
{
    QDir().mkpath(folder);
    g_path = QDir(folder).absolutePath();
}

QString ProgramFolder::file(const QString &name) { return QDir(path()).filePath(name); }

QString ProgramFolder::subFolder(const QString &name)
{
    const QString p = file(name);
    QDir().mkpath(p);
    return p;
}

} // namespace platform
