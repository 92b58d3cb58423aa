#pragma once
// The data work of the termination and renewal dialog: the contract's termination entries, its
// life and what its plan has taken and still owes. Storing a termination (with the write-off of the unsettled
// plan rows) and creating the one renewal of a contract are the ledger's commands
// (ledger::terminateContract, ledger::renewAtTermination). Errors reach the caller (db::DbError).
#include "ledger/contractlife.h"
#include "ledger/life.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace grid {
class FlexGrid;
}

namespace contract_list {

struct TerminationEntries {
    bool found = false;
    QString effectiveDate;  // "yyyy-mm-dd" or empty
    QString endDate;        // "yyyy-mm-dd" or "长期"
    ledger::StoredTermination stored; // the termination entries as stored (ledger::readTermination)
    ledger::LifeState life; // the contract's life as stored (ledger::readLife)
    // The contract's own lines of its category (ledger::ownMoney): what they can still take, "0.00"
    // (empty without such lines), and what moved on them, "0.00".
    QString balance;
    QString paid;
    bool owed = false;      // something is still owed: the write-off (余款勾销) is offered
    // The lines of the payment and the receipt plan, each with its version, read before the
    // balance: what the write-off may remove (ledger::Termination).
    QList<ledger::PlanRow> paymentLines;
    QList<ledger::PlanRow> receiptLines;
};

// The contract the dialog was opened for: found only while its number still holds that row
// (合同信息.ID), so that nothing of another contract saved under the number since is shown.
TerminationEntries loadTermination(const QString &number, int shownId);
// Whether the contract has a renewal, made here or in the record form (ledger/renewallink.h).
bool hasRenewal(const QString &number);

// After a termination stored: row `row` of a contract list grid, while it still shows the contract
// `contractId`, takes the contract's 合同中止日期 and 合同状态 (cells 14 and 15) as the list reads
// them from the stored row (listedCells; mainList as there). A row no list shows any more is left
// as it is (the list reads its rows again when the dialog closes).
void showStoredTermination(grid::FlexGrid &g, int row, int contractId, bool mainList);

} // namespace contract_list
