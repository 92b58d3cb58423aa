#pragma once
// Recording a receipt without printing: the invoice lines, the receipt number filled in, the
// contract's receipt records and, for an open contract, its new plan row, all in one transaction.
#include "common/numbertext.h"
#include "common/receiptbooks.h"
#include "receipts/receiptplans.h"

#include <QDate>
#include <QString>
#include <vector>

namespace receipts {

// One invoice line as the line grid holds it; rate is the full fraction (0.015 for 1.5 %).
struct InvoiceLine {
    QString item, summary, unit, quantity, unitPrice, amount;
    common::DecimalText rate;
    QString tax, subject, itemCode, taxSubject, skdh, skxm, netUnitPrice, netAmount, constraintCode;
    bool picked = false; // the line took its item from the tree (row data 1)
};

struct ReceiptInput {
    QString contractNumber;
    bool closedContract = true;
    QString deptCode;   // the contract's department (issuing department)
    QString officeCode; // 管理处
    int typeKind = 1;   // ReceiptTypeKind
    QString bookNumber; // chosen book; for kind 2 the layout's 编号字
    common::ReceiptNumber number; // chosen blank number (kind 2: made here)
    std::vector<InvoiceLine> lines;
    std::vector<PlanAmount> plans; // the ticked plans (closed contract)
    QString totalText; // 价税合计
    QString taxText;   // 税额合计
    QDate invoiceDate, receiptDate;
    QString buyerName, taxNumber, address, account, remark; // as typed
    QString issuer, payee, paymentMethod;
    bool preIssued = false;
    QString userId;
};

enum class ReceiptOutcome { Recorded, Refused, NumberTaken };
struct ReceiptResult {
    ReceiptOutcome outcome = ReceiptOutcome::Refused;
    QString message;
    QString bookNumber;
    common::ReceiptNumber number;
};

// The checks that need no database: a line without its item, amounts within the plans.
QString checkReceipt(const ReceiptInput &in);
// Records the receipt (see above). Refused and NumberTaken change nothing.
ReceiptResult recordReceiptWithoutPrinting(const ReceiptInput &in);

// A box as stored: CR LF pairs removed and trimmed; Null when the box was empty.
QVariant boxValue(const QString &text);

// The contract receipt records of a closed contract: one per ticked plan with an open balance, each
// with the invoice's account. Joins the caller's transaction. Refused (false, nothing written)
// when a plan's open balance in the database is below its amount.
bool AddClosedContractReceipt(const QString &bookNumber, const QString &number,
                              const std::vector<PlanAmount> &plans, const QString &subject);
// An open contract: a new plan row of the invoice total, and its record. Joins the caller's
// transaction.
void AddOpenContractReceipt(const QString &bookNumber, const QString &number, const QString &contractNumber,
                            const common::DecimalText &amount, const QString &subject, const QString &userId);

// The account of the receipt's records: the account of its first line with an item.
QString receiptSubject(const std::vector<InvoiceLine> &lines);

// Inserts the lines of a receipt (those with an item) under its number, in batches.
void insertInvoiceLines(const std::vector<InvoiceLine> &lines, const QString &bookNumber,
                        const QString &number, int receiptId);

} // namespace receipts
