/*
 * Checks stored rows against the versions a window read and turns any mismatch into a Refused
 * exception worded for the user. readVersions, storedRowVersion and storedRowsVersion take
 * versions from the database. compareRow and compareRead reduce a stored version and a seen one to
 * Same, Changed or Gone. The require functions compare only when a seen version is given and throw
 * on anything but Same, with separate wording for removals. refusalBeforeReread cuts the closing
 * reread sentence from such a text when the window has not read the rows again.
 */
#include "ledger/rowversions.h"

#include "db/query.h"
#include "ledger/contractrecord.h"
#include "ledger/result.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ledger {

SeenVersions readVersions(const QString &sql, const QVariantList &params, const QString &keyColumn)
{
    SeenVersions out;
    db::Query q = db::exec(sql, params);
    const RowVersionReader versions(q);
    // QSqlRecord::indexOf gives -1 when keyColumn is absent. Because QHash::insert replaces, a key
    // that two rows share keeps the later row's version.
    const int key = q.record().indexOf(keyColumn);
    while (q.next())
        out.insert(db::textOf(q.value(key)), versions.of(q));
    return out;
}

QString storedRowVersion(const QString &table, const QString &keyColumn, const QVariant &key)
{
    // table and keyColumn are the program's own names, never typed text.
    db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(db::heldTable(table), keyColumn), {key});
    // No row gives an empty string, which judged reads as Gone.
    return q.next() ? rowVersion(q.record()) : QString();
}

namespace {

// An empty stored version means no row was found, so it is Gone whatever seen holds. Callers that
// require a match never get here with an empty seen.
RowAsRead judged(const QString &now, const QString &seen)
{
    if (now.isEmpty())
        return RowAsRead::Gone;
    return now == seen ? RowAsRead::Same : RowAsRead::Changed;
}

void require(RowAsRead asRead, const QString &what)
{
    // Changed and Gone both throw a Refused::changed; only the text tells them apart.
    switch (asRead) {
    case RowAsRead::Same:
        return;
    case RowAsRead::Changed:
        throw Refused::changed(rowChangedElsewhereText(what));
    case RowAsRead::Gone:
        throw Refused::changed(rowGoneElsewhereText(what));
    }
}

} // namespace

RowAsRead compareRow(const QString &table, const QString &keyColumn, const QVariant &key, const QString &seen)
{
    return judged(storedRowVersion(table, keyColumn, key), seen);
}

RowAsRead compareRead(const SeenVersions &stored, const QString &key, const QString &seen)
{
    return judged(stored.value(key), seen);
}

QString rowChangedElsewhereText(const QString &what)
{
    return what + QStringLiteral("已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。");
}

QString rowGoneElsewhereText(const QString &what)
{
    return what + QStringLiteral("已在其他工作站被删除，本次修改没有保存！");
}

void requireRowAsRead(const QString &table, const QString &keyColumn, const QVariant &key, const QString &seen,
                      const QString &what)
{
    // An empty seen skips the database read entirely, so a row the window adds costs no query.
    if (!seen.isEmpty())
        require(compareRow(table, keyColumn, key, seen), what);
}

void requireAsRead(const SeenVersions &stored, const QString &key, const QString &seen, const QString &what)
{
    if (!seen.isEmpty())
        require(compareRead(stored, key, seen), what);
}

QString storedRowsVersion(const QString &table, const QString &keyColumn, const QVariant &key)
{
    db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(db::heldTable(table), keyColumn), {key});
    QStringList versions;
    while (q.next())
        versions << rowVersion(q.record());
    // For example, two rows with versions x and y give "x,y" in either order, and no row at all
    // gives an empty string, as storedRowVersion does.
    versions.sort(); // the rows in no particular order: the same rows give the same version
    return versions.join(QLatin1Char(','));
}

QString refusalBeforeReread(const QString &text)
{
    // The bill's refusal says it on its one line.
    static const QString billsRead = QStringLiteral("，票据列表已重新读取！");
    // The bill's form: the closing sentence is cut and a full-width exclamation mark takes its
    // place.
    if (text.endsWith(billsRead))
        return text.chopped(billsRead.size()) + QStringLiteral("！");
    // Otherwise only the first line is kept, and only when the rest after the first line break,
    // trimmed, opens with one of the three reread phrases. A one-line text, or any other second
    // part, comes back unchanged.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return text;
    const QString rest = text.mid(lineEnd).trimmed();
    if (!rest.startsWith(QStringLiteral("已重新读取")) && !rest.startsWith(QStringLiteral("已重新显示"))
        && !rest.startsWith(QStringLiteral("请核对重新载入")))
        return text;
    QString first = text.left(lineEnd);
    // A break written as \r\n leaves the \r on the first line, so "…没有保存！\r\n\r\n已重新显示…" gives
    // "…没有保存！".
    if (first.endsWith(QLatin1Char('\r')))
        first.chop(1);
    return first;
}

QString refusalAfterReading(const QString &text, bool reread)
{
    return reread ? text : refusalBeforeReread(text);
}

QString rowDeletedElsewhereText(const QString &what)
{
    return what + QStringLiteral("已在其他工作站被删除！");
}

QString rowChangedBeforeRemovalText(const QString &what, const QString &action)
{
    return what + QStringLiteral("已在其他工作站被修改，没有%1！\n已重新读取，请核对后再%1。").arg(action);
}

namespace {

// Unlike require, a row deleted meanwhile gets rowDeletedElsewhereText, and a changed row gets the
// action-specific text.
void requireToRemove(RowAsRead asRead, const QString &what, const QString &action)
{
    switch (asRead) {
    case RowAsRead::Same:
        return;
    case RowAsRead::Changed:
        throw Refused::changed(rowChangedBeforeRemovalText(what, action));
    case RowAsRead::Gone:
        throw Refused::changed(rowDeletedElsewhereText(what));
    }
}

} // namespace

void requireRowAsReadToRemove(const QString &table, const QString &keyColumn, const QVariant &key,
                              const QString &seen, const QString &what, const QString &action)
{
    if (!seen.isEmpty())
        requireToRemove(compareRow(table, keyColumn, key, seen), what, action);
}

void requireAsReadToRemove(const SeenVersions &stored, const QString &key, const QString &seen, const QString &what,
                           const QString &action)
{
    if (!seen.isEmpty())
        requireToRemove(compareRead(stored, key, seen), what, action);
}

} // namespace ledger
