/*
 * Reads dates from typed and stored texts into QDate or QDateTime, and writes them back as
 * "yyyy-mm-dd" or in a general form. storedDate is the fast path for the exact stored form;
 * readDate falls back to a pattern for other separators and the Chinese form. dateText of a stored
 * value tries storedDate, then readDate, then db::readStoredDate. storedDateTime and
 * generalDateTimeText keep the time of day, parsing the stored text by hand.
 */
#include "common/datetext.h"

#include "db/sqlitedates.h"

#include <QDateTime>
#include <QRegularExpression>

namespace common {

namespace {

// The date of a text in the form the program stores, "yyyy-mm-dd" alone or before " hh:mm:ss";
// nothing for any other text or no valid date: checked character by character, as a list of many
// rows, or a save of many lines, reads many of them.
std::optional<QDate> storedDate(const QString &t)
{
    const qsizetype n = t.size();
    // Only "2027-06-30" (10 characters) or "2027-06-30 08:15:00" (19) can pass.
    if (n != 10 && n != 19)
        return std::nullopt;
    // Returns -1 at the first non-digit; four digits reach at most 9999, so v cannot overflow.
    auto number = [&t](qsizetype from, qsizetype length) {
        int v = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t.at(4) != u'-' || t.at(7) != u'-')
        return std::nullopt;
    // The time's digits are checked only as digits, since only the date is returned.
    if (n == 19 && ((t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':' || number(11, 2) < 0
                    || number(14, 2) < 0 || number(17, 2) < 0))
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // A year below 1000 is refused, so "0999-01-01" gives nothing; QDate's validity rejects
    // "2027-02-30".
    if (year < 1000 || month < 0 || day < 0 || !QDate(year, month, day).isValid())
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace

std::optional<QDate> readDate(const QString &text)
{
    if (const std::optional<QDate> d = storedDate(text))
        return d;
    // A four-digit year followed either by the same separator twice (the backreference \2 refuses
    // "2027-6/30") or by 年月日, then an optional time after blanks or T, with seconds and fraction
    // optional.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)"
        "(?:(?:\\s+|T)\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Group 2 is empty only when the 年月日 branch matched.
    const bool chinese = m.capturedLength(2) == 0;
    const int year = m.captured(1).toInt();
    const int month = m.captured(chinese ? 5 : 3).toInt();
    const int day = m.captured(chinese ? 6 : 4).toInt();
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1000)
        return std::nullopt;
    return d;
}

bool isDate(const QString &text) { return readDate(text).has_value(); }

QVariant dateValue(const QString &typed)
{
    const auto d = readDate(typed);
    // An unreadable text gives a null variant of date type, not an invalid one.
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

// An invalid date gives empty text.
QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }


QString dateText(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    switch (stored.typeId()) {
    case QMetaType::QDate:
        return dateText(stored.toDate());
    case QMetaType::QDateTime:
        return dateText(stored.toDateTime().date());
    default: {
        const QString text = stored.toString();
        // The stored form needs no parsing beyond the check.
        if (storedDate(text))
            return text.left(10); // already written as dateText writes it
        if (const auto d = readDate(text))
            return dateText(*d);
        // Every other form the statements read as a date (db/sqlitedates.h), read as they read it.
        const QByteArray utf8 = text.toUtf8();
        if (const auto d = db::readStoredDate(std::string_view(utf8.constData(), size_t(utf8.size()))))
            return dateText(QDate(d->year, d->month, d->day));
        return {};
    }
    }
}

QString recordedDateText(const QVariant &stored)
{
    const QString text = dateText(stored);
    // When no date is read but db::dateRecorded holds for the value, the trimmed raw text is
    // returned instead of an empty one.
    return text.isEmpty() && db::dateRecorded(stored) ? stored.toString().trimmed() : text;
}

namespace {

// "yyyy-mm-dd[ hh:mm[:ss[.zzz]]]" (the stored form on SQLite), read by hand: the list reads
// thousands of these per refresh.
std::optional<QDateTime> parseStoredText(QStringView s)
{
    auto number = [&](qsizetype at, qsizetype len, int &out) {
        // Reading past the end fails instead of indexing out of range.
        if (at + len > s.size())
            return false;
        int v = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            if (!s[i].isDigit())
                return false;
            v = v * 10 + s[i].digitValue();
        }
        out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!number(0, 4, y) || s.size() < 10 || s[4] != QLatin1Char('-') || !number(5, 2, mo) || s[7] != QLatin1Char('-') || !number(8, 2, d))
        return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    // A date alone means midnight.
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // At least hh:mm (16 characters) is needed; seconds are read only when character 16 is ':' and
    // two digits follow, and anything after them, such as ".123", is ignored.
    if ((s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) || !number(11, 2, h) || s.size() < 16 || s[13] != QLatin1Char(':')
        || !number(14, 2, mi))
        return std::nullopt;
    if (s.size() >= 19 && s[16] == QLatin1Char(':') && !number(17, 2, se))
        return std::nullopt;
    // QTime refuses an hour of 24 or a minute of 60.
    const QTime time(h, mi, se);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString generalText(const QDateTime &dt)
{
    const QString date = dt.date().toString(QStringLiteral("yyyy/M/d"));
    // Midnight gives "2027/6/30"; any other time gives "2027/6/30 8:05:00".
    return dt.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
}

} // namespace

std::optional<QDateTime> storedDateTime(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    if (stored.metaType().id() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.metaType().id() == QMetaType::QDate)
        return QDateTime(stored.toDate(), QTime(0, 0));
    // Other types are read as their text, trimmed, through the hand parser.
    return parseStoredText(QStringView(stored.toString()).trimmed());
}

QString generalDateTimeText(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    const std::optional<QDateTime> dt = storedDateTime(stored);
    // A text that cannot be parsed is returned unchanged.
    return dt ? generalText(*dt) : stored.toString();
}

} // namespace common
