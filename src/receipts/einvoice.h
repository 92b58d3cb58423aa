#pragma once
// The e-invoice path of the receipt window: the request sent to the e-invoice service, the reading
// of its reply, and the issued invoice handed to the ledger, which stores it as a book (its code),
// a number and its lines (ledger/einvoice.h).
#include "ledger/einvoice.h"
#include "receipts/receiptconfirm.h"

#include <QString>
#include <vector>

namespace receipts {

struct EInvoiceData : ledger::BillHeader {
    QString total, net, tax; // 价税合计, 收入合计, 税额合计 as shown
    QString mobile, email;
    std::vector<ledger::InvoiceLine> lines; // every line row
    // For storing:
    QString contractNumber, officeCode;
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

// Stores an issued invoice through the ledger (ledger::saveElectronicInvoice: the contract's
// department, the book when missing, the bill, its lines). The user's message when nothing was
// stored, else empty.
ledger::Done saveElectronicInvoice(const EInvoiceData &d, const QString &code, const QString &number,
                              const QString &pdfUrl, const QString &spUrl);
// Before the request: what the ledger would refuse of the record whatever the service returns
// (ledger::checkElectronicInvoice).
ledger::Done checkElectronicInvoice(const EInvoiceData &d);
// An invoice the service issued whose record was not stored (`why`): the user is told it exists,
// by its code and number.
QString issuedNotStoredText(const QString &code, const QString &number, const QString &why);

} // namespace receipts
