#pragma once
// Reading numbers out of grid texts: a whole text that is a number (blanks around it, a sign,
// thousands separators, decimals and an exponent allowed), and the leading number of a text read
// as the grid's numeric sort reads it (blanks skipped, reading stops at the first character that
// cannot continue the number; no number is 0).
#include <QStringView>
#include <optional>

namespace grid {

std::optional<double> wholeNumber(QStringView text);
double leadingNumber(QStringView text);

} // namespace grid
