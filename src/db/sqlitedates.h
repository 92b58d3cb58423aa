#pragma once
// Dates as the embedded database compares them. SQLite keeps a date as the text it was given, and
// other programs give forms of their own ("2025/8/5", "2025-08-05 00:00:00.000", '' for none),
// which compare wrongly as text. Two functions registered on every embedded connection read any of
// them as SQL Server reads a date written in that form, and give the one stored form, so that
// Dialect::dateOf and Dialect::dateTimeOf compare dates as dates:
//   date_value(x)     "yyyy-mm-dd", Null for Null, '' and any text that is not a date;
//   datetime_value(x) "yyyy-mm-dd hh:mm:ss", likewise.
#include <QSqlDatabase>

#include <optional>
#include <string_view>

namespace db {

struct StoredDate {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// A date in a form another writer may have stored: four-digit year, month and day separated by
// "-", "/" or "." (one kind throughout) or written together ("20250805"), then optionally a time
// ("08:30", "08:30:00", "08:30:00.000", after a blank or "T"); blanks around it. Nothing for any
// other text and for a day the month does not have.
std::optional<StoredDate> readStoredDate(std::string_view text);

// Registers date_value and datetime_value on an open embedded connection. Throws DbError when the
// driver gives no SQLite handle.
void registerDateFunctions(const QSqlDatabase &connection);

} // namespace db
