#pragma once
// The renewal link between two contracts: one rule for the two roads that make a renewal. The
// record form's 续签 writes the link on the old row (its 对应续约合同编号 names the renewal); the
// termination dialog's 续签合同 writes it on the new row (its 对应续约合同编号 names the contract it
// renews). Each road keeps its form, so the list's 对应续约合同编号 column shows what it always
// showed. Either form links two contracts, and of two linked contracts the renewal is the one added
// later (the higher ID), so the rule reads both alike: a contract has a renewal when it is linked,
// either way, to a contract added after it. A contract has at most one. The link is written by the
// ledger's renewal commands (ledger/contractlinks.h).
#include <QString>

namespace common {

// Whether the contract has a renewal, by either road. One statement.
bool hasRenewal(const QString &contractNumber);

} // namespace common
