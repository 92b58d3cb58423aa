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

} // namespace ledger
