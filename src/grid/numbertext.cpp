/*
 * Reads numbers out of grid texts in two ways. wholeNumber accepts the trimmed text only when all
 * of it is a number. It rebuilds the text in plain C spelling, dropping the plus sign and
 * thousands separators and giving a leading point its zero, then parses it with std::from_chars,
 * so the locale plays no part. leadingNumber takes what readLeadingNumber gathers, tolerating
 * blanks inside the number and text after it, and gives 0 when no digit was found.
 */
#include "grid/numbertext.h"

#include <QString>
#include <charconv>
#include <string>

namespace grid {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The leading number of a text: blanks, tabs and line ends are skipped wherever they stand; an
// optional sign, digits with at most one point and an exponent; reading stops at the first
// character that cannot continue the number. Empty when no digit was read.
QString readLeadingNumber(QStringView text)
{
    QString out;
    qsizetype at = 0;
    // Blanks are skipped inside the number as well, so "- 1 2.5" reads as "-12.5".
    auto skip = [&] {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r'))
            ++at;
    };
    skip();
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        out += text[at++];
    bool digits = false, point = false;
    for (skip(); at < text.size(); ++at, skip()) {
        const QChar c = text[at];
        if (isDigit(c))
            out += c, digits = true;
        else if (c == u'.' && !point)
            out += c, point = true;
        else
            break;
    }
    if (!digits)
        return {};
    // The exponent is kept only if digits follow it: "3e" reads as "3" and "2e5x" as "2e5".
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        qsizetype e = at + 1;
        QString exp = QStringLiteral("e");
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            exp += text[e++];
        const qsizetype first = e;
        while (e < text.size() && isDigit(text[e]))
            exp += text[e++];
        if (e > first)
            out += exp;
    }
    return out;
}

} // namespace

std::optional<double> wholeNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    std::string plain; // the number in the C locale's spelling
    plain.reserve(size_t(t.size()) + 2);
    qsizetype at = 0;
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
            // ".5" becomes "0.5" and "-.5" becomes "-0.5".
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
    if (at < t.size() && (t[at] == u'e' || t[at] == u'E')) {
        plain += 'e';
        ++at;
        if (at < t.size() && (t[at] == u'+' || t[at] == u'-'))
            plain += char(t[at++].unicode());
        const qsizetype first = at;
        while (at < t.size() && isDigit(t[at]))
            plain += char(t[at++].unicode());
        // An "e" without digits rejects the whole text, for example "5e".
        if (at == first)
            return std::nullopt;
    }
    if (at != t.size())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A value that from_chars cannot hold, such as "1e999", gives no result.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
        return std::nullopt;
    return v;
}

double leadingNumber(QStringView text)
{
    const QString n = readLeadingNumber(text);
    return n.isEmpty() ? 0.0 : n.toDouble();
}

} // namespace grid
