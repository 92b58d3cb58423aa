#pragma once
// Folders standing where the program's failure logs named "<prefix>YYYYMMDDHHMMSS.Log" would be
// written in the next half minute, so that no log of the prefix can be written; removed when it
// goes. A log an earlier test wrote in one of those seconds is moved aside meanwhile and put back,
// so that the write cannot land on it.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/programfolder.h"

namespace testing_support {

class LogsBlocked {
public:
    explicit LogsBlocked(const QString &prefix)
    {
        const QDir folder(platform::ProgramFolder::path());
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = -1; s < 30; ++s) {
            const QString name = folder.filePath(prefix + now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".Log"));
            if (QFileInfo(name).isFile() && QFile::rename(name, name + QStringLiteral(".aside")))
                m_aside << name;
            if (QDir().mkdir(name))
                m_folders << name;
        }
    }
    ~LogsBlocked()
    {
        for (const QString &f : m_folders)
            QDir().rmdir(f);
        for (const QString &f : m_aside)
            QFile::rename(f + QStringLiteral(".aside"), f);
    }
    LogsBlocked(const LogsBlocked &) = delete;
    LogsBlocked &operator=(const LogsBlocked &) = delete;

private:
    QStringList m_folders;
    QStringList m_aside;
};

} // namespace testing_support
