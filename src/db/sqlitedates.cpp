/*
 * Parses date texts the way SQLite's date() and datetime() read them, plus the looser forms other
 * writers leave, and exposes that parsing to SQL. readStoredDate walks the text with one moving
 * index shared by digits, skipBlanks and readTime, and fails as soon as a piece does not fit.
 * dateRecorded answers only whether anything but blanks is there, independent of parsing.
 * registerDateFunctions binds the three SQL functions to the connection's raw sqlite3 handle; each
 * of them funnels into dateRecorded or readStoredDate, so SQL and C++ agree on every text.
 */
#include "db/sqlitedates.h"

#include "db/query.h"

#include <QDate>
#include <QSqlDriver>
#include <QVariant>

#include <cstdio>
#include <sqlite3.h>

namespace db {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits at text[at]; moves at on.
bool digits(std::string_view text, size_t &at, size_t minDigits, size_t maxDigits, int &out)
{
    // Reads greedily up to maxDigits, so "20250805" splits into 4, 2 and 2 digits; `at` and `out`
    // change only on success, e.g. "2025-8-5" with at 5 and 1..2 digits gives month 8 and at 6.
    size_t n = 0;
    int v = 0;
    while (at + n < text.size() && n < maxDigits && digit(text[at + n]))
        v = v * 10 + (text[at + n++] - '0');
    if (n < minDigits)
        return false;
    at += n;
    out = v;
    return true;
}

// The blanks SQLite skips around a date and its time: space, tab, line ends, vertical tab, form feed.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void skipBlanks(std::string_view text, size_t &at)
{
    while (at < text.size() && blank(text[at]))
        ++at;
}

// The time of day after a date, at text[at]: "h:mm", "hh:mm:ss", "hh:mm:ss.fff…", then a zone,
// "Z" or "+hh:mm"/"-hh:mm" (hours to 14), as SQLite reads it: `offset` in minutes east of UTC.
bool readTime(std::string_view text, size_t &at, StoredDate &d, int &offset)
{
    // The hour takes one or two digits, so "9:30" reads as hour 9; the minutes and seconds take
    // exactly two.
    if (!digits(text, at, 1, 2, d.hour) || at >= text.size() || text[at++] != ':' || !digits(text, at, 2, 2, d.minute))
        return false;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!digits(text, at, 2, 2, d.second))
            return false;
        // Fractional seconds are consumed and dropped; a "." with no digit after it is left in
        // place, so the caller's end-of-text check rejects it.
        if (at + 1 < text.size() && text[at] == '.' && digit(text[at + 1]))
            for (++at; at < text.size() && digit(text[at]);)
                ++at;
    }
    skipBlanks(text, at);
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!digits(text, at, 2, 2, hours) || at >= text.size() || text[at++] != ':' || !digits(text, at, 2, 2, minutes)
            || hours > 14 || minutes > 59)
            return false;
        // "+08:00" gives 480 and "-05:30" gives -330; the caller subtracts this from the local
        // time to reach UTC.
        offset = sign * (hours * 60 + minutes);
    }
    return true;
}

// Null input and unreadable text both give SQL Null. The 24-byte buffer fits the 19 characters of
// the longest output, since the year is at most four digits.
void dateFunction(sqlite3_context *context, int, sqlite3_value **values, bool withTime)
{
    const unsigned char *text = sqlite3_value_text(values[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const std::optional<StoredDate> d =
        readStoredDate(std::string_view(reinterpret_cast<const char *>(text), size_t(sqlite3_value_bytes(values[0]))));
    if (!d) {
        sqlite3_result_null(context);
        return;
    }
    char out[24];
    const int n = withTime ? std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", d->year, d->month, d->day,
                                           d->hour, d->minute, d->second)
                           : std::snprintf(out, sizeof out, "%04d-%02d-%02d", d->year, d->month, d->day);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `out` is on this
    // function's stack.
    sqlite3_result_text(context, out, n, SQLITE_TRANSIENT);
}

void dateValue(sqlite3_context *context, int n, sqlite3_value **values) { dateFunction(context, n, values, false); }

// Gives 0 for SQL Null, as sqlite3_value_text returns no pointer for it.
void dateRecordedFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const unsigned char *text = sqlite3_value_text(values[0]);
    sqlite3_result_int(context, text && dateRecorded(std::string_view(reinterpret_cast<const char *>(text),
                                                                      size_t(sqlite3_value_bytes(values[0]))))
                                    ? 1
                                    : 0);
}
void dateTimeValue(sqlite3_context *context, int n, sqlite3_value **values) { dateFunction(context, n, values, true); }

} // namespace

// ASCII blanks are skipped byte by byte; the first other ASCII byte settles it as recorded. At the
// first byte past ASCII the rest is decoded and QString::trimmed decides, so a text of only
// full-width spaces records nothing.
bool dateRecorded(std::string_view text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (blank(char(c)))
            continue;
        if (c < 0x80)
            return true;
        // Past ASCII: blanks of other widths ("　", a no-break space) are blanks too.
        return !QString::fromUtf8(text.data() + at, qsizetype(text.size() - at)).trimmed().isEmpty();
    }
    return false;
}

bool dateRecorded(const QVariant &stored)
{
    // A Null or invalid variant records nothing before any conversion is tried.
    if (stored.isNull() || !stored.isValid())
        return false;
    switch (stored.typeId()) {
    case QMetaType::QDate:
        return stored.toDate().isValid();
    case QMetaType::QDateTime:
        return stored.toDateTime().isValid();
    // Any other type is judged by its text, so the number 0 ("0") records a date.
    default: {
        const QByteArray text = stored.toString().toUtf8();
        return dateRecorded(std::string_view(text.constData(), size_t(text.size())));
    }
    }
}

std::optional<StoredDate> readStoredDate(std::string_view text)
{
    StoredDate d;
    size_t at = 0;
    skipBlanks(text, at);
    if (!digits(text, at, 4, 4, d.year))
        return std::nullopt;
    // The first separator fixes the kind for the second, so "2025/8-5" fails. Without a separator
    // the compact form needs exactly two month and two day digits.
    if (at < text.size() && (text[at] == '-' || text[at] == '/' || text[at] == '.')) {
        const char separator = text[at++];
        if (!digits(text, at, 1, 2, d.month) || at >= text.size() || text[at++] != separator || !digits(text, at, 1, 2, d.day))
            return std::nullopt;
    } else if (!digits(text, at, 2, 2, d.month) || !digits(text, at, 2, 2, d.day)) {
        return std::nullopt;
    }
    // A time after any run of blanks and "T", or straight after the date, as SQLite reads it.
    int offset = 0;
    // Any mix of blanks and "T" may come before the time; a time is read only when a digit
    // follows, otherwise any leftover text fails the end check below.
    while (at < text.size() && (blank(text[at]) || text[at] == 'T'))
        ++at;
    if (at < text.size() && digit(text[at]) && !readTime(text, at, d, offset))
        return std::nullopt;
    skipBlanks(text, at);
    // QDate rejects a day the month does not have, such as 2025-02-30, which SQLite itself would
    // pass through unchanged.
    const QDate date(d.year, d.month, d.day);
    // Hour 24 is read as SQLite reads it: the day written, at "24:mm" (the end of that day).
    if (at != text.size() || d.year < 1000 || !date.isValid() || d.hour > 24 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    // Example "2024-01-05T02:00:00+08:00": minutes = 120 - 480 = -360, days = -1, inDay = 1080,
    // giving 2024-01-04 18:00; the seconds are kept. A negative total never reaches a full day
    // back, as offsets stop at 14:59.
    if (offset != 0) {
        // The UTC time the offset names, as SQLite reads it; none past the year 9999, as there.
        const int minutes = d.hour * 60 + d.minute - offset;
        const int days = minutes < 0 ? -1 : minutes / (24 * 60);
        const int inDay = minutes - days * 24 * 60;
        const QDate utc = date.addDays(days);
        if (utc.year() > 9999)
            return std::nullopt;
        d.year = utc.year();
        d.month = utc.month();
        d.day = utc.day();
        d.hour = inDay / 60;
        d.minute = inDay % 60;
    }
    return d;
}

void registerDateFunctions(const QSqlDatabase &connection)
{
    // Qt hands the handle as a QVariant typed "sqlite3*" whose data points at the pointer, hence
    // the type-name check and the double dereference.
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("-1"), QStringLiteral("嵌入式数据库没有提供连接句柄。"));
    auto *h = *static_cast<sqlite3 *const *>(handle.data());
    // SQLITE_DETERMINISTIC lets SQLite treat calls with equal arguments as equal, which also
    // allows their use in index expressions. Each function takes one argument; the first failed
    // registration throws with SQLite's message.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "date_recorded", 1, flags, nullptr, dateRecordedFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(h, "date_value", 1, flags, nullptr, dateValue, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(h, "datetime_value", 1, flags, nullptr, dateTimeValue, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw DbError(QStringLiteral("-1"), QString::fromUtf8(sqlite3_errmsg(h)));
}

} // namespace db
