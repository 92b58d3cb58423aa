#pragma once
// The payment window's claim submission as one ledger command: the expense claim with its line,
// attachment record and files, the payment records on the contract's plan lines (or the plan line
// of an open contract's payment), the contract amount of an open contract, the approval route and
// its first step, written in one ContractWrite or not at all. Every money fact is read from the
// rows inside it: the contract's state, open flag, tax inclusion and department, each picked line's
// amount, valid payments and the state of the contract it belongs to, the remainder over the
// contracts whose lines the window shows, the budget. The amounts come as typed and are read by the
// ledger's one reader (amounts.h); the invoice tax follows the invoice amount and the rate.
#include "common/numbertext.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace ledger {

using common::DecimalText;

struct RouteStep {
    int seq = 0;
    QString dept;
    QString post;
};
struct Route {
    QString code;
    std::vector<RouteStep> steps;
};

struct PickedLine {
    int planId = 0;
    QString amountText; // 本次 as the grid shows it
};
struct AttachmentFile {
    bool picture = false;
    QString path;
    QString iconPath;
};
struct ClaimInput {
    QString contractNumber;
    QString contractName;
    bool openContract = false; // what the window showed; a change since is refused
    QDate payDate;
    QString deptCategory;
    QString deptCode;       // the department the window showed; the stored 对应部门 decides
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
    // As typed: the payment (Text1), the invoice amount with its tax (Text12), the invoice tax
    // (Text13; blank reads 0) and the tax rate in percent (Text19). The command computes the tax
    // from the invoice amount and the rate and refuses a typed tax that differs; the payment must be
    // the invoice amount (contract 是否含税 set) or the invoice amount less its tax (not set).
    QString amountText, invoiceAmountText, invoiceTaxText, taxRateText;
    // The picked plan lines as the grid shows them: one line may come twice (paid earlier under two
    // subjects, it shows in two rows); its entries count together.
    std::vector<PickedLine> lines;
    std::vector<AttachmentFile> attachments;
    QString userId;
    Route route;
    bool previousYear = false;
    QDate budgetDate;       // the budget year and month of a budget claim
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

// The whole submission in one transaction under the contract's lock (and, for a budget claim, the
// lock of the department's budget on the subject): files read first; then the contract's stored
// facts, the picked lines and the budget checked; plan line, claim, detail, attachment record and
// files, payment records, balances, contract amount, route and first approval step. A refusal
// writes nothing and says why in message (overBudget with balanceText for the budget).
SaveResult SaveExpenseClaim(const ClaimInput &input);

// "yyyy-<dept>-nnnnnn".
QString claimNumber(int year, const QString &dept, int serial);

// Stores the route, opens its first step and marks the claim submitted (inside the caller's
// transaction).
void 保存审批信息(int claimId, const Route &route, const QDateTime &submitted);

} // namespace ledger
