#pragma once
// A disk that fills up, for what the program writes: while a FullDisk lives, no file of the test
// process grows past `room` bytes (the process's file size limit), so a write beyond fails as it
// does on a full disk, partly written up to there; the signal the limit raises is ignored, as the
// write's failure is what the program sees. Reading, and files no larger than `room`, go on.
#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace testing_support {

class FullDisk {
public:
    explicit FullDisk(rlim_t room)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

// The temporary folder (TMPDIR) named as given while a TemporaryFolderAt lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString &path) : m_set(qEnvironmentVariableIsSet("TMPDIR")), m_before(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderAt()
    {
        if (m_set)
            qputenv("TMPDIR", m_before);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt &) = delete;
    TemporaryFolderAt &operator=(const TemporaryFolderAt &) = delete;

private:
    bool m_set;
    QByteArray m_before;
};

// A temporary folder where nothing can be written: while a NoTemporaryFolder lives, TMPDIR names a
// file, under which no file or folder can be made, whoever runs the test (a folder without the right
// to write does not stop root). SQLite is not stopped: it reads TMPDIR once, as it starts in the
// process, and passes a TMPDIR that names no folder over for the system's /var/tmp or /tmp.
class NoTemporaryFolder {
public:
    NoTemporaryFolder() : m_file(opened()), m_folder(m_file->fileName()) {}
    NoTemporaryFolder(const NoTemporaryFolder &) = delete;
    NoTemporaryFolder &operator=(const NoTemporaryFolder &) = delete;

private:
    static std::unique_ptr<QTemporaryFile> opened()
    {
        auto file = std::make_unique<QTemporaryFile>();
        file->open();
        return file;
    }
    std::unique_ptr<QTemporaryFile> m_file;
    TemporaryFolderAt m_folder;
};

// The permissions a file was given, its owner's, group's and others', whoever runs the test (the
// "user" ones say what the test's own user may do, which for root is everything).
inline QFileDevice::Permissions givenPermissions(const QString &path)
{
    return QFile::permissions(path) & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace testing_support
