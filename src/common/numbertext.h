#pragma once
// Typed numbers kept as decimal digits, so that no binary rounding creeps into amounts.
#include <QString>

namespace common {

struct DecimalText {
    bool negative = false;
    QString integerDigits;  // without leading zeros; empty for an integer part of 0
    QString fractionDigits; // as many as were typed, or as rounded to

    bool isZero() const;
    // Rounded half away from zero to exactly `decimals` fraction digits (padded with zeros).
    DecimalText rounded(int decimals) const;
};

// The number a text begins with, read as the platform's leading-number reading does: blanks, tabs
// and line feeds are skipped wherever they stand; then an optional sign and digits with at most
// one point; reading stops at the first character that cannot continue the number. A text that
// does not begin with a number reads as 0. "1,234.5" reads as 1.
DecimalText readLeadingNumber(const QString &text);

} // namespace common
