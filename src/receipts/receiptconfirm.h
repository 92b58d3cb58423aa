#pragma once
// Recording a receipt without printing is the ledger's command (ledger/receipts.h); the receipt
// window keeps its names for the invoice lines and the receipt's input, and turns its ticked plan
// rows into the shares the ledger books.
#include "ledger/receipts.h"
#include "receipts/receiptplans.h"

#include <vector>

namespace receipts {

using ledger::InvoiceLine;
using ledger::PlanShare;
using ledger::ReceiptInput;
using ledger::boxValue;
using ledger::checkReceipt;
using ledger::insertInvoiceLines;
using ledger::receiptSubject;
using ledger::recordReceiptWithoutPrinting;

// The plan line and amount of each ticked row; the shown balance stays in the window.
std::vector<PlanShare> planShares(const std::vector<PlanAmount> &ticked);

} // namespace receipts
