#include "receipts/finishing.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "receipts/receiptlists.h"

#include <QDateTime>

namespace receipts {

namespace {

// The width of a text: ASCII counts 1, anything else 2.
int widthOf(QStringView t)
{
    int w = 0;
    for (QChar c : t)
        w += c.unicode() <= 126 ? 1 : 2;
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
        int w = 0;
        qsizetype k = 0;
        for (; k < text.size(); ++k) {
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
    return result.left(Width);
}

} // namespace receipts
