#pragma once
// The renewal link between two contracts: one rule for the two roads that make a renewal. The
// record form's 续签 writes the link on the old row (its 对应续约合同编号 names the renewal); the
// termination dialog's 续签合同 writes it on the new row (its 对应续约合同编号 names the contract it
// renews). Each road keeps its form, so the list's 对应续约合同编号 column shows what it always
// showed. Either form links two contracts, and of two linked contracts the renewal is the one added
// later (the higher ID), so the rule reads both alike: a contract has a renewal when it is linked,
// either way, to a contract added after it that took effect or can still, by its life as the life
// table reads it, with the same reader (life.h: countsAsRenewal, lifeColumns):
// - it did: in force or suspended ("履行中", "已中止"), or ended ("中止", "履行完成") or without a
//   state once in force (money moved on its plan lines, a supplement made to it, or this program
//   took it into force or saw it in force or suspended when it suspended or ended it: inForceOnce;
//   its signing and effective dates tell nothing, the renewal made at termination is written with
//   them);
// - it can still: not yet in force, neither voided, ended, refused ("审批未通过", or its route
//   ended not passed) nor without a state.
// A renewal voided, refused, or ended before it was ever in force (an end stands against an
// approval arriving later) never will: it frees the contract it renews, which may then be renewed
// again, on either road. An approval outcome written onto a renewal already in force changes
// nothing. A contract has at most one renewal that counts. The link is written by the ledger's
// renewal commands (contractlinks.h).
#include <QString>
#include <optional>

namespace ledger {

// The renewal that counts: its number and state as stored.
struct CountedRenewal {
    QString number;
    QString state;
    // The state as a refusal names it ("无" for none).
    QString shownState() const { return state.isEmpty() ? QStringLiteral("无") : state; }
};

// The contract's renewal that counts, by either road (the latest added); none when it has none.
// One statement.
std::optional<CountedRenewal> countedRenewal(const QString &contractNumber);
// Whether the contract has a renewal that counts.
bool hasRenewal(const QString &contractNumber);
// A refusal of a second renewal, the renewal that counts named after its words:
// "<words>\r\n\r\n续签合同【<number>】当前状态为【<state>】".
QString renewedBeforeText(const QString &words, const CountedRenewal &renewal);

} // namespace ledger
