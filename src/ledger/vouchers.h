#pragma once
// The voucher print of expense claims: 报销单表.凭证打印日期 stamped with the day a voucher was
// printed.
#include "ledger/result.h"

#include <QDate>
#include <vector>

namespace ledger {

// Stamps 凭证打印日期 of the claims with the day, in one transaction. Nothing refuses it.
Done stampVoucherPrinted(const std::vector<int> &claimIds, const QDate &day);

} // namespace ledger
