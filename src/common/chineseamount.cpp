/*
 * Writes an amount in capital numerals by walking its digits from the fourth decimal upward,
 * putting each digit's word and its unit in front of the text built so far. A run of zeros gives a
 * single zero word. Group units are written even over zero digits, and the result is tidied at the
 * end.
 */
#include "common/chineseamount.h"

#include "common/numbertext.h"

#include <QStringList>

namespace common {

QString ChineseAmount(const QString &amount)
{
    static const QString digitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Unit of the digit at position p from the right (p = 1: the fourth decimal).
    static const QString unitWords = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    const QString zero = QStringLiteral("零");

    const DecimalText n = readLeadingNumber(amount).rounded(4);
    if (n.isZero() || n.integerDigits.size() > 15)
        return {};
    const QString digits = n.integerDigits + n.fractionDigits;

    QString text;
    QString last; // the word most recently put in front
    for (qsizetype p = 1; p <= digits.size(); ++p) {
        const int digit = digits.at(digits.size() - p).digitValue();
        // Positions 5, 9, 13 and 17 carry 圆, 万, 亿 and 万, and their unit is written even over a
        // zero digit.
        const bool group = p == 5 || p == 9 || p == 13 || p == 17;
        if (digit != 0 || group) {
            last = unitWords.at(p - 1);
            text.prepend(last);
        }
        if (digit != 0) {
            last = digitWords.at(digit);
            text.prepend(last);
        } else if (!last.isEmpty() && last != zero && last != QStringLiteral("圆") && last != QStringLiteral("万")
                   && last != QStringLiteral("亿")) {
            last = zero;
            text.prepend(last);
        }
    }
    // 100000000 builds 壹亿万圆, since the 万 group is all zeros; this replacement turns it into 壹亿圆,
    // and the check below makes it 壹亿圆整.
    text.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (text.startsWith(zero))
        text.remove(0, 1);
    if (text.endsWith(QStringLiteral("圆")))
        text += QStringLiteral("整");
    return text;
}

QString ChineseAmountVar(const QString &amount) { return ChineseAmount(amount); }

} // namespace common
