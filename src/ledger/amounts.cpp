#include "ledger/amounts.h"

#include "common/money.h"

namespace ledger {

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
    if (!n)
        return QStringLiteral("%1【%2】不是有效的金额，请检查！").arg(what, text);
    if (sign == AmountSign::Positive && (n->negative || n->isZero()))
        return QStringLiteral("%1【%2】必须大于零，请检查！").arg(what, text);
    if (sign == AmountSign::NotNegative && n->negative)
        return QStringLiteral("%1【%2】不能小于零，请检查！").arg(what, text);
    out = *n;
    return {};
}

common::DecimalText invoiceTax(const common::DecimalText &invoice, const common::DecimalText &ratePercent)
{
    if (ratePercent.isZero())
        return {};
    const common::DecimalText rate = common::scaled(ratePercent, -2);
    const common::DecimalText one{false, QStringLiteral("1"), {}};
    return common::divide(common::multiply(invoice, rate), common::add(one, rate), 2).value_or(common::DecimalText{});
}

common::DecimalText rateFraction(const common::DecimalText &percent)
{
    return common::scaled(percent, -2);
}

namespace {
const QString vatMoney = QStringLiteral("0.00");
const QString vatPrice = QStringLiteral("0.000000");

common::DecimalText oneAndRate(const common::DecimalText &rate)
{
    return common::add(common::DecimalText{false, QStringLiteral("1"), {}}, rate);
}
common::DecimalText lessOf(const common::DecimalText &a, common::DecimalText b)
{
    b.negative = !b.negative;
    return common::add(a, b);
}
} // namespace

LineVat vatOnPick(const QString &, const QString &unitPrice, const QString &amount, const common::DecimalText &rate)
{
    LineVat v;
    const common::DecimalText a = common::readLeadingNumber(amount);
    const common::DecimalText price = common::readLeadingNumber(unitPrice);
    v.rateShown = common::formatNumber(rate, vatMoney);
    const common::DecimalText tax = common::divide(common::multiply(a, rate), oneAndRate(rate), 2).value_or(common::DecimalText{});
    v.tax = common::formatNumber(tax, vatMoney);
    v.netUnitPrice = common::formatNumber(common::divide(price, oneAndRate(rate), 6).value_or(common::DecimalText{}), vatPrice);
    v.netAmount = common::formatNumber(lessOf(a, common::readLeadingNumber(v.tax)), vatMoney);
    return v;
}

LineVat vatOnRecompute(const QString &quantity, const QString &unitPrice, const QString &amount, const common::DecimalText &rate)
{
    LineVat v = vatOnPick(quantity, unitPrice, amount, rate);
    v.netAmount = common::formatNumber(common::multiply(common::readLeadingNumber(v.netUnitPrice), common::readLeadingNumber(quantity)),
                                       vatMoney);
    return v;
}

} // namespace ledger
