#pragma once
// The e-invoice path of the receipt window: the request sent to the e-invoice service, the reading
// of its reply, and the storing of an issued invoice as a book (its code), a number and its lines.
#include "receipts/receiptconfirm.h"

#include <QString>
#include <vector>

namespace receipts {

struct EInvoiceData : ledger::BillHeader {
    QString total, net, tax; // 价税合计, 收入合计, 税额合计 as shown
    QString mobile, email;
    std::vector<InvoiceLine> lines; // every line row
    // For storing:
    QString contractNumber, deptCode, officeCode, typeCode; // typeCode: the e-invoice receipt type
};

// "nextContent=" followed by the request fragment, its values XML-escaped, the whole form-encoded.
QString eInvoiceRequestBody(const EInvoiceData &d);
// The fragment itself (values escaped, not form-encoded).
QString eInvoiceRequestXml(const EInvoiceData &d);

struct EInvoiceReply {
    bool issued = false; // "成功" and a payload carrying both numbers
    QString error;       // why not, for the user
    QString code, number, pdfUrl, spUrl;
};
// Reads a reply: success only with "成功" and a Base64 payload (GBK text) holding FP_DM and FP_HM.
// Broken Base64 and broken GBK are errors, not exceptions.
EInvoiceReply readEInvoiceReply(const QString &reply);

// Stores an issued invoice in one transaction: the book when missing, the receipt row, its lines
// (those with an item) under the receipt's new ID. An empty code or number, or a number already
// stored in that book, is refused: the message, and nothing written.
QString saveElectronicInvoice(const EInvoiceData &d, const QString &code, const QString &number,
                              const QString &pdfUrl, const QString &spUrl);

} // namespace receipts
