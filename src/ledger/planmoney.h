#pragma once
// What moved on a contract's plan lines and what they can still take: the one reading of 已付/已收,
// 余额 and the total for every window, command and list, and the closed-plan rule the plan save and
// the commit share.
#include "common/numbertext.h"
#include "ledger/contractfacts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>

namespace ledger {

// What a contract and the supplements merged into it have taken and can still take, the one reading
// of it for every window, command and list (planContracts of its plan owner):
//  - taken: what moved, every valid record on their lines, whether or not the line still fits its
//    contract (lineFits) and whether or not it was voided since (a payment line voided by another
//    program): money that moved always counts;
//  - remainder: what their lines can still take: the open balance of each line that fits its
//    contract and is not voided, of a contract whose state takes money of the kind now (履行中),
//    open-ended (开口合同) or not: a line below zero lowers it by what it still lowers, a line taken
//    beyond its amount adds nothing; a closed contract's lines take between them no more than its
//    share, its amount less what moved on it (rows an older program left with a plan above the
//    amount), each contract's share its own. A contract that takes no money now (a merged
//    supplement suspended, ended or fulfilled since, or the main contract suspended while a
//    supplement's window pays its own lines) adds nothing: a main contract's own lines can always
//    be paid in full;
//  - total = taken + remainder.
// These are the lines the money windows let be ticked. Three statements.
struct PlanMoney {
    common::DecimalText total;     // 总额
    common::DecimalText taken;     // 已付 / 已收
    common::DecimalText remainder; // 余额
    // Each closed contract counted, by number, with its share (closedShares); an open-ended one is
    // not named: its lines are bound by their own balances alone.
    std::map<QString, common::DecimalText> shares;
};
PlanMoney planMoney(PlanKind kind, const QString &contractNumber);
// What one contract's own lines of the kind have taken and can still take, read as planMoney reads
// each contract, whatever the contract's state (the termination dialog's 已付 and 余款, what the
// write-off would leave unpaid). `hasLines`: whether it has a line that fits it and is not voided.
// One statement.
PlanMoney ownMoney(PlanKind kind, const QString &contractNumber, bool *hasLines = nullptr);

// What the lines of each closed contract (开口合同 not set) among `contracts` may still take between
// them: its amount less what moved on its lines (every valid record, as planMoney's taken counts
// it), never past zero (a supplement that lowers its main contract: between its amount and zero).
// An open-ended contract, or one not stored, is not named. One statement.
std::map<QString, common::DecimalText> closedShares(PlanKind kind, const QStringList &contracts);

// What a closed contract's lines can still take (`onLines`, by their own balances) within its
// share (`share`, closedShares less what is put on its other lines already): the nearer zero of
// the two, never past zero. The one bound of a contract's lines for planMoney, the money windows'
// ticks and 分摊, and the commands.
common::DecimalText withinShare(const common::DecimalText &onLines, const common::DecimalText &share);

// Of what a command puts on each contract's lines (`onLines`, by contract), the first contract
// whose lines would take more than its share (`shares`: closedShares, PlanMoney::shares), with
// that share; nothing when each stays within (an open-ended contract has no share).
std::optional<std::pair<QString, common::DecimalText>> beyondShare(const std::map<QString, common::DecimalText> &onLines,
                                                                   const std::map<QString, common::DecimalText> &shares);

// What the valid records (作废 = 0) put on each of the given plan lines, summed exactly; a line
// without valid records maps to zero. Every decision about what a line still takes reads this,
// never a stored 余额 or a shown balance.
std::map<int, common::DecimalText> recordedOnLines(PlanKind kind, const QList<int> &planIds);

// What a contract may still take in payments or receipts: planMoney's remainder. Zero when the
// contract does not exist.
common::DecimalText contractRemainder(PlanKind kind, const QString &contractNumber);

// The SQL condition (no leading AND) that a plan line aliased `alias` still takes money: its amount
// above what its valid records put on it. 余额 is not read: receipts do not lower it.
QString lineStillOpen(PlanKind kind, const QString &alias);

// The SQL value of the 余额 of a payment plan line aliased `alias` (a table name serves): its amount
// less what its valid records put on it. The one reading of a payment line's 余额 for every window
// that shows it or decides by it: the stored 余额 is not read, for a payment another program voided
// (合同付款记录.作废 = 1) leaves it as this program last wrote it.
QString paymentLineBalance(const QString &alias);

// The closed-plan rule, one for the plan save and the commit alike. A closed contract's plan lines
// (payment lines not voided) add up to its amount: the plan save, which sets the whole plan, makes
// them add up to it exactly (PlanTotal::Exact); any other write may leave them short of it (a line
// deleted from the plan dialog, the remainders written off at termination) but never above it
// (PlanTotal::Within). An open contract's plan is not bound, nor, within, a contract without plan
// lines. A supplement that lowers its main contract has an amount and lines below zero: within, its
// plan lies between its amount and zero. Returns by how much the plan misses the rule, rounded to
// cents: zero when it holds.
enum class PlanTotal { Exact, Within };
common::DecimalText closedPlanBreach(bool open, const common::DecimalText &planned, const common::DecimalText &amount,
                                     PlanTotal rule);

} // namespace ledger
