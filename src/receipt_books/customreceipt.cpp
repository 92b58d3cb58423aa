#include "receipt_books/customreceipt.h"

#include "common/money.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDateTime>

namespace receipt_books {

namespace {

QString decimalText(const QString &cell)
{
    bool ok = false;
    cell.trimmed().toDouble(&ok);
    return ok ? cell.trimmed() : QStringLiteral("0");
}

} // namespace

CustomReceiptLine lineFromGridRow(const FrontDeskReceipt::Row &row)
{
    auto cell = [&](int c) { return c < row.cells.size() ? row.cells.at(c) : QString(); };
    CustomReceiptLine l;
    l.项目 = cell(0);
    l.摘要 = cell(1);
    l.单位 = cell(2);
    l.数量 = decimalText(cell(3));
    l.单价 = decimalText(cell(4));
    l.金额 = decimalText(cell(5));
    l.税率 = decimalText(cell(6));
    l.税额 = decimalText(cell(7));
    l.科目代号 = cell(9);
    l.收费项目代号 = cell(10);
    l.应税科目 = cell(11);
    l.不含税单价 = decimalText(cell(14));
    l.不含税金额 = decimalText(cell(15));
    l.非日常 = row.data == 1 ? 0 : 1;
    return l;
}

} // namespace receipt_books
