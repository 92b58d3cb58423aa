#pragma once
// A folder this workstation cannot change (no file in it removed or renamed) while the files in it
// can still be written, as another user's folder shared with it, or an append-only one. As root,
// whom a folder's rights do not stop, the folder is given the file system's append-only attribute
// (chattr +a: files may be added, none removed or renamed); as any other user, its rights are cut to
// reading and entering. Where neither can be done (a file system without the attribute), held() is
// false and why() says so, for the test to skip with. The folder is given back as it was when it
// goes. Below it, a file marked unchangeable (UnchangeableFile).
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

// Sets or clears one of the file system's attributes of a file or folder (FS_APPEND_FL, FS_IMMUTABLE_FL:
// only root may), read back; false with errno where it could not be.
inline bool setFileAttribute(const QByteArray &path, int attribute, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | attribute : flags & ~attribute;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && ((flags & attribute) != 0) == on;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

class UnchangeableFolder {
public:
    explicit UnchangeableFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        struct stat st {};
        if (::stat(m_folder.constData(), &st) != 0) {
            m_why = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mode = st.st_mode & 07777;
        if (::geteuid() != 0) {
            m_held = ::chmod(m_folder.constData(), S_IRUSR | S_IXUSR) == 0;
            m_error = EACCES;
            if (!m_held)
                m_why = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_error = EPERM;
        m_held = setAppendOnly(true);
        if (!m_held)
            m_why = QStringLiteral("the folder's rights do not stop root, and its file system takes no append-only attribute (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~UnchangeableFolder() { giveBack(); }
    UnchangeableFolder(const UnchangeableFolder &) = delete;
    UnchangeableFolder &operator=(const UnchangeableFolder &) = delete;

    bool held() const { return m_held; }
    QString why() const { return m_why; }
    // The system's error number a removal in the folder meets.
    int error() const { return m_error; }
    // The folder changeable again.
    bool giveBack()
    {
        if (!m_held)
            return true;
        m_held = !(::geteuid() != 0 ? ::chmod(m_folder.constData(), m_mode) == 0 : setAppendOnly(false));
        return !m_held;
    }

private:
    bool setAppendOnly(bool on) const { return setFileAttribute(m_folder, FS_APPEND_FL, on); }

    QByteArray m_folder;
    mode_t m_mode = 0;
    bool m_held = false;
    int m_error = 0;
    QString m_why;
};

// A file marked unchangeable by the file system's immutable attribute (chattr +i: read, but never
// written, renamed or removed), as a person or a tool marks a file to keep it. Only root may mark it;
// where it cannot be (another user, a file system without the attribute), held() is false and why()
// says so. The mark is taken off when it goes.
class UnchangeableFile {
public:
    explicit UnchangeableFile(const QString &file) : m_file(QFile::encodeName(file))
    {
        m_held = setFileAttribute(m_file, FS_IMMUTABLE_FL, true);
        if (!m_held)
            m_why = QStringLiteral("the file cannot be marked unchangeable here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~UnchangeableFile() { giveBack(); }
    UnchangeableFile(const UnchangeableFile &) = delete;
    UnchangeableFile &operator=(const UnchangeableFile &) = delete;

    bool held() const { return m_held; }
    QString why() const { return m_why; }
    bool giveBack()
    {
        if (m_held)
            m_held = !setFileAttribute(m_file, FS_IMMUTABLE_FL, false);
        return !m_held;
    }

private:
    QByteArray m_file;
    bool m_held = false;
    QString m_why;
};

} // namespace testing_support
