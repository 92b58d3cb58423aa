#pragma once
// Small disks for what the program writes there: a small memory disk (tmpfs) mounted over a folder
// (SmallDisk), and one filled while it may be written, then made read-only, as a share mounted
// read-only or a locked card is (ReadOnlyDisk: a read-only bind of itself). Mounting needs the right
// to (root, as the tests run in CI); where it is not given, mounted() is false and why() says so, for
// the test to skip with. The disk is taken away when it goes, with what was put on it.
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testing_support {

class SmallDisk {
public:
    // size: as mount's tmpfs takes it ("1m", "64k").
    explicit SmallDisk(const QString &folder, const char *size = "1m") : m_folder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, QByteArray("size=").append(size).constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("a disk cannot be mounted here (%1): run as root to test a small or read-only disk")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

protected:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_why;
};

class ReadOnlyDisk : public SmallDisk {
public:
    explicit ReadOnlyDisk(const QString &folder, const char *size = "1m") : SmallDisk(folder, size) {}
    // Only read from now on; writable() gives it back for writing.
    bool readOnly() { return remount(MS_RDONLY); }
    bool writable() { return remount(0); }

private:
    bool remount(unsigned long readOnly)
    {
        return m_mounted && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | readOnly, nullptr) == 0;
    }
};

} // namespace testing_support
