#pragma once
// The data work of the payment window: the contract's payment plan with its paid sums, the budget
// balance of a subject, the claim approval route, the payee accounts, the payment list and the
// claim submission. Every function runs on the shared connection; failures throw db::DbError.
#include "common/numbertext.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace payments {

using common::DecimalText;

// ---- amounts
// A typed amount, read strictly (common::readTypedNumber): "1,200", "13%", "１３", "-", "." and ""
// are not amounts.
std::optional<DecimalText> readAmount(const QString &text);
DecimalText cents(const DecimalText &n);                    // rounded to two decimals
DecimalText minus(const DecimalText &a, const DecimalText &b); // a − b, exactly
int compare(const DecimalText &a, const DecimalText &b);     // −1, 0, 1
QString money(const DecimalText &n);                         // "0.00"

// ---- the plan grid
struct PlanHeader {
    bool found = false;
    bool includesTax = false;
    QString agreedRate;   // 约定税率 as a whole percent ("0"), empty when none
    bool openContract = false;
    QString planKey;      // 合同编号 whose plan the contract uses
};

struct PlanLine {
    int id = 0;
    QDate date;
    DecimalText amount;
    DecimalText paid;
    DecimalText balance; // amount − paid
    QString subject;
    QString taxSubject;
};

struct PlanLoad {
    PlanHeader header;
    std::vector<PlanLine> lines; // by date
};

// Two statements whatever the number of lines and payments.
PlanLoad loadPaymentPlans(const QString &contractNumber);
// Whether a line is ticked for this payment at load: due up to the month of `today` with a
// positive balance (a line paid beyond its amount is not offered for payment).
bool dueForPayment(const PlanLine &line, const QDate &today);

// ---- window lists
struct Category {
    QString name;
    QString taxSubject;
    QString taxSubjectName;
};
std::vector<Category> loadCategories();
struct Subject {
    QString code;
    QString name;
    QString category;
};
std::optional<Subject> findSubject(const QString &code);
struct Handler {
    QString id;
    QString name;
};
std::vector<Handler> loadHandlers(const QString &deptCode);
struct Counterparty {
    QString name;
    QString bank;
    QString account;
};
std::vector<Counterparty> loadCounterparties(int contractId);

// ---- budget
QString monthName(int month); // 1 → "一月" … 12 → "十二月"
struct BudgetLine {
    QString planNumber;
    bool formula = false;
    bool extraction = false;
};
// The approved budget line of the department's plan of the year for the subject; of several plans
// the one with the lowest plan number.
std::optional<BudgetLine> findBudgetLine(const QString &deptCode, int year, const QString &subject);
// The balance of the subject cumulated from January to the month: "#0.00", or "0" when the plan
// has no line for the subject. One statement.
QString CalcBudgetBalance(const QString &planNumber, const QString &subject, int year, int month,
                          const QString &deptCode);
// The plan lookup and CalcBudgetBalance: the balance text (what the window shows) and whether the
// amount fits. Two statements whatever the number of claims.
struct BudgetCheck {
    bool fits = false;
    QString balanceText;
};
BudgetCheck GetBudgetBalance(const QString &subject, const DecimalText &amount, const QDate &date,
                             const QString &deptCode);
// Budget to date of a subject for the signed-in department, and what its claims used.
DecimalText 预算金额(const QString &planNumber, int month, const QString &subject, const QString &deptCode);
DecimalText 已用预算金额(const QString &subject, const QString &deptCode);

// ---- approval route
struct RouteStep {
    int seq = 0;
    QString dept;
    QString post;
};
struct Route {
    QString code;
    std::vector<RouteStep> steps;
};
QString 获取部门类别(const QString &deptCode);
enum class RouteOutcome { Found, NoRule, NoHeadPost, Empty };
// Of several matching rules the one with the lowest key; of several head posts the lowest code.
RouteOutcome findRoute(const QString &deptCategory, const QString &claimCategory, const DecimalText &amount,
                       const QString &deptCode, const QDate &serverDate, Route &route);
// Stores the route, opens its first step and marks the claim submitted (inside the caller's
// transaction).
void 保存审批信息(int claimId, const Route &route, const QDateTime &submitted);

// ---- payee accounts
struct BankAccount {
    int id = 0;
    QString kind;
    QString holder;
    QString bank;
    QString number;
    QString entry() const; // "holder★bank★masked number"
};
QString maskedAccount(const QString &number);
// "对公", "对私" or every account (empty kind).
std::vector<BankAccount> listAccounts(const QString &kind);
// Holder or bank containing the text, or the whole account number equal to it.
std::vector<BankAccount> searchAccounts(const QString &text);
std::optional<BankAccount> accountById(int id);

// ---- payment list
struct PaymentListLine {
    QDate date;
    DecimalText amount;
    QString claimNumber;
    QString state;
    QString confirmation;
    QString paidOn;
};
std::vector<PaymentListLine> loadPaymentList(const QString &contractNumber, bool withCancelled);

// The attachment amounts of a claim line add up to the amount (in cents); false without any.
bool AttachmentTotalMatches(int claimLineId, const DecimalText &amount);

// ---- submission
struct PickedLine {
    int planId = 0; // 0: the new line of an open contract
    DecimalText amount;
};
struct AttachmentFile {
    bool picture = false;
    QString path;
    QString iconPath;
};
struct ClaimInput {
    QString contractNumber;
    QString contractName;
    bool openContract = false;
    QDate payDate;
    QString deptCategory;
    QString deptCode;       // the claim's department (the contract's)
    QString handlingDept;   // the user's department: part of the claim number
    QString category;       // Combo3
    QString nature;         // Combo2
    QString method;         // Combo1
    QString payee, payeeAccount, payeeBank;
    QString handlerName;
    QString remark;
    QString summary;
    QString subject, taxSubject;
    QString invoiceNumber;
    DecimalText invoiceAmount, invoiceTax;
    DecimalText amount;     // Text1
    std::vector<PickedLine> lines;
    std::vector<AttachmentFile> attachments;
    QString userId;
    Route route;
    bool previousYear = false;
    QDate budgetDate;       // checked again under the lock for a budget claim
    QDateTime now;
};
struct SaveResult {
    bool saved = false;
    QString message;      // why nothing was written
    QString balanceText;  // the balance when the budget refused
    bool overBudget = false;
    int claimId = 0;
    QString claimNumber;
};
// One transaction: files read first; picked lines and the budget checked again under the lock;
// plan line, claim, detail, attachment record and files, payment records, balances, contract
// amount, route and first approval step. Nothing is written unless all of it is.
SaveResult SaveExpenseClaim(const ClaimInput &input);
// "yyyy-<dept>-nnnnnn".
QString claimNumber(int year, const QString &dept, int serial);

} // namespace payments
