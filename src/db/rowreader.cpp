#include "db/rowreader.h"

#include "db/query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>
#include <utility>

namespace db {

namespace {

// The SQLite statement behind a query of the embedded database that exec() ran and nobody has read
// from, or null where the rows are to be read through the query: another driver, a query already
// read from, a precision policy that makes numbers of another kind than SQLite's.
sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    if (!query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow || !query.isForwardOnly())
        return nullptr;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return nullptr;
    const QSqlResult *result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

RowReader::RowReader(Query &query, bool throughQuery)
    : m_query(query), m_stmt(throughQuery ? nullptr : statementOf(query.m_query))
{
}

bool RowReader::next()
{
    if (m_done)
        return false;
    if (!m_stmt)
        return m_query.next();
    if (m_first) {
        // The driver's exec() stepped to the first row already, and reset the statement where
        // there was none.
        m_first = false;
        if (sqlite3_stmt_busy(m_stmt))
            return true;
        m_stmt = nullptr;
        m_done = true;
        return false;
    }
    const int stepped = sqlite3_step(m_stmt);
    if (stepped == SQLITE_ROW)
        return true;
    // Done or failed: the statement is reset as the driver resets it, and read no further.
    sqlite3_stmt *stmt = std::exchange(m_stmt, nullptr);
    m_done = true;
    sqlite3 *connection = sqlite3_db_handle(stmt);
    const int reset = sqlite3_reset(stmt);
    if (stepped == SQLITE_DONE)
        return false;
    const int code = reset != SQLITE_OK ? reset : stepped;
    throwDbError(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(connection)),
                           QSqlError::ConnectionError, QString::number(code)));
}

RowReader::Kind RowReader::kind(int column) const
{
    if (!m_stmt)
        return m_query.isNull(column) ? Kind::Null : Kind::Other;
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL: return Kind::Null;
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_BLOB: return Kind::Blob;
    default: return Kind::Text;
    }
}

RowReader::Stored RowReader::stored(int column) const
{
    if (!m_stmt)
        return {kind(column), {}};
    // The value is read in place, without the statement's checks on each call: the connection is
    // the program's one, used by this thread alone.
    sqlite3_value *v = sqlite3_column_value(m_stmt, column);
    const int type = sqlite3_value_type(v);
    switch (type) {
    case SQLITE_NULL: return {Kind::Null, {}};
    case SQLITE_FLOAT: return {Kind::Real, {}};
    case SQLITE_BLOB: return {Kind::Blob, {}};
    default: break;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return {type == SQLITE_INTEGER ? Kind::Integer : Kind::Text, QByteArrayView(text, sqlite3_value_bytes(v))};
}

QVariant RowReader::value(int column) const
{
    if (!m_stmt)
        return m_query.value(column);
    // As the driver makes them: Null as a null text, the numbers as 64-bit integers and doubles.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant(text(column));
    }
}

QString RowReader::text(int column) const
{
    if (!m_stmt)
        return textOf(m_query.value(column));
    const Stored s = stored(column);
    switch (s.kind) {
    case Kind::Null:
        return {};
    case Kind::Text:
    case Kind::Integer:
        return QString::fromUtf8(s.utf8);
    default:
        return value(column).toString();
    }
}

qint64 RowReader::integer(int column) const
{
    if (m_stmt && sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, column);
    return value(column).toLongLong();
}

double RowReader::real(int column) const
{
    if (m_stmt && sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT)
        return sqlite3_column_double(m_stmt, column);
    return value(column).toDouble();
}

} // namespace db
