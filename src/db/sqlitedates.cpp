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

void skipBlanks(std::string_view text, size_t &at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
}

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
    sqlite3_result_text(context, out, n, SQLITE_TRANSIENT);
}

void dateValue(sqlite3_context *context, int n, sqlite3_value **values) { dateFunction(context, n, values, false); }
void dateTimeValue(sqlite3_context *context, int n, sqlite3_value **values) { dateFunction(context, n, values, true); }

} // namespace

std::optional<StoredDate> readStoredDate(std::string_view text)
{
    StoredDate d;
    size_t at = 0;
    skipBlanks(text, at);
    if (!digits(text, at, 4, 4, d.year))
        return std::nullopt;
    if (at < text.size() && (text[at] == '-' || text[at] == '/' || text[at] == '.')) {
        const char separator = text[at++];
        if (!digits(text, at, 1, 2, d.month) || at >= text.size() || text[at++] != separator || !digits(text, at, 1, 2, d.day))
            return std::nullopt;
    } else if (!digits(text, at, 2, 2, d.month) || !digits(text, at, 2, 2, d.day)) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == ' ' || text[at] == 'T')) {
        const size_t time = at;
        skipBlanks(text, ++at);
        if (at < text.size() && digit(text[at])) {
            if (!digits(text, at, 1, 2, d.hour) || at >= text.size() || text[at++] != ':' || !digits(text, at, 2, 2, d.minute))
                return std::nullopt;
            if (at < text.size() && text[at] == ':') {
                ++at;
                if (!digits(text, at, 2, 2, d.second))
                    return std::nullopt;
                if (at < text.size() && text[at] == '.') {
                    int fraction = 0;
                    ++at;
                    if (!digits(text, at, 1, 9, fraction))
                        return std::nullopt;
                }
            }
        } else {
            at = time;
        }
    }
    skipBlanks(text, at);
    if (at != text.size() || d.year < 1000 || !QDate(d.year, d.month, d.day).isValid() || d.hour > 23 || d.minute > 59
        || d.second > 59)
        return std::nullopt;
    return d;
}

void registerDateFunctions(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("-1"), QStringLiteral("嵌入式数据库没有提供连接句柄。"));
    auto *h = *static_cast<sqlite3 *const *>(handle.data());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "date_value", 1, flags, nullptr, dateValue, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(h, "datetime_value", 1, flags, nullptr, dateTimeValue, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw DbError(QStringLiteral("-1"), QString::fromUtf8(sqlite3_errmsg(h)));
}

} // namespace db
