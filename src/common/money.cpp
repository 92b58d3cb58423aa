#include "common/money.h"

#include <QLocale>
#include <vector>

namespace common {

namespace {

// Splits a plain digit string into integer and fraction parts, `fraction` digits from the right.
DecimalText fromDigits(const QString &digits, qsizetype fraction, bool negative)
{
    DecimalText r;
    QString d = digits;
    if (d.size() < fraction + 1)
        d = d.rightJustified(fraction + 1, QLatin1Char('0'));
    r.integerDigits = d.left(d.size() - fraction);
    r.fractionDigits = d.right(fraction);
    qsizetype i = 0;
    while (i < r.integerDigits.size() && r.integerDigits.at(i) == QLatin1Char('0'))
        ++i;
    r.integerDigits = r.integerDigits.mid(i);
    r.negative = negative && !r.isZero();
    return r;
}

} // namespace

QString formatNumber(const DecimalText &n, const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const int minIntegerDigits = int(pattern.left(point < 0 ? pattern.size() : point).count(QLatin1Char('0')));
    const DecimalText r = n.rounded(decimals);
    QString text = r.integerDigits;
    if (text.size() < minIntegerDigits)
        text = text.rightJustified(minIntegerDigits, QLatin1Char('0'));
    if (decimals > 0)
        text += QLatin1Char('.') + r.fractionDigits;
    if (r.negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatNumber(const QString &text, const QString &pattern)
{
    return formatNumber(readLeadingNumber(text), pattern);
}

DecimalText decimalOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return readLeadingNumber(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QMetaType::Bool:
        return readLeadingNumber(value.toBool() ? u"1" : u"0");
    default:
        return readLeadingNumber(value.toString().trimmed());
    }
}

DecimalText multiply(const DecimalText &a, const DecimalText &b)
{
    const QString x = a.integerDigits + a.fractionDigits;
    const QString y = b.integerDigits + b.fractionDigits;
    if (x.isEmpty() || y.isEmpty())
        return {};
    std::vector<int> product(size_t(x.size() + y.size()), 0);
    for (qsizetype i = x.size() - 1; i >= 0; --i) {
        const int dx = x.at(i).digitValue();
        for (qsizetype j = y.size() - 1; j >= 0; --j) {
            const size_t at = size_t(i + j + 1);
            const int sum = product[at] + dx * y.at(j).digitValue();
            product[at] = sum % 10;
            product[at - 1] += sum / 10;
        }
    }
    QString digits;
    digits.reserve(qsizetype(product.size()));
    for (int d : product)
        digits += QChar(u'0' + d);
    return fromDigits(digits, a.fractionDigits.size() + b.fractionDigits.size(), a.negative != b.negative);
}

DecimalText scaled(const DecimalText &n, int power)
{
    const QString digits = n.integerDigits + n.fractionDigits;
    qsizetype fraction = n.fractionDigits.size() - power;
    QString d = digits;
    if (fraction < 0) {
        d += QString(-fraction, QLatin1Char('0'));
        fraction = 0;
    }
    return fromDigits(d, fraction, n.negative);
}

} // namespace common
