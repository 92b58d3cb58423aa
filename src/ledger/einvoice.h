#pragma once
// An e-invoice the e-invoice service issued for a receipt of a contract: stored as a bill of the
// book named by the invoice code, under the invoice number, with its lines. The command runs in one
// ContractWrite of the contract and reads the contract from its row (receivable, in force; its
// department is the issuing department), as the other receipt paths do.
#include "ledger/receipts.h"

#include <QString>
#include <vector>

namespace ledger {

// A book made here is entered under the receipt type named "电子发票" (receiptTypeNamed).
struct ElectronicInvoice : BillDraft {
    QString code, number, pdfUrl, spUrl; // as the service issued them
    QString mobile, email;
};

// The book when missing, the bill (issued and collected now by the contract's department, its header
// by the one bill writer, billHeader) and its lines under the bill's new ID, in one ContractWrite. Refused, with nothing written: an empty code
// or number, a number already stored in that book, a contract missing, paying or not in force, a
// total that is no number or not its lines' total, a tax total that is no amount (read as the
// ledger reads amounts, amounts.h: "6.5x" is none; blank: 0).
Done saveElectronicInvoice(const ElectronicInvoice &e);
// Before the invoice is asked of the service: what saveElectronicInvoice refuses whatever the
// service returns (the contract, the post's right, the lines and their total), judged from the
// rows under the contract's lock; nothing is written. The code, number and links are judged when
// they have come.
Done checkElectronicInvoice(const ElectronicInvoice &e);

} // namespace ledger
