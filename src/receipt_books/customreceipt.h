#pragma once
// The receipt in hand of the custom receipt window: its item lines and header values, what the
// receipt window hands over in mode "前台收款", and the receipt's rows in the database (the number,
// claimed or made, and its lines, written in one transaction).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace receipt_books {

struct CustomReceiptLine {
    QString 项目, 摘要, 单位;
    QString 数量, 单价, 金额, 税率, 税额; // decimal texts
    QString 科目代号, 应税科目, 收费项目代号;
    QString 不含税单价 = QStringLiteral("0"), 不含税金额 = QStringLiteral("0"); // decimal texts
    int 非日常 = 0;
};

// What the receipt window holds when it asks for a custom receipt (mode "前台收款"): its choices,
// buyer boxes and the rows of its invoice-line grid (row 0, the headings, left out).
struct FrontDeskReceipt {
    QString receiptTypeText; // Combo2: the layout's number prefix, a blank, the layout name
    QString paymentMethod;   // Combo1
    QDate issueDate, collectionDate;
    bool preIssued = false;  // Check2
    QString payer, address, remark; // Text5(0), Text5(2), Text5(4)
    QString taxTotal;        // Text1(3)
    QString contractNumber;  // tag of Text3(0)
    struct Row {
        QStringList cells; // grid columns 0..15
        int data = 0;      // the row's data value
    };
    std::vector<Row> rows;
    // The layout name: the word after the first blank of the receipt type.
    QString layoutName() const { return receiptTypeText.section(QLatin1Char(' '), 1, 1); }
};

// A grid row (line lineNumber, from 1) as a receipt line; an empty number cell counts as 0. A
// number cell that holds something else than a number gives nullopt and the user's message.
std::optional<CustomReceiptLine> lineFromGridRow(const FrontDeskReceipt::Row &row, int lineNumber, QString *refusal);

// The header of the receipt row.
struct ReceiptHeader {
    QString deptCode, userName;
    QDate issueDate, collectionDate; // invalid: not given (the other modes)
    bool preIssued = false;
    bool hasPayerBox = false, hasAddressBox = false, hasRemarkBox = false;
    QString payer, address, remark; // the layout's boxes
    QString payerAddress;           // the receipt's address (a new row)
    QString total, taxTotal;        // decimal texts
    QString paymentMethod, contractNumber;
};

struct SavedReceipt {
    bool saved = false; // false: the chosen number is no longer blank; nothing was written
    int id = 0;
    QString number;
};

// Numbered book: writes the receipt into the chosen number, only while it is still blank, and
// its lines, in one transaction.
SavedReceipt saveOnBlankNumber(int numberId, const QString &bookNumber, const QString &number,
                               const ReceiptHeader &h, const std::vector<CustomReceiptLine> &lines);
// Number-less layout: the next number of the book (its 编号字) with the receipt and its lines,
// in one transaction; a number taken meanwhile is passed over.
SavedReceipt saveUnderNewNumber(const QString &bookNumber, const ReceiptHeader &h,
                                const std::vector<CustomReceiptLine> &lines);
// Replaces the lines of a receipt (joins the caller's transaction).
void saveReceiptLines(int receiptId, const QString &bookNumber, const QString &number,
                      const std::vector<CustomReceiptLine> &lines);
// Gives up a number-less receipt whose print failed: voids it (作废原因 '打印失败') while it is not
// voided yet. True when it was voided.
bool voidFailedPrint(const QString &bookNumber, const QString &number, const QString &userName, const QDateTime &at);

} // namespace receipt_books
