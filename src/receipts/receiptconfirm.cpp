/*
 * Turns ticked plan rows into ledger plan shares, keeping each row's plan id, amount text and
 * order.
 */
#include "receipts/receiptconfirm.h"

namespace receipts {

std::vector<ledger::PlanShare> planShares(const std::vector<PlanAmount> &ticked)
{
    std::vector<ledger::PlanShare> shares;
    shares.reserve(ticked.size());
    for (const PlanAmount &p : ticked)
        shares.push_back({p.planId, p.amountText});
    return shares;
}

} // namespace receipts
