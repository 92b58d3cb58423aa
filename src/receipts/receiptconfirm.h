#pragma once
// Recording a receipt without printing is the ledger's command (ledger/receipts.h); the receipt
// window keeps its names for the invoice lines and the receipt's input, and turns its ticked plan
// rows into the shares the ledger books.
#include "ledger/receipts.h"
#include "receipts/receiptplans.h"

#include <vector>

namespace receipts {


// The plan line and amount of each ticked row; the shown balance stays in the window.
std::vector<ledger::PlanShare> planShares(const std::vector<PlanAmount> &ticked);

} // namespace receipts
