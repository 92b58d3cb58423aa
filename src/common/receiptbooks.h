#pragma once
// Receipt books and their numbers. A department uses the books issued to it that are still open
// (neither written off nor returned), then the open books of the departments that share theirs
// with it. A number (a 票据 row) is blank while it records neither an issue (开票日期) nor a void
// (作废日期) and no other program wrote it off (核销日期 none): every list and count of blank numbers
// reads it so, and so does every command that claims, voids or changes a number. Claiming,
// making and voiding numbers is the ledger's (ledger/numbers.h); here they are listed and located.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace common {

// The conditions (no leading AND) that a number is not written off (its 核销日期 holds no date)
// and that a book's issue is open (neither its 核销日期 nor its 归还日期 holds one). Other programs
// write these dates: '' and blanks from them are none, and any other text a date recorded
// ("2026年12月1日" writes a number off), as Dialect::noDate reads every such date. `alias` is the
// table's alias with its dot ("q."), or empty.
QString notWrittenOffSql(const QString &alias = QString());
QString bookOpenSql(const QString &alias = QString());

// The states of a number as the windows that offer it and the commands that write it read them
// alike (conditions, no leading AND): its 开票日期 and 作废日期 recorded in whatever form, '' and
// blanks none, as Dialect::noDate reads them. Blank: neither issued nor voided, not written off.
// Standing: neither voided nor written off, issued or not. Issued: issued and standing.
QString blankBillSql(const QString &alias = QString());
QString standingBillSql(const QString &alias = QString());
QString issuedBillSql(const QString &alias = QString());

// The condition (no leading AND) that the issue record `record` (its alias, "r") gave its book to
// the department or to one that shares its books with it (票据共用设置), the departments' codes read
// as every reader reads them (db/storedfact.h); it binds departmentValues(deptCode), two values.
QString issuedToDepartmentSql(const QString &record);
QVariantList departmentValues(const QString &deptCode);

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

// The blank numbers of a book (neither issued, voided nor written off), by number (text order);
// with upTo, only those up to that number.
// One statement.
std::vector<ReceiptNumber> blankReceiptNumbers(const QString &bookNumber, const QString &upTo = {});

// A number that is itself blank (not issued, voided or written off) in one of the books, by book.
struct LocatedNumber {
    QString bookNumber;
    int id = 0;
};
std::vector<LocatedNumber> locateBlankNumber(const QString &number, const QStringList &books);

// A blank paper invoice with this number (not issued, voided or written off) in a book issued to
// the department, or to a department whose books it shares, that is neither written off nor
// returned; the first by ID. False when there is none.
struct BlankInvoice {
    int id = 0;      // 票据.ID
    QString batchNo; // 票据.入库单编号
};
bool findBlankPaperInvoice(const QString &number, const QString &deptCode, BlankInvoice *found);

} // namespace common
