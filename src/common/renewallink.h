#pragma once
// The renewal link between two contracts: one rule for the two roads that make a renewal. The
// record form's 续签 writes the link on the old row (its 对应续约合同编号 names the renewal); the
// termination dialog's 续签合同 writes it on the new row (its 对应续约合同编号 names the contract it
// renews). Each road keeps its form, so the list's 对应续约合同编号 column shows what it always
// showed. Either form links two contracts, and of two linked contracts the renewal is the one added
// later (the higher ID), so the rule reads both alike: a contract has a renewal when it is linked,
// either way, to a contract added after it that can still take effect or did. A renewal voided
// ("已作废") or refused by its approval ("审批未通过", or its route ended not passed) never
// will: it frees the contract it renews, which may then be renewed again, on either road. A
// contract has at most one renewal that counts. The link is written by the ledger's renewal
// commands (ledger/contractlinks.h).
#include <QString>

namespace common {

// Whether the contract has a renewal that counts, by either road. One statement.
bool hasRenewal(const QString &contractNumber);

} // namespace common
