/*
 * Shortens a comma-separated summary by merging consecutive year-month periods into "first-last"
 * runs. It then cuts the text greedily into lines whose measured width stays within the given
 * width.
 */
#include "receipt_books/summarylines.h"

#include <QDate>

namespace receipt_books {

namespace {

std::optional<QDate> periodDate(const QString &item)
{
    if (item.size() != 6)
        return std::nullopt;
    for (const QChar c : item)
        if (!c.isDigit())
            return std::nullopt;
    // A month of 00 or 13 makes an invalid date, so "202313" is not a period.
    const QDate d(item.left(4).toInt(), item.mid(4).toInt(), 1);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Across a year end, 202312 to 202401 gives (2024 - 2023) * 12 + 1 - 12 = 1.
int monthsBetween(const QDate &a, const QDate &b) { return (b.year() - a.year()) * 12 + b.month() - a.month(); }

} // namespace

bool isPeriod(const QString &item) { return periodDate(item).has_value(); }

QString simplifyRun(qsizetype &index, const QStringList &items)
{
    const QString first = items.at(index);
    const auto start = periodDate(first);
    if (!start)
        return first;
    QString last = first;
    QDate lastDate = *start;
    for (qsizetype j = index + 1; j < items.size(); ++j) {
        const auto d = periodDate(items.at(j));
        // A non-period anywhere after the start gives back the first item alone with index
        // unchanged, so the caller takes the following items again.
        if (!d)
            return first;
        if (monthsBetween(lastDate, *d) == 1) {
            last = items.at(j);
            lastDate = *d;
            continue;
        }
        // The index is set to the run's last item so the caller's ++i lands on the item that broke
        // it. A lone period still comes back as "202301-202301".
        index = j - 1;
        return first + QLatin1Char('-') + last;
    }
    index = items.size() - 1;
    return first + QLatin1Char('-') + last;
}

QStringList summaryLines(const QString &text, double width, const std::function<double(const QString &)> &measure)
{
    QString working;
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() == 1) {
        working = text;
    } else {
        QStringList parts;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).isEmpty() && i == items.size() - 1)
                break; // a text ending with ","
            parts << simplifyRun(i, items);
        }
        working = parts.join(QLatin1Char(','));
    }
    QStringList lines;
    qsizetype pos = 0;
    // A line grows by whole characters: a pair of surrogates is never split between two lines.
    const auto unitsAt = [&working](qsizetype i) {
        return i + 1 < working.size() && working[i].isHighSurrogate() && working[i + 1].isLowSurrogate() ? 2 : 1;
    };
    while (pos < working.size()) {
        qsizetype len = unitsAt(pos);
        // The first character is taken even when it is wider than width. With 4 per character and
        // width 10, "abcde" gives "ab", "cd", "e".
        while (pos + len < working.size() && measure(working.mid(pos, len + unitsAt(pos + len))) <= width)
            len += unitsAt(pos + len);
        lines << working.mid(pos, len);
        pos += len;
    }
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

} // namespace receipt_books
