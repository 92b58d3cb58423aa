/*
 * Money arithmetic over common::DecimalText. Subtraction flips the sign and adds, and comparison
 * takes the sign of the difference. Typed amounts are read rounded to cents and checked for sign
 * and decimal places. The VAT split works on tax-included line amounts: vatOnPick derives tax, net
 * unit price and net amount from price and amount, and vatOnRecompute reuses it but replaces the
 * net amount with net unit price times quantity.
 */
#include "ledger/amounts.h"

#include "common/boxbounds.h"
#include "common/money.h"

namespace ledger {

using common::DecimalText;

DecimalText cents(const DecimalText &n) { return n.rounded(2); }

DecimalText minus(const DecimalText &a, const DecimalText &b)
{
    // `b` is copied and its sign flipped, so a − b is computed as a + (−b).
    DecimalText nb = b;
    nb.negative = !b.negative;
    return common::add(a, nb);
}

int compare(const DecimalText &a, const DecimalText &b)
{
    const DecimalText d = minus(a, b);
    // A zero difference gives 0 whatever its sign flag says.
    return d.isZero() ? 0 : d.negative ? -1 : 1;
}

QString money(const DecimalText &n) { return common::formatNumber(n, QStringLiteral("0.00")); }

std::optional<common::DecimalText> moneyOf(QStringView text)
{
    const std::optional<common::DecimalText> n = common::readTypedNumber(text);
    if (!n)
        return std::nullopt;
    common::DecimalText r = n->rounded(2);
    if (r.isZero())
        r.negative = false; // -0.004 is 0.00, neither above nor below zero
    return r;
}

QString readMoney(const QString &text, const QString &what, common::DecimalText &out, AmountSign sign)
{
    const std::optional<common::DecimalText> n = moneyOf(text);
    // Returns the first refusal text it meets; an empty result means `out` was set.
    if (!n)
        return QStringLiteral("%1【%2】不是有效的金额，请检查！").arg(what, text);
    if (sign == AmountSign::Positive && (n->negative || n->isZero()))
        return QStringLiteral("%1【%2】必须大于零，请检查！").arg(what, text);
    if (sign == AmountSign::NotNegative && n->negative)
        return QStringLiteral("%1【%2】不能小于零，请检查！").arg(what, text);
    if (sign == AmountSign::Negative && (!n->negative || n->isZero()))
        return QStringLiteral("%1【%2】必须小于零，请检查！").arg(what, text);
    // Every amount read here is stored in a money column.
    if (const QString past = common::placesRefusal(what, n->toString(), common::moneyPlaces()); !past.isEmpty())
        return past;
    out = *n;
    return {};
}

namespace {
const QString vatMoney = QStringLiteral("0.00");
const QString vatPrice = QStringLiteral("0.000000");

DecimalText oneAndRate(const DecimalText &rate) { return common::add(DecimalText{false, QStringLiteral("1"), {}}, rate); }

// The tax in a tax-included `amount` at `rate` (a fraction): amount × rate ÷ (1 + rate), rounded
// to cents; zero when 1 + rate is zero.
DecimalText taxAtFraction(const DecimalText &amount, const DecimalText &rate)
{
    // Tax-included 113 at 0.13: 113 × 0.13 = 14.69, and 14.69 ÷ 1.13 = 13.00.
    return common::divide(common::multiply(amount, rate), oneAndRate(rate), 2).value_or(DecimalText{});
}
} // namespace

DecimalText invoiceTax(const DecimalText &invoice, const DecimalText &ratePercent)
{
    // A zero rate gives zero tax without any division.
    if (ratePercent.isZero())
        return {};
    return taxAtFraction(invoice, rateFraction(ratePercent));
}

DecimalText rateFraction(const DecimalText &percent)
{
    return common::scaled(percent, -2);
}

LineVat vatOnPick(const QString &unitPrice, const QString &amount, const DecimalText &rate)
{
    LineVat v;
    const DecimalText a = common::readLeadingNumber(amount);
    const DecimalText price = common::readLeadingNumber(unitPrice);
    // Here the rate is used directly as a fraction, the same value taxAtFraction takes.
    v.rateShown = common::formatNumber(rate, vatMoney);
    v.tax = common::formatNumber(taxAtFraction(a, rate), vatMoney);
    v.netUnitPrice = common::formatNumber(common::divide(price, oneAndRate(rate), 6).value_or(DecimalText{}), vatPrice);
    // The net amount is the amount minus the tax as formatted: 113.00 at 0.13 gives tax 13.00 and
    // net 100.00. The net unit price is the price ÷ 1.13, kept to six places.
    v.netAmount = common::formatNumber(minus(a, common::readLeadingNumber(v.tax)), vatMoney);
    return v;
}

LineVat vatOnRecompute(const QString &quantity, const QString &unitPrice, const QString &amount, const DecimalText &rate)
{
    LineVat v = vatOnPick(unitPrice, amount, rate);
    // The net amount is recomputed from the net unit price, e.g. quantity 2 × 50.000000 gives
    // 100.00, so it may differ from the amount minus the tax.
    v.netAmount = common::formatNumber(common::multiply(common::readLeadingNumber(v.netUnitPrice), common::readLeadingNumber(quantity)),
                                       vatMoney);
    return v;
}

} // namespace ledger
