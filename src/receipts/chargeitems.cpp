/*
 * Keeps an office's charge item settings for lookup by code, and adds or subtracts amount texts as
 * two-decimal money.
 */
#include "receipts/chargeitems.h"

#include "common/money.h"

namespace receipts {

using common::DecimalText;

void ChargeItemCache::load(const QString &officeCode)
{
    // The cache is reset to one empty setting first, so a blank office or one without items still
    // leaves one element.
    m_items.assign(1, ledger::ChargeItemSetting{});
    if (officeCode.isEmpty())
        return;
    if (std::vector<ledger::ChargeItemSetting> items = ledger::officeItemSettings(officeCode); !items.empty())
        m_items = std::move(items);
}

const ledger::ChargeItemSetting *ChargeItemCache::find(const QString &code) const
{
    // An empty code never matches, so the empty placeholder element is never returned.
    for (const ledger::ChargeItemSetting &s : m_items)
        if (s.DH == code && !code.isEmpty())
            return &s;
    return nullptr;
}

namespace {
const QString sumMoney = QStringLiteral("0.00");

DecimalText sumNegated(DecimalText d)
{
    d.negative = !d.negative;
    return d;
}
} // namespace

QString sumTexts(const std::vector<QString> &texts)
{
    DecimalText sum;
    for (const QString &t : texts)
        sum = common::add(sum, common::readLeadingNumber(t));
    return common::formatNumber(sum, sumMoney);
}

QString differenceText(const QString &a, const QString &b)
{
    // b's sign is flipped and it is added to a: "10" and "3.5" give 6.50.
    return common::formatNumber(common::add(common::readLeadingNumber(a), sumNegated(common::readLeadingNumber(b))), sumMoney);
}

} // namespace receipts
