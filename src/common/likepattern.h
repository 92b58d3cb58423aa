#pragma once
// Searching by part of a typed text. The typed text is bound as a parameter; its own "%", "_" and
// "[" are escaped so that they match themselves. The statement writes
//   列 LIKE ? ESCAPE '\'
// (likeEscapeClause()) with likeContains(typed) bound to the "?".
#include <QString>

namespace common {

// "%" + the text with \, %, _ and [ escaped by "\" + "%".
QString likeContains(const QString &text);
// " ESCAPE '\'" : the clause that goes after "LIKE ?".
QString likeEscapeClause();

} // namespace common
