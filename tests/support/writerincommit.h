#pragma once
// Another workstation in the middle of a long commit on a database file (a process of its own,
// tests/support/workers/writer_in_commit.cpp): its statements written in one transaction, its commit
// begun and stopped once it has written the file's first page, so that the header counts the pages
// the write adds and the file does not hold them yet, and the writer's lock held until finish().
// On a database in write-ahead-log mode whose log holds nothing yet, it stops instead once its commit
// has written and synced the log's header (StopsAt::LogHeader), before the log's first frame.
#include <QProcess>
#include <QString>

namespace testing_support {

class WriterInItsCommit {
public:
    enum class StopsAt { FirstPage, LogHeader };
    WriterInItsCommit(const QString &file, const QString &statements, StopsAt stop = StopsAt::FirstPage);
    ~WriterInItsCommit();
    WriterInItsCommit(const WriterInItsCommit &) = delete;
    WriterInItsCommit &operator=(const WriterInItsCommit &) = delete;

    // Whether it stands in its commit; what it said otherwise.
    bool committing() const { return m_said == QLatin1String("committing\n"); }
    QString said() const { return m_said; }
    // Lets it end its commit: true once it has committed and ended.
    bool finish();
    // Kills it (SIGKILL) where it stands in its commit, the file and its journal left as they are:
    // true once it stood there and was killed.
    bool kill();

private:
    QProcess m_process;
    QString m_said;
};

// Whether the database file is shorter than its header says (the header's page count of a writer in
// its commit, the pages not yet written).
bool shorterThanItsHeader(const QString &file);

} // namespace testing_support
