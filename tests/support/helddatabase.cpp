/*
 * Sets up faults on the embedded database for tests. HeldDatabase opens a second named connection
 * to the file and keeps an exclusive transaction open on it, while the program's own connection
 * gets a short busy time-out. FailingAfterWrite and FailingRead hook SQLite callbacks on the
 * program connection's sqlite3 handle, and those callbacks share state only through flags on the
 * object passed as user data. Each object must outlive its hooks, which stop() or the destructor
 * removes.
 */
#include "support/helddatabase.h"

#include "db/connection.h"
#include "db/query.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>
#include <stdexcept>

namespace testing_support {

namespace {
// Numbers the second connections so each gets its own name, e.g. "held-elsewhere-1", then
// "held-elsewhere-2".
int g_heldConnections = 0;

void run(const QString &connection, const QString &sql)
{
    // The connection is looked up by name without being opened again.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        throw std::runtime_error(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
}
} // namespace

HeldDatabase::HeldDatabase(const QString &file, int waitMs)
    : m_name(QStringLiteral("held-elsewhere-%1").arg(++g_heldConnections))
{
    {
        // The inner scope drops this local handle at once, so the destructor's removeDatabase
        // finds no copy of it still alive.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        other.setDatabaseName(file);
        if (!other.open())
            throw std::runtime_error("the other workstation cannot open the database");
    }
    // Shortens the wait of the program's connection to waitMs (10 by default), so its statements
    // fail quickly while the other connection holds.
    db::exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    hold();
}

HeldDatabase::~HeldDatabase()
{
    release();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
    // The time-out is set back only while the program's connection is still open, to the value
    // busyTimeoutMs() reports.
    if (db::DbConnection::isOpen())
        db::exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(db::DbConnection::busyTimeoutMs()));
}

void HeldDatabase::hold()
{
    if (m_holding)
        return;
    // EXCLUSIVE takes the lock at once instead of at the first write, so even reads on the
    // program's connection meet it.
    run(m_name, QStringLiteral("BEGIN EXCLUSIVE"));
    m_holding = true;
}

void HeldDatabase::release()
{
    if (!m_holding)
        return;
    run(m_name, QStringLiteral("ROLLBACK"));
    m_holding = false;
}

FailingAfterWrite::FailingAfterWrite(WriteEnd end)
{
    const QVariant handle = db::DbConnection::database().driver()->handle();
    // The driver hands out its handle as a QVariant that holds a sqlite3 pointer only for SQLite;
    // any other type means no hook can be set.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("not the embedded database");
    // data() points at the stored pointer, hence the dereference.
    auto *h = *static_cast<sqlite3 *const *>(handle.data());
    m_handle = h;
    // The commit (or the rollback) goes through; the statement that starts after it fails, and
    // every later one.
    if (end == WriteEnd::Committed)
        sqlite3_commit_hook(
            h,
            [](void *self) {
                // Returning 0 lets the commit go through; only the statements after it fail.
                static_cast<FailingAfterWrite *>(self)->m_ended = true;
                return 0;
            },
            this);
    else
        sqlite3_rollback_hook(h, [](void *self) { static_cast<FailingAfterWrite *>(self)->m_ended = true; }, this);
    // Statement tracing fires as each statement starts, so the first statement after the commit or
    // rollback callback set m_ended turns failing on.
    sqlite3_trace_v2(
        h, SQLITE_TRACE_STMT,
        [](unsigned, void *self, void *, void *) {
            auto *me = static_cast<FailingAfterWrite *>(self);
            if (me->m_ended)
                me->m_failing = true;
            return 0;
        },
        this);
    // With a period of 1 the handler runs at every virtual machine step; a nonzero return
    // interrupts the statement, so once failing is set every statement fails.
    sqlite3_progress_handler(
        h, 1, [](void *self) { return static_cast<FailingAfterWrite *>(self)->m_failing ? 1 : 0; }, this);
}

FailingAfterWrite::~FailingAfterWrite() { stop(); }

void FailingAfterWrite::stop()
{
    if (!m_handle)
        return;
    auto *h = static_cast<sqlite3 *>(m_handle);
    sqlite3_commit_hook(h, nullptr, nullptr);
    sqlite3_rollback_hook(h, nullptr, nullptr);
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    // Clearing the handle makes a second stop(), such as the destructor's, return at once.
    m_handle = nullptr;
    m_ended = false;
    m_failing = false;
}

FailingRead::FailingRead(QString statementPart, int afterRows)
    : m_part(statementPart.toUtf8()), m_afterRows(afterRows)
{
    const QVariant handle = db::DbConnection::database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("not the embedded database");
    auto *h = *static_cast<sqlite3 *const *>(handle.data());
    m_handle = h;
    // The rows of the statements meant are counted as they are made. The one after the last to
    // come is not handed out: the progress handler, which SQLite calls before a step returns, fails
    // that step (the handler is called at every instruction).
    sqlite3_trace_v2(
        h, SQLITE_TRACE_ROW,
        [](unsigned, void *self, void *stmt, void *) {
            auto *me = static_cast<FailingRead *>(self);
            // Once it has failed, nothing is counted or armed again, so the failure comes once.
            if (me->m_failed || me->m_armed)
                return 0;
            const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
            // Counts rows of matching statements only. With afterRows 2, rows one and two bring
            // m_rows to 1 and 2 and pass; the third makes it 3 and arms the handler.
            if (sql && QByteArray(sql).contains(me->m_part) && ++me->m_rows > me->m_afterRows)
                me->m_armed = true;
            return 0;
        },
        this);
    sqlite3_progress_handler(
        h, 1,
        [](void *self) {
            auto *me = static_cast<FailingRead *>(self);
            if (!me->m_armed)
                return 0;
            // Disarmed as it fires, so only that one step is interrupted.
            me->m_armed = false;
            me->m_failed = true;
            return 1;
        },
        this);
}

FailingRead::~FailingRead() { stop(); }

void FailingRead::stop()
{
    if (!m_handle)
        return;
    auto *h = static_cast<sqlite3 *>(m_handle);
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    m_handle = nullptr;
}

// The text the tests compare against what the windows show after a busy time-out.
QString busyText() { return QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。"); }

} // namespace testing_support
