/*
 * DecimalText keeps a number as its digits before and after the point plus a sign; its methods
 * test for zero, round half away from zero on the digits and spell the number out. The readers
 * build it from text at different strictness. readLeading takes whatever number a text begins with
 * and stops at the first character it cannot use. readLeadingNumberAsShown refuses a stop where a
 * person would read the number on. readTypedNumber and readTypedPercent accept only a whole plain
 * number. wholeNumber checks a text with thousands separators and exponent through
 * std::from_chars, and readWholeNumber then reads that text exactly.
 */
#include "common/numbertext.h"

#include <charconv>
#include <string>

namespace common {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Spaces, tabs and newlines are passed over anywhere in a number, so "1 234" reads as 1234.
bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// An exponent moves the point; beyond this the number is far outside any amount (and any double).
constexpr int kMaxExponent = 400;

} // namespace

bool DecimalText::isZero() const
{
    // Empty digit runs count as zero, so a DecimalText without any digits is zero.
    for (QChar c : integerDigits)
        if (c != QLatin1Char('0'))
            return false;
    for (QChar c : fractionDigits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

DecimalText DecimalText::rounded(int decimals) const
{
    // Only the first dropped digit decides, and it is applied to the magnitude with the sign kept
    // apart, which rounds half away from zero on both sides. A shorter fraction is padded with
    // zeros.
    const bool up = fractionDigits.size() > decimals && fractionDigits.at(decimals) >= QLatin1Char('5');
    QString digits = integerDigits + fractionDigits.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (up) {
        // The added unit is carried through trailing nines, and past the first digit a "1" is
        // prepended. 9.995 to 2 decimals gives "999", then "1000", so integer "10" and fraction
        // "00". 0.5 to 0 decimals has no digits left and becomes "1".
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
    // A value that rounds to zero loses its sign, so -0.004 to 2 decimals is 0.00.
    if (r.isZero())
        r.negative = false;
    return r;
}

QString DecimalText::toString() const
{
    // Empty integer digits are written "0", trailing fraction zeros are dropped, and the point is
    // written only while a fraction digit remains: integer "" with fraction "050" gives "0.05".
    QString s = integerDigits.isEmpty() ? QStringLiteral("0") : integerDigits;
    qsizetype f = fractionDigits.size();
    while (f > 0 && fractionDigits.at(f - 1) == QLatin1Char('0'))
        --f;
    if (f > 0)
        s += QLatin1Char('.') + fractionDigits.left(f);
    if (negative && !isZero())
        s.prepend(QLatin1Char('-'));
    return s;
}

double DecimalText::toDouble() const { return toString().toDouble(); }

namespace {

// The leading number and where its reading stopped (the first character it did not take).
DecimalText readLeading(QStringView text, qsizetype &stop)
{
    DecimalText n;
    bool signSeen = false;
    bool digitSeen = false;
    bool pointSeen = false;
    qsizetype at = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isSkipped(c))
            continue;
        // A sign counts only before any digit or point, and a second point ends the number: "-.5"
        // reads -0.5, and "1.2.3" reads 1.2 and stops at the second point.
        if ((c == u'-' || c == u'+') && !signSeen && !digitSeen && !pointSeen) {
            signSeen = true;
            n.negative = c == u'-';
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
        } else if (isDigit(c)) {
            digitSeen = true;
            (pointSeen ? n.fractionDigits : n.integerDigits).append(c);
        } else {
            break;
        }
    }
    // An exponent after the digits: "e" or "E", an optional sign and at least one digit.
    if (digitSeen && at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        qsizetype e = at + 1;
        auto skip = [&] {
            while (e < text.size() && isSkipped(text[e]))
                ++e;
        };
        skip();
        bool minus = false;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            minus = text[e++] == u'-';
        int exponent = 0;
        bool expDigits = false;
        for (skip(); e < text.size() && isDigit(text[e]); ++e, skip()) {
            expDigits = true;
            // The value is clamped while it is read, so a long run of exponent digits cannot
            // overflow the int.
            exponent = std::min(kMaxExponent, exponent * 10 + text[e].digitValue());
        }
        // Without exponent digits ("5e", "5ex") the reading stops at the "e", which stays unread.
        if (expDigits)
            at = e;
        if (expDigits && exponent != 0) {
            const QString digits = n.integerDigits + n.fractionDigits;
            // The exponent moves the point within the joined digits. "1.5e3" puts it at 1+3 = 4,
            // beyond both digits, giving 1500. "2.5e-3" puts it at -2, so two zeros go before the
            // digits, giving 0.0025.
            const qsizetype point = n.integerDigits.size() + (minus ? -exponent : exponent);
            if (point <= 0) {
                n.integerDigits.clear();
                n.fractionDigits = QString(-point, QLatin1Char('0')) + digits;
            } else if (point >= digits.size()) {
                n.integerDigits = digits + QString(point - digits.size(), QLatin1Char('0'));
                n.fractionDigits.clear();
            } else {
                n.integerDigits = digits.left(point);
                n.fractionDigits = digits.mid(point);
            }
        }
    }
    // "007" reads like "7", and a value below one keeps empty integer digits.
    n.integerDigits = withoutLeadingZeros(n.integerDigits);
    if (n.isZero())
        n.negative = false;
    stop = at;
    return n;
}

} // namespace

DecimalText readLeadingNumber(QStringView text)
{
    qsizetype stop = 0;
    return readLeading(text, stop);
}

std::optional<DecimalText> readLeadingNumberAsShown(QStringView text)
{
    qsizetype at = 0;
    const DecimalText n = readLeading(text, at);
    if (at >= text.size())
        return n;
    // Where a person reads on, the number shown is not the number read.
    const QChar c = text[at];
    // Refused stops are a digit the reader does not take (a full-width digit), a second point, a
    // sign after the number, the full-width point, plus and minus, and a comma with a digit after
    // it: "1,234" would read as 1. In "12, next" the comma is followed by a space, so 12 is kept.
    const bool digitFollows = at + 1 < text.size() && text[at + 1].isDigit();
    if (c.isDigit() || c == u'.' || c == u'．' || c == u'+' || c == u'-' || c == u'＋' || c == u'－'
        || ((c == u',' || c == u'，') && digitFollows))
        return std::nullopt;
    return n;
}

double leadingNumber(QStringView text) { return readLeadingNumber(text).toDouble(); }

std::optional<DecimalText> readTypedNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype at = 0;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-'))
        at = 1;
    // The whole trimmed text must be an optional sign, digits and at most one point, with at least
    // one digit. "-1.5" and ".5" pass; "1e3", "1 000", "1,5" and "." do not.
    bool digits = false, point = false;
    for (; at < t.size(); ++at) {
        if (isDigit(t[at]))
            digits = true;
        else if (t[at] == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    return readLeadingNumber(t);
}

std::optional<DecimalText> readTypedPercent(QStringView text)
{
    QStringView t = text.trimmed();
    // One trailing percent sign is dropped and the number is kept as typed. readTypedNumber trims
    // again, so "12.5 %" gives 12.5, not 0.125.
    if (t.endsWith(u'%'))
        t.chop(1);
    return readTypedNumber(t);
}

int significantDigits(const DecimalText &n)
{
    // Counts from the first to the last non-zero digit across the point: 0.0120 keeps "12", so 2,
    // and zero gives 0.
    const QString digits = n.integerDigits + n.fractionDigits;
    qsizetype first = 0, last = digits.size();
    while (first < last && digits.at(first) == QLatin1Char('0'))
        ++first;
    while (last > first && digits.at(last - 1) == QLatin1Char('0'))
        --last;
    return int(last - first);
}

std::optional<double> wholeNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    std::string plain; // the number in the C locale's spelling
    plain.reserve(size_t(t.size()) + 2);
    qsizetype at = 0;
    // A plus sign is left out of the spelling; a minus is kept. A leading point is written as
    // "0.".
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        if (t[0] == u'-')
            plain += '-';
        at = 1;
    }
    bool digits = false, point = false;
    for (; at < t.size(); ++at) {
        const QChar c = t[at];
        if (isDigit(c)) {
            plain += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            if (!digits)
                plain += '0';
            plain += '.';
            point = true;
        } else if (c == u',' && digits && !point && at + 3 < t.size() && isDigit(t[at + 1]) && isDigit(t[at + 2])
                   && isDigit(t[at + 3]) && (at + 4 == t.size() || !isDigit(t[at + 4]))) {
            continue; // a thousands separator: three digits follow
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // An exponent needs at least one digit after its optional sign, so "2e" is refused.
    if (at < t.size() && (t[at] == u'e' || t[at] == u'E')) {
        plain += 'e';
        ++at;
        if (at < t.size() && (t[at] == u'+' || t[at] == u'-'))
            plain += char(t[at++].unicode());
        const qsizetype first = at;
        while (at < t.size() && isDigit(t[at]))
            plain += char(t[at++].unicode());
        if (at == first)
            return std::nullopt;
    }
    // Anything left after the number refuses the whole text. So does a value from_chars reports as
    // out of range, as "1e999".
    if (at != t.size())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
        return std::nullopt;
    return v;
}

std::optional<DecimalText> readWholeNumber(QStringView text)
{
    // Only a text wholeNumber accepts is read here, and in such a text every comma is a thousands
    // separator. Removing them all leaves a plain number, read exactly rather than through the
    // double.
    if (!wholeNumber(text))
        return std::nullopt;
    return readLeadingNumber(text.toString().remove(QLatin1Char(',')));
}

} // namespace common
