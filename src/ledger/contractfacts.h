#pragma once
// A contract as stored, the supplements counted with it, and which plan lines its row can have now.
// Read by commands inside their write and by the windows and lists that show the same rows.
#include "common/numbertext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ledger {

// A contract as stored, read by a command inside its transaction.
struct ContractFacts {
    int id = 0;
    QString number;          // 合同编号
    QString state;           // 合同状态
    QString typeCode;        // 合同类型
    QString category;        // 合同类别 of the type: "付款合同" or "收款合同"
    QString mainCategory;    // 合同类别 of the main contract's type (a supplement's), empty when none
    QString department;      // 对应部门
    bool open = false;       // 开口合同
    bool taxIncluded = false;// 是否含税
    bool supplementary = false; // 补充
    QString mainNumber;      // 主合同编号
    bool plansMerged = false;   // 收付款计划合并
    common::DecimalText amount; // 合同金额 (zero when Null)
    bool submitted = false;  // submitted once, as readApproval reads its state and approval columns

    // Whether its plans are receipt plans (合同收款计划表): a 收款合同; any other category pays.
    bool receives() const { return category == QStringLiteral("收款合同"); }
    // A supplement whose plans are merged into its main contract's (收付款计划合并) and that is of
    // its main contract's category: only then does it count in its main contract's windows; a
    // supplement of the other category keeps its own windows.
    bool mergedIntoMain() const
    {
        return supplementary && plansMerged && !mainNumber.isEmpty()
               && receives() == (mainCategory == QStringLiteral("收款合同"));
    }
    // The contract whose plan lines a window of this contract shows: the main contract for a
    // supplement merged into it, else the contract itself.
    QString planOwner() const;
    // A supplement that lowers its main contract (合同金额 below zero): its plan lines are below
    // zero and add up to its amount, and what is booked on them is below zero too.
    bool lowersItsMain() const { return supplementary && amount.negative && !amount.isZero(); }
};

// The stored facts, or nothing when the contract does not exist.
std::optional<ContractFacts> readContract(const QString &number);

// A date column filled in: a date, or any text but another writer's '' and blanks, in whatever form
// it was written ("2025年3月12日" is a date recorded, as Dialect::dateRecorded reads it); Null, ''
// and blanks are none, for the life table and every window alike. The same as SQL conditions (no
// leading AND) on `column`.
bool dateStored(const QVariant &stored);
QString dateStoredSql(const QString &column);
QString noDateSql(const QString &column);

// How far a row went through its approval, from its state, 提交日期, 流转结束日期 and 流转通过 read
// together. Where the dates and the state or the flag disagree (a date another writer left Null or
// ''), the reading that goes further holds, so that a row is never drafted, deleted or voided as a
// draft while its state shows it submitted, and never waits for an end date that will not come
// while its state and its flag show it approved:
//  - submitted: 提交日期 or 流转结束日期 stored, or a state only a submission leads to ("审批中",
//    "审批通过", "审批未通过"), or approved below;
//  - route ended: 流转结束日期 stored, or approved below, or refused by its state ("审批未通过");
//  - approved: 流转通过 = 1 with 流转结束日期 stored, or with a state that waits for the signing
//    after an approval ("审批通过", "签约中", "签约完成"); or in "签约完成", which only the signing
//    of an approved contract writes (the renewal made at termination waits in "签约中" already
//    signed, and takes effect from there), where no refusal was recorded: a flag left Null or dates
//    left out read as the state shows them, but 流转通过 = 0 with 流转结束日期 stored is a refusal
//    recorded, in every state (the route ended, not passed).
// A date stored against a state that has not come so far (提交日期 on a row in "未提交") still
// counts: it is never read back into a draft.
struct ApprovalReading {
    bool submitted = false;
    bool routeEnded = false;
    bool approved = false;
};
ApprovalReading readApproval(const QString &state, const QVariant &submittedAt, const QVariant &routeEndedAt,
                             const QVariant &passed);
// The SQL condition (no leading AND) that the route of the contract row aliased `alias` has not
// ended, as readApproval reads it.
QString routeNotEndedSql(const QString &alias);

// The contracts whose plan lines are shown and counted together: the plan owner and every
// supplement of it whose plans are merged and that has taken effect (mergedInForce). A command
// that looks up the lines a window picked reads every merged supplement's (Merged::Any), so that a
// line of one not in force is refused naming its state (LineOwners). One statement.
enum class Merged { InForce, Any };
QStringList planContracts(const QString &owner, Merged merged = Merged::InForce);

// The SQL condition (no leading AND) that the contract row aliased `alias` of 合同信息 is a
// supplement merged into its main contract (主合同编号, which the caller compares), as
// ContractFacts::mergedIntoMain reads it: its plans merged, and of its main contract's category.
QString mergedSupplement(const QString &alias);

// The SQL condition (no leading AND) that the contract row aliased `alias` is a supplement merged
// into its main contract (mergedSupplement) that has taken effect: in force, or suspended,
// terminated or fulfilled since, the money moved on it kept. A draft, one in approval, refused,
// waiting to be signed or voided counts nowhere in its main contract's windows, remainder or checks.
QString mergedInForce(const QString &alias);

// The contract whose plan lines a contract's window shows, as ContractFacts::planOwner() reads it,
// for the row aliased `alias` of 合同信息 (SQL): its main contract for a supplement merged into it,
// else its own number.
QString planOwnerSql(const QString &alias);

// The two kinds of plan line: 合同付款计划表 with 合同付款记录, 合同收款计划表 with 合同收款记录.
enum class PlanKind { Payment, Receipt };

// The SQL condition (no leading AND) that the plan line of `kind` aliased `alias` is one its
// contract, as stored now, can have: a payment line on a contract that pays (not a 收款合同), a
// receipt line on a 收款合同; below zero on a supplement whose amount is below zero (one that
// lowers its main contract), not below zero on any other. A line saved before its contract changed
// category or sign does not fit: no money moves on it and nothing counts it.
QString lineFits(PlanKind kind, const QString &alias);

// Empty when every plan line of the contract that holds valid records is one it can have as stored
// now (lineFits); else the text naming those lines and why they no longer fit (a save that changed
// the contract's category or sign refuses with it).
QString moneyOnLinesItCannotHave(const QString &number);

// The refusal of money picked on the plan line of `kind` with this ID, which stands (a payment
// line not voided) but no longer fits its contract as stored (lineFits; its contract saved since
// with the other category or the other sign): the line and why, in the words the commit refuses
// such money with ("…已不属于该合同（收款合同不能有付款计划），不能再记付款。"). Empty when the line
// is gone, voided or fits.
QString pickedLineNoLongerFits(PlanKind kind, int lineId);

} // namespace ledger
