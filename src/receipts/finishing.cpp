#include "receipts/finishing.h"

#include "common/boxbounds.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "receipts/receiptlists.h"

#include <QDateTime>

namespace receipts {

namespace {

// The units a character takes from the text's position on: 2 for a pair of surrogates (one
// character outside the Basic Multilingual Plane), else 1.
qsizetype unitsAt(QStringView t, qsizetype i)
{
    return i + 1 < t.size() && t[i].isHighSurrogate() && t[i + 1].isLowSurrogate() ? 2 : 1;
}

// The width of a text: ASCII counts 1, any other character 2 (a character outside the Basic
// Multilingual Plane is one character, however many units it takes).
int widthOf(QStringView t)
{
    int w = 0;
    for (qsizetype i = 0; i < t.size(); i += unitsAt(t, i))
        w += t[i].unicode() <= 126 ? 1 : 2;
    return w;
}

// b − a is exactly 1 or 13, both whole numbers.
bool continuesRun(const QString &a, const QString &b)
{
    common::DecimalText x, y;
    if (!ledger::readAmount(a.trimmed(), x) || !ledger::readAmount(b.trimmed(), y))
        return false;
    x.negative = !x.negative;
    const QString d = common::add(y, x).toString();
    const double v = d.toDouble();
    return v == 1.0 || v == 13.0;
}

} // namespace

QString 规格型号处理(const QString &text)
{
    constexpr int Width = 40;
    if (widthOf(text) <= Width)
        return text;
    const QStringList p = text.split(QLatin1Char(','));
    const qsizetype n = p.size() - 1;
    if (n == 0) {
        // Whole characters only: a character is never cut in half.
        int w = 0;
        qsizetype k = 0;
        for (; k < text.size(); k += unitsAt(text, k)) {
            const int c = text[k].unicode() <= 126 ? 1 : 2;
            if (w + c > Width)
                break;
            w += c;
        }
        return text.left(k);
    }
    auto lastTwo = [](const QString &s) { return s.right(2); };
    QString result = p[0];
    qsizetype s = 0;
    for (qsizetype j = 1; j <= n; ++j) {
        if (!continuesRun(p[j - 1], p[j])) {
            result += s == j - 1 ? QLatin1Char(',') + p[j] : QLatin1Char('-') + lastTwo(p[j - 1]) + QLatin1Char(',') + p[j];
            s = j;
        } else if (j == n) {
            result += QLatin1Char('-') + lastTwo(p[n]);
        }
    }
    return common::leftWhole(result, Width);
}

} // namespace receipts
