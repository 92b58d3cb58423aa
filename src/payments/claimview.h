#pragma once
// Reading a stored expense claim: its header, lines and approval steps for the claim display, and
// everything its accounting voucher prints, with the print-date stamp. Every value is bound; each
// load is one statement whatever the number of lines and steps.
#include "common/numbertext.h"
#include "ledger/vouchers.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace payments {

// ---- the claim display
struct ClaimHeader {
    int id = 0;
    QString number, category, type, method, preparer, claimant;
    QDate date;
    bool approved = false;
    QVariant approvalDate;   // null while undecided
    QVariant returnedDate;   // the cashier's return
    QString returnReason;
    bool returned = false;   // 出纳退回
    QVariant paymentConfirmed;
};
std::optional<ClaimHeader> loadClaimHeader(const QString &claimNumber);

struct ClaimLine {
    QString summary, subject, subjectName;
    QVariant amount, tax; // null when missing
};
std::vector<ClaimLine> loadClaimLines(int claimId);

struct ClaimApproval {
    QString deptName, postName, approver, holder, opinion;
    bool agreed = false;
    QVariant date;
};
// Steps whose post and department exist, by step number.
std::vector<ClaimApproval> loadClaimApprovals(int claimId);

// The "凭证打印" link: an approved claim the cashier has not returned.
bool voucherAvailable(const ClaimHeader &h);

// ---- the voucher
struct VoucherLine {
    QString summary, subject, subjectName;
    QVariant amount;
};
struct VoucherData {
    bool found = false;
    int claimId = 0;
    QString date, number, attachments, deptName, method;
    QString claimant, cardNumber, payee, payeeAccount, payeeBank, preparer;
    std::vector<VoucherLine> lines;
    common::DecimalText total;
    std::vector<QString> approvals; // department name, a blank, the post holder on the day; latest step first
};
// Three statements: the claim, its lines, its decided steps with department and holder names.
VoucherData loadVoucher(int claimId);
// The vouchers of the claims in their order, three statements for up to 500 claims.
std::vector<VoucherData> loadVouchers(const std::vector<int> &claimIds);

// Kind 1: the department's name; kind 2: the holder of the post on the day ("yyyy-MM-dd"), or its
// current holder when the day is empty; other kinds "".
QString GetPostHolderName(const QString &code, int kind, const QString &date);

} // namespace payments
