#pragma once
// The data work of the termination and renewal dialog: the contract's termination entries, its
// life and its payment-plan balance. Storing a termination (with the write-off of the unsettled
// plan rows) and creating the one renewal of a contract are the ledger's commands
// (ledger::terminateContract, ledger::renewAtTermination). Errors reach the caller (db::DbError).
#include "ledger/contractlife.h"
#include "ledger/life.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace contract_list {

struct TerminationEntries {
    bool found = false;
    QString effectiveDate;  // "yyyy-mm-dd" or empty
    QString endDate;        // "yyyy-mm-dd" or "长期"
    ledger::StoredTermination stored; // the termination entries as stored (ledger::readTermination)
    ledger::LifeState life; // the contract's life as stored (ledger::readLife)
    QString balance;        // the payment plan's 余额 sum "0.00"; empty without plan rows
    QString paid;           // 合同金额 less the balance "0.00", or "0" without a balance
};

TerminationEntries loadTermination(const QString &number);
// Whether the contract has a renewal, made here or in the record form (common/renewallink.h).
bool hasRenewal(const QString &number);

} // namespace contract_list
