#pragma once
// The payment window's claim submission as one ledger command: the expense claim with its line,
// attachment record and files, the payment records on the contract's plan lines (or the plan line
// of an open contract's payment), the contract amount of an open contract, the approval route and
// its first step, written in one ContractWrite or not at all. Every money fact is read from the
// rows inside it: the contract's state, open flag, tax inclusion and department, each picked line's
// amount, valid payments and the state of the contract it belongs to, the remainder over the
// contracts whose lines the window shows, the budget, the contract's name, the department's
// category and the approval route they give, and the payee account picked for a bank transfer. The
// amounts come as typed and are read by the ledger's one reader (amounts.h); the invoice tax stays
// near the tax of the invoice amount at the rate.
#include "common/numbertext.h"
#include "ledger/result.h"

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

// ---------------------------------------------------------------- the claim submission

struct PickedLine {
    int planId = 0;
    QString amountText; // 本次 as the grid shows it
};
struct AttachmentFile {
    bool picture = false;
    QString path;
    QString iconPath;
};
// A file attached to a claim is stored with its file name's suffix: the refusal when the suffix is
// longer than its column holds, naming the file; empty when it fits.
QString attachmentSuffixRefusal(const QString &path);
struct ClaimInput {
    QString contractNumber;
    bool openContract = false; // what the window showed; a change since is refused
    QDate payDate;
    QString deptCode;       // the department the window showed: refused when the stored 对应部门 differs
    QString handlingDept;   // the user's department: part of the claim number
    QString category;       // Combo3: the claim category, which with the department's category and
                            // the amount picks the approval route
    QString nature;         // Combo2
    QString method;         // Combo1
    // The payee as the window showed it. A bank transfer names the registered account picked
    // (报销银行账户表.ID): the claim takes holder, bank and number from that row, and is refused
    // when the row is gone or no longer what the window showed. Other methods: as typed.
    QString payee, payeeAccount, payeeBank;
    int payeeAccountId = 0;
    QString handlerId;      // the handler chosen (员工档案.工号): 制单人 and 报销人 take the name stored
    QString remark;
    QString summary;
    QString subject, taxSubject;
    QString invoiceNumber;  // 票据编号 as typed: Null when empty, else trimmed (blanks store the empty text)
    // As typed: the payment (Text1), the invoice amount with its tax (Text12), the invoice tax
    // (Text13; blank reads 0) and the tax rate in percent (Text19). The command computes the tax
    // from the invoice amount and the rate and refuses a typed tax more than 1.27 away from it (at a
    // rate of 0: any other tax) or above the invoice amount; the claim books the typed tax. The
    // payment must be the invoice amount (contract 是否含税 set) or the invoice amount less its tax
    // (not set).
    QString amountText, invoiceAmountText, invoiceTaxText, taxRateText;
    // The picked plan lines as the grid shows them: one line may come twice (paid earlier under two
    // subjects, it shows in two rows); its entries count together.
    std::vector<PickedLine> lines;
    std::vector<AttachmentFile> attachments;
    QString userId;
    bool previousYear = false;
    QDate budgetDate;       // the budget year and month of a budget claim
    QDateTime now;
};
// The claim stored.
struct SavedClaim {
    int claimId = 0;
    QString claimNumber;
};

// The whole submission in one transaction under the contract's lock (and, for a budget claim, the
// lock of the department's budget on the subject): files read first; then the contract's stored
// facts, the picked lines, the payee account, the approval route and the budget checked; plan line,
// claim, detail, attachment record and files, payment records, balances, contract amount, route and
// first approval step. A refusal writes nothing and carries the message the window shows (over the
// budget: "支付金额超预算,预算余额是【…】…").
Result<SavedClaim> SaveExpenseClaim(const ClaimInput &input);
// Its refusals of the contract as stored (gone, taking no payment now, its open/closed setting or
// department changed), read without the lock, writing nothing: the window tells them before its
// question.
Done judgeClaimContract(const ClaimInput &input);
// Every refusal of SaveExpenseClaim but the budget's, read from the rows as they stand without the
// lock, writing nothing: the attachments' files, the amounts and the invoice, the contract, the
// handler, the payee account, the payment against the invoice, the picked lines (a line paid,
// voided or deleted elsewhere, its balance, the remainder and the shares), the approval route, an
// open contract's amount after the payment, and the post's right on each contract the claim would
// change. The window tells them before its questions; the budget, whose year a question may pick,
// it checks after them. The command judges all again in its write.
Done judgeClaim(const ClaimInput &input);
// The invoice and the payment against it as the command refuses them: the invoice read (its tax
// against its amount and rate), then the payment against it by the contract's stored 是否含税 (the
// invoice amount, or the invoice amount less its tax). Reads the contract as judgeClaimContract
// does and the texts amountText, invoiceAmountText, invoiceTaxText and taxRateText; writes
// nothing: the window tells them before its questions of the open contract's payment and the
// previous year's budget.
Done judgeClaimAgainstInvoice(const ClaimInput &input);

// ---------------------------------------------------------------- the approval route and the claim number

// The category of a department (职能部门new.职能部门类别代号); empty when none.
QString 获取部门类别(const QString &deptCode);
// The approval route of a claim: the rule of the department's category and the claim category whose
// amount range holds the amount (of several the lowest key), with the department head's post first
// when the rule asks for it (of several head posts in force on serverDate the lowest code). Refused
// (Refusal::Kind::NoRoute) in the payment window's words: no rule ("获取审批路径失败，请检查！"), no
// head post of the department ("未设置部门【…】的主管岗位，请核对！…"), a route without steps
// ("审批路径未找到，目前你不能生成报销单！").
Result<Route> findRoute(const QString &deptCategory, const QString &claimCategory, const DecimalText &amount,
                        const QString &deptCode, const QDate &serverDate);

// "yyyy-<dept>-nnnnnn".
QString claimNumber(int year, const QString &dept, int serial);

// A step of SaveExpenseClaim: stores the route, opens its first step and marks the claim submitted (inside the caller's
// transaction).
void 保存审批信息(int claimId, const Route &route, const QDateTime &submitted);

} // namespace ledger
