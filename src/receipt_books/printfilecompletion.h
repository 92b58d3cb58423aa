#pragma once
// Recording the numbers of receipts printed from a print file, through the ledger: the blank number
// used is marked issued (开票日期, 开票部门编号) with the number the paper bears (实际票据编号),
// only while it is still blank in a book open to the department; a batch in one write. The export
// file goes after the commit.
#include "ledger/result.h"
#include "receipt_books/receiptworkbook.h"

namespace receipt_books {

// One receipt: refused when the number is no longer blank (ledger::completePrintedNumber).
ledger::Done completeSingleReceipt(int numberId, const QString &bookNumber, const QString &number,
                                   const QString &actualNumber, const QString &deptCode);

// Every receipt of the batch, or none: refused naming the first receipt without a number or whose
// number is no longer blank (ledger::completePrintedBatch).
ledger::Done completeBatch(const std::vector<PrintBatchReceipt> &batch, const QString &deptCode);

} // namespace receipt_books
