#include "common/datetext.h"

#include <QDateTime>
#include <QRegularExpression>

namespace common {

std::optional<QDate> readDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)"
        "(?:(?:\\s+|T)\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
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
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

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
    default:
        if (const auto d = readDate(stored.toString()))
            return dateText(*d);
        return {};
    }
}

} // namespace common
