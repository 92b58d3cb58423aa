#pragma once
// The data work of the payment window: the contract's payment plan with its paid sums, the budget
// balance of a subject, the payee accounts (the contract's own among them), the payment list and the
// claim submission. Every function runs on the shared connection; failures throw db::DbError.
#include "common/numbertext.h"
#include "ledger/budget.h"
#include "ledger/claims.h"
#include "ledger/planlines.h"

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

// ---- the plan grid
struct PlanHeader {
    bool found = false;
    bool includesTax = false;
    QString agreedRate;   // 约定税率 as a whole percent ("0"), empty when none
    bool openContract = false;
    QString planKey;      // 合同编号 whose plan the contract uses
    // 总额, 已付 and 余额 over the contracts whose lines the grid shows (the plan key and its merged
    // supplements in force), as the claim command counts them (ledger::planMoney). Without a line
    // to show: 总额 the contract's amount and 余额 that less 已付.
    DecimalText total;
    DecimalText paid;
    DecimalText remainder;
};

struct PlanLine {
    int id = 0;
    QDate date;
    DecimalText amount;
    DecimalText paid;    // the valid payments of this row's subject and tax subject
    DecimalText balance; // amount − all valid payments on the line (a line paid under several
                         // subject combinations comes once per combination, with one balance)
    QString subject;
    QString taxSubject;
    QString contract; // the contract the line belongs to (the plan key or a merged supplement)
    // Why the line takes no payment (its contract's life allows none: a merged supplement
    // suspended or fulfilled since; or the signed-in post does not handle its contract: a merged
    // supplement's window, its main contract's lines), in the claim command's words; empty when
    // it takes one.
    QString refusal;
};

struct PlanLoad {
    PlanHeader header;
    std::vector<PlanLine> lines; // by date
    // What each line can be ticked for: within its balance and its closed contract's share.
    ledger::LineOffers offers{ledger::ContractAction::Pay};
};

// Bounded whatever the number of lines and payments: two statements, four for the remainder, and
// the signed-in post's rights read once (with the post's name for a contract it does not handle).
PlanLoad loadPaymentPlans(const QString &contractNumber);
// Whether a plan date is due for payment: up to the month of `today`.
bool dueBy(const QDate &date, const QDate &today);
// Whether a line is ticked for this payment at load: one that takes payments (no refusal), due up
// to the month of `today` with a positive balance (a line paid beyond its amount is not offered for
// payment); a line below zero (of a supplement that lowers the contract) with a balance below
// zero, which lowers the payment.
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
struct Counterparty {
    QString name;
    QString bank;
    QString account;
};
std::vector<Counterparty> loadCounterparties(int contractId);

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
// The registered account of a contract's counterparty: the account of 报销银行账户表 whose holder is
// the contract's 对方单位 and whose number is its 对方帐号, else the holder's only account;
// nothing when the contract names none or the holder has several and none is the contract's.
struct ContractPayee {
    QString counterparty;              // 对方单位 as stored, CR LF removed, trimmed
    std::optional<BankAccount> account;
};
ContractPayee contractPayee(const QString &contractNumber);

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

} // namespace payments
