#include "db/dialect.h"

#include "db/sqltext.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>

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
    // SQL Server: the application lock is owned by the transaction, which must be open when it is
    // asked for. A driver in manual-commit mode may open it only at the first statement that reads
    // or writes a table (implicit transactions, as FreeTDS and Microsoft's driver do): a read of a
    // table starts it there, where no transaction is open yet (BEGIN TRANSACTION would open a
    // second one, which the driver's commit leaves open). NOCOUNT keeps the row counts before the
    // refusal from holding its error back; it is set off again for the statements that count rows.
    // The lock waits as long as the session's LOCK_TIMEOUT (sp_getapplock's default), the busy wait.
    // A request the server ends as a deadlock's victim (-3) is told as one, any other refusal as
    // the lock not granted in time.
    return isSqlite() ? QStringLiteral("UPDATE SystemSetup SET Code = Code WHERE Code = ? AND 1 = 0")
                      : QStringLiteral("SET NOCOUNT ON; DECLARE @r int, @n int; "
                                       "IF @@TRANCOUNT = 0 SELECT @n = COUNT(*) FROM SystemSetup; "
                                       "EXEC @r = sp_getapplock @Resource = ?, @LockMode = 'Exclusive', "
                                       "@LockOwner = 'Transaction'; "
                                       "IF @r = -3 RAISERROR('lock request chosen as deadlock victim', 16, 1) "
                                       "ELSE IF @r < 0 RAISERROR('lock not granted', 16, 1); "
                                       "SET NOCOUNT OFF");
}

QList<Dialect::SessionSetting> Dialect::sessionSetup(int busyTimeoutMs) const
{
    if (isSqlite())
        return {{QStringLiteral("PRAGMA foreign_keys = OFF"), QStringLiteral("PRAGMA foreign_keys"), 0,
                 QStringLiteral("外键检查")},
                // SQLite's sorts, DISTINCT, GROUP BY, IN lists, temporary tables and statement
                // journals are kept in memory (2), never in the temporary folder: a read would
                // otherwise fail for a temporary folder that is short or full.
                {QStringLiteral("PRAGMA temp_store = MEMORY"), QStringLiteral("PRAGMA temp_store"), 2,
                 QStringLiteral("临时数据存放处")}};
    const int wait = qMax(0, busyTimeoutMs);
    return {{QStringLiteral("SET LOCK_TIMEOUT %1").arg(wait), QStringLiteral("SELECT @@LOCK_TIMEOUT"), wait,
             QStringLiteral("锁等待时限（毫秒）")}};
}

QString Dialect::beginWrite() const
{
    return isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

QString Dialect::heldRows() const
{
    return isSqlite() ? QString() : QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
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
    // OUTPUT INSERTED without INTO is refused on a table with an enabled trigger (tables other
    // programs keep may have one): the identity goes through a table variable, and is the batch's
    // result set after the insert's (and a trigger's) row counts.
    return QStringLiteral("DECLARE @identity TABLE (id bigint); "
                          "INSERT INTO %1 (%2) OUTPUT INSERTED.%4 INTO @identity VALUES (%3); "
                          "SELECT id FROM @identity")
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

QString Dialect::withoutIndex(const QString &column) const { return isSqlite() ? QLatin1Char('+') + column : column; }

QString Dialect::storedFact(const QString &expr) const
{
    return (isSqlite() ? QStringLiteral("trim(%1)")
                       : QStringLiteral("CAST(LTRIM(RTRIM(%1)) AS nvarchar(4000)) COLLATE Latin1_General_BIN2"))
        .arg(expr);
}

namespace {

QString marks(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

// SQL Server: the rows of the indexed text column that may read as one of `codes` (bound values,
// or an expression of the column's collation), as the start of every form that finds rows by a
// stored fact there: the column bare, so that the server finds them in one search of its index,
// the codes themselves and the texts that begin with a blank. Under any collation `=` takes a
// text with blanks after it for the text; the exact reading after it drops what else the ranges
// hold.
QString serverCandidates(const QString &column, const QStringList &codes)
{
    return (codes.size() == 1 ? QStringLiteral("(%1 = %2 OR %1 LIKE N' %')") : QStringLiteral("(%1 IN (%2) OR %1 LIKE N' %')"))
        .arg(column, codes.join(QStringLiteral(", ")));
}

} // namespace

QString Dialect::factTable(const QString &table, const QString &code, const QString &alias) const
{
    // SQLite takes a subquery with a LIMIT, joined, as a table of its own (it is not merged into
    // the statement), and indexes it for the join.
    return QStringLiteral("(SELECT %1 AS 代号事实, %2.* FROM %2%3) %4")
        .arg(storedFact(table + QLatin1Char('.') + code), table, isSqlite() ? QStringLiteral(" LIMIT -1") : QString(), alias);
}

QString Dialect::sameFact(const QString &column, const QString &value) const
{
    const QString fact = storedFact(value);
    if (!isSqlite())
        return QStringLiteral("%1 AND %2 = %3")
            .arg(serverCandidates(column, {QStringLiteral("LTRIM(RTRIM(%1)) COLLATE DATABASE_DEFAULT").arg(value)}),
                 storedFact(column), fact);
    return QStringLiteral("((%1 >= %2 AND %1 < %2 || '!') OR (%1 >= ' ' AND %1 < '!')) AND %3 = %2")
        .arg(column, fact, storedFact(column));
}

QString Dialect::storedFactIn(const QString &column, const QStringList &values, QVariantList &params) const
{
    const QVariantList bound(values.cbegin(), values.cend());
    const QString exact = values.size() == 1 ? storedFact(column) + QStringLiteral(" = ?")
                                             : QStringLiteral("%1 IN (%2)").arg(storedFact(column), marks(values.size()));
    if (isSqlite()) {
        params += bound;
        return exact;
    }
    params += bound;
    params += bound;
    return serverCandidates(column, QStringList(values.size(), QStringLiteral("?"))) + QStringLiteral(" AND ") + exact;
}

QString Dialect::trimmedIn(const QString &table, const QString &column, const QStringList &values, QVariantList &params) const
{
    if (!isSqlite())
        return storedFactIn(table + QLatin1Char('.') + column, values, params);
    QVariantList trimmedParams;
    const QString trimmed = storedFactIn(table + QLatin1Char('.') + column, values, trimmedParams);
    // The values themselves; each with blanks after it; a value with blanks before it. The trimmed
    // comparison keeps what those ranges hold besides (a value followed by a control character).
    const QString found = QStringLiteral("found.%1").arg(column);
    QStringList terms{QStringLiteral("%1 IN (%2)").arg(found, marks(values.size()))};
    params += QVariantList(values.cbegin(), values.cend());
    for (const QString &v : values) {
        terms << QStringLiteral("(%1 > ? AND %1 < ?)").arg(found);
        params << v << v + QLatin1Char('!');
    }
    terms << QStringLiteral("(%1 >= ' ' AND %1 < '!')").arg(found);
    params += trimmedParams;
    // The terms joined in pairs, and the pairs in pairs: a long list of values stays far below the
    // depth of an expression SQLite takes, and SQLite reads the terms apart as it would a flat list.
    while (terms.size() > 1) {
        QStringList paired;
        for (qsizetype i = 0; i < terms.size(); i += 2)
            paired << (i + 1 < terms.size() ? QStringLiteral("(%1 OR %2)").arg(terms.at(i), terms.at(i + 1)) : terms.at(i));
        terms = paired;
    }
    return QStringLiteral("%1.ID IN (SELECT found.ID FROM %1 found WHERE %2) AND %3").arg(table, terms.constFirst(), trimmed);
}

QString Dialect::factIn(const QString &table, const QString &column, const QString &facts, const QVariantList &factParams,
                        QVariantList &params) const
{
    const QString stored = table + QLatin1Char('.') + column;
    const QString found = QStringLiteral("found.") + column;
    params += factParams;
    params += factParams;
    if (!isSqlite())
        // The values, in the database's collation, each found through the column's index, and the
        // column's own texts that begin with a blank; then the exact reading.
        return QStringLiteral("%1 IN (SELECT 事实表.事实 COLLATE DATABASE_DEFAULT FROM (%2) 事实表 UNION ALL SELECT %3 FROM %4 found"
                              " WHERE %3 LIKE N' %') AND %5 IN (SELECT 事实 FROM (%2) 事实表)")
            .arg(stored, facts, found, table, storedFact(stored));
    // The values' rows first (CROSS JOIN keeps SQLite to that order), each seeking its variants in
    // the column's index.
    return QStringLiteral("%1 IN (SELECT 事实 FROM (%2) 事实表 UNION ALL SELECT %3 FROM (%2) 事实表 CROSS JOIN %4 found"
                          " WHERE ((%3 > 事实表.事实 AND %3 < 事实表.事实 || '!') OR (%3 >= ' ' AND %3 < '!')) AND %5 = 事实表.事实)")
        .arg(stored, facts, found, table, storedFact(found));
}

QString Dialect::factIn(const QString &table, const QString &column, const QStringList &values, QVariantList &params) const
{
    if (!isSqlite())
        return storedFactIn(table + QLatin1Char('.') + column, values, params);
    const QStringList facts(values.size(), QStringLiteral("SELECT ? AS 事实"));
    return factIn(table, column, facts.join(QStringLiteral(" UNION ALL ")), QVariantList(values.cbegin(), values.cend()), params);
}

QString Dialect::sameKey(const QString &column, const QString &value, QVariantList &params) const
{
    if (isSqlite()) {
        params << value << value << value;
        return QStringLiteral("((%1 >= ? AND %1 < ? || '!') OR (%1 >= ' ' AND %1 < '!')) AND %2 = ?").arg(column, storedFact(column));
    }
    params << value << value;
    return serverCandidates(column, {QStringLiteral("?")}) + QStringLiteral(" AND LTRIM(RTRIM(%1)) = ?").arg(column);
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
    return (isSqlite() ? QStringLiteral("date_value(%1)") : QStringLiteral("CONVERT(date, %1)")).arg(expr);
}

QString Dialect::dateTimeOf(const QString &expr) const
{
    return isSqlite() ? QStringLiteral("datetime_value(%1)").arg(expr) : expr;
}

QString Dialect::noDate(const QString &expr) const
{
    return (isSqlite() ? QStringLiteral("date_recorded(%1) = 0") : QStringLiteral("%1 IS NULL")).arg(expr);
}

QString Dialect::dateRecorded(const QString &expr) const
{
    return (isSqlite() ? QStringLiteral("date_recorded(%1) = 1") : QStringLiteral("%1 IS NOT NULL")).arg(expr);
}

QString Dialect::dateUnreadable(const QString &expr) const
{
    return isSqlite() ? QStringLiteral("(date_recorded(%1) = 1 AND date_value(%1) IS NULL)").arg(expr) : QStringLiteral("1 = 0");
}

namespace {
QString keptWhenUnreadable(const Dialect &d, const QString &comparison, const QString &expr)
{
    return d.isSqlite() ? QStringLiteral("(%1 OR %2)").arg(comparison, d.dateUnreadable(expr)) : comparison;
}
} // namespace

QString Dialect::dateOnOrAfter(const QString &expr) const
{
    return keptWhenUnreadable(*this, dateOf(expr) + QStringLiteral(" >= ?"), expr);
}

QString Dialect::dateBefore(const QString &expr) const
{
    return keptWhenUnreadable(*this, dateOf(expr) + QStringLiteral(" < ?"), expr);
}

QString Dialect::dateTimeCopied(const QString &expr) const
{
    return isSqlite() ? QStringLiteral("CASE WHEN date_recorded(%1) = 1 THEN COALESCE(datetime_value(%1), %1) END").arg(expr) : expr;
}

QVariant Dialect::bindValue(const QVariant &v) const
{
    // Stated as Null: an invalid value, or one made as a typed Null (QVariant(QMetaType(...))).
    // SQL Server's ODBC binding sends a Null made without a type as binary, which a date column
    // refuses: it goes as a text Null, which the server turns into any column's type but binary
    // (the program binds a file's Null as QByteArray).
    if (!v.isValid())
        return isSqlite() ? v : QVariant(QMetaType(QMetaType::QString));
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

QString Dialect::statement(const QString &sql) const
{
    if (isSqlite())
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;
    for (const SqlSpan &literal : textLiterals(sql)) {
        const QStringView text = QStringView(sql).mid(literal.at, literal.size);
        if (text.front() != u'\'' || std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; }))
            continue; // N'…' already, or ASCII
        out += QStringView(sql).mid(copied, literal.at - copied);
        if (literal.at > 0 && (sql.at(literal.at - 1).isLetterOrNumber() || sql.at(literal.at - 1) == u'_'))
            out += u' '; // THEN'…'
        out += u'N';
        copied = literal.at;
    }
    out += QStringView(sql).mid(copied);
    return out;
}

QString Dialect::statement(const QString &sql, const QVariantList &bound) const
{
    return isSqlite() ? sql : statement(castLongTexts(sql, bound));
}

QString Dialect::dateLiteral(const QDate &d) const
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

} // namespace db
