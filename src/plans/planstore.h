#pragma once
// The data work of the plan dialog: one contract's receipt or payment plan in 合同收款计划表 or
// 合同付款计划表. A plan row referred to by a receipt or payment record is never deleted; a saved
// plan equals the dialog's grid, written in one transaction.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace plans {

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
};

// One plan row as the grid shows it: date "yyyy-mm-dd", amounts "0.00" (余额 may be empty).
struct PlanRow {
    qint64 id = 0; // 0: not stored yet
    QString date;
    QString amount;
    QString balance;
    QString condition;
};

QList<PlanRow> loadPlan(const PlanTable &t, const QString &contractNumber);

// The date ("yyyy-mm-dd") of the first of the rows that a receipt or payment record refers to;
// empty when none does.
QString referencedInstalment(const PlanTable &t, const QList<qint64> &ids);
QString referencedInstalment(const PlanTable &t, const QString &contractNumber);

// The refusal for deleting an instalment that money was recorded against.
QString referencedMessage(const PlanTable &t, const QString &date);

struct SaveResult {
    QString refusal;    // not empty: nothing was written, the user is told this
    bool stale = false; // a stored row had gone: nothing was written, the plan is to be reloaded
};

// Stores the rows as the plan of the contract in one transaction: rows with an ID are updated,
// the others inserted (their IDs written back into rows), and the rows of loadedIds that rows no
// longer hold are deleted. A payment row with payments gets 余额 = amount − its payments not void
// (written back into rows); an amount below what was paid is refused.
SaveResult savePlan(const PlanTable &t, const QString &contractNumber, QList<PlanRow> &rows,
                    const QSet<qint64> &loadedIds, const QString &userId);

// Deletes one stored row; false when a record refers to it (nothing deleted).
bool deletePlanRow(const PlanTable &t, qint64 id);
// Deletes the contract's whole plan; the date of a referenced instalment when refused.
QString clearPlan(const PlanTable &t, const QString &contractNumber);

} // namespace plans
