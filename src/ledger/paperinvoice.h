#pragma once
// A paper VAT invoice on the tax-control key: its request serial taken and, when the key issued
// nothing, given up; the issue recorded against the blank 票据 row of the number the key issued
// (not the number it announced before); the void of an issued invoice recorded on its request row
// and on the 票据 row the issue marked. Each in one ledger write: under the lock of the contract
// the invoice is for (when the window names one, and for a void the contract the bill names), and
// of the book or the department's request serials.
#include "common/numbertext.h"
#include "ledger/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- the invoice's lines and totals

// One line of the invoice as the line grid shows it: its amount and tax (column 5 and 7).
struct PaperInvoiceLine {
    QString amount, tax;
};
// The invoice's totals: the sums of its lines, each line's amount and tax read as the ledger reads
// amounts (amounts.h: above zero, the tax not below, rounded to cents). Refused, naming the line or
// the total, when a line is no such amount or a total the window shows (as typed; blank: 0) is not
// its lines' sum.
struct PaperInvoiceTotals {
    common::DecimalText amount, tax;
};
Result<PaperInvoiceTotals> paperInvoiceTotals(const std::vector<PaperInvoiceLine> &lines, const QString &totalAmountText,
                                              const QString &totalTaxText);

// Why a number of the key is no blank paper invoice of the department: used already (issued,
// voided or written off) in a book open to the department; in a book issued to it that was written
// off or returned since, the book named (closedBookText, numbers.h); or in no such book.
QString whyNoBlankPaperInvoice(const QString &number, const QString &deptCode);

struct PaperInvoiceIssue {
    QString contractNumber;             // the contract the invoice is for; empty when none is named
    QString deptCode;                   // the invoicing department
    QString requestSerial;              // the 发票请求流水号 row made for this issue
    QString invoiceCode, invoiceNumber; // as the key issued them
    bool negative = false;
    QString reversedCode, reversedNumber; // the invoice a negative one reverses
    QStringList buyer;                  // name, tax id, address and phone, bank and account
    std::vector<PaperInvoiceLine> lines;
    QString totalAmountText, totalTaxText; // the totals as the window shows them
    QString issuer;                     // 开票人
    QDateTime at;
};

// The 票据 row marked issued.
struct IssuedPaperInvoice {
    int id = 0;      // 票据.ID
    QString batchNo; // 票据.入库单编号
};

// ---------------------------------------------------------------- request serials

// A new request serial of the department with its row of 发票请求流水号 (department, type, serial,
// year): the department's code, the year and the serial after the department's highest, eight
// digits; a serial another workstation took meanwhile is passed over. One transaction holding the
// department's serial lock. Never refused: db::DbError when none could be taken.
Result<QString> newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode);
// Gives up a request row the key issued nothing for: deleted only while it holds no invoice, under
// the lock of its department's serials (and of the contract, when named). Refused when the row is
// gone or holds an invoice.
Done dropUnusedRequestSerial(const QString &requestSerial, const QString &contractNumber = {});

// ---------------------------------------------------------------- the issue and the void

// Records the issue in one write: the request row (only while it holds no invoice yet) with the
// totals of its lines, the issued number's blank 票据 row in a book open to the department (own or
// shared, neither written off nor returned; the first by ID), marked issued (开票日期, 开票人) only
// while it is still blank, and the buyer added to 发票抬头库 unless its tax id is there. When the
// request row holds this very invoice already (recorded before, a reprint asks again) nothing is
// written and the row it marked is returned while that row is still issued and neither voided nor
// written off. Refused, with nothing written: the request row gone or holding another invoice, the
// named contract missing, the lines and totals as paperInvoiceTotals refuses them, the issued
// number no blank of such a book (whyNoBlankPaperInvoice), or a reprint of a bill voided or
// written off meanwhile (Refusal::Kind::Changed). db::DbError when the database fails.
Result<IssuedPaperInvoice> recordPaperInvoiceIssue(const PaperInvoiceIssue &issue);

// The void of an issued invoice as recorded.
struct PaperInvoiceVoid {
    QString invoiceNumber; // the number the request row holds; empty when its issue was never recorded
    int billId = 0;        // the 票据 row voided; 0 when none was
    bool billTookReceipt = false; // the bill was left as it is: a receipt record names it
};
// Records the key's void in one write, under the lock of the contract the bill names (if any) and
// of its book: the request row takes the void (发票作废日期 the day of `at`, 作废人, 作废原因 "纸质发票打印作废")
// only while not voided, and the 票据 row the issue marked (the request row's book and number) is
// voided with the same reason while it is still issued, not voided, not written off and no valid
// receipt record names it (a bill that took a receipt is voided with its receipt in 票据查询, not
// here: billId stays 0 and billTookReceipt is set). Refused, with nothing written, when the request
// row is gone or voided already.
Result<PaperInvoiceVoid> voidPaperInvoice(const QString &requestSerial, const QString &voidedBy, const QDateTime &at);

} // namespace ledger
