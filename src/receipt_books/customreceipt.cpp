/*
 * Turns rows of the custom receipt grid into ledger invoice lines and finds the department of a
 * contract. Every number cell goes through decimalText, so an empty cell becomes 0. The first cell
 * that is not a number stops the conversion with a message naming the line and the column.
 */
#include "receipt_books/customreceipt.h"

#include "common/money.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDateTime>

namespace receipt_books {

namespace {

// A number cell as its decimal text: an empty cell is 0; nullopt for a text that is not a number.
std::optional<QString> decimalText(const QString &cell)
{
    // A blank or whitespace-only cell counts as zero instead of being refused.
    if (cell.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto n = common::readTypedNumber(cell);
    if (!n)
        return std::nullopt;
    return n->toString();
}

} // namespace

std::optional<ledger::InvoiceLine> lineFromGridRow(const FrontDeskReceipt::Row &row, int lineNumber, QString *refusal)
{
    // Cells past the end of a short row read as empty, so they become 0 in number columns and
    // empty text elsewhere.
    auto cell = [&](int c) { return c < row.cells.size() ? row.cells.at(c) : QString(); };
    ledger::InvoiceLine l;
    l.item = cell(0);
    l.summary = cell(1);
    l.unit = cell(2);
    QString rate;
    // Columns 3 to 7, 14 and 15 are numeric. The rate goes to a local first because it is stored
    // as a decimal, not as text.
    const std::pair<int, QString *> numbers[] = {{3, &l.quantity}, {4, &l.unitPrice},    {5, &l.amount},   {6, &rate},
                                                 {7, &l.tax},      {14, &l.netUnitPrice}, {15, &l.netAmount}};
    static const char *const names[] = {"", "", "", "数量", "单价", "金额", "税率", "税额"};
    for (const auto &[column, target] : numbers) {
        const std::optional<QString> n = decimalText(cell(column));
        if (!n) {
            *refusal = QStringLiteral("第%1行的“%2”不是数字（%3），不能打印票据！")
                           .arg(lineNumber)
                           .arg(column < 8 ? QString::fromUtf8(names[column])
                                             : column == 14 ? QStringLiteral("不含税单价") : QStringLiteral("不含税金额"),
                                cell(column));
            return std::nullopt;
        }
        *target = *n;
    }
    l.rate = common::decimalOf(rate);
    l.subject = cell(9);
    l.itemCode = cell(10);
    l.taxSubject = cell(11);
    // Only data value 1 marks the line picked; any other value leaves it unpicked.
    l.picked = row.data == 1;
    return l;
}

QString contractDepartment(const QString &contractNumber)
{
    // Only the first blank-separated word of the trimmed 对应部门 is kept, e.g. "D01 Sales" gives
    // "D01".
    return db::scalar(QStringLiteral("SELECT 对应部门 FROM 合同信息 WHERE 合同编号 = ?"), {contractNumber})
        .toString()
        .trimmed()
        .section(QLatin1Char(' '), 0, 0);
}

} // namespace receipt_books
