// The data work of the single-contract browse window: the contract row as the window shows it, its
// payment or receipt plan with what was paid or received, its performance plan, and the lists.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace contract {

struct BrowsedContract {
    QVariant name, typeCode, signingDate, effectiveDate, term, termUnit, endDate, suspensionDate, status;
    QVariant qualifiedSupplier, supplierCode, counterparty, bank, account, ourSigner, theirSigner, amount, clauses,
        agreedTaxRate, includesTax, openContract, department, renewalNumber;
    QString category; // 合同类别 of the type
};
// The contract of that number joined with its type; nullopt when there is none.
std::optional<BrowsedContract> browsedContract(const QString &number);

// "<code> <name>" of every contract type.
QStringList contractTypeEntries();
// "<number> <name>" of the current suppliers serving the department.
QStringList departmentSupplierEntries(const QString &deptCode);

// One instalment of the payment or receipt plan, listed once however many records it has.
// Paid (or received) is the sum of its records that are not void; the remainder what is left.
struct PlanInstalment {
    int id = 0;
    QDate date;
    QVariant planned;
    QString paid, remainder; // decimal texts
    QString subjectCodes;    // 科目代号 of its non-void records, distinct, joined by "、"
};
std::vector<PlanInstalment> planInstalments(const QString &contractNumber, bool receivable);

struct PerformanceNode {
    int id = 0;
    QString stage, requirement, due, completion, checker, checkDate;
};
std::vector<PerformanceNode> performancePlan(const QString &contractNumber);

} // namespace contract
