#pragma once
// Files written whole or not at all. Every file the program writes (settings, attachment copies,
// pictures, GBK files, logs, NR.Html, PDFs, workbooks) goes through here: its bytes go into a work
// file beside it, every write checked, the last one flushed to the disk and its size read back;
// only then does it take its name, in one step, replacing an older file of that name. Anything
// short of that leaves the older file as it was (or no file), removes the work file, and says why
// in the program's words for the system's error number (systemerror.h), never as done. A name that
// is a link, or a chain of links, is written where the chain ends (a file made there where none
// is), every link kept; a chain that comes round to itself is told (ELOOP). A file the program keeps
// for its own work (a copy made to be opened or shown, a print job) is written at its own name
// instead: a link there is never followed, and the file takes the link's place. The work file is
// made anew under a name of its own (a link there is never written through).
#include <QByteArray>
#include <QString>

namespace platform {

// What came of writing a file: written, or why not.
class FileWritten {
public:
    FileWritten() = default; // written whole
    // Stopped by the system's error number (errno; 0, a failure without one, is taken as EIO).
    static FileWritten failed(int number);
    // Stopped for a reason of the program's own (a text the file's code page lacks, a picture that
    // could not be encoded, a library's file found cut), in the program's words.
    static FileWritten refused(const QString &reason, int number = 0);

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // The system's error number, 0 where there is none.
    int number() const { return m_number; }
    // The program's words for why the file was not written; empty when it was.
    QString reason() const;

private:
    bool m_failed = false;
    int m_number = 0;
    QString m_reason;
};

// Which file a write at a name reaches: the one where its links lead (a file the person or another
// program names: the settings, an export, a log), or the name's own, a link there replaced and never
// followed (a file the program keeps for its own work).
enum class AtName { WhereLinksLead, Own };

// Writes the bytes as the whole file at `path`, replacing an older file there only once written.
[[nodiscard]] FileWritten writeFileWhole(const QString &path, const QByteArray &bytes, AtName at = AtName::WhereLinksLead);

// A file written piece by piece (a workbook's package), or by a library under the work file's
// name, that takes its name only when committed. Given up (destroyed or cancelled before its
// commit), it leaves nothing behind and the file at `path` as it was.
class WholeFile {
public:
    explicit WholeFile(const QString &path, AtName at = AtName::WhereLinksLead);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    QString path() const { return m_path; }
    // The name the file is written under until its commit, beside `path` (one the file system
    // takes, however long the file's own name), hidden from the user's view of the folder.
    QString workPath() const { return m_work; }

    // Creates the work file. Each call below returns false once anything failed; failure() then
    // says what.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool seek(qint64 at);
    qint64 pos() const { return m_pos; }
    FileWritten failure() const { return m_failure; }

    // Flushes the work file to the disk, reads its size back (the end of what was written) and
    // puts it in the place of `path`.
    FileWritten commit();
    // The same for a work file a library wrote by its name itself (made by open() first, so that the
    // name is this file's alone): it must be `size` bytes long, and no link.
    FileWritten commitWritten(qint64 size);
    // Gives the work file up.
    void cancel();

private:
    FileWritten fail(int number);
    FileWritten takeName(int fd, qint64 size);

    QString m_path;
    QString m_work;
    int m_fd = -1;
    qint64 m_pos = 0;
    qint64 m_end = 0;
    FileWritten m_failure;
    bool m_done = false;
};

// The name beside `path` a file is written under before it takes its own.
QString workFileName(const QString &path);

} // namespace platform
