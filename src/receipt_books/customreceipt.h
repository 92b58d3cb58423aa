#pragma once
// The receipt in hand of the custom receipt window: its item lines and header values, what the
// receipt window hands over in mode "前台收款". The receipt's rows in the database (the number,
// claimed or made, and its lines, in one transaction) are the ledger's (ledger/numbers.h).
#include "ledger/numbers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace receipt_books {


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
    QString officeCode;      // Combo3: the 管理处 whose charge-item settings the lines were read by
    struct Row {
        QStringList cells; // grid columns 0..15
        int data = 0;      // the row's data value
    };
    std::vector<Row> rows;
    // The layout name: the word after the first blank of the receipt type.
    QString layoutName() const { return receiptTypeText.section(QLatin1Char(' '), 1, 1); }
};

// A grid row (line lineNumber, from 1) as a receipt line (picked: the row's data is 1); an empty
// number cell counts as 0. A number cell that holds something else than a number gives nullopt and
// the user's message.
std::optional<ledger::InvoiceLine> lineFromGridRow(const FrontDeskReceipt::Row &row, int lineNumber, QString *refusal);

// The department whose books a receipt for the contract is written in: the contract's 对应部门
// (its code); empty when the contract is not found.
QString contractDepartment(const QString &contractNumber);

} // namespace receipt_books
