#include "receipt_books/printfilecompletion.h"

#include "ledger/numbers.h"

namespace receipt_books {

bool completeSingleReceipt(int numberId, const QString &bookNumber, const QString &number, const QString &actualNumber,
                           const QString &deptCode)
{
    return ledger::completePrintedNumber({numberId, bookNumber, number, actualNumber}, deptCode);
}

int completeBatch(const std::vector<PrintBatchReceipt> &batch, const QString &deptCode)
{
    std::vector<ledger::PrintedNumber> numbers;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].ReceiptId.isEmpty())
            return -int(i + 1);
        numbers.push_back({batch[i].ReceiptId.toInt(), batch[i].BookNumber, batch[i].ReceiptNumber, batch[i].ActualReceiptNumber});
    }
    return ledger::completePrintedBatch(numbers, deptCode);
}

} // namespace receipt_books
