#pragma once
// What a window read of the rows it writes back: the version of each row (rowVersion, a digest of
// every column, as the contract's own row has it), by the row's key. A window reads the versions
// with the rows it shows and hands them to the command that writes them back; the command, inside
// its write, compares each row it is about to write:
//
// - a row the window did not change is not written at all, so whatever another workstation stored
//   in it stands (the window decides what it changed by comparing its values with what it loaded,
//   and hands over only those rows);
// - a row changed here whose stored version is no longer the one read is refused (Kind::Changed),
//   naming the row: nothing is written, and the window keeps what was typed;
// - a row deleted elsewhere since is refused (Kind::Changed) the same way, in words that say so.
//
// The same reading serves every table: the key is one column (an identity ID, or a code).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlRecord;

namespace ledger {

// The versions of the rows a window read of one table, by key (the key column's value as text).
using SeenVersions = QHash<QString, QString>;

// The version of every row `sql` returns (it selects whole rows, SELECT *), keyed by `keyColumn`.
// For the window's own load: read with the same statement it fills its grid from, or right after.
SeenVersions readVersions(const QString &sql, const QVariantList &params, const QString &keyColumn);

// The version of the one row of `table` whose `keyColumn` is `key`; empty when there is none.
// Inside a write the row stays as read till the commit (db::heldTable), as do those of
// storedRowsVersion and the compares below; a write that reads versions with readVersions names
// its table held in its statement.
QString storedRowVersion(const QString &table, const QString &keyColumn, const QVariant &key);

// How a stored row stands against the version a window read of it.
enum class RowAsRead { Same, Changed, Gone };
RowAsRead compareRow(const QString &table, const QString &keyColumn, const QVariant &key, const QString &seen);
// The same, against the versions of the stored rows read together (readVersions inside the write,
// one statement for all the rows a write may touch).
RowAsRead compareRead(const SeenVersions &stored, const QString &key, const QString &seen);

// The refusals, in the words every window uses: `what` names the row as the user knows it
// ("乙方【某某公司】", "第2行付款计划", "编码【01】").
QString rowChangedElsewhereText(const QString &what);
QString rowGoneElsewhereText(const QString &what);

// Inside a write: refuses (Kind::Changed) unless the row is stored as the window read it. An empty
// `seen` asks nothing (a row the window did not read, such as one it adds).
void requireRowAsRead(const QString &table, const QString &keyColumn, const QVariant &key, const QString &seen,
                      const QString &what);
// The same, against the versions of the stored rows read together.
void requireAsRead(const SeenVersions &stored, const QString &key, const QString &seen, const QString &what);

// The version of every row of `table` whose `keyColumn` is `key`, taken together, for a key that
// several rows may share (a code a table does not hold unique); empty when there is none.
QString storedRowsVersion(const QString &table, const QString &keyColumn, const QVariant &key);

// A refusal of a row that moved (the texts above, and the record's: "…没有保存！\n已重新读取…",
// "…\r\n\r\n已重新显示该合同的当前内容。", the item settings' "…\n请核对重新载入的设置后再保存。",
// the bill's "…，票据列表已重新读取！"), which a window shows once it has read the rows again,
// as it shows it where it has not: before that reading, which it makes only once the user has
// answered another question (whether what was typed into a panel the reading takes away may go),
// or after a reading that failed. Without the words that say the rows were read again; any other
// text as it is.
QString refusalBeforeReread(const QString &text);
// The refusal as it stands where the window read the rows again (`reread`), else without the words
// that say so.
QString refusalAfterReading(const QString &text, bool reread);

// A delete of a row that another workstation deleted first: said in place of the success.
QString rowDeletedElsewhereText(const QString &what);

// A removal (a delete, a clear, a void, a write-off: `action` is its verb as the button says it,
// "删除", "清空", "作废", "勾销") of a row that changed, or gained rows, since the window read it:
// nothing is removed, and the window shows the stored rows again.
QString rowChangedBeforeRemovalText(const QString &what, const QString &action);
// Inside a removal: refuses (Kind::Changed) unless the row is stored as the window read it, in the
// words above; a row deleted first is refused in rowDeletedElsewhereText's. An empty `seen` asks nothing.
void requireRowAsReadToRemove(const QString &table, const QString &keyColumn, const QVariant &key,
                              const QString &seen, const QString &what, const QString &action);
void requireAsReadToRemove(const SeenVersions &stored, const QString &key, const QString &seen, const QString &what,
                           const QString &action);

} // namespace ledger
