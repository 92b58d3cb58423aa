#include "receipt_books/printfilecompletion.h"

#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDate>

namespace receipt_books {

namespace {

bool claim(int id, const QString &book, const QString &number, const QString &actual, const QString &dept)
{
    return common::claimBlankNumber({number, id}, book,
                                    {QStringLiteral("实际票据编号"), QStringLiteral("开票日期"), QStringLiteral("开票部门编号")},
                                    {actual.isEmpty() ? QVariant() : QVariant(actual),
                                     db::DbConnection::dialect().bindValue(QDate::currentDate()), dept});
}

} // namespace

bool completeSingleReceipt(int numberId, const QString &bookNumber, const QString &number, const QString &actualNumber,
                           const QString &deptCode)
{
    return claim(numberId, bookNumber, number, actualNumber, deptCode);
}

int completeBatch(const std::vector<PrintBatchReceipt> &batch, const QString &deptCode)
{
    for (size_t i = 0; i < batch.size(); ++i)
        if (batch[i].ReceiptId.isEmpty())
            return -int(i + 1);
    db::Transaction t;
    for (size_t i = 0; i < batch.size(); ++i) {
        const PrintBatchReceipt &b = batch[i];
        if (!claim(b.ReceiptId.toInt(), b.BookNumber, b.ReceiptNumber, b.ActualReceiptNumber, deptCode))
            return int(i + 1); // ends without commit: nothing is written
    }
    t.commit();
    return 0;
}

} // namespace receipt_books
