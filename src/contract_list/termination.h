#pragma once
// The data work of the termination and renewal dialog: the contract's termination entries and
// payment-plan balance, storing a termination (with the write-off of the unsettled plan rows) and
// creating the one renewal of a contract. Every value is bound; writes that belong together run in
// one transaction. Errors reach the caller (db::DbError).
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace contract_list {

// The termination categories in list order; the first ends the contract as "履行完成", every other
// one as "中止".
QStringList terminationCategories();
QString statusAfterTermination(const QString &category);

struct TerminationEntries {
    bool found = false;
    QString effectiveDate;  // "yyyy-mm-dd" or empty
    QString endDate;        // "yyyy-mm-dd" or "长期"
    QString category;       // empty when none stored
    std::optional<QDate> terminated;
    QString reason;
    std::optional<QString> penaltyHandling; // nullopt: none stored
    QString penalty;        // "0.00" or empty
    std::optional<QDate> penaltyDate;
    bool writeOff = false;
    bool renewed = false;
    QString balance;        // the payment plan's 余额 sum "0.00"; empty without plan rows
    QString paid;           // 合同金额 less the balance "0.00", or "0" without a balance
};

TerminationEntries loadTermination(const QString &number);
// Whether the contract has a renewal, made here or in the record form (common/renewallink.h).
bool hasRenewal(const QString &number);

struct TerminationInput {
    QString number;
    QString category;
    QDate date;
    QString reason;
    QString penaltyHandling;
    QString penalty;        // as typed
    QDate penaltyDate;      // up to 1978-01-01: none
    bool writeOff = false;
    bool renewed = false;
};

// The earliest date the dialog takes as entered.
QDate earliestEnteredDate();

// The first refusal of the entries, or an empty text: "请确定合同中止类型", "请输入合法的中止日期",
// "违约金必须是数字".
QString terminationRefusal(const TerminationInput &input);

// Writes off the unsettled plan rows (when asked) and stores the entries, in one transaction.
// False when the contract is no longer there: nothing is written.
bool storeTermination(const TerminationInput &input);

struct RenewalOutcome {
    enum Kind { Created, AlreadyRenewed, ContractGone } kind = Created;
    QString number; // the renewal's 合同编号 when created
};

// The renewal of a contract, starting on the termination date: numbered "<year>-<serial 7 digits>"
// with the next free serial of the year, in "签约中", its 对应续约合同编号 naming the old contract.
// One renewal per contract, whichever road made the first, also when two workstations press at
// once: the rule of common/renewallink.h, checked under its lock in the transaction.
RenewalOutcome createRenewal(const QString &oldNumber, const QDate &start, const QString &userId);

} // namespace contract_list
