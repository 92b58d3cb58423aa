/*
 * Reads a stored code or state text the same way in C++ and in SQL: storedFact trims it here, and
 * the Sql helpers hand the statement form of that same reading to the connection's dialect, so a
 * statement and the code judge each row alike.
 */
#include "db/storedfact.h"

#include "db/connection.h"
#include "db/query.h"

namespace db {

QString storedFact(const QString &stored)
{
    // Only U+0020 is dropped, so " D10 " gives "D10" while a tab or a full-width space stays part
    // of the text; an all-blank text comes out empty.
    qsizetype from = 0;
    qsizetype to = stored.size();
    while (from < to && stored.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && stored.at(to - 1) == QLatin1Char(' '))
        --to;
    return from == 0 && to == stored.size() ? stored : stored.mid(from, to - from);
}

QString storedFactSql(const QString &expr) { return DbConnection::dialect().storedFact(expr); }

QString factTableSql(const QString &table, const QString &code, const QString &alias)
{
    return DbConnection::dialect().factTable(table, code, alias.isEmpty() ? table : alias);
}

QString sameFactSql(const QString &column, const QString &value) { return DbConnection::dialect().sameFact(column, value); }

QString factIsSql(const QString &table, const QString &column, const QString &value, QVariantList &params)
{
    return DbConnection::dialect().factIn(table, column, QStringList{storedFact(value)}, params);
}

QString factJoinSql(const QString &table, const QString &code, const QString &value, const QString &alias)
{
    const QString named = alias.isEmpty() ? table : alias;
    return QStringLiteral("%1 ON %2.代号事实 = %3").arg(factTableSql(table, code, named), named, storedFactSql(value));
}

QStringList storedFacts(const QString &table, const QString &column)
{
    const QString fact = storedFactSql(column);
    return textColumn(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL GROUP BY %1 ORDER BY %1").arg(fact, table, column));
}

// Null is unset, and any nonzero value, -1 included, is set.
bool storedFlag(const QVariant &stored) { return !stored.isNull() && stored.toLongLong() != 0; }

} // namespace db
