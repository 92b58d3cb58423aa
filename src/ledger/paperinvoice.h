#pragma once
// A paper VAT invoice the tax-control key issued: the ledger records it against the blank 票据 row
// of the number the key issued (not the number it announced before), in one transaction.
#include "common/numbertext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ledger {

struct PaperInvoiceIssue {
    QString deptCode;                   // the invoicing department
    QString requestSerial;              // the 发票请求流水号 row made for this issue
    QString invoiceCode, invoiceNumber; // as the key issued them
    bool negative = false;
    QString reversedCode, reversedNumber; // the invoice a negative one reverses
    QStringList buyer;                  // name, tax id, address and phone, bank and account
    common::DecimalText totalAmount, totalTax;
    QString issuer;                     // 开票人
    QDateTime at;
};

// The 票据 row marked issued.
struct IssuedPaperInvoice {
    int id = 0;      // 票据.ID
    QString batchNo; // 票据.入库单编号
};

// Records the issue in one transaction: the request row (only while it holds no invoice yet), the
// issued number's blank 票据 row in a book open to the department (own or shared, neither written
// off nor returned; the first by ID), marked issued (开票日期, 开票人) only while it is still blank,
// and the buyer added to 发票抬头库 unless its tax id is there. Throws Refused, with nothing
// written, when the request row is gone or used, or when the issued number is no blank of such a
// book; db::DbError when the database fails.
IssuedPaperInvoice recordPaperInvoiceIssue(const PaperInvoiceIssue &issue);

} // namespace ledger
