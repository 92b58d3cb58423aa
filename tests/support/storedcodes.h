#pragma once
// A code (a department's, a post's, a subject's, a plan's) as another program may store it, for the
// tests of every reader of a stored fact (db/storedfact.h): with blanks around it it is still the
// code to every reader; with a tab or a full-width space after it, or in another case or width, it
// is another code, to a statement on either database as to the code.
#include <QList>
#include <QString>
#include <initializer_list>

namespace testing_support {

// A column holding a code, the code a test writes in it. Each is stored with a blank after it,
// blanks before it (the code), a tab after it, a full-width space after it, and in another case or
// width: letters in the other case, digits full-width (another code; none for a text without
// letters or digits).
struct StoredColumn {
    const char *table;  // empty: the code itself, not a column
    const char *column; // what it is, where the table is empty (may be empty too)
    const char *code;
};
// A QTest _data table of each column's code stored in each way: the columns table, column, code,
// stored (QString) and itsCode (bool), a row named "table.column, how" ("column, how" or "how").
void addStoredCodeRows(std::initializer_list<StoredColumn> columns);

} // namespace testing_support
