#pragma once
// What the parts of a ledger write share among themselves: the lines and contracts as the commit's
// check reads them, the rows kept of contracts the post may not handle, and the small texts of
// their refusals. Only the ledger's write files include this; callers use contractwrite.h.
#include "ledger/contractwrite.h"
#include "ledger/life.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace ledger {
namespace detail {

// The columns of one kind of plan line and its records.
struct PlanTexts {
    QString plan, record, key, planAmount, recordAmount, lineValid;
};
PlanTexts texts(PlanKind kind);

struct LineKey {
    int kind = 0; // PlanKind: 0 payment, 1 receipt
    qint64 id = 0;
    bool operator<(const LineKey &o) const { return std::tie(kind, id) < std::tie(o.kind, o.id); }
};

// A plan line as the rules see it, its amounts in cents (read once a line, many lines a write).
struct LineState {
    QString contract;
    bool counts = true;  // counts in its contract's plan (a payment line not voided, a receipt line)
    qint64 amount = 0;   // the line's amount
    qint64 recorded = 0; // its valid records summed
    qint64 bad = 0;      // valid records on the wrong side of zero (linesOf)
    qint64 records = 0;  // records of any kind on it
    bool lowering = false; // below zero, of a supplement (one that lowers its main contract)
    bool fits = true;      // its contract as stored can have it (lineFits)
    qint64 valid = 0;      // valid records on it
    // How far its valid records go beyond the line: above its amount, or for a line below zero,
    // below its amount or above zero.
    qint64 overpaid() const
    {
        if (amount >= 0)
            return std::max<qint64>(recorded - amount, 0);
        return recorded < amount ? amount - recorded : std::max<qint64>(recorded, 0);
    }
    bool operator==(const LineState &) const = default;
};

struct ContractState {
    LifeState life;
    bool operator==(const ContractState &o) const
    {
        return life.state == o.life.state && life.submitted == o.life.submitted && receives == o.receives && lowers == o.lowers
               && department == o.department && typeCode == o.typeCode && open == o.open && amount.toString() == o.amount.toString();
    }
    bool receives = false; // of the receipt category
    bool lowers = false;   // a supplement whose amount is below zero
    QString department; // 对应部门
    QString typeCode;   // 合同类型
    bool open = false;
    common::DecimalText amount;
};

// "付款" or "收款" of a kind (0 payment, 1 receipt).
QString kindText(int kind);
// Cents as the amounts of the rules' messages show them ("0.00").
common::DecimalText fromCents(qint64 cents);
// A value read as ROUND(x * 100, 0), in cents; Null is 0.
qint64 centsOf(const QVariant &v);

// A line as a refusal names it.
QString lineText(const LineKey &key);
// Why a plan line of `kind` (0 payment, 1 receipt) does not fit its contract as it stands now.
QString misfitReason(bool receives, bool lowers, int kind, qint64 amount);
// No more money on a line that no longer fits its contract, and why.
QString noMoreMoneyText(const QString &contract, const LineKey &key, const QString &reason);

// The refusal of a post without the handler right of the contract.
QString noHandlerRightText(const QString &contractNumber);

// The ledger writes open on this connection, outermost first.
std::vector<ContractWrite *> &openWrites();

// A plan line of the contracts the post may not handle: its contract and one digest of the line's
// columns and its records'.
struct LineRows {
    QString contract;
    QByteArray digest;
    bool operator==(const LineRows &) const = default;
};
// Both kinds of line of the contracts, every column with their records. Four statements a batch.
std::map<LineKey, LineRows> lineRowsOf(const QStringList &numbers);
// The lines of a kind with these IDs, likewise. Two statements a batch.
std::map<LineKey, LineRows> lineRowsById(int kind, const QList<qint64> &ids);

} // namespace detail

// What the commit's check reads of the contracts a write covers.
struct ContractWrite::Ledger {
    std::map<QString, detail::ContractState> contracts;
    std::map<detail::LineKey, detail::LineState> lines;

    // The rows of the covered contracts of these. One statement; its rows stay as read till the
    // commit (db::heldTable), so that what a command compares of its contracts holds till then.
    static Ledger heads(const QStringList &contracts);
    // Every line of the covered contracts of these. One statement.
    static std::map<detail::LineKey, detail::LineState> allLines(const QStringList &contracts);
    // The lines of a kind with these IDs. One statement a batch.
    static std::map<detail::LineKey, detail::LineState> linesById(int kind, const QList<qint64> &ids);
    // Adds what was read later; what was read first stands.
    void merge(Ledger &&other)
    {
        contracts.merge(other.contracts);
        lines.merge(other.lines);
    }
};

// The covered contracts, other than the one whose right the write asked at its lock, whose handler
// right the post lacks, and what their rows hold, every column: the contract's row at the lock; the
// lines the write read before changing them, each with its records; the bills naming them with
// their lines, read before the write's first statement on the bill tables. A write that changes
// any of them is refused at its commit naming the contract. Of a contract the post may handle
// nothing more is read: no change of it is refused.
struct ContractWrite::Unhandled {
    std::set<QString> asked;             // the covered contracts whose right was looked up
    QStringList contracts;               // those the post may not handle
    std::map<QString, QByteArray> rows;  // their 合同信息 rows
    std::map<detail::LineKey, detail::LineRows> lines;   // their lines read
    std::map<QString, QByteArray> bills; // their bills, once read
    bool billsRead = false;
};

} // namespace ledger
