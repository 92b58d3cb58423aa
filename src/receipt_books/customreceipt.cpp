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
    if (cell.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto n = common::readTypedNumber(cell);
    if (!n)
        return std::nullopt;
    return n->toString();
}

QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? db::DbConnection::dialect().bindValue(d) : QVariant();
}

} // namespace

std::optional<CustomReceiptLine> lineFromGridRow(const FrontDeskReceipt::Row &row, int lineNumber, QString *refusal)
{
    auto cell = [&](int c) { return c < row.cells.size() ? row.cells.at(c) : QString(); };
    CustomReceiptLine l;
    l.项目 = cell(0);
    l.摘要 = cell(1);
    l.单位 = cell(2);
    const std::pair<int, QString *> numbers[] = {{3, &l.数量},  {4, &l.单价},       {5, &l.金额},      {6, &l.税率},
                                                 {7, &l.税额}, {14, &l.不含税单价}, {15, &l.不含税金额}};
    static const char *const names[] = {"", "", "", "数量", "单价", "金额", "税率", "税额"};
    for (const auto &[column, target] : numbers) {
        const std::optional<QString> n = decimalText(cell(column));
        if (!n) {
            *refusal = QStringLiteral("第%1行的“%2”不是数字（%3），不能打印票据！")
                           .arg(lineNumber)
                           .arg(column < 8 ? QString::fromUtf8(names[column]) : QStringLiteral("不含税金额"), cell(column));
            return std::nullopt;
        }
        *target = *n;
    }
    l.科目代号 = cell(9);
    l.收费项目代号 = cell(10);
    l.应税科目 = cell(11);
    l.非日常 = row.data == 1 ? 0 : 1;
    return l;
}

void saveReceiptLines(int receiptId, const QString &bookNumber, const QString &number,
                      const std::vector<CustomReceiptLine> &lines)
{
    db::Transaction t;
    db::execute(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据ID = ?"), {receiptId});
    const QStringList cols{QStringLiteral("票据编号"), QStringLiteral("入库单编号"), QStringLiteral("项目"),
                           QStringLiteral("科目代号"), QStringLiteral("票据ID"), QStringLiteral("数量"),
                           QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("金额"),
                           QStringLiteral("摘要"), QStringLiteral("税率"), QStringLiteral("税额"),
                           QStringLiteral("应税科目"), QStringLiteral("收费项目代号"), QStringLiteral("非日常"),
                           QStringLiteral("不含税单价"), QStringLiteral("不含税金额")};
    for (const CustomReceiptLine &l : lines)
        db::insertPlain(QStringLiteral("票据开票数据"), cols,
                        {number, bookNumber, l.项目, l.科目代号, receiptId, l.数量, l.单位, l.单价, l.金额,
                         l.摘要, l.税率, l.税额, l.应税科目, l.收费项目代号, l.非日常, l.不含税单价, l.不含税金额});
    t.commit();
}

SavedReceipt saveOnBlankNumber(int numberId, const QString &bookNumber, const QString &number,
                               const ReceiptHeader &h, const std::vector<CustomReceiptLine> &lines)
{
    QStringList cols{QStringLiteral("开票部门编号"), QStringLiteral("开票日期"), QStringLiteral("收款日期")};
    QVariantList vals{h.deptCode, dateOrNull(h.issueDate), h.preIssued ? QVariant() : dateOrNull(h.collectionDate)};
    if (h.preIssued) {
        cols << QStringLiteral("预开");
        vals << 1;
    }
    if (h.hasPayerBox) {
        cols << QStringLiteral("付款人");
        vals << h.payer;
    }
    if (h.hasAddressBox) {
        cols << QStringLiteral("地址");
        vals << h.address;
    }
    if (h.hasRemarkBox) {
        cols << QStringLiteral("备注");
        vals << h.remark;
    }
    cols << QStringLiteral("金额") << QStringLiteral("开票人") << QStringLiteral("收款人") << QStringLiteral("收款方式")
         << QStringLiteral("合同编号");
    vals << h.total << h.userName << h.userName << h.paymentMethod << orNull(h.contractNumber);
    db::Transaction t;
    if (!common::claimBlankNumber({number, numberId}, bookNumber, cols, vals))
        return {};
    saveReceiptLines(numberId, bookNumber, number, lines);
    t.commit();
    return {true, numberId, number};
}

SavedReceipt saveUnderNewNumber(const QString &bookNumber, const ReceiptHeader &h,
                                const std::vector<CustomReceiptLine> &lines)
{
    db::Transaction t;
    const common::ReceiptNumber n = common::createCustomReceiptNumber(bookNumber, h.deptCode);
    QStringList cols{QStringLiteral("开票部门编号"), QStringLiteral("开票日期"), QStringLiteral("收款日期")};
    QVariantList vals{h.deptCode, dateOrNull(h.issueDate), h.preIssued ? QVariant() : dateOrNull(h.issueDate)};
    if (h.preIssued) {
        cols << QStringLiteral("预开");
        vals << 1;
    }
    if (h.hasPayerBox) {
        cols << QStringLiteral("付款人");
        vals << orNull(h.payer);
    }
    cols << QStringLiteral("金额") << QStringLiteral("开票人") << QStringLiteral("收款人") << QStringLiteral("收款方式")
         << QStringLiteral("税额") << QStringLiteral("地址") << QStringLiteral("合同编号");
    vals << h.total << h.userName << h.userName << h.paymentMethod << h.taxTotal << orNull(h.payerAddress)
         << orNull(h.contractNumber);
    if (!common::claimBlankNumber(n, bookNumber, cols, vals))
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("新建的票据编号 %1 没有能写入").arg(n.number));
    saveReceiptLines(n.id, bookNumber, n.number, lines);
    t.commit();
    return {true, n.id, n.number};
}

bool voidFailedPrint(const QString &bookNumber, const QString &number, const QString &userName, const QDateTime &at)
{
    return db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印失败', 作废人 = ?"
                                      " WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NULL"),
                       {db::DbConnection::dialect().bindValue(at), userName, bookNumber, number})
           == 1;
}

} // namespace receipt_books
