#pragma once
// Amounts in Chinese capital numerals (大写) for printed money documents.
#include <QString>

namespace common {

// The amount text is read as a leading number (see readLeadingNumber), its sign dropped, and
// written with four decimals rounded half away from zero: 1005.00 gives 壹仟零伍圆整, 10.05 gives
// 壹拾圆零伍分, 1.2345 gives 壹圆贰角叁分肆厘伍毫. Zero, an empty text and a text that is not a
// number give the empty text, and so do amounts of 10^15 and more, which have no unit words.
QString ChineseAmount(const QString &amount);
// The second name the voucher printing uses; the same operation.
QString ChineseAmountVar(const QString &amount);

} // namespace common
