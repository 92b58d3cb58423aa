#include "ledger/paperinvoice.h"

#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/values.h"
#include "ledger/contractwrite.h"

namespace ledger {


IssuedPaperInvoice recordPaperInvoiceIssue(const PaperInvoiceIssue &in)
{
    const QVariant at = db::DbConnection::dialect().bindValue(in.at);
    QStringList buyer = in.buyer;
    while (buyer.size() < 4)
        buyer << QString();
    db::Transaction t;
    common::BlankInvoice blank;
    if (!common::findBlankPaperInvoice(in.invoiceNumber, in.deptCode, &blank))
        throw Refused(QStringLiteral("发票号码【") + in.invoiceNumber + QStringLiteral("】不是本部门已领用的空白发票"));

    QString sql = QStringLiteral("UPDATE 发票请求流水号 SET 发票请求日期 = ?, 入库单编号 = ?, 发票代码 = ?, 发票号码 = ?, 开票类型 = ?, ");
    QVariantList params{at, blank.batchNo, in.invoiceCode, in.invoiceNumber,
                        in.negative ? QStringLiteral("负数票开具") : QStringLiteral("正数票开具")};
    if (in.negative) {
        sql += QStringLiteral("原发票代码 = ?, 原发票号码 = ?, ");
        params << in.reversedCode << in.reversedNumber;
    }
    sql += QStringLiteral("购方名称 = ?, 购方税号 = ?, 购方地址电话 = ?, 购方银行账号 = ?, 合计金额 = ?, 合计税额 = ? "
                          "WHERE 发票请求流水号 = ? AND 发票代码 IS NULL");
    params << textOrNull(buyer[0]) << textOrNull(buyer[1]) << textOrNull(buyer[2]) << textOrNull(buyer[3])
           << in.totalAmount.toString() << in.totalTax.toString() << in.requestSerial;
    if (db::execute(sql, params) != 1)
        throw Refused(QStringLiteral("发票请求流水号【") + in.requestSerial + QStringLiteral("】不存在或已被使用"));

    // Marked only while it is still blank in a book still open.
    const int marked = db::execute(
        QStringLiteral("UPDATE 票据 SET 开票日期 = ?, 开票人 = ? WHERE ID = ? AND 票据编号 = ? AND 入库单编号 = ? "
                       "AND 开票日期 IS NULL AND 作废日期 IS NULL AND 核销日期 IS NULL "
                       "AND EXISTS (SELECT 1 FROM 票据领用清单 q WHERE q.入库单编号 = 票据.入库单编号 "
                       "AND q.核销日期 IS NULL AND q.归还日期 IS NULL)"),
        {at, in.issuer, blank.id, in.invoiceNumber, blank.batchNo});
    if (marked != 1)
        throw Refused(QStringLiteral("票据【") + in.invoiceNumber + QStringLiteral("】已不是空白票据"));
    db::execute(QStringLiteral("INSERT INTO 发票抬头库 (纳税人名称, 纳税人识别号, 拼音, 地址电话, 银行账号) "
                               "SELECT ?, ?, NULL, ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM 发票抬头库 WHERE 纳税人识别号 = ?)"),
                {buyer[0], buyer[1], textOrNull(buyer[2]), textOrNull(buyer[3]), buyer[1]});
    t.commit();
    return {blank.id, blank.batchNo};
}

} // namespace ledger
