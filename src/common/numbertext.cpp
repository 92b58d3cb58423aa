#include "common/numbertext.h"

namespace common {

namespace {

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

} // namespace

bool DecimalText::isZero() const
{
    for (QChar c : integerDigits + fractionDigits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

DecimalText DecimalText::rounded(int decimals) const
{
    const bool up = fractionDigits.size() > decimals && fractionDigits.at(decimals) >= QLatin1Char('5');
    QString digits = integerDigits + fractionDigits.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    DecimalText r;
    r.negative = negative;
    r.integerDigits = withoutLeadingZeros(digits.left(digits.size() - decimals));
    r.fractionDigits = digits.right(decimals);
    return r;
}

DecimalText readLeadingNumber(const QString &text)
{
    DecimalText n;
    bool signSeen = false;
    bool digitSeen = false;
    bool pointSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !signSeen && !digitSeen && !pointSeen) {
            signSeen = true;
            n.negative = c == QLatin1Char('-');
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digitSeen = true;
            (pointSeen ? n.fractionDigits : n.integerDigits).append(c);
        } else {
            break;
        }
    }
    n.integerDigits = withoutLeadingZeros(n.integerDigits);
    if (n.isZero())
        n.negative = false;
    return n;
}

} // namespace common
