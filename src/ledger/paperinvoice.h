#pragma once
// A paper VAT invoice on the tax-control key: its request serial taken and, when the key issued
// nothing, given up; the issue recorded against the blank 票据 row of the number the key issued
// (not the number it announced before); the void of an issued invoice recorded on its request row
// and on the 票据 row the issue marked. Each in one transaction.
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

// A new request serial of the department with its row of 发票请求流水号 (department, type, serial,
// year): the department's code, the year and the serial after the department's highest, eight
// digits; a serial another workstation took meanwhile is passed over. One transaction holding the
// department's serial lock. Throws db::DbError when none could be taken.
QString newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode);
// Gives up a request row the key issued nothing for: deleted only while it holds no invoice. True
// when deleted.
bool dropUnusedRequestSerial(const QString &requestSerial);

// Records the issue in one transaction: the request row (only while it holds no invoice yet), the
// issued number's blank 票据 row in a book open to the department (own or shared, neither written
// off nor returned; the first by ID), marked issued (开票日期, 开票人) only while it is still blank,
// and the buyer added to 发票抬头库 unless its tax id is there. When the request row holds this
// very invoice already (recorded before, a reprint asks again) nothing is written and the row it
// marked is returned. Throws Refused, with nothing written, when the request row is gone or holds
// another invoice, or when the issued number is no blank of such a book; db::DbError when the
// database fails.
IssuedPaperInvoice recordPaperInvoiceIssue(const PaperInvoiceIssue &issue);

// The void of an issued invoice as recorded.
struct PaperInvoiceVoid {
    QString invoiceNumber; // the number the request row holds; empty when its issue was never recorded
    int billId = 0;        // the 票据 row voided; 0 when none was
};
// Records the key's void in one transaction: the request row takes the void (发票作废日期, 作废人,
// 作废原因 "纸质发票打印作废") only while not voided, and the 票据 row the issue marked (the request
// row's book and number) is voided with the same reason while it is still issued, not voided and
// not written off. Throws Refused, with nothing written, when the request row is gone or voided
// already.
PaperInvoiceVoid voidPaperInvoice(const QString &requestSerial, const QString &voidedBy, const QDateTime &at);

} // namespace ledger
