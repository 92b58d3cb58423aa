#include "platform/filedialogs.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString fileDialogFolder(FileDialogStart start)
{
    if (start == FileDialogStart::Output)
        return ProgramFolder::subFolder(QStringLiteral("output"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void startFileDialog(QFileDialog &dialog, FileDialogStart start, const QString &preferred)
{
    const QString folder = QDir::fromNativeSeparators(preferred.trimmed());
    // A relative path would be taken from the process's working folder.
    dialog.setDirectory(QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() ? folder : fileDialogFolder(start));
}

} // namespace platform
