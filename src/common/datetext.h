#pragma once
// Dates typed into boxes and dates read from the database. One rule for what a typed date is,
// whatever the workstation's regional format, and one written form: "yyyy-mm-dd".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace common {

// What a typed date is: a four-digit year, the month and the day in that order, separated by "-",
// "/" or "." (one kind throughout), or written "yyyy年m月d日"; blanks around it are allowed, and so
// is a time of day after it ("2024-01-05 08:30:00"). Month and day may have one or two digits. A
// day that the month does not have (2023-02-29) is not a date.
std::optional<QDate> readDate(const QString &text);
bool isDate(const QString &text);
// A typed date as the value written to a date column: the date itself (the dialect binds it in
// the database's own form), or Null when the text is empty or not a date. Every typed date that
// is written goes through here, so that no typed text reaches a date column.
QVariant dateValue(const QString &typed);

// "yyyy-mm-dd".
QString dateText(const QDate &date);
// A date the database returned (a date, a date and time, or their stored texts) as "yyyy-mm-dd":
// a text as readDate reads it, or as the statements read it (db::readStoredDate: "20250805",
// "2024-01-05T02:00:00+08:00" the UTC date 2024-01-04), so that a window shows the date a list
// compares; the empty text for Null and for anything that is not a date.
QString dateText(const QVariant &stored);

// A date the database returned as a window shows it: as dateText gives it, or, where a date is
// recorded in a form that cannot be read ("3/12/2025 9:30:00 AM"), its text as it stands, never
// an empty box as if none were recorded. The empty text for Null, '' and blanks.
QString recordedDateText(const QVariant &stored);

// A date and time the database returned: a date-time value (SQL Server), a date, or its stored
// text ("2025-02-20 14:10:00", also with a "T" and milliseconds, or the date alone); none for Null
// and for any other text.
std::optional<QDateTime> storedDateTime(const QVariant &stored);
// The workstation's general date-and-time form ("2025/2/20 14:10:00"): the date, then the time
// unless it is midnight ("2026/12/16"). Of a stored value as storedDateTime reads it; any other
// text stays as it is, Null is the empty text.
QString generalDateTimeText(const QVariant &stored);

} // namespace common
