#pragma once
// Rows for the receipt-book tests: layouts, books with numbers, the signed-in user.
#include "support/testdb.h"

#include <QStringList>

namespace books_test {

// The signed-in user (signIn) in the staff file: 1001 王收款; layout() and book() add it once.
void clerk();
// A layout with two ruling lines, a title and fields for `lines` item lines plus the single
// fields 付款人, 合计金额, 大写, 票据编号, 开票日期, 收款方式, 开票方式. Returns its ID.
int layout(const QString &name, const QString &dept, const QString &prefix, bool managed, int lines = 2);
// A book of a receipt type issued to dept with blank numbers.
void book(const QString &bookNumber, const QString &typeCode, const QString &dept, const QStringList &numbers,
          bool writtenOff = false);
int numberId(const QString &bookNumber, const QString &number);
// A receivable contract of department D01 in force (created once), what a front-desk receipt is for.
// A receivable contract of D01, and the charge item 101 (广告费, account 6051) the front desk's
// lines name, set for office GL01 at 6% with tax subject 22210101.
void receivingContract(const QString &number, const QString &state = QStringLiteral("履行中"));
void signIn(const QString &dept = QStringLiteral("D01"));

// The rows of a test on a book closed on another workstation after the window listed it, with the
// columns "date" (the column of 票据领用清单 set: 核销日期, 归还日期) and "message" (`message` with
// %1 the book's state: 已核销, 已归还).
void closedElsewhereRows(const QString &message);
// Sets that date of the book's issue on a connection of its own, as another workstation does.
// The error, empty when there was none.
QString closeElsewhere(const QString &file, const QString &bookNumber, const QString &date);

// Signs in and keeps what the print windows hand back while it lives.
struct HandBacks {
    QStringList texts;
    HandBacks();
    ~HandBacks();
};

} // namespace books_test
