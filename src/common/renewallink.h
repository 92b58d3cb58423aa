#pragma once
// The renewal link between two contracts: one rule for the two roads that make a renewal. The
// record form's 续签 writes the link on the old row (its 对应续约合同编号 names the renewal); the termination dialog's 续签合同 writes it on the new row (its 对应续约合同编号 names the
// contract it renews). Each road keeps its form, so the list's 对应续约合同编号 column
// shows what it always showed. Either form links two contracts, and of two linked contracts the
// renewal is the one added later (the higher ID), so the rule reads both alike: a contract has a
// renewal when it is linked, either way, to a contract added after it. A contract has at most one.
#include <QString>

namespace common {

// Whether the contract has a renewal, by either road. One statement.
bool hasRenewal(const QString &contractNumber);

enum class RenewalClaim {
    Free,           // the contract may be renewed
    AlreadyRenewed, // it has a renewal: nothing may be written
    ContractGone,   // no contract bears the number
};
// Inside the caller's transaction, before the renewal row is added: holds the contract's renewal
// lock until the transaction ends (two roads or two workstations renewing one contract take turns)
// and applies the rule. Both roads call it; throws db::DbError.
RenewalClaim claimRenewal(const QString &oldNumber);

// Inside the same transaction, after the renewal row was added: the record form's link, on the
// old row. Where that column holds the old contract's own link to the contract it renews (a
// renewal made by the termination dialog), the link goes on the new row instead, the termination
// dialog's form, which the rule reads alike. A column naming no earlier contract (empty, or a
// renewal that was deleted since) is overwritten.
void linkRenewalOnOldRow(const QString &oldNumber, const QString &newNumber);

} // namespace common
