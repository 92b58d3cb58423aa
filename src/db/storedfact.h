#pragma once
// A stored fact that a statement and the code both decide on: a contract's state (合同状态), its
// type's category (合同类别), a type's name, a subject's superior (上级科目代号). Other programs and
// older builds leave blanks around such a text (" 收款合同", "履行中  "); every reader, a statement
// as the code, drops the blanks (U+0020) at either end and nothing else, as LTRIM(RTRIM()) does on
// both databases. So a statement and the code that judges the same row read every stored value
// alike: whatever else another writer left around it (a tab, a full-width space, a line end) is
// part of it for both ("收款合同\t" is no 收款合同 to any reader, as SQL Server's own comparison
// reads it; " 收款合同" is one to every reader).
#include <QString>

namespace db {

// The stored text as every reader decides on it: the blanks at either end dropped.
QString storedFact(const QString &stored);
// The same reading in a statement, of the SQL expression `expr`.
QString storedFactSql(const QString &expr);

} // namespace db
