#pragma once
// A disk that is only read, for what the program writes there: a small memory disk (tmpfs)
// mounted over a folder, filled while it may be written, then made read-only, as a share mounted
// read-only or a locked card is (a read-only bind of itself). Mounting needs the right to (root,
// as the tests run in CI); where it is not given, mounted() is false and why() says so, for the
// test to skip with. The disk is taken away when the ReadOnlyDisk goes, with what was put on it.
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testing_support {

class ReadOnlyDisk {
public:
    explicit ReadOnlyDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=1m") == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("a disk cannot be mounted here (%1): run as root to test a read-only disk")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~ReadOnlyDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk &) = delete;
    ReadOnlyDisk &operator=(const ReadOnlyDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    // Only read from now on; writable() gives it back for writing.
    bool readOnly() { return remount(MS_RDONLY); }
    bool writable() { return remount(0); }

private:
    bool remount(unsigned long readOnly)
    {
        return m_mounted && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | readOnly, nullptr) == 0;
    }

    QByteArray m_folder;
    bool m_mounted = false;
    QString m_why;
};

} // namespace testing_support
