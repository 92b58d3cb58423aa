#pragma once
// The receipt plans of a contract and the amounts a receipt puts on them: the plan list (merged
// plans of supplements included), apportioning an amount over the open balances, and the checks
// that keep a receipt within the plan.
#include "common/numbertext.h"
#include "ledger/planlines.h"
#include "ledger/receipts.h"

#include <QDate>
#include <QString>
#include <vector>

namespace receipts {

struct PlanRow {
    int id = 0;
    QString date;     // "yyyy-mm-dd"
    QString planned;  // "0.00"
    QString received; // "0.00"
    QString balance;  // planned less received, "0.00"
    QString contract; // the contract the line belongs to (the plan owner or a merged supplement)
    // Why the line takes no receipt (its contract's life allows none: a merged supplement
    // suspended or fulfilled since; or the signed-in post does not handle its contract: a merged
    // supplement's window, its main contract's lines), in the receipt command's words; empty when
    // it takes one.
    QString refusal;
};

struct PlanLoad {
    std::vector<PlanRow> rows; // by plan date
    // What each line can be ticked for: within its balance and its closed contract's share.
    ledger::LineOffers offers{ledger::ContractAction::Receive};
};

// The plans shown for a contract: those of its owner (the main contract when the contract is a
// supplement with merged plans, else the contract itself) and of every supplement of the owner
// whose plans are merged and that has taken effect (ledger::mergedInForce), by plan date. Received amounts sum the valid records of these plans
// only. Three statements whatever the number of plans and records (the owner, the lines, each
// closed contract's share of them: ledger::closedShares), and the signed-in post's rights read
// once (with the post's name for a contract it does not handle).
QString planOwner(const QString &contractNumber);
PlanLoad loadReceiptPlans(const QString &contractNumber);

// The share one row gets from apportioning.
struct Share {
    bool ticked = false;
    QString amount; // "本次收款": the row's balance text or the rest "0.00"; empty when unticked
};
struct Apportioning {
    std::vector<Share> shares;
    common::DecimalText unplaced; // what no row could take
};
// Spreads the amount over the rows in order, each up to what it offers (`offers`, by the row's
// contract in `contracts`): its balance, and of a closed contract's line no more than what the
// contract's share leaves once the rows above take theirs; rows that offer nothing are passed over.
Apportioning apportion(const std::vector<QString> &balances, const std::vector<QString> &contracts,
                       const ledger::LineOffers &offers, const common::DecimalText &amount);

// One ticked plan of a receipt.
struct PlanAmount {
    int planId = 0;
    QString balanceText; // as shown
    QString amountText;  // 本次收款 as typed or apportioned
};
// For a receipt on ticked lines (a closed contract's, or an open one's with lines ticked): every
// ticked amount is a number above 0 and at most its balance (on a line whose balance is below zero,
// a number below 0 and at least its balance), and together they make the invoice total, above 0.
// The user's message, or empty when the receipt fits.
QString checkClosedReceipt(const std::vector<PlanAmount> &ticked, const common::DecimalText &invoiceTotal);

} // namespace receipts
