#pragma once
// A stored fact that a statement and the code both decide on: a contract's state (合同状态), its
// type's category (合同类别), a type's name, a department's category (app部门类别), and the codes
// that rows name one another by (a contract's department 对应部门 and type 合同类型, a department's
// or a subject's code and its superior's, a granted department or type). Other programs and older
// builds leave blanks around such a text (" 收款合同", "履行中  ", "D10 "); every reader, a
// statement as the code, drops the blanks (U+0020) at either end and nothing else, as
// LTRIM(RTRIM()) and SQLite's trim() do, and compares the rest exactly, character by character. So
// a statement and the code that judges the same row read every stored value alike: whatever else
// another writer left around it (a tab, a full-width space, a line end) is part of it for both
// ("收款合同\t" is no 收款合同 to any reader; " 收款合同" is one to every reader), and so is its case
// and width ("d10" is no department D10). SQL Server would compare by the column's collation, on a
// shared database mostly the server's default, which takes case and width for nothing and a
// full-width space at the end for a blank: a statement compares the fact under a binary collation
// there (Dialect::storedFact), as SQLite compares texts. A statement that finds rows by such a
// reading keeps the column's index on both databases through the forms below (and Dialect's
// trimmedIn, factIn, storedFactIn), never a bare storedFactSql compared on a large table.
//
// A flag (a bit column: 补充, 收付款计划合并, 公用, 权限 ...) is set where it holds a value other than
// 0: -1, the true of some other programs' languages, is set, and Null is not. The code reads it
// with storedFlag, a statement with "column <> 0", never "= 1".
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// The stored text as every reader decides on it: the blanks at either end dropped.
QString storedFact(const QString &stored);
// The same reading in a statement, of the SQL expression `expr` (Dialect::storedFact).
QString storedFactSql(const QString &expr);
// A table whose rows others name by a code, as a FROM item named `alias` (the table's own name by
// default) with the code as storedFactSql reads it in the column 代号事实 (Dialect::factTable).
QString factTableSql(const QString &table, const QString &code, const QString &alias = {});
// The code of a table (an indexed column) is the code `value` names, both read as storedFactSql
// reads them, for a statement that joins a few rows (Dialect::sameFact).
QString sameFactSql(const QString &column, const QString &value);
// The code column `column` of `table` (a column with an index, the table named by its own name in
// the statement) is the code a bound value names, both read as storedFactSql reads them: a
// condition on the column itself that keeps its index (Dialect::factIn), the values it binds
// appended to params where it stands in the statement.
QString factIsSql(const QString &table, const QString &column, const QString &value, QVariantList &params);
// factTableSql joined to the rows that name it by `value` (their code column): "<item> ON
// alias.代号事实 = " + storedFactSql(value), for after "JOIN".
QString factJoinSql(const QString &table, const QString &code, const QString &value, const QString &alias = {});

// The facts a column holds, each once, in order (a picker of the states stored): what a statement
// that compares storedFactSql(column) with a chosen one finds.
QStringList storedFacts(const QString &table, const QString &column);

// A stored flag as every reader reads it: set where not Null and not 0.
bool storedFlag(const QVariant &stored);

} // namespace db
