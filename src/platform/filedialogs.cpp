#include "platform/filedialogs.h"

#include "platform/programfolder.h"
#include "platform/walkedpath.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString fileDialogFolder(FileDialogStart start)
{
    if (start == FileDialogStart::Output)
        return ProgramFolder::subFolder(QStringLiteral("output"));
    // Qt names the documents folder from the home folder with a ".." in it dropped as text.
    const QString home = homeFolder();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.startsWith(QDir::homePath() + QLatin1Char('/')))
        documents = QDir(home).filePath(documents.mid(QDir::homePath().size() + 1));
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : home;
}

void startFileDialog(QFileDialog &dialog, FileDialogStart start, const QString &preferred)
{
    const QString folder = QDir::fromNativeSeparators(preferred.trimmed());
    // A relative path would be taken from the process's working folder.
    dialog.setDirectory(QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() ? folder : fileDialogFolder(start));
}

} // namespace platform
