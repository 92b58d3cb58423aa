/*
 * Turns a stored attachment into a file on disk and opens it with the desktop. attachmentCopyPath
 * reduces the stored name with fileNameOf and fileNameSafe and places it under Temp, an optional
 * area and the key. openAttachmentCopy then refuses program files, makes the folders with
 * makeOwnFolders, replaces an older copy, writes the bytes, narrows the permissions and hands the
 * file to the desktop, its result naming the step that stopped it.
 */
#include "common/attachmentcopy.h"

#include "common/blobfile.h"
#include "platform/desktop.h"
#include "platform/filenames.h"
#include "platform/programfolder.h"
#include "platform/walkedpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

QString fileNameOf(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger index wins: "a\b/c.txt" gives
    // "c.txt", "c.txt" stays whole.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? path : path.mid(at + 1);
}

QString fileNameSafe(QString name)
{
    // Compiled once; "a:b?.pdf" becomes "a_b_.pdf".
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return name.replace(bad, QStringLiteral("_"));
}

QString attachmentCopyPath(const QString &key, const QString &storedName, const QString &area)
{
    // Trailing dots go after replacement: "report.pdf.." becomes "report.pdf", and "..." becomes
    // empty.
    QString base = fileNameSafe(fileNameOf(storedName)).trimmed();
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    base = platform::fittedFileName(base);
    const QString safeKey = fileNameSafe(key).trimmed();
    // A key of "." or ".." would put the copy in Temp itself or above it, so no path is given.
    if (base.isEmpty() || safeKey.isEmpty() || safeKey == QStringLiteral(".") || safeKey == QStringLiteral(".."))
        return {};
    QString folder = platform::ProgramFolder::subFolder(QStringLiteral("Temp"));
    if (!area.isEmpty())
        folder += QLatin1Char('/') + fileNameSafe(area);
    return folder + QLatin1Char('/') + safeKey + QLatin1Char('/') + base;
}

bool makeOwnFolders(const QString &base, const QString &file)
{
    const QString folder = platform::walkedFolderOf(file), from = platform::walkedPath(base);
    if (!folder.startsWith(from + QLatin1Char('/')))
        return QDir().mkpath(folder);
    QByteArray at = QFile::encodeName(from);
    // Each part below base is checked with lstat, which does not follow links; a link found there
    // is unlinked, and mkdir accepts EEXIST so an existing folder passes.
    for (const QString &part : folder.mid(from.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += '/' + QFile::encodeName(part);
        struct stat st {};
        if (::lstat(at.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            (void)::unlink(at.constData());
        if (::mkdir(at.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool isProgramFile(const QString &fileName)
{
    static const QStringList programs{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("scr"),
        QStringLiteral("pif"), QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("js"),  QStringLiteral("jse"),
        QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("msi"), QStringLiteral("msp"), QStringLiteral("ps1"),
        QStringLiteral("lnk"), QStringLiteral("url"), QStringLiteral("hta"), QStringLiteral("cpl"), QStringLiteral("jar"),
        QStringLiteral("reg"), QStringLiteral("inf"), QStringLiteral("sh"),  QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("dll"), QStringLiteral("sys")};
    // Takes the text after the last dot, lowercased: "Setup.EXE " matches exe; a name without a
    // dot never matches.
    const QString name = fileName.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && programs.contains(name.mid(dot + 1).toLower().trimmed());
}

CopyOpen openAttachmentCopy(const QVariant &bytes, const QString &copyPath)
{
    // An empty path is what attachmentCopyPath returns when nothing usable is left.
    if (copyPath.isEmpty() || isProgramFile(copyPath))
        return CopyOpen::NotViewable;
    makeOwnFolders(platform::ProgramFolder::subFolder(QStringLiteral("Temp")), copyPath);
    // Removed first so that, when the write fails, the older copy is not left at this path.
    QFile::remove(copyPath);
    // Only a copy written completely is opened; an empty attachment opens nothing.
    if (!SaveFieldToFile(bytes, copyPath))
        return CopyOpen::NotWritten;
    // Only the owner may read or write the copy.
    QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return platform::Desktop::openWithApplication(copyPath) ? CopyOpen::Opened : CopyOpen::NotOpened;
}

// Shown when the result is NotOpened.
QString copyNotOpenedText()
{
    return QStringLiteral("没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件");
}

} // namespace common
