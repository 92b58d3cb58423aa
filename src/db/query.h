#pragma once
// Running statements on the shared connection. Every value is a bound parameter ("?" in the
// statement text, in order), bound as the dialect binds it (Dialect::bindValue: a text as it
// stands, the empty text too; Null only where the value is made as Null); a failure throws
// DbError, which handlers catch and report.
#include "db/dialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>
#include <utility>

class QSqlError;

namespace db {

class DbError : public std::runtime_error {
public:
    DbError(QString number, QString description);
    explicit DbError(const QSqlError &error);
    // The error number as the database gave it ("-1" when it gave none).
    const QString &number() const { return m_number; }
    const QString &description() const { return m_description; }

private:
    QString m_number;
    QString m_description;
};

// What a failed statement met, as far as the program tells it in its own words.
enum class Failure {
    Other,          // told in the database's own words
    Busy,           // another workstation or program holds what the statement needs, past the wait
    Deadlock,       // SQL Server ended the transaction (or its lock) as a deadlock's victim: nothing of it stands
    DiskFull,       // the disk of the embedded database is full
    CannotWrite,    // the embedded database file or its folder cannot be opened or written
    FileGone,       // the embedded database file was removed or moved away while open
    ConnectionLost, // the connection to SQL Server dropped
};
// The kind of a database error on the given database: SQLite's result codes (extended ones by
// their primary code), SQL Server's error numbers, the ODBC states and the drivers' texts (for the
// driver steps that keep the text but drop the number).
Failure failureOf(const QSqlError &error, Engine engine);
// The program's words for a failure; empty for Failure::Other.
QString failureText(Failure failure);
// The error thrown for a database error: the program's words for the failures above (with the
// number the database gave), the database's own for any other. Every statement, transaction
// start and commit, and every opening of the embedded file, throws through it; windows that
// report a DbError (common/errors.h) show these words as they are.
DbError errorFor(const QSqlError &error, Engine engine);
// Whether the connection is opened again before the next statement after such a failure: the file
// removed, moved or not writable, the server's connection dropped.
bool reopensAfter(Failure failure);
// Throws errorFor(error) for the shared connection's database, and marks the connection to be
// opened again where the failure calls for it (DbConnection::markBroken). For statements run on the
// shared connection outside exec().
[[noreturn]] void throwDbError(const QSqlError &error);

class Query;
class RowReader;

// Prepares, binds and runs a statement; the query is positioned before its first row.
// After a failure that leaves the connection unusable (reopensAfter) the connection is opened
// again first, outside a transaction (inside one the work of that transaction went with it).
Query exec(const QString &sql, const QVariantList &params = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString &sql, const QVariantList &params = {});
// Runs a statement that returns no rows; the number of rows it changed.
int execute(const QString &sql, const QVariantList &params = {});
// The first column of every row, as text (empty for Null), read to the end before it returns: for
// a loop that runs statements of its own for each value.
QStringList textColumn(const QString &sql, const QVariantList &params = {});
// True when the statement returns at least one row.
bool exists(const QString &sql, const QVariantList &params = {});
// Adds a row and returns the identity the database gave it.
QVariant insertRow(const QString &table, const QStringList &columns, const QVariantList &values,
                   const QString &identityColumn = QStringLiteral("ID"));
// Adds a row to a table without identity.
void insertPlain(const QString &table, const QStringList &columns, const QVariantList &values);

// The rows of a statement exec() ran, read forward. QSqlQuery::next() answers false both after the
// last row and where the database failed on the way to the next one (SQLite: a read or memory
// failure, a damaged page, a lock met by a later page; SQL Server: the connection dropped, a
// deadlock's victim, a time-out), and a loop over it would take the rows read so far for the whole
// list; next() here throws DbError for such a failure, through throwDbError as exec() throws, so
// that false always means every row was read. Whatever reads the rows of a statement holds a Query:
// none converts to a QSqlQuery, whose own next() does not tell.
class Query {
public:
    Query(Query &&) noexcept = default;
    Query &operator=(Query &&) noexcept = default;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Moves to the next row; false after the last one. A failure of the database on the way throws.
    bool next() { return m_query.next() || endOfRows(); }

    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString &column) const { return m_query.value(column); }
    bool isNull(int column) const { return m_query.isNull(column); }
    bool isNull(const QString &column) const { return m_query.isNull(column); }
    QSqlRecord record() const { return m_query.record(); }
    // Whether the statement returns rows.
    bool isSelect() const { return m_query.isSelect(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    // Lets the rows not read go, and the statement with them (SQL Server takes the next statement).
    void finish() { m_query.finish(); }

private:
    friend Query exec(const QString &, const QVariantList &);
    friend QVariant insertRow(const QString &, const QStringList &, const QVariantList &, const QString &);
    friend class RowReader;
    explicit Query(QSqlQuery &&query) : m_query(std::move(query)) {}
    // After QSqlQuery::next() answered false: false where the rows ended, a throw where the
    // database failed.
    bool endOfRows() const;

    QSqlQuery m_query;
};

// A table as a write names it in the statement that reads the rows it compares with what a window
// showed before it writes them (a row version, a state, a setting): the name (with its alias, if
// any) followed by Dialect::heldRows() while a Transaction is open, so that on SQL Server the rows
// compared stay as read until the commit; the name alone outside a transaction (a window's load,
// a judgement before the question). Statement counters note each table so named.
QString heldTable(const QString &tableAndAlias);
// Whether a Transaction is open on the shared connection.
bool inTransaction();

// "?, ?, ?" for an IN list of n bound elements (n = 0 gives "NULL", which matches nothing).
QString placeholders(qsizetype n);

// The most values one IN list binds (SQL Server takes at most ServerParameterLimit in a statement).
inline constexpr qsizetype InListBatch = 500;

// Calls run(chunk, marks) for each run of up to InListBatch values, in order: chunk holds the
// values as bound values, marks is placeholders(chunk.size()). Nothing is called for no values.
template <class Values, class F>
void forEachBatch(const Values &values, F &&run)
{
    QVariantList chunk;
    for (const auto &v : values) {
        chunk << QVariant(v);
        if (chunk.size() == InListBatch) {
            run(std::as_const(chunk), placeholders(chunk.size()));
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        run(std::as_const(chunk), placeholders(chunk.size()));
}

// A column's text, empty for Null.
inline QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Counts the statements run through exec() (and so through scalar, execute, exists, insertRow,
// insertPlain) while it lives: tests use it to prove that a load runs a bounded number of
// statements whatever the number of rows. Counters may nest; each counts on its own.
class StatementCounter {
public:
    StatementCounter();
    ~StatementCounter();
    int count() const { return m_count; }
    // The statement texts, in order, for a failing test to show.
    const QStringList &statements() const { return m_statements; }
    // The values bound to each of them, in the same order (a benchmark runs them again bare).
    const QList<QVariantList> &values() const { return m_values; }
    // The tables named held (heldTable) inside a transaction while it lived, in order.
    const QStringList &heldTables() const { return m_heldTables; }
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

private:
    friend Query exec(const QString &, const QVariantList &);
    friend QString heldTable(const QString &);
    int m_count = 0;
    QStringList m_statements;
    QStringList m_heldTables;
    QList<QVariantList> m_values;
};

// Called with every statement exec() is about to run (before the counters count it); one watcher
// at a time, nullptr for none. The ledger's open writes watch for statements on the money tables.
using StatementWatcher = void (*)(const QString &sql);
void setStatementWatcher(StatementWatcher watcher);

// What SQL Server refuses and the embedded database takes, refused on the embedded database too
// while a reporter is set (the test programs set one, so that every test runs every statement as
// the server would take it): a statement started while another statement on the connection still
// has rows unread (SQL Server over ODBC, without multiple active result sets, answers "Connection
// is busy with results for another command"), a statement with more than ServerParameterLimit
// bound values, and one whose text as SQL Server is sent it (Dialect::statement with its values)
// compares a text the driver binds as ntext (db/sqltext.h: "The data types nvarchar and ntext
// are incompatible…"). exec() then tells the reporter what it met, with the statements, and throws
// DbError in the server's or the driver's words without running the statement. nullptr: off (the
// program).
// SQL Server takes 2,100 parameters a request; the driver sends a prepared statement as a call
// (sp_prepexec) that spends three of them on its own handle, declarations and text.
inline constexpr qsizetype ServerParameterLimit = 2100 - 3;
using ServerRefusalReporter = void (*)(const QString &what);
// Returns the reporter set before.
ServerRefusalReporter refuseAsTheServer(ServerRefusalReporter reporter);
// Whether the embedded connection can tell a statement with rows unread (SQLite's own interface,
// found in the process); without it only the parameter count is refused.
bool seesUnreadRows();

// All or nothing: commits when commit() is called, rolls back when it goes out of scope first.
// Nested transactions join the outer one of the same connection; an inner one that goes out of
// scope without commit() dooms the whole unit: the outer commit() then rolls everything back and
// throws DbError. A write transaction starts at once as a writer (on the embedded database other
// writers wait for the connection's busy time-out, then get a clear error).
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    bool m_outer = false;
    bool m_done = false;
    QString m_connection;
};

} // namespace db
