#pragma once
// The one receipt-book question of the paper VAT invoice window, kept apart so that it can join the
// shared receipt-book model: a blank paper invoice number in a book open to a department.
#include <QString>

namespace invoicing {

struct BlankInvoice {
    int id = 0;          // 票据.ID
    QString batchNo;     // 票据.入库单编号
};

// The first blank (not issued, voided or written off) 票据 row with this number in a book issued
// to the department, or to a department whose books it shares, that is neither written off nor
// returned. False when there is none.
bool findBlankPaperInvoice(const QString &number, const QString &deptCode, BlankInvoice *found);

} // namespace invoicing
