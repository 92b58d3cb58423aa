#pragma once
// Reading numbers out of typed texts and grid cells. Amounts are read as decimal digits
// (DecimalText), so that no binary rounding creeps into them; the grid's sorting and alignment
// read doubles through the same rules.
#include <QString>
#include <QStringView>
#include <optional>

namespace common {

struct DecimalText {
    bool negative = false;
    QString integerDigits;  // without leading zeros; empty for an integer part of 0
    QString fractionDigits; // as many as were typed, or as rounded to

    bool isZero() const;
    // Rounded half away from zero to exactly `decimals` fraction digits (padded with zeros).
    DecimalText rounded(int decimals) const;
    // The plain decimal spelling: "-12.5", "0", "0.25" (no exponent, no separators).
    QString toString() const;
    double toDouble() const;
};

// The number a text begins with, read as the platform's leading-number reading does: blanks, tabs
// and line feeds are skipped wherever they stand; then an optional sign, digits with at most one
// point and an optional exponent ("1e3"); reading stops at the first character that cannot
// continue the number. A text that does not begin with a number reads as 0. "1,234.5" reads as 1.
DecimalText readLeadingNumber(QStringView text);
// The leading number where it is the number the text shows: nullopt where the reading stops at a
// character a person reads on with, a digit it does not take (a full-width "１３" reads as 0), a
// second point, a sign, or a thousands separator before a digit ("1,000" reads as 1). A text
// without a number reads as 0, one with a unit after its number as that number ("7天" is 7).
std::optional<DecimalText> readLeadingNumberAsShown(QStringView text);
// The same reading as a double (the grid's numeric sort).
double leadingNumber(QStringView text);

// A number typed or pasted into a box, read strictly: blanks around it, an optional sign, ASCII
// digits with at most one point ("5", "-0.5", ".5", "5."), and nothing else: a percent sign, a
// letter, a second point, a separator, an exponent or a full-width digit make the text no number
// (nullopt), as does an empty text. Every save that takes a typed amount or rate reads it here, so
// that garbage is refused instead of being stored as 0.
std::optional<DecimalText> readTypedNumber(QStringView text);
// A rate in percent typed into a box: a typed number as readTypedNumber reads it, which may be
// followed by one percent sign ("13%" is 13); anything else is no rate (nullopt).
std::optional<DecimalText> readTypedPercent(QStringView text);
// The significant digits of a number: from its first digit that is not 0 to its last ("0.0500"
// has 1, "120.5" has 4; 0 has none).
int significantDigits(const DecimalText &n);

// A text that is a number as a whole: blanks around it, a sign, thousands separators (a comma
// followed by exactly three digits), decimals and an exponent allowed; nothing else. The grid uses
// it to tell number cells from text cells.
std::optional<double> wholeNumber(QStringView text);
// The same number read exactly, as decimal digits ("1,200.5" is 1200.5, "1e3" 1000); nullopt for
// a text that is no number as a whole.
std::optional<DecimalText> readWholeNumber(QStringView text);

} // namespace common
