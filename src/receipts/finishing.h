#pragma once
// Finishing of receipts that a print window printed: the print result handed back to the receipt
// window, the lines and the bill stored for a receipt printed on a custom layout (with its
// receipt records) or for a paper VAT invoice voided while printing, and the shortening of a
// model text (规格型号).
#include "receipts/receiptconfirm.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace receipts {

// The print result by position: 0 book, 1 bill number, 2 bill ID, 3 outcome word, 4 invoice code.
struct HandBackFields {
    QString book, number;
    int billId = 0;
    QString outcome, invoiceCode;
};
// Reads the hand-back text ("," between the fields); nullopt when book, number or a numeric ID
// is missing.
std::optional<HandBackFields> readHandBackFields(const QString &text);

// Shortens a model text (规格型号, a comma-separated list of numbers) to a width of 40 (non-ASCII
// characters count 2): runs of numbers each 1 or 13 above the one before are written first-last
// with the last two digits of the last.
QString 规格型号处理(const QString &text);

struct FinishingInput {
    HandBackFields fields;
    QString deptCode, officeCode, contractNumber;
    QDate invoiceDate, receiptDate;
    QString buyerName, taxNumber, address, account, remark; // as typed
    QString issuer, payee, paymentMethod;
    QString totalText, taxText;
    bool preIssued = false;
    std::vector<InvoiceLine> lines;
    // Receipt records (custom receipts only)
    bool closedContract = true;
    std::vector<PlanAmount> plans;
    common::DecimalText openAmount;
    QString userId;
};

// A receipt printed on a custom layout: its lines, the bill filled in, its receipt records, in
// one transaction. The user's message when nothing was stored, else empty.
QString SaveCustomReceiptData(const FinishingInput &in);
// A paper VAT invoice voided while printing: its lines and the bill stored issued and voided
// ("纸质发票打印作废"), in one transaction; no receipt records.
QString SavePaperInvoiceData(const FinishingInput &in);

} // namespace receipts
