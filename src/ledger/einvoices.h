#pragma once
// An e-invoice the e-invoice service issued for a receipt of a contract, stored as a bill: its code
// is the bill's book, its number the bill's number.
#include "ledger/receipts.h"

#include <QString>
#include <vector>

namespace ledger {

struct ElectronicInvoice {
    QString code, number;  // as the service issued them
    QString typeCode;      // the e-invoice receipt type, for a book stored the first time
    QString contractNumber, officeCode;
    QString buyerName, taxNumber, address, account; // as typed
    QString issuer, payee, paymentMethod;
    QString total, tax;    // 价税合计 and 税额合计 as shown
    QString mobile, email, pdfUrl, spUrl;
    std::vector<InvoiceLine> lines; // every line row; those with an item are stored
};

// Stores the invoice in one ContractWrite of its contract: the book when missing, the bill issued
// by the contract's department (read from its row) and collected now, its lines under the bill's
// new ID. The user's message when nothing was stored (an empty code or number, a number stored
// before, a contract that may not receive), else empty.
QString recordElectronicInvoice(const ElectronicInvoice &e);

} // namespace ledger
