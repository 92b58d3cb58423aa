#include "db/query.h"

#include "db/connection.h"

#include <QHash>
#include <QSqlError>
#include <QStringList>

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
// A failure because another workstation or program holds the database: SQLITE_BUSY / SQLITE_LOCKED
// (also when a driver step dropped the number and kept only the text, as the SQLite driver's
// commit does), a SQL Server lock time-out, a query time-out or an application lock not granted.
bool isBusy(const QSqlError &e)
{
    for (const QString &code : e.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString c = code.trimmed();
        if (c == QLatin1String("5") || c == QLatin1String("6") || c == QLatin1String("1222")
            || c.compare(QLatin1String("HYT00"), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString text = e.databaseText() + QLatin1Char(' ') + e.driverText();
    for (const char *marker : {"database is locked", "database table is locked", "database schema is locked",
                               "lock not granted", "Lock request time out", "Query timeout expired"})
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

// The program's clear message for a busy failure, whatever statement met it; other failures as the
// database gave them.
DbError busyOrError(const QSqlError &e)
{
    if (isBusy(e))
        return DbError(e.nativeErrorCode().isEmpty() ? QStringLiteral("5") : e.nativeErrorCode(),
                       QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。"));
    return DbError(e);
}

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
} // namespace

void setStatementWatcher(StatementWatcher w) { watcher() = w; }

StatementCounter::StatementCounter() { liveCounters().append(this); }
StatementCounter::~StatementCounter() { liveCounters().removeOne(this); }

QSqlQuery exec(const QString &sql, const QVariantList &params)
{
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
    QSqlQuery q(database);
    q.setForwardOnly(true);
    const Dialect &d = DbConnection::dialect();
    if (!q.prepare(d.statement(sql)))
        throw busyOrError(q.lastError());
    for (const QVariant &v : params)
        q.addBindValue(d.bindValue(v));
    if (!q.exec())
        throw busyOrError(q.lastError());
    return q;
}

QVariant scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    if (q.next())
        return q.value(0);
    return {};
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
    QSqlQuery q = exec(DbConnection::dialect().insertReturning(table, columns, identityColumn), values);
    while (!q.isSelect() && q.nextResult()) // row counts before the identity (SQL Server)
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
    if (statement.isEmpty()) {
        if (!database.transaction())
            throw DbError(database.lastError());
        return;
    }
    QSqlQuery q(database);
    if (!q.exec(statement))
        throw busyOrError(q.lastError());
}
QString connectionKey()
{
    return DbConnection::database().connectionName() + QLatin1Char('#') + QString::number(DbConnection::generation());
}
} // namespace

Transaction::Transaction()
{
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
    if (!database.commit()) {
        const QSqlError e = database.lastError();
        database.rollback();
        throw busyOrError(e);
    }
}

} // namespace db
