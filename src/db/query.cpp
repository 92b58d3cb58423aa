#include "db/query.h"

#include "db/connection.h"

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
QList<StatementCounter *> &liveCounters()
{
    static QList<StatementCounter *> counters;
    return counters;
}
} // namespace

StatementCounter::StatementCounter() { liveCounters().append(this); }
StatementCounter::~StatementCounter() { liveCounters().removeOne(this); }

QSqlQuery exec(const QString &sql, const QVariantList &params)
{
    for (StatementCounter *c : liveCounters()) {
        ++c->m_count;
        c->m_statements.append(sql);
    }
    QSqlDatabase database = DbConnection::database();
    if (!database.isOpen())
        throw DbError(QStringLiteral("-1"), QStringLiteral("数据库连接未打开"));
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    const Dialect &d = DbConnection::dialect();
    for (const QVariant &v : params)
        q.addBindValue(d.bindValue(v));
    if (!q.exec())
        throw DbError(q.lastError());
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
int g_depth = 0;
}

Transaction::Transaction()
{
    if (g_depth == 0) {
        QSqlDatabase database = DbConnection::database();
        if (!database.transaction())
            throw DbError(database.lastError());
        m_outer = true;
    }
    ++g_depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --g_depth;
    if (m_outer)
        DbConnection::database().rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --g_depth;
    if (m_outer) {
        QSqlDatabase database = DbConnection::database();
        if (!database.commit()) {
            const QSqlError e = database.lastError();
            database.rollback();
            throw DbError(e);
        }
    }
}

} // namespace db
