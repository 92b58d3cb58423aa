#pragma once
// The ledger's common ground: every money command (plan lines, payments, receipts, claims, bills,
// receipt and invoice numbers) runs in one ContractWrite, reads the contract's stored facts inside
// it and refuses with a Refused carrying the text the window shows. Nothing a window shows (a
// label, a caption, a Tag, a grid cell) decides a money fact here; the rows do.
#include "common/numbertext.h"

#include "db/query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>

namespace ledger {

// A rule refused the command: nothing was written; text() is the message the window shows.
class Refused : public std::runtime_error {
public:
    explicit Refused(QString text, QString title = QStringLiteral("系统提示"));
    const QString &text() const { return m_text; }
    const QString &title() const { return m_title; }

private:
    QString m_text;
    QString m_title;
};

// A contract as stored, read by a command inside its transaction.
struct ContractFacts {
    int id = 0;
    QString number;          // 合同编号
    QString state;           // 合同状态
    QString typeCode;        // 合同类型
    QString category;        // 合同类别 of the type: "付款合同" or "收款合同"
    QString department;      // 对应部门
    bool open = false;       // 开口合同
    bool taxIncluded = false;// 是否含税
    bool supplementary = false; // 补充
    QString mainNumber;      // 主合同编号
    bool plansMerged = false;   // 收付款计划合并
    common::DecimalText amount; // 合同金额 (zero when Null)
    bool submitted = false;  // 提交日期 or 流转结束日期 is set: the contract was submitted once

    // The contract whose plan lines a window of this contract shows: the main contract for a
    // supplement whose plans are merged into it, else the contract itself.
    QString planOwner() const;
};

// The stored facts, or nothing when the contract does not exist.
std::optional<ContractFacts> readContract(const QString &number);

// The contracts whose plan lines are shown and counted together: the plan owner and every
// supplement of it whose plans are merged. One statement.
QStringList planContracts(const QString &owner);

// The two kinds of plan line: 合同付款计划表 with 合同付款记录, 合同收款计划表 with 合同收款记录.
enum class PlanKind { Payment, Receipt };

// What the valid records (作废 = 0) put on each of the given plan lines, summed exactly; a line
// without valid records maps to zero. Every decision about what a line still takes reads this,
// never a stored 余额 or a shown balance.
std::map<int, common::DecimalText> recordedOnLines(PlanKind kind, const QList<int> &planIds);

// Payments and receipts move only while the stored state is this one.
bool moneyMayMove(const QString &state);

// What a contract may still take in payments or receipts, over the contracts whose plan lines a
// window of it shows (planContracts of its planOwner): their amounts summed, minus the valid records
// on their plan lines (payment lines not void). Zero amounts count as zero; the contract must exist
// (else zero). Two statements.
common::DecimalText contractRemainder(PlanKind kind, const QString &contractNumber);

// The SQL condition (no leading AND) that a plan line aliased `alias` still takes money: its amount
// above what its valid records put on it. 余额 is not read: receipts do not lower it.
QString lineStillOpen(PlanKind kind, const QString &alias);

// One money command's write: a transaction that holds the contract's lock until it ends. Two
// commands on one contract, from any window or workstation, run one after the other (SQLite: the
// write lock of BEGIN IMMEDIATE; SQL Server: an application lock named after the contract).
class ContractWrite {
public:
    explicit ContractWrite(const QString &contractNumber);
    // Takes the lock of a further contract too, till the end of the write: a supplement's command
    // also holds its plan owner's lock, so that it waits for the commands on the lines it shares.
    void alsoLock(const QString &contractNumber);
    void commit() { m_tx.commit(); }
    ContractWrite(const ContractWrite &) = delete;
    ContractWrite &operator=(const ContractWrite &) = delete;

private:
    db::Transaction m_tx;
};

// The name of a contract's lock resource (also used where a command holds two contracts' locks).
QString contractLockName(const QString &contractNumber);

} // namespace ledger
