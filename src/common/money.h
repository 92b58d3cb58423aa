#pragma once
// Amounts, rates and unit prices: the number formats of the windows and the little decimal
// arithmetic they need. Everything is computed on decimal digits and rounded half away from zero
// (0.015 gives "0.02"), never in binary floating point.
#include "common/numbertext.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace common {

// A number in one of the formats of the windows: "0.00", "#0.00", "0.000000", "0" ... The digits
// after the point give the decimals; the zeros before it the least number of integer digits
// ("#0.00" and "0.00" both write 0.5 as "0.50"). No thousands separator; a result that rounds to
// zero has no minus sign.
QString formatNumber(const DecimalText &n, const QString &pattern);
// The leading number of a typed text in a format ("abc" gives "0.00" for "0.00").
QString formatNumber(const QString &text, const QString &pattern);

// A number the database returned (integer, text or double; a double by its shortest spelling, so a
// stored 0.015 stays 0.015). Null and non-numbers give 0.
DecimalText decimalOf(const QVariant &value);

// formatNumber(decimalOf(value), "0.00") of a stored double, made from the digits of its shortest
// spelling without the decimal texts in between: the amounts of a long list.
QString centsText(double value);

// A total of amounts in the "0.00" form (formatNumber's), kept in whole cents while they fit, and
// exactly as add() keeps it beyond them and for any other text (read as decimalOf reads it): the
// totals of a long list.
class CentsTotal {
public:
    void add(const QString &amount);
    DecimalText value() const;

private:
    qint64 m_cents = 0;
    DecimalText m_rest;
};

// a × b, exactly.
DecimalText multiply(const DecimalText &a, const DecimalText &b);
// a + b, exactly.
DecimalText add(const DecimalText &a, const DecimalText &b);
// a ÷ b rounded half away from zero to `decimals` fraction digits; nullopt when b is zero.
std::optional<DecimalText> divide(const DecimalText &a, const DecimalText &b, int decimals);
// n × 10^power (power may be negative: -2 divides by 100), exactly.
DecimalText scaled(const DecimalText &n, int power);

} // namespace common
