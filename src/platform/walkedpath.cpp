/*
 * Builds an absolute path in native bytes, one part at a time, in `walked`, where empty stands for
 * the root. For each "..", realpath gives the real parent of the path walked so far. Where it
 * fails, a part that does not exist yet is dropped as text. Any other failure, such as a file or a
 * broken link, keeps that ".." and every later part exactly as written. The folder functions walk
 * the folder an environment variable names, or fall back to a default when it is unset.
 */
#include "platform/walkedpath.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

QString walkedPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Parts are split on "/" only, so native separators are converted first; a relative path
    // starts from the working folder.
    QByteArray given = QFile::encodeName(QDir::fromNativeSeparators(path));
    if (!given.startsWith('/'))
        given = QFile::encodeName(QDir::currentPath()) + '/' + given;
    QByteArray walked; // empty: the root
    bool asItStands = false; // a ".." the system cannot walk was met: the rest is kept as written
    for (const QByteArray &part : given.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == ".." && !asItStands) {
            if (walked.isEmpty())
                continue; // the root's ".." is the root
            // Example: if "/a/link" points to "/b/c", then realpath("/a/link/..") gives "/b", not
            // "/a".
            if (char *real = ::realpath((walked + "/..").constData(), nullptr)) {
                walked = real;
                std::free(real);
                // The root comes back as "/" and is kept as empty, so the next part appends as
                // "/name" without a doubled slash.
                if (walked == "/")
                    walked.clear();
                continue;
            }
            struct stat at {};
            // Example: for "/a/new/.." with /a/new missing, lstat fails with ENOENT and the path
            // is cut back to "/a".
            if (::lstat(walked.constData(), &at) != 0 && errno == ENOENT) { // not made yet
                walked.truncate(walked.lastIndexOf('/'));
                continue;
            }
            asItStands = true;
        }
        walked += '/' + part;
    }
    return walked.isEmpty() ? QStringLiteral("/") : QFile::decodeName(walked);
}

QString walkedFolderOf(const QString &file)
{
    const QString walked = walkedPath(file);
    const qsizetype slash = walked.lastIndexOf(QLatin1Char('/'));
    // "/x" and the root both give "/"; "/a/b.txt" gives "/a".
    return slash <= 0 ? QStringLiteral("/") : walked.left(slash);
}

namespace {
// The folder an environment variable names, walked; `otherwise` where it is not set.
QString folderNamedBy(const char *variable, const QString &otherwise)
{
    const QString named = qEnvironmentVariable(variable);
    // An empty variable counts as unset.
    return named.isEmpty() ? otherwise : walkedPath(named);
}
} // namespace

QString homeFolder() { return folderNamedBy("HOME", QStringLiteral("/")); }

QString userDataFolder() { return folderNamedBy("XDG_DATA_HOME", QDir(homeFolder()).filePath(QStringLiteral(".local/share"))); }

QString userConfigFolder() { return folderNamedBy("XDG_CONFIG_HOME", QDir(homeFolder()).filePath(QStringLiteral(".config"))); }

QString temporaryFolder() { return folderNamedBy("TMPDIR", QStringLiteral("/tmp")); }

} // namespace platform
