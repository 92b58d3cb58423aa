#pragma once
// The data work of the report windows: which departments a post reports on, the expiry lists and
// the reminder setting, the plan-versus-actual statistics, the summary statistics with their detail
// lists, and the stamp-duty list with its declaration. Every value is bound; every date range
// compares whole days (>= the first day and < the day after the last). Errors throw db::DbError.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace reports {

// ---- authorised departments

// Whether the post holds a 专项审核权限表 row of type "合同管理" (every department).
bool hasContractManagementRight(const QString &deptCode, const QString &postCode);

struct Office {
    QString code;
    QString name;
};

// The departments a post reports on, from its department's category (app部门类别, trimmed):
// "职能部门" every department; "分公司区域" its own department with its "管理项目" offices (each
// office once); anything else its own department alone.
struct DepartmentScope {
    enum class Kind { Everything, OwnWithOffices, OwnOnly };
    Kind kind = Kind::OwnOnly;
    std::vector<Office> offices; // OwnWithOffices: the offices in code order (may be empty)
};
DepartmentScope AuthorizedDepartments(const QString &deptCode);

// The expiry lists' form of the rule: nullopt for no restriction (the 合同管理 right or category
// "职能部门"), else the office codes followed by the own department.
std::optional<QStringList> expiryDepartmentCodes(const QString &deptCode, const QString &postCode);

// ---- reminder setting

// A post's setting as the reminder window shows it: 60 days and the switch on while the post has
// no row, 0 days for a Null 提前天数 and the switch off for a Null 启用提醒. Read again, it equals
// the one read before only while the row stands as it stood (a Null is not the 0 shown for it).
struct ReminderSetting {
    int days = 60;
    bool enabled = true;
    bool stored = false;
    bool daysNull = false;
    bool enabledNull = false;
    // Whether the row holds what is shown (a save of what is shown would change nothing).
    bool holdsShown() const { return stored && !daysNull && !enabledNull; }
    bool operator==(const ReminderSetting &) const = default;
};
ReminderSetting readReminderSetting(const QString &deptCode, const QString &postCode);
// The refusal text for a typed day count, or empty when it may be stored: an empty box, a number
// beyond the column or one whose cutoff lies past 9999-12-31 is refused.
QString reminderDaysProblem(const QString &typed, const QDate &today);
// One write on the table's key (update, else add) in one transaction, only while the post's row
// stands as the window read it (`read`, from readReminderSetting): false, nothing written, when
// another workstation added, changed or deleted it since.
bool saveReminderSetting(const QString &deptCode, const QString &postCode, int days, bool enabled, const ReminderSetting &read);

// ---- expiry lists

struct ExpiryRow {
    qint64 id = 0;
    QString department; // code, blank, name
    QString number;
    QString name;
    QString counterparty;
    QString typeName;
    QString start;
    QString end;
};
struct ExpiryList {
    std::vector<ExpiryRow> rows;
    std::vector<std::pair<QString, int>> counts; // per type name, in type-name order
};
// The contracts in performance of one category ("收款合同" / "付款合同") whose end date lies on or
// before the cutoff day, leasing contracts left out; receivables ordered by department name and
// type, payables by type. The counts are those of the listed rows.
ExpiryList expiryList(const QString &category, const std::optional<QStringList> &departments, const QDate &cutoff);

// ---- plan-versus-actual statistics

struct PlanRow {
    QString number, name, typeName, status, effective, end, amount, planDate, planAmount, done, balance;
};
// The plan rows (receipts: 合同收款计划表 of 收款合同; payments: 合同付款计划表 of 付款合同) of the
// department dated from `from` to `to`, whole days, with what was recorded against each (records
// with 作废 = 0) and the balance.
std::vector<PlanRow> planStatistics(bool receipts, const QString &deptCode, const QDate &from, const QDate &to);

// ---- summary statistics

enum class Grouping { Department, Counterparty, Type };

// The filter of a statistics run, kept with its bound values for the detail lists.
struct SummaryFilter {
    QStringList departments;
    QStringList types;
    QStringList states;
    std::optional<QStringList> counterparties;
    std::optional<std::pair<QDate, QDate>> startRange;
    std::optional<std::pair<QDate, QDate>> endRange;
    Grouping grouping = Grouping::Department;

    // The refusal of a filter that chose nothing (no department, type or state, or the
    // counterparty condition without a counterparty), in the window's words; empty when it may run.
    QString refusal() const;
    // The FROM, JOIN and WHERE part (without category), its values appended to params.
    // `departmentsLead`: the statement finds the contracts through the departments' index (a few
    // departments of many; on SQLite, which has no figures of the rows to choose by), else by its
    // conditions together.
    QString clause(bool departmentsLead, QVariantList &params) const;
};

struct SummaryGroup {
    QString name; // department: code, blank, name
    QString key;  // department: its code; else the name
    // The group of the contracts whose grouping column is Null (by counterparty: those without
    // one); it stands apart from a group named by an empty text.
    bool nullKey = false;
    qint64 count = 0;
    QString amount; // "#0.00", empty when Null
};
// A filter with a refusal throws db::DbError (number -1, the refusal) before any statement.
std::vector<SummaryGroup> summaryGroups(const SummaryFilter &filter, const QString &category);

struct SummaryDetailRow {
    qint64 id = 0;
    QString category, department, number, name, typeName, counterparty, start, signedOn, end, status;
    QString amount; // "#0.00" as the totals; "0.00" when Null
};
// The contracts behind a summary row: the group key (empty for a 合计 row: every contract of the
// category) under the filter of the run; `nullKey` lists the group whose column is Null
// (SummaryGroup::nullKey), the key then unused.
std::vector<SummaryDetailRow> summaryDetail(const SummaryFilter &filter, const QString &category,
                                            const std::optional<QString> &groupKey, bool nullKey = false);

// The distinct contract states, sorted.
QStringList contractStates();
// The distinct counterparties of contracts that are not leasing contracts (by the type's name).
QStringList counterparties();
// The counterparties that contain the typed text (wildcards taken literally, case ignored).
QStringList filterCounterparties(const QStringList &all, const QString &typed);

struct ContractTypeEntry {
    QString code;
    QString name;
    QString category;
};
// The types of the type tree, leasing contracts left out: every type with the 合同管理 right, else
// the public types and those set up for the department. One statement.
std::vector<ContractTypeEntry> summaryContractTypes(bool allDepartments, const QString &deptCode);

// ---- stamp duty

struct StampDutyFilter {
    QStringList departments;
    bool undeclared = true;
    bool declared = false;
    std::optional<std::pair<QDate, QDate>> declaredRange; // used only with `declared`
    QString typeCode;                                      // empty: every type
    // The declaration-date range plays a part only where declared contracts are listed.
    bool usesDeclaredRange() const { return declared && declaredRange.has_value(); }
};
struct StampDutyRow {
    qint64 id = 0;
    QString department, number, name, counterparty, typeName, amount, vatRate, taxable, dutyRate, duty, declaredOn;
    QString version; // of an undeclared contract's row as read (ledger::stampDutyVersion), for its declaration
};
std::vector<StampDutyRow> QueryStampDuty(const StampDutyFilter &filter);
// Every contract type, shorter codes first ("code name").
std::vector<ContractTypeEntry> LoadContractTypes();

} // namespace reports
