#pragma once
// Another workstation holding the embedded database: an exclusive transaction on a connection of its
// own to the file, so that every statement of this one, a read too, waits for the busy time-out and
// fails with the program's busy words. The wait is made short while it holds (the connection's
// busy time-out, as DBConfig/BusyTimeout sets it at the start) and set back at its end.
#include <QByteArray>
#include <QString>

namespace testing_support {

class HeldDatabase {
public:
    explicit HeldDatabase(const QString &file, int waitMs = 10);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    // Lets the database go (the end of the other workstation's transaction); hold() takes it again.
    void release();
    void hold();
    bool holding() const { return m_holding; }

private:
    QString m_name;
    bool m_holding = false;
};

// The embedded database failing right after a write: once a transaction of this connection has
// committed (or, with WriteEnd::RolledBack, rolled back: a write refused), every later statement
// fails (interrupted), as when the other workstation takes the database or the file goes away
// between the write and the reading that follows it. Stops failing at its end or at stop().
enum class WriteEnd { Committed, RolledBack };
class FailingAfterWrite {
public:
    explicit FailingAfterWrite(WriteEnd end = WriteEnd::Committed);
    ~FailingAfterWrite();
    FailingAfterWrite(const FailingAfterWrite &) = delete;
    FailingAfterWrite &operator=(const FailingAfterWrite &) = delete;
    bool failing() const { return m_failing; }
    void stop();

private:
    void *m_handle = nullptr;
    bool m_ended = false;
    bool m_failing = false;
};

// The embedded database failing on the way through a statement's rows, after some of them were read
// (a page that cannot be read, memory run out, on SQL Server the connection dropped): of the
// statements whose text holds `statementPart`, their rows counted together in the order they come,
// the step after row `afterRows` fails, once, interrupted (SQLite's code 9, "interrupted"), where
// that statement has a further row; every other step, before and after, goes as it would.
class FailingRead {
public:
    FailingRead(QString statementPart, int afterRows);
    ~FailingRead();
    FailingRead(const FailingRead &) = delete;
    FailingRead &operator=(const FailingRead &) = delete;
    // Whether the failure was made.
    bool failed() const { return m_failed; }
    void stop();

private:
    void *m_handle = nullptr;
    QByteArray m_part;
    int m_afterRows = 0;
    int m_rows = 0;
    bool m_armed = false;
    bool m_failed = false;
};

// The words every window says when the database does not answer in time.
QString busyText();

} // namespace testing_support
