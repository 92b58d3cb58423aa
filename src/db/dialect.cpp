#include "db/dialect.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace db {

QString Dialect::now() const
{
    return isSqlite() ? QStringLiteral("datetime('now','localtime')") : QStringLiteral("GETDATE()");
}

QString Dialect::today() const
{
    return isSqlite() ? QStringLiteral("date('now','localtime')")
                      : QStringLiteral("CONVERT(date, GETDATE())");
}

QString Dialect::selectTop(int n) const
{
    return isSqlite() ? QStringLiteral("SELECT ") : QStringLiteral("SELECT TOP %1 ").arg(n);
}

QString Dialect::exclusiveLock() const
{
    return isSqlite() ? QStringLiteral("UPDATE SystemSetup SET Code = Code WHERE Code = ? AND 1 = 0")
                      : QStringLiteral("DECLARE @r int; EXEC @r = sp_getapplock @Resource = ?, @LockMode = 'Exclusive', "
                                       "@LockOwner = 'Transaction', @LockTimeout = 30000; "
                                       "IF @r < 0 RAISERROR('lock not granted', 16, 1)");
}

QString Dialect::beginWrite() const
{
    return isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

QString Dialect::limit(int n) const
{
    return isSqlite() ? QStringLiteral(" LIMIT %1").arg(n) : QString();
}

QString Dialect::insertReturning(const QString &table, const QStringList &columns,
                                 const QString &identityColumn) const
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString cols = columns.join(QStringLiteral(", "));
    if (isSqlite())
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
            .arg(table, cols, marks.join(QStringLiteral(", ")), identityColumn);
    return QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.%4 VALUES (%3)")
        .arg(table, cols, marks.join(QStringLiteral(", ")), identityColumn);
}

QString Dialect::length(const QString &expr) const
{
    return (isSqlite() ? QStringLiteral("LENGTH(%1)") : QStringLiteral("LEN(%1)")).arg(expr);
}

QString Dialect::concat(const QString &a, const QString &b) const
{
    return (isSqlite() ? QStringLiteral("(%1 || %2)") : QStringLiteral("(%1 + %2)")).arg(a, b);
}

QString Dialect::moneyText(const QString &expr) const
{
    // SQLite's printf writes a Null as 0.00; a Null amount has no text on either database.
    return (isSqlite() ? QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE printf('%.2f', %1) END")
                       : QStringLiteral("CONVERT(nvarchar(40), CAST(%1 AS decimal(19, 2)))"))
        .arg(expr);
}

QString Dialect::dateOf(const QString &expr) const
{
    return (isSqlite() ? QStringLiteral("date(%1)") : QStringLiteral("CONVERT(date, %1)")).arg(expr);
}

QVariant Dialect::bindValue(const QVariant &v) const
{
    // Stated as Null: an invalid value, or one made as a typed Null (QVariant(QMetaType(...))).
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QString:
        // A text is stored as it stands, the empty one as the empty text. The drivers bind a null
        // string (what an empty grid cell or a list without a choice gives) as Null: it becomes
        // the empty text here, and a column that takes Null for an empty box says so by a typed Null.
        return static_cast<const QString *>(v.constData())->isNull() ? QVariant(QStringLiteral("")) : v;
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            return QVariant(v.metaType()); // no date: Null, never a text
        return isSqlite() ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))) : v;
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return QVariant(v.metaType());
        return isSqlite() ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : v;
    case QMetaType::Bool:
        return isSqlite() ? QVariant(v.toBool() ? 1 : 0) : v;
    default:
        return v;
    }
}

QString Dialect::dateLiteral(const QDate &d) const
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

} // namespace db
