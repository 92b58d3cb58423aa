#pragma once
// The plan dialog's writes as ledger commands: one contract's receipt or payment plan in 合同收款计划表
// or 合同付款计划表, saved, cleared or a line deleted, each in one ContractWrite. The contract's
// state, open flag and amount and each line's valid records are read from the rows: a plan changes
// only while the contract is as it was when the dialog opened, a closed contract's plan adds up to
// its stored amount, no line falls below what was paid or received on it, and a line that money was
// recorded against is never deleted. A refusal writes nothing.
#include "ledger/contractwrite.h"

#include <QList>
#include <QSet>
#include <QString>

namespace ledger {

struct PlanTable {
    bool receipt = false;
    QString kind;         // "收款" / "付款"
    QString table;        // 合同收款计划表 / 合同付款计划表
    QString dateColumn;   // 收款日期 / 付款日期
    QString amountColumn; // 收款金额 / 付款金额
    QString conditionColumn;
    QString recordTable;  // 合同收款记录 / 合同付款记录
    QString recordKey;    // 合同收款计划ID / 合同付款计划ID
    QString recordAmount; // 收款金额 / 付款金额
    static PlanTable of(bool receipt);
    PlanKind planKind() const { return receipt ? PlanKind::Receipt : PlanKind::Payment; }
};

// One plan row as the grid shows it: date "yyyy-mm-dd", amounts "0.00" (余额 may be empty).
struct PlanRow {
    qint64 id = 0; // 0: not stored yet
    QString date;
    QString amount;
    QString balance;
    QString condition;
};

// The contract as the plan dialog found it when it opened: its plan may change while it stays so.
struct PlanOpened {
    bool found = false;
    QString state;          // 合同状态
    bool submitted = false; // 提交日期 set
};
PlanOpened planOpened(const QString &contractNumber);

// The date ("yyyy-mm-dd") of the first of the rows that a receipt or payment record refers to;
// empty when none does.
QString referencedInstalment(const PlanTable &t, const QList<qint64> &ids);
QString referencedInstalment(const PlanTable &t, const QString &contractNumber);

// The refusal for deleting an instalment that money was recorded against.
QString referencedMessage(const PlanTable &t, const QString &date);

struct PlanSaveResult {
    QString refusal;    // not empty: nothing was written, the user is told this
    bool stale = false; // a stored row had gone: nothing was written, the plan is to be reloaded
};

// Stores the rows as the plan of the contract in one write: rows with an ID are updated, the others
// inserted (their IDs written back into rows), and the rows of loadedIds that rows no longer hold
// are deleted. Refused: a contract gone or changed since `opened` (submitted, made effective), a
// closed contract whose stored amount the rows do not add up to, a line below what its valid
// records put on it, a deleted line with records. A payment row with payments gets 余额 = amount −
// its payments (written back into rows); a receipt row's 余额 is stored as the grid gives it.
PlanSaveResult savePlan(const PlanTable &t, const QString &contractNumber, QList<PlanRow> &rows,
                    const QSet<qint64> &loadedIds, const QString &userId, const PlanOpened &opened);

// Deletes one stored row of the contract's plan; the refusal's text when refused (nothing deleted).
QString deletePlanRow(const PlanTable &t, const QString &contractNumber, qint64 id, const PlanOpened &opened);
// Deletes the contract's whole plan; the refusal's text when refused (nothing deleted).
QString clearPlan(const PlanTable &t, const QString &contractNumber, const PlanOpened &opened);

} // namespace ledger
