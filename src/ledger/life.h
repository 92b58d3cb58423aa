#pragma once
// The contract's life: which actions each stored state allows. Every command that writes a
// contract's state, its plan or its money asks here inside its ContractWrite, from the row it read;
// every window that enables a button asks here too, from the row it loaded, so that the two never
// disagree. Nothing here reads a label or a caption.
#include "ledger/contractwrite.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Query;
class RowReader;
}

namespace ledger {

// ---------------------------------------------------------------- the actions and what allows them

enum class ContractAction {
    Edit,          // save the record form's fields, parties, subject lines, attachments: a draft, never
                   // submitted and never ended once in force
    ChangePlan,    // plan lines: save, clear, delete, generate
    Submit,        // start the countersign route (or approve without one)
    Sign,          // 合同签订: record the signing ("签约完成"); once only
    TakeEffect,    // 合同生效: put the approved contract into force ("履行中"), signing it on the way
                   // when it was not signed before
    Suspend,       // 中止 from the record form ("已中止"): in force, or approved, signed and effective with
                   // no suspension date yet (the renewal made at termination once approved)
    Terminate,     // the termination dialog of the list ("中止" or "履行完成", with plan deletions), in
                   // any state but "已作废"; a terminated contract's entries may be stored again
    RecordOutcome, // the OA outcome copy: "审批通过" or "审批未通过" for a contract in approval
                   // (not one whose approval another writer recorded in "审批中": it reads as
                   // "审批通过")
    Void,          // 作废 ("已作废"); never while valid payment or receipt records stand on its lines
    Delete,        // 删除 of the contract list: remove a contract never submitted, neither in signing
                   // nor signed, with everything that hangs on it (the list offers it for a row in
                   // "未提交" only)
    DeleteBeforeSigning, // 删除 of the record forms: the same (an ended draft too), or of one
                         // approved and not yet signed, in any state but in force, suspended or
                         // voided (审批通过, or 审批中 with its approval recorded, 签约中, and
                         // ended since: 中止, 履行完成), which has no other way out; 签约完成 is
                         // signed, whatever signing date is stored
    Renew,         // 续签 of the record form: a renewal contract from this one
    RenewOnTermination, // 续签合同 of the termination dialog: a renewal starting on the termination
                        // date, before or after the termination was stored
    AddSupplement, // 补充: a supplementary contract to this one
    Pay,           // payments against its payment plan
    Receive,       // receipts against its receipt plan
    ChangePerformancePlan, // the performance plan's control nodes (设置履行计划 of the record forms):
                           // add, change, delete; where the record forms draft the contract (Edit)
    CheckPerformance, // a control node's completion check and its files (合同履行计划 of the list and
                      // the worklist): in every state, as those lists open it for every row they show
};

// What decides an action, as stored in the contract's row and its money.
struct LifeState {
    QString state;               // 合同状态, trimmed; a Null state reads empty
    bool submitted = false;      // submitted once: 提交日期 or 流转结束日期 set, or a state only a
                                 // submission leads to (readApproval, contractfacts.h)
    bool approved = false;       // the route ended approved: 流转通过 = 1 with 流转结束日期 set (an
                                 // approval without a route writes both as well), or with a state
                                 // that waits for the signing after an approval (readApproval)
    bool signedBefore = false;   // signed: 合同签订日期 stored, or in "签约完成", which only the signing
                                 // writes, whatever signing date another writer left ('' or Null)
    bool renewsAnother = false;  // 对应续约合同编号 set: on a row never submitted, the renewal the
                                 // termination dialog made, which waits for its signing without a route
    bool moneyRecorded = false;  // valid payment or receipt records stand on its plan lines
    bool planToMend = false;     // approved and waiting in "签约中", or in force ("履行中"), closed,
                                 // and its stored plan keeps it from going forward (planHoldsItBack,
                                 // plans.h: no line, or lines that do not add up to its amount), as an
                                 // older program or build could leave it; read for such a row only,
                                 // false for every other
    bool effective = false;      // 合同生效日期 stored: no sign that it was ever in force (the renewal
                                 // made at termination is written with it, an older program's draft
                                 // may carry it)
    bool suspensionDated = false; // 合同中止日期 stored
    bool routeEnded = false;     // its route ended, passed or not: 流转结束日期 stored, approved, or
                                 // in "审批未通过" (readApproval)
    bool moneyOnceRecorded = false; // a payment or receipt record stands on its plan lines, valid or
                                    // voided since: money moved on it once
    bool forceRecorded = false;  // this program's record that it was in force (合同生效记录): taken
                                 // into force here, or seen in "履行中" or "已中止" when suspended or
                                 // ended here
    bool supplemented = false;   // a supplement (补充) names it as its main contract: 补充 is made
                                 // only to a contract in force
    bool signingDated = false;   // 合同签订日期 stored: where it is not, the effect writes the
                                 // signing date with the effective date (signed or not)

    bool operator==(const LifeState &) const = default;
};

// In force once: in force or suspended now ("履行中", "已中止": suspended only from force, or from
// the signed and effective approved contract the record form suspends beside it), money moved on
// it (a payment or receipt record on its lines, valid or voided since), a supplement made to it,
// or this program took it into force or saw it in force or suspended when it suspended or ended
// it. Its dates tell nothing. A contract ended ("中止", "履行完成") without any of these is read as ended
// before it ever took effect: an older program's end, or one before this program kept its record,
// cannot be told apart, and that reading leaves no row stuck for good (it stays a draft that may
// be corrected, voided or deleted, and no renewal counts by it).
bool inForceOnce(const LifeState &s);

// Whether a contract linked as a renewal counts as one (common to both roads: renewallink.h): it
// took effect, or can still. In force or suspended ("履行中", "已中止"); ended or without a state
// once in force (inForceOnce); or not yet in force and neither voided, refused ("审批未通过", or its
// route ended not passed), ended nor without a state. Ended before it ever took effect, it never
// will: an end stands against an approval arriving later.
bool countsAsRenewal(const LifeState &s);

// Which facts of the life a statement reads: every one, or the row's own columns alone (its state,
// approval, signing and renewal link, dates), the facts read by subqueries of other tables (money,
// this program's record of its force, a supplement) read as none. A long list of the rows an
// action the row alone decides (rowDecides) reads the row alone: over thousands of rows the
// subqueries were half of its statement.
enum class LifeFacts { All, RowAlone };

// Whether the table decides the action from the row's own columns alone, whatever money, record of
// force, supplement or plan stands on the contract: signing and taking effect.
bool rowDecides(ContractAction action);

// The life's columns of the contract row of `alias` in a statement (the money and the record of
// this program read by subqueries), and the life read from them, from column `first` of the row:
// the one reader of the life table and the renewal rule.
QString lifeColumns(const QString &alias, LifeFacts facts = LifeFacts::All);
constexpr int lifeColumnCount = 12;
LifeState lifeFromColumns(const db::Query &q, int first);
LifeState lifeFromColumns(const db::RowReader &row, int first);

// The life of the contract as stored: its row and whether valid records stand on its plan lines,
// in one statement (with its plan where planMendable: planToMend). Commands read it inside their
// write; windows when they load the contract.
std::optional<LifeState> readLife(const QString &contractNumber);
// The same of the contract row with that ID (合同信息.ID), as a list reads the row it shows,
// whatever blanks its stored number has; nullopt when no row has it.
std::optional<LifeState> readLifeOfRow(int contractId);
// What a press on a contract no longer stored says: "合同编号为 <n> 的合同已不存在！".
QString contractDeletedText(const QString &number);
// The life of a contract a command read: the facts with the rest of its row, read by its ID.
LifeState lifeOf(const ContractFacts &c);

// Where a closed contract's plan that keeps it from going forward (planHoldsItBack) may be changed
// until it adds up to its amount, as an older program or build could leave it: approved and waiting
// in "签约中" with nothing moved on it, or in force ("履行中", whatever moved on it: a line money
// moved on keeps the plan commands' protection). Only there is the plan read (planToMend).
bool planMendable(const LifeState &s);

// Whether the action is allowed.
bool allows(const LifeState &s, ContractAction action);
// The same for a contract a command read: with the rest of its row (lifeOf) where the action
// depends on it.
bool allows(const ContractFacts &c, ContractAction action);

// Whether the record forms show the contract on the road of an approved route: the route ended
// approved, and its state is neither in force, suspended, voided nor Null (an approved contract
// ended since without its signature included): their status frame is open, and its actions are
// those the table allows.
bool onApprovedRoad(const LifeState &s);
// In force, suspended, ended or voided: a contract whose approval decides none of its roads any
// more, and which never comes back into approval.
bool pastApproval(const QString &state);

// The action's name in a refusal ("修改", "提交", "付款" ...).
QString actionName(ContractAction action);

// The refusal a command gives when the life does not allow the action, naming the contract, its
// state and the action: "合同【X】当前状态为【履行中】，不能修改计划！". Empty when allowed.
QString refusalText(const QString &contractNumber, const LifeState &s, ContractAction action);

// ---------------------------------------------------------------- the money a contract moves

// Which money a contract moves, by its type's category (合同类别): payments for "付款合同",
// receipts for "收款合同", none for any other. The plan a contract has, the window its list opens
// and the command that books its money all follow it.
std::optional<PlanKind> moneyKindOf(const QString &category);
// The refusal of a command that would move money the contract's category does not move (`wanted`
// the money of the command): empty when the category moves it. A payment contract is told it
// cannot receive and a receipt contract that it cannot be paid; any other category that it moves
// no money.
QString wrongMoneyText(const QString &contractNumber, const QString &category, PlanKind wanted);

// The money the stored contract moves now, as a list window asks before it opens the payment or the
// receipt window for its row (合同信息.ID): its kind, or the refusal ("合同状态不是【履行中】，不能进行
// 收付款操作！" where the table does not allow paying or receiving it; contractDeletedText where the
// number holds no contract, or another than that row).
Result<PlanKind> moneyToMove(const QString &contractNumber, int contractId);

} // namespace ledger
