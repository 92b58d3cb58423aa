/*
 * Hands printed receipt numbers to the ledger. A single receipt's id, book number, number and
 * printed number, or each batch receipt's, become ledger::PrintedNumber values passed on with the
 * department code.
 */
#include "receipt_books/printfilecompletion.h"

#include "ledger/numbers.h"

namespace receipt_books {

ledger::Done completeSingleReceipt(int numberId, const QString &bookNumber, const QString &number,
                                   const QString &actualNumber, const QString &deptCode)
{
    return ledger::completePrintedNumber({numberId, bookNumber, number, actualNumber}, deptCode);
}

ledger::Done completeBatch(const std::vector<PrintBatchReceipt> &batch, const QString &deptCode)
{
    std::vector<ledger::PrintedNumber> numbers;
    // ReceiptId is text, and toInt gives 0 for an id that is not a number.
    for (const PrintBatchReceipt &r : batch)
        numbers.push_back({r.ReceiptId.toInt(), r.BookNumber, r.ReceiptNumber, r.ActualReceiptNumber});
    return ledger::completePrintedBatch(numbers, deptCode);
}

} // namespace receipt_books
