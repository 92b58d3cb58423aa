/*
 * Exact decimal arithmetic on DecimalText digit runs. Numbers come in through decimalOf or
 * readLeadingNumber, are combined digit by digit by multiply, add, divide and scaled, and leave
 * through formatNumber, which rounds to the pattern's decimals. The results of these four pass
 * through fromDigits, which splits a plain run of digits at a fraction length, strips the integer
 * part's leading zeros and drops the sign of zero. centsText turns a double into a two-decimal
 * text straight from its fixed spelling. CentsTotal sums such texts in a 64-bit cent count and
 * keeps any other text, or an overflowing sum, exactly in a DecimalText that value() adds back.
 */
#include "common/money.h"

#include <optional>

#include <charconv>
#include <cmath>
#include <string_view>

#include <QLocale>
#include <vector>

namespace common {

namespace {

// Splits a plain digit string into integer and fraction parts, `fraction` digits from the right.
DecimalText fromDigits(const QString &digits, qsizetype fraction, bool negative)
{
    // The run is padded with zeros to at least one integer digit before the split, and the integer
    // zeros are stripped afterwards, so a value below one has empty integerDigits: "5" with
    // fraction 2 becomes "005", then integer "" and fraction "05", that is 0.05.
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
    // The decimals are the characters after the pattern's point, and the least integer width is
    // the zeros before it. "#0.00" gives 2 and 1, so 0.5 rounds to integer "" and fraction "50"
    // and is written "0.50". A pattern without a point has 0 decimals, and its zeros are counted
    // over the whole pattern.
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
    // A double is read from its shortest spelling, which may carry an exponent ("1e-05") that
    // readLeadingNumber moves into place. A bool counts as 1 or 0, and every other type goes
    // through its trimmed text.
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
    // Schoolbook multiplication with the point ignored: the product of digits i and j lands at
    // i+j+1, with its carry one place to the left. The product has as many fraction digits as both
    // factors together. For 1.5 × 2.25, 15 × 225 gives "03375", split three from the right into
    // 3.375.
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
    // The sign is negative when exactly one factor is; fromDigits drops it again for a zero
    // product.
    return fromDigits(digits, a.fractionDigits.size() + b.fractionDigits.size(), a.negative != b.negative);
}

namespace {
QString stripZeros(const QString &d)
{
    qsizetype i = 0;
    while (i < d.size() && d.at(i) == QLatin1Char('0'))
        ++i;
    return d.mid(i);
}
// Magnitudes of digit runs are compared regardless of leading zeros: the longer stripped run is
// larger, and runs of equal length compare character by character, which for ASCII digits is
// numeric order.
int compareDigits(const QString &a, const QString &b)
{
    const QString x = stripZeros(a), y = stripZeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x < y ? -1 : (x == y ? 0 : 1);
}
QString addDigits(const QString &a, const QString &b)
{
    QString r;
    int carry = 0;
    // The loop runs one place further while a carry is left, so "95" + "7" gives "102".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int s = (i >= 0 ? a.at(i).digitValue() : 0) + (j >= 0 ? b.at(j).digitValue() : 0) + carry;
        r.prepend(QChar(u'0' + s % 10));
        carry = s / 10;
    }
    return r;
}
// a - b for a >= b.
QString subtractDigits(const QString &a, const QString &b)
{
    QString r;
    int borrow = 0;
    // Only a's digits are walked, so b must be no longer than a. The result keeps a's length with
    // leading zeros: "100" − "1" gives "099".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int s = a.at(i).digitValue() - (j >= 0 ? b.at(j).digitValue() : 0) - borrow;
        borrow = s < 0 ? 1 : 0;
        r.prepend(QChar(u'0' + s + 10 * borrow));
    }
    return r;
}
QString alignedDigits(const DecimalText &n, qsizetype fraction)
{
    // Pads the fraction on the right, so two numbers aligned to the same fraction length have
    // their digits in matching places.
    return n.integerDigits + n.fractionDigits.leftJustified(fraction, QLatin1Char('0'));
}
} // namespace

DecimalText add(const DecimalText &a, const DecimalText &b)
{
    const qsizetype fraction = std::max(a.fractionDigits.size(), b.fractionDigits.size());
    const QString x = alignedDigits(a, fraction), y = alignedDigits(b, fraction);
    if (a.negative == b.negative)
        return fromDigits(addDigits(x, y), fraction, a.negative);
    // With unlike signs the smaller magnitude is taken from the larger, which is first padded on
    // the left to the longer length so that every digit of the other is walked, and the larger's
    // sign is kept. For -0.3 + 1.25 at fraction 2, "30" and "125" give 125 − 030 = "095", that is
    // 0.95.
    if (compareDigits(x, y) >= 0)
        return fromDigits(subtractDigits(stripZeros(x).rightJustified(std::max(x.size(), y.size()), QLatin1Char('0')), y), fraction, a.negative);
    return fromDigits(subtractDigits(stripZeros(y).rightJustified(std::max(x.size(), y.size()), QLatin1Char('0')), x), fraction, b.negative);
}

std::optional<DecimalText> divide(const DecimalText &a, const DecimalText &b, int decimals)
{
    if (b.isZero())
        return std::nullopt;
    // a / b = X·10^(fb + decimals + 1) / (Y·10^fa), computed to one digit more than asked, then rounded.
    const QString numerator = stripZeros(a.integerDigits + a.fractionDigits) +
                              QString(b.fractionDigits.size() + decimals + 1, QLatin1Char('0'));
    const QString denominator =
        stripZeros(b.integerDigits + b.fractionDigits) + QString(a.fractionDigits.size(), QLatin1Char('0'));
    QString quotient, rest;
    // Long division, one numerator digit at a time: each digit is brought down onto the remainder,
    // and the denominator is subtracted as often as it fits, giving one quotient digit. For 1 ÷ 3
    // to 2 decimals the numerator is "1000" and the quotient "0333", read as 0.333 and rounded to
    // 0.33.
    for (const QChar c : numerator) {
        rest = stripZeros(rest + c);
        int digit = 0;
        while (compareDigits(rest, denominator) >= 0) {
            rest = stripZeros(subtractDigits(rest, denominator.rightJustified(rest.size(), QLatin1Char('0'))));
            ++digit;
        }
        quotient += QChar(u'0' + digit);
    }
    return fromDigits(quotient.isEmpty() ? QStringLiteral("0") : quotient, decimals + 1, a.negative != b.negative)
        .rounded(decimals);
}

DecimalText scaled(const DecimalText &n, int power)
{
    const QString digits = n.integerDigits + n.fractionDigits;
    // Only the fraction length changes; when the point moves right past the last digit, zeros are
    // appended. 1.5 scaled by 2 gives "150" with no fraction; scaled by -2 it gives "15" with
    // fraction 3, that is 0.015.
    qsizetype fraction = n.fractionDigits.size() - power;
    QString d = digits;
    if (fraction < 0) {
        d += QString(-fraction, QLatin1Char('0'));
        fraction = 0;
    }
    return fromDigits(d, fraction, n.negative);
}

namespace {

// "[-]d…d.dd" of a plain decimal spelling "[-]d…d[.d…]", rounded half away from zero on its digits;
// a result of zero has no sign.
QString centsOfDecimal(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    std::string digits(whole);
    // Exactly two fraction digits are kept, padded with zeros. Only the third fraction digit
    // decides the rounding: from 5 up the true value is at least half a cent, and below 5 it is
    // less.
    digits += fraction.size() > 0 ? fraction[0] : '0';
    digits += fraction.size() > 1 ? fraction[1] : '0';
    if (fraction.size() > 2 && fraction[2] >= '5') {
        // Adds one cent with carry; nines all the way up grow a digit: "9.995" gives "999", then
        // "1000", written "10.00".
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // The first non-zero digit, but no further than the last integer digit, so at least one
    // integer digit is written. For "-0.004" the digits are "000", so the text is "0.00", and the
    // sign is dropped because no digit is non-zero.
    const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 3);
    QString out = QString::fromLatin1(digits.data() + first, qsizetype(digits.size() - 2 - first));
    out += QLatin1Char('.');
    out += QLatin1String(digits.data() + digits.size() - 2, 2);
    if (negative && digits.find_first_not_of('0') != std::string::npos)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString centsText(double value)
{
    // Below 10^15 (integers stand exactly up to 2^53), the shortest spelling in plain notation has
    // the digits of the shortest spelling in any notation, which decimalOf reads.
    if (std::fabs(value) < 1e15) {
        char text[64];
        // to_chars in fixed format writes the shortest spelling that reads back as the same
        // double, without an exponent. A failure, or a magnitude from 10^15 up, goes through
        // decimalOf instead.
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        if (error == std::errc())
            return centsOfDecimal(std::string_view(text, size_t(end - text)));
    }
    return formatNumber(decimalOf(value), QStringLiteral("0.00"));
}

void CentsTotal::add(const QString &amount)
{
    // "[-]d….dd" with at most sixteen integer digits: its cents fit in 64 bits.
    const qsizetype n = amount.size();
    const bool negative = n > 0 && amount.at(0) == QLatin1Char('-');
    const qsizetype first = negative ? 1 : 0;
    // The length bounds count the point and two decimals, so "1.00" is the shortest text taken. A
    // character other than a digit ends the loop with plain false. For "12.34" the digits apart
    // from the point give 1234 cents, and for "-0.50" minus 50.
    bool plain = n - first >= 4 && n - first <= 19 && amount.at(n - 3) == QLatin1Char('.');
    qint64 cents = 0;
    for (qsizetype i = first; plain && i < n; ++i) {
        if (i == n - 3)
            continue;
        const char16_t c = amount.at(i).unicode();
        plain = c >= u'0' && c <= u'9';
        cents = cents * 10 + (c - u'0');
    }
    qint64 sum = 0;
    // Any other shape, or a sum that would leave the 64-bit range, is added exactly to m_rest
    // instead.
    if (plain && !__builtin_add_overflow(m_cents, negative ? -cents : cents, &sum)) {
        m_cents = sum;
        return;
    }
    m_rest = common::add(m_rest, decimalOf(amount));
}

DecimalText CentsTotal::value() const
{
    DecimalText cents;
    cents.negative = m_cents < 0;
    // The magnitude is negated in unsigned arithmetic, so the lowest qint64 also works. Below 100
    // cents the integer digits stay empty, as fromDigits leaves them: -5 cents become fraction
    // "05" with the sign, that is -0.05.
    const quint64 magnitude = m_cents < 0 ? quint64(0) - quint64(m_cents) : quint64(m_cents);
    cents.integerDigits = magnitude >= 100 ? QString::number(magnitude / 100) : QString();
    cents.fractionDigits = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return common::add(cents, m_rest);
}

} // namespace common
