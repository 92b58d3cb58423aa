#pragma once
// Dates as the embedded database keeps them. SQLite keeps a date as the text it was given, and
// other programs give forms of their own ("2025/8/5", "2025-08-05 00:00:00.000",
// "2024-01-05T00:00:00Z", "2025年3月12日", '' for none). Whether a date is there and what date it is
// are two questions:
//  - recorded: any value but Null, '' and blanks, whatever its form (dateRecorded);
//  - its value: the date the text reads as (readStoredDate), or none where it cannot be read; a date
//    recorded that cannot be read is still a date recorded, never none.
// Three functions registered on every embedded connection answer them in the statements, so that
// Dialect::noDate, dateRecorded, dateOf and dateTimeOf read dates as the program's own code does:
//   date_recorded(x)  1 when a date is recorded, 0 for Null, '' and blanks;
//   date_value(x)     "yyyy-mm-dd", Null for Null, '' and any text that cannot be read as a date;
//   datetime_value(x) "yyyy-mm-dd hh:mm:ss", likewise.
#include <QSqlDatabase>
#include <QVariant>

#include <optional>
#include <string_view>

namespace db {

struct StoredDate {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Whether a stored value records a date: anything but '' and blanks (spaces, tabs, line ends and
// form feeds, also the full-width space "　" and the no-break space); a Null, an invalid date and
// the empty text record none. The text in any form counts.
bool dateRecorded(std::string_view text);
bool dateRecorded(const QVariant &stored);

// The date a stored text reads as. Every text SQLite's own date() and datetime() read as a date
// and time reads as they read it: "yyyy-mm-dd", then optionally after blanks or "T" (or straight
// after the date) a time ("08:30", "08:30:00", "08:30:00.123", up to "24:59:59", hour 24 being
// read on the day written) and a zone ("Z", "+08:00", "-05:30"), a time with an offset being read
// as the UTC time it names ("2024-01-05T02:00:00+08:00" is 2024-01-04 18:00:00), as SQLite reads
// it. Besides, the forms other writers leave as SQL Server reads them: the month and the day of
// one or two digits, separated by "/" or "." as well (one kind throughout) or written together
// ("20250805"), an hour of one digit ("9:30"); blanks around it. Nothing for any other text
// ("2025年3月12日", "3/12/2025 9:30:00 AM"), for a day the month does not have (SQLite gives such a
// text back as it stands) and for a UTC time past the year 9999.
std::optional<StoredDate> readStoredDate(std::string_view text);

// Registers date_recorded, date_value and datetime_value on an open embedded connection. Throws DbError when the
// driver gives no SQLite handle.
void registerDateFunctions(const QSqlDatabase &connection);

} // namespace db
