#pragma once
// The contract's life: which actions each stored state allows. Every command that writes a
// contract's state, its plan or its money asks here inside its ContractWrite, from the row it read;
// every window that enables a button asks here too, from the row it loaded, so that the two never
// disagree. Nothing here reads a label or a caption.
#include <QString>
#include <QStringList>

namespace ledger {

struct ContractFacts;

enum class ContractAction {
    Edit,          // save the record form's fields, parties, subject lines, attachments
    ChangePlan,    // plan lines: save, clear, delete, generate
    Submit,        // start the countersign route (or approve without one)
    Sign,          // 合同签订 / 合同生效: sign, and take effect ("履行中")
    Suspend,       // 中止 from the record form ("已中止")
    Terminate,     // the termination dialog of the list ("中止" or "履行完成", with plan deletions); a
                   // terminated contract's entries may be stored again
    RecordOutcome, // the OA outcome copy: "审批通过" or "审批未通过" for a contract in approval
    Void,          // 作废 ("已作废")
    Delete,        // remove the contract with everything that hangs on it
    Renew,         // 续签 of the record form: a renewal contract from this one
    RenewOnTermination, // 续签合同 of the termination dialog: a renewal starting on the termination
                        // date, before or after the termination was stored
    AddSupplement, // 补充: a supplementary contract to this one
    Pay,           // payments against its payment plan
    Receive,       // receipts against its receipt plan
};

// What decides an action: the stored 合同状态 (trimmed; a Null state reads empty) and whether the
// contract was ever submitted (提交日期 or 流转结束日期 set).
struct LifeState {
    QString state;
    bool submitted = false;
};

// Whether the action is allowed in this state.
bool allows(const LifeState &s, ContractAction action);
bool allows(const ContractFacts &c, ContractAction action);

// The action's name in a refusal ("修改", "提交", "付款" ...).
QString actionName(ContractAction action);

// The refusal a command gives when the state does not allow the action, naming the contract, its
// state and the action: "合同【X】当前状态为【履行中】，不能修改计划！". Empty when allowed.
QString refusalText(const QString &contractNumber, const LifeState &s, ContractAction action);

} // namespace ledger
