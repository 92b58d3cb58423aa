#pragma once
// Copies of stored attachments written to disk to be opened with the desktop's application.
// Every window that opens a stored file goes through here: the copy lands in the program folder's
// Temp, in a folder of its own per attachment key (and per area, so that the keys of different
// tables never share a folder), under the stored name reduced to a safe base name; it is opened
// only once written completely, and files that would be run rather than shown are never opened.
#include <QString>
#include <QVariant>

namespace common {

// 文件名: the part after the last "\" (or "/"), the whole path when it has none.
QString fileNameOf(const QString &path);

// The name with every character a file name cannot hold on the workstations (and control
// characters) replaced by "_".
QString fileNameSafe(QString name);

// Temp/[area/]key/base name, the base name fitted to what a file name takes (platform::fittedFileName). Empty when nothing
// usable of the name is left (empty, ".", "..").
QString attachmentCopyPath(const QString &key, const QString &storedName, const QString &area = QString());
inline QString attachmentCopyPath(int attachmentId, const QString &storedName)
{
    return attachmentCopyPath(QString::number(attachmentId), storedName);
}

// Makes the folders from `base` (itself followed as the system follows it) down to the one `file`
// stands in, which the program makes for its own work (an attachment's folder in Temp, a folder of
// an OA file's pictures): a link standing at one of their names is taken away, the link itself and
// never what it leads to, and the folder made in its place. A file outside `base` has its folder
// made as it is walked. False where a folder could not be made.
bool makeOwnFolders(const QString &base, const QString &file);

// Files that would be run rather than shown (programs, scripts, links): never opened.
bool isProgramFile(const QString &fileName);

enum class CopyOpen {
    Opened,      // written completely and handed to the desktop
    NotViewable, // no usable name, or a program file: nothing written
    NotWritten,  // the stored value is empty or could not be written (the writer has said so)
    NotOpened    // written completely, but the desktop could not open it
};

// Writes the stored bytes to the copy path (replacing an older copy), then opens it.
CopyOpen openAttachmentCopy(const QVariant &bytes, const QString &copyPath);

// The words for a copy (or a chosen file) the desktop could not open.
QString copyNotOpenedText();

} // namespace common
