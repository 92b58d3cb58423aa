#pragma once
// Receipt books and their numbers. A department uses the books issued to it that are still open
// (neither written off nor returned), then the open books of the departments that share theirs
// with it. A number (a 票据 row) is blank while its 开票日期 and 作废日期 are both Null; a receipt
// claims a blank number by filling it in, and only while it is still blank.
//
// A department's own receipt layout has no issued books: its 编号字 is the book, and the next
// number is made here (eight digits, "00000000", with its 流水号).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace common {

struct ReceiptBook {
    QString bookNumber;  // 入库单编号
    QString issuedTo;    // the department the book was issued to
    bool shared = false; // reached through 票据共用设置
    int blankCount = -1; // blank numbers left; -1 when not asked for
};

// The open books of a receipt type that the department may use: its own first (by book number),
// then those of the departments sharing with it. One statement. Errors reach the caller.
std::vector<ReceiptBook> openReceiptBooks(const QString &deptCode, const QString &typeCode,
                                          bool withBlankCounts = false);

struct ReceiptNumber {
    QString number; // 票据编号
    int id = 0;     // 票据.ID
};

// The blank numbers of a book, by number (text order); with upTo, only those up to that number.
// One statement.
std::vector<ReceiptNumber> blankReceiptNumbers(const QString &bookNumber, const QString &upTo = {});

// Voids numbers that must still be blank (作废日期 = at, 作废原因, 作废人), in one transaction;
// each only while it is blank. Returns how many were voided.
int voidBlankNumbers(const QList<int> &ids, const QString &reason, const QString &userId,
                     const QDateTime &at);

// A number that is itself blank (not issued, voided or written off) in one of the books, by book.
struct LocatedNumber {
    QString bookNumber;
    int id = 0;
};
std::vector<LocatedNumber> locateBlankNumber(const QString &number, const QStringList &books);

// Fills in a number that must still be blank: sets the columns to the values where the row has
// this ID, book and number and both dates are still Null. True when exactly that one row changed;
// false (nothing changed) when the number has been taken or voided meanwhile.
bool claimBlankNumber(const ReceiptNumber &number, const QString &bookNumber,
                      const QStringList &columns, const QVariantList &values);

// Makes the next number of a custom-layout book (its 编号字) as a blank row of the department:
// the serial after the highest 流水号 or eight-digit number of the book; a number another
// workstation took in the meantime is passed over. Joins the caller's transaction.
ReceiptNumber createCustomReceiptNumber(const QString &bookNumber, const QString &deptCode);

// The eight-digit form of a serial.
QString customReceiptNumberText(qint64 serial);


// A blank paper invoice with this number (not issued, voided or written off) in a book issued to
// the department, or to a department whose books it shares, that is neither written off nor
// returned; the first by ID. False when there is none.
struct BlankInvoice {
    int id = 0;      // 票据.ID
    QString batchNo; // 票据.入库单编号
};
bool findBlankPaperInvoice(const QString &number, const QString &deptCode, BlankInvoice *found);

} // namespace common
