#include "platform/wholefile.h"

#include "platform/filenames.h"
#include "platform/systemerror.h"
#include "platform/walkedpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray nativeName(const QString &path) { return QFile::encodeName(path); }

// The most links a write follows from one name to the file, as the system follows them in a path.
constexpr int kLinksFollowed = 40;

// The folder part of a native path ("/" for one in the root) and its last name.
std::pair<QByteArray, QByteArray> splitName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {slash <= 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

QByteArray inFolder(const QByteArray &folder, const QByteArray &name) { return (folder.endsWith('/') ? folder : folder + '/') + name; }

// The file a write reaches: the end of a chain of links (each relative to the folder its link
// stands in, as the system reads it), so that the person's file takes the new bytes and every link
// stays a link. A link whose chain ends where no file is leads to the file made there, as a write
// through it does in any other program. ELOOP in `loop` for a chain that comes round to itself.
QString reachedFile(const QString &path, int &loop)
{
    QByteArray at = nativeName(walkedPath(path));
    for (int links = 0;; ++links) {
        // The folder as the system reaches it: a link's relative target is read from the folder
        // the link really stands in.
        auto [folder, name] = splitName(at);
        if (char *real = ::realpath(folder.constData(), nullptr)) {
            folder = real;
            std::free(real);
            at = inFolder(folder, name);
        }
        struct stat link {};
        if (::lstat(at.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        if (links == kLinksFollowed) {
            loop = ELOOP;
            break;
        }
        QByteArray target(qsizetype(link.st_size > 0 ? link.st_size : PATH_MAX) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            break; // gone or changed since: the name is written as it stands
        target.truncate(n);
        at = target.startsWith('/') ? target : inFolder(folder, target);
    }
    return QFile::decodeName(at);
}

// The name's own file: the path with the links on its folder's way followed, as the system follows
// them, and the last name kept, so that a link there is replaced, never followed.
QString ownFile(const QString &path)
{
    auto [folder, name] = splitName(nativeName(walkedPath(path)));
    if (char *real = ::realpath(folder.constData(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return QFile::decodeName(inFolder(folder, name));
}

// Why the file at `path` may not be replaced: it stands on a disk that is only read (EROFS), it
// stands there read-only (no one may write it, as a person marks a file to keep it) or this user
// may not write it (EACCES); 0 when it may be, or is not there. The folder's rights alone would
// let a rename replace it.
int refusedReplacing(const QString &path, const struct stat &at)
{
    if (!S_ISREG(at.st_mode))
        return 0;
    const int refused = ::access(nativeName(path).constData(), W_OK) != 0 ? errno : 0;
    if (refused == EROFS)
        return EROFS;
    if ((at.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || refused != 0)
        return EACCES;
    return 0;
}

} // namespace

FileWritten FileWritten::failed(int number)
{
    FileWritten w;
    w.m_failed = true;
    w.m_number = number != 0 ? number : EIO;
    return w;
}

FileWritten FileWritten::refused(const QString &reason, int number)
{
    FileWritten w;
    w.m_failed = true;
    w.m_number = number;
    w.m_reason = reason;
    return w;
}

QString FileWritten::reason() const
{
    if (!m_failed)
        return {};
    return m_reason.isEmpty() ? systemErrorText(m_number, FileUse::Write) : m_reason;
}

QString workFileName(const QString &path)
{
    const QFileInfo fi(path);
    // ".~", "." and eight hexadecimal digits, ".tmp": 15 bytes besides the name, cut so that the
    // whole is a name the file system takes.
    return QDir(walkedFolderOf(path)).filePath(QStringLiteral(".~%1.%2.tmp")
                                                   .arg(cutToFileNameBytes(fi.fileName(), 255 - 15))
                                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

WholeFile::WholeFile(const QString &path, AtName at)
{
    int loop = 0;
    m_path = at == AtName::Own ? ownFile(path) : reachedFile(path, loop);
    m_work = workFileName(m_path);
    if (loop != 0)
        fail(loop);
}

WholeFile::~WholeFile()
{
    if (!m_done)
        cancel();
}

FileWritten WholeFile::fail(int number)
{
    if (m_failure.ok())
        m_failure = FileWritten::failed(number);
    return m_failure;
}

bool WholeFile::open()
{
    if (m_fd >= 0 || !m_failure.ok())
        return m_failure.ok();
    // The file keeps the permissions of the one it replaces; a new one (in a link's place too) gets
    // the usual ones.
    struct stat before {};
    const bool replaces = ::lstat(nativeName(m_path).constData(), &before) == 0 && !S_ISLNK(before.st_mode);
    if (const int refused = replaces ? refusedReplacing(m_path, before) : 0) {
        fail(refused);
        return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_fd = ::open(nativeName(m_work).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
        m_work = workFileName(m_path);
    }
    if (m_fd < 0) {
        fail(errno);
        return false;
    }
    if (replaces && S_ISREG(before.st_mode))
        (void)::fchmod(m_fd, before.st_mode & 07777);
    return true;
}

bool WholeFile::write(const char *data, qint64 size)
{
    if (!m_failure.ok())
        return false;
    if (m_fd < 0) {
        fail(EBADF);
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        if (n == 0) {
            fail(EIO);
            return false;
        }
        data += n;
        size -= n;
        m_pos += n;
        m_end = std::max(m_end, m_pos);
    }
    return true;
}

bool WholeFile::seek(qint64 at)
{
    if (m_fd < 0 || !m_failure.ok())
        return false;
    if (::lseek(m_fd, off_t(at), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    m_pos = at;
    return true;
}

FileWritten WholeFile::takeName(int fd, qint64 size)
{
    // Every byte on the disk, then its size as the disk holds it; only then the name.
    struct stat written {};
    int problem = 0;
    if (::fsync(fd) != 0)
        problem = errno;
    else if (::fstat(fd, &written) != 0)
        problem = errno;
    else if (qint64(written.st_size) != size)
        problem = EIO;
    if (::close(fd) != 0 && problem == 0)
        problem = errno;
    if (problem == 0 && ::rename(nativeName(m_work).constData(), nativeName(m_path).constData()) != 0)
        problem = errno;
    if (problem != 0) {
        fail(problem);
        cancel();
        return m_failure;
    }
    m_done = true;
    return {};
}

FileWritten WholeFile::commit()
{
    if (m_fd < 0 && m_failure.ok())
        fail(EBADF);
    if (!m_failure.ok()) {
        cancel();
        return m_failure;
    }
    const int fd = std::exchange(m_fd, -1);
    return takeName(fd, m_end);
}

FileWritten WholeFile::commitWritten(qint64 size)
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_failure.ok()) {
        cancel();
        return m_failure;
    }
    // The file the library wrote at the work file's name: never a link put there (it would take the
    // file's place), nor read through one.
    const int fd = ::open(nativeName(m_work).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        cancel();
        return m_failure;
    }
    // As open() does for a file written here: a read-only file stays, a replaced one keeps its
    // permissions.
    struct stat before {};
    if (::lstat(nativeName(m_path).constData(), &before) == 0 && !S_ISLNK(before.st_mode)) {
        if (const int refused = refusedReplacing(m_path, before)) {
            ::close(fd);
            fail(refused);
            cancel();
            return m_failure;
        }
        if (S_ISREG(before.st_mode))
            (void)::fchmod(fd, before.st_mode & 07777);
    }
    return takeName(fd, size);
}

void WholeFile::cancel()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    ::unlink(nativeName(m_work).constData());
    m_done = true;
}

FileWritten writeFileWhole(const QString &path, const QByteArray &bytes, AtName at)
{
    WholeFile file(path, at);
    if (!file.open() || !file.write(bytes))
        return file.failure();
    return file.commit();
}

} // namespace platform
