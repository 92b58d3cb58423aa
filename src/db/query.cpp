#include "db/query.h"

#include "db/sqltext.h"
#include "db/connection.h"
#include "platform/prompt.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <algorithm>
#include <dlfcn.h>
#include <optional>

namespace db {

DbError::DbError(QString number, QString description)
    : std::runtime_error(description.toStdString()), m_number(std::move(number)),
      m_description(std::move(description))
{
}

DbError::DbError(const QSqlError &error)
    : DbError(error.nativeErrorCode().isEmpty() ? QStringLiteral("-1") : error.nativeErrorCode(),
              error.databaseText().isEmpty() ? error.text() : error.databaseText())
{
}

namespace {
// The numbers the database gave ("5", "1222"; the ODBC driver joins several with ";").
QStringList errorCodes(const QSqlError &e)
{
    QStringList codes;
    for (const QString &code : e.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        codes << code.trimmed();
    return codes;
}

bool errorMentions(const QSqlError &e, std::initializer_list<const char *> markers)
{
    const QString text = e.databaseText() + QLatin1Char(' ') + e.driverText();
    for (const char *marker : markers)
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

Failure sqliteFailure(const QSqlError &e)
{
    for (const QString &code : errorCodes(e)) {
        bool ok = false;
        const int extended = code.toInt(&ok);
        if (!ok)
            continue;
        switch (extended & 0xff) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return Failure::Busy;
        case 13: // SQLITE_FULL
            return Failure::DiskFull;
        case 14: // SQLITE_CANTOPEN
            return Failure::CannotWrite;
        case 8:  // SQLITE_READONLY; SQLITE_READONLY_DBMOVED: the file is no longer where it was opened
            return extended == 1032 ? Failure::FileGone : Failure::CannotWrite;
        default:
            break;
        }
    }
    // A driver step that dropped the number and kept the text (the driver's commit).
    if (errorMentions(e, {"database is locked", "database table is locked", "database schema is locked"}))
        return Failure::Busy;
    if (errorMentions(e, {"database or disk is full"}))
        return Failure::DiskFull;
    if (errorMentions(e, {"unable to open database file", "attempt to write a readonly database"}))
        return Failure::CannotWrite;
    return Failure::Other;
}

Failure sqlServerFailure(const QSqlError &e)
{
    static const QRegularExpression lostState(QStringLiteral("\\b(08S01|08003|08007|08001|HYT01)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList codes = errorCodes(e);
    // The connection dropped: the ODBC states of a lost or closed connection, the network errors
    // the drivers give as the number (Microsoft's: 10053, 10054, 233; FreeTDS: 20004, 20006, 20047).
    for (const QString &c : codes)
        if (lostState.match(c).hasMatch() || c == QLatin1String("10053") || c == QLatin1String("10054")
            || c == QLatin1String("233") || c == QLatin1String("20004") || c == QLatin1String("20006")
            || c == QLatin1String("20047"))
            return Failure::ConnectionLost;
    if (lostState.match(e.databaseText()).hasMatch()
        || errorMentions(e, {"Communication link failure", "Connection not open", "TCP Provider",
                        "Read from the server failed", "Write to the server failed", "DBPROCESS is dead"}))
        return Failure::ConnectionLost;
    // Chosen as a deadlock's victim (error 1205, state 40001; the contract's lock refused so,
    // Dialect::exclusiveLock): the server rolled the transaction back for the other to go on.
    for (const QString &c : codes)
        if (c == QLatin1String("1205") || c == QLatin1String("40001"))
            return Failure::Deadlock;
    if (errorMentions(e, {"deadlock victim"}))
        return Failure::Deadlock;
    // A lock time-out, a query time-out, an application lock not granted.
    for (const QString &c : codes)
        if (c == QLatin1String("1222") || c.compare(QLatin1String("HYT00"), Qt::CaseInsensitive) == 0)
            return Failure::Busy;
    if (errorMentions(e, {"lock not granted", "Lock request time out", "Query timeout expired"}))
        return Failure::Busy;
    return Failure::Other;
}

void reopenIfBroken();

QList<StatementCounter *> &liveCounters()
{
    static QList<StatementCounter *> counters;
    return counters;
}

StatementWatcher &watcher()
{
    static StatementWatcher w = nullptr;
    return w;
}
ServerRefusalReporter &serverRefusalReporter()
{
    static ServerRefusalReporter r = nullptr;
    return r;
}

// SQLite's own calls for the statements of a connection, taken from the SQLite library the
// driver loaded (no build dependency on its headers). Null where the process has none to offer.
struct SqliteStatements {
    void *(*next)(void *db, void *stmt) = nullptr; // sqlite3_next_stmt
    int (*busy)(void *stmt) = nullptr;             // sqlite3_stmt_busy
    const char *(*sql)(void *stmt) = nullptr;      // sqlite3_sql
    bool usable() const { return next && busy && sql; }
};

const SqliteStatements &sqliteStatements()
{
    static const SqliteStatements calls = [] {
        SqliteStatements c;
        void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        void *from = library ? library : RTLD_DEFAULT;
        c.next = reinterpret_cast<void *(*)(void *, void *)>(dlsym(from, "sqlite3_next_stmt"));
        c.busy = reinterpret_cast<int (*)(void *)>(dlsym(from, "sqlite3_stmt_busy"));
        c.sql = reinterpret_cast<const char *(*)(void *)>(dlsym(from, "sqlite3_sql"));
        return c;
    }();
    return calls;
}

// The texts of the statements on the embedded connection whose rows are not all read: stepped,
// and neither run to their end nor reset (the driver resets a statement at its last row and at
// QSqlQuery::finish()).
QStringList statementsWithRowsUnread(const QSqlDatabase &database)
{
    const SqliteStatements &calls = sqliteStatements();
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!calls.usable() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    void *connection = *static_cast<void *const *>(handle.constData());
    QStringList open;
    for (void *stmt = calls.next(connection, nullptr); stmt; stmt = calls.next(connection, stmt))
        if (calls.busy(stmt))
            open << QString::fromUtf8(calls.sql(stmt));
    return open;
}

// What the server would refuse of the statement about to run on the connection: what the test
// running is told, and the error the server or the driver gives for it.
struct ServerRefusal {
    QString told;
    QString number;
    QString words;
};
std::optional<ServerRefusal> serverRefusal(const QSqlDatabase &database, const QString &sql, const QVariantList &params)
{
    if (params.size() > ServerParameterLimit)
        return ServerRefusal{QStringLiteral("%1 bound values (SQL Server takes at most %2 in a prepared call) in: %3")
                                 .arg(params.size()).arg(ServerParameterLimit).arg(sql.left(300)),
                             QStringLiteral("HY000"),
                             QStringLiteral("The incoming request has too many parameters. "
                                            "The server supports a maximum of 2100 parameters.")};
    // The statement as the server would be sent it with these values.
    const QString compared = std::any_of(params.cbegin(), params.cend(), bindsAsLongText)
                                 ? longTextCompared(Dialect(Engine::SqlServer).statement(sql, params), params)
                                 : QString();
    if (!compared.isEmpty())
        return ServerRefusal{QStringLiteral("a long text compared as ntext (SQL Server: The data types nvarchar and ntext "
                                            "are incompatible): %1 in: %2")
                                 .arg(compared, sql),
                             QStringLiteral("402"),
                             QStringLiteral("The data types nvarchar and ntext are incompatible in the equal to operator.")};
    const QStringList open = statementsWithRowsUnread(database);
    if (open.isEmpty())
        return std::nullopt;
    return ServerRefusal{QStringLiteral("statement started while another statement's rows are unread "
                                        "(SQL Server: Connection is busy with results for another command)\n"
                                        "  rows unread: %1\n  new statement: %2")
                             .arg(open.join(QStringLiteral("\n               ")), sql),
                         QStringLiteral("HY000"), QStringLiteral("Connection is busy with results for another command")};
}
// While the tests' reporter is set: tells it, and throws in the server's or the driver's words,
// what the server would refuse of the statement (or the transaction's start or end) about to go to
// the connection.
void refuseWhatTheServerRefuses(const QSqlDatabase &database, const QString &sql, const QVariantList &params = {})
{
    const ServerRefusalReporter report = serverRefusalReporter();
    if (!report)
        return;
    const std::optional<ServerRefusal> refused = serverRefusal(database, sql, params);
    if (!refused)
        return;
    report(refused->told);
    throw DbError(refused->number, refused->words);
}
} // namespace

ServerRefusalReporter refuseAsTheServer(ServerRefusalReporter reporter)
{
    return std::exchange(serverRefusalReporter(), reporter);
}

bool seesUnreadRows() { return sqliteStatements().usable(); }

Failure failureOf(const QSqlError &error, Engine engine)
{
    return engine == Engine::Sqlite ? sqliteFailure(error) : sqlServerFailure(error);
}

namespace {

// The program's words for a failure, each told under "系统提示" in every window, whatever the
// window's own error form titles its reports.
QString titled(const QString &words)
{
    platform::Prompt::setTitleOfWords(words, QStringLiteral("系统提示"));
    return words;
}

QString failureWords(Failure failure)
{
    switch (failure) {
    case Failure::Busy:
        return QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。");
    case Failure::Deadlock:
        return QStringLiteral("本次写入与另一个工作站或程序的写入互相等待，已被数据库撤销，本次没有写入任何内容，请再试一次。");
    case Failure::DiskFull:
        return QStringLiteral("磁盘已满，数据库无法写入，本次没有写入任何内容。请腾出磁盘空间后再试。");
    case Failure::CannotWrite:
        return QStringLiteral("数据库文件无法打开或写入（文件或其所在的文件夹不允许写入），本次没有写入任何内容。"
                              "请检查数据库文件及其文件夹的权限后再试。");
    case Failure::FileGone:
        return QStringLiteral("数据库文件已不在原处（被删除或移走），本次没有写入任何内容。请把数据库文件放回原处后再试。");
    case Failure::ConnectionLost:
        return QStringLiteral("与数据库服务器的连接已断开，本次操作没有完成。下次操作时将重新连接，请稍后再试。");
    case Failure::Other:
        break;
    }
    return {};
}

} // namespace

QString failureText(Failure failure)
{
    const QString words = failureWords(failure);
    return words.isEmpty() ? words : titled(words);
}

namespace {
DbError errorOf(const QSqlError &error, Failure f)
{
    if (f == Failure::Other)
        return DbError(error);
    QString number = error.nativeErrorCode();
    if (number.isEmpty())
        number = f == Failure::Busy ? QStringLiteral("5") : QStringLiteral("-1");
    return DbError(number, failureText(f));
}
} // namespace

DbError errorFor(const QSqlError &error, Engine engine) { return errorOf(error, failureOf(error, engine)); }

bool reopensAfter(Failure failure)
{
    return failure == Failure::CannotWrite || failure == Failure::FileGone || failure == Failure::ConnectionLost;
}

namespace {
// What SQLite says when the file under an open connection is not the database it opened: a table
// not found, a file that is not a database, damaged or not read (SQLITE_ERROR, NOTADB, CORRUPT,
// IOERR and CANTOPEN by their primary code), or a write refused as read-only.
bool readsAnotherFile(const QSqlError &error)
{
    for (const QString &code : errorCodes(error)) {
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if (ok && (primary == 1 || primary == 26 || primary == 11 || primary == 10 || primary == 14 || primary == 8))
            return true;
    }
    return false;
}
} // namespace

void throwDbError(const QSqlError &error)
{
    const Engine engine = DbConnection::dialect().engine();
    Failure failure = failureOf(error, engine);
    // The embedded file emptied or copied over where it stands: the open connection reads what is
    // there now ("no such table", "file is not a database") and would go on doing so after the
    // whole file is back. It is the file gone, and the connection is opened again from the file.
    // Another program's database copied over it, or put in its place under its name (the open
    // connection's file then moved away, which SQLite tells as such), is told as not this
    // program's database, and the connection is opened again (and refused) until the program's
    // own file is back.
    if (engine == Engine::Sqlite) {
        const bool anotherFile = (failure == Failure::Other || failure == Failure::CannotWrite) && readsAnotherFile(error);
        if (anotherFile && DbConnection::embeddedFileAway()) {
            failure = Failure::FileGone;
        } else if ((anotherFile || failure == Failure::FileGone) && DbConnection::embeddedFileNotOurs()) {
            DbConnection::markBroken();
            throw DbConnection::notOurDatabase();
        }
    }
    if (reopensAfter(failure))
        DbConnection::markBroken();
    throw errorOf(error, failure);
}

void setStatementWatcher(StatementWatcher w) { watcher() = w; }

StatementCounter::StatementCounter() { liveCounters().append(this); }
StatementCounter::~StatementCounter() { liveCounters().removeOne(this); }

bool Query::endOfRows() const
{
    const QSqlError error = m_query.lastError();
    if (error.isValid())
        throwDbError(error);
    return false;
}

Query exec(const QString &sql, const QVariantList &params)
{
    reopenIfBroken();
    if (const StatementWatcher w = watcher())
        w(sql);
    for (StatementCounter *c : liveCounters()) {
        ++c->m_count;
        c->m_statements.append(sql);
        c->m_values.append(params);
    }
    QSqlDatabase database = DbConnection::database();
    if (!database.isOpen())
        throw DbError(QStringLiteral("-1"), QStringLiteral("数据库连接未打开"));
    refuseWhatTheServerRefuses(database, sql, params);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    const Dialect &d = DbConnection::dialect();
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant &v : params)
        bound << d.bindValue(v);
    if (!q.prepare(d.statement(sql, bound)))
        throwDbError(q.lastError());
    for (const QVariant &v : std::as_const(bound))
        q.addBindValue(v);
    if (!q.exec())
        throwDbError(q.lastError());
    return Query(std::move(q));
}

QVariant scalar(const QString &sql, const QVariantList &params)
{
    Query q = exec(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

QStringList textColumn(const QString &sql, const QVariantList &params)
{
    Query q = exec(sql, params);
    QStringList values;
    while (q.next())
        values << textOf(q.value(0));
    return values;
}

int execute(const QString &sql, const QVariantList &params)
{
    return exec(sql, params).numRowsAffected();
}

bool exists(const QString &sql, const QVariantList &params)
{
    return exec(sql, params).next();
}

QVariant insertRow(const QString &table, const QStringList &columns, const QVariantList &values,
                   const QString &identityColumn)
{
    Query q = exec(DbConnection::dialect().insertReturning(table, columns, identityColumn), values);
    while (!q.isSelect() && q.m_query.nextResult()) // row counts before the identity (SQL Server)
        ;
    if (!q.next())
        throw DbError(QStringLiteral("-1"), QStringLiteral("新增记录未返回标识"));
    return q.value(0);
}

void insertPlain(const QString &table, const QStringList &columns, const QVariantList &values)
{
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size())),
         values);
}

QString heldTable(const QString &tableAndAlias)
{
    if (!inTransaction())
        return tableAndAlias;
    for (StatementCounter *c : liveCounters())
        c->m_heldTables.append(tableAndAlias);
    return tableAndAlias + DbConnection::dialect().heldRows();
}

QString placeholders(qsizetype n)
{
    if (n <= 0)
        return QStringLiteral("NULL");
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

namespace {
// The nesting of transactions on one connection, and whether an inner one has failed.
struct TransactionState {
    int depth = 0;
    bool doomed = false;
};

QHash<QString, TransactionState> &transactionStates()
{
    static QHash<QString, TransactionState> states;
    return states;
}

void begin(QSqlDatabase &database)
{
    const QString statement = DbConnection::dialect().beginWrite();
    refuseWhatTheServerRefuses(database, statement.isEmpty() ? QStringLiteral("(transaction start)") : statement);
    if (statement.isEmpty()) {
        if (!database.transaction())
            throwDbError(database.lastError());
        return;
    }
    QSqlQuery q(database);
    if (!q.exec(statement))
        throwDbError(q.lastError());
}
QString connectionKey()
{
    return DbConnection::database().connectionName() + QLatin1Char('#') + QString::number(DbConnection::generation());
}

// A connection left unusable by a failure is opened again before the next statement, unless a
// transaction is open on it: its work is lost with the connection, and the statements left in it
// must fail, not run on a new connection outside the transaction.
void reopenIfBroken()
{
    if (DbConnection::isBroken() && transactionStates().value(connectionKey()).depth == 0)
        DbConnection::openAgain();
}
} // namespace

bool inTransaction() { return transactionStates().value(connectionKey()).depth > 0; }

Transaction::Transaction()
{
    reopenIfBroken();
    QSqlDatabase database = DbConnection::database();
    if (!database.isOpen())
        throw DbError(QStringLiteral("-1"), QStringLiteral("数据库连接未打开"));
    m_connection = connectionKey();
    TransactionState &state = transactionStates()[m_connection];
    if (state.depth == 0) {
        begin(database);
        state.doomed = false;
        m_outer = true;
    }
    ++state.depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    if (m_connection != connectionKey()) { // the connection was closed: its work went with it
        transactionStates().remove(m_connection);
        return;
    }
    TransactionState &state = transactionStates()[m_connection];
    --state.depth;
    if (m_outer) {
        state.doomed = false;
        DbConnection::database().rollback();
    } else {
        state.doomed = true;
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_connection != connectionKey()) {
        transactionStates().remove(m_connection);
        throw DbError(QStringLiteral("-1"), QStringLiteral("数据库连接已关闭，本次改动没有保存。"));
    }
    TransactionState &state = transactionStates()[m_connection];
    --state.depth;
    if (!m_outer)
        return;
    QSqlDatabase database = DbConnection::database();
    if (state.doomed) {
        state.doomed = false;
        database.rollback();
        throw DbError(QStringLiteral("-1"), QStringLiteral("事务中的一步没有完成，全部改动已撤销。"));
    }
    try {
        refuseWhatTheServerRefuses(database, QStringLiteral("(commit)"));
    } catch (const DbError &) {
        database.rollback();
        throw;
    }
    if (!database.commit()) {
        const QSqlError e = database.lastError();
        database.rollback();
        throwDbError(e);
    }
}

} // namespace db
