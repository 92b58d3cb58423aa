#include "ledger/paperinvoice.h"

#include "common/nextnumber.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"
#include "ledger/numbers.h"
#include "ledger/values.h"

#include <QSqlQuery>

namespace ledger {

namespace {

const QString PaperPrintVoid = QStringLiteral("纸质发票打印作废");

// The request row as stored.
struct RequestRow {
    bool found = false;
    QString batchNo, invoiceCode, invoiceNumber;
    bool voided = false;
};
RequestRow readRequestRow(const QString &serial)
{
    RequestRow r;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 入库单编号, 发票代码, 发票号码, 发票作废日期 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"),
                           {serial});
    if (!q.next())
        return r;
    r.found = true;
    r.batchNo = q.value(0).toString();
    r.invoiceCode = q.value(1).toString();
    r.invoiceNumber = q.value(2).toString();
    r.voided = !q.value(3).isNull();
    return r;
}

} // namespace

QString newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode)
{
    ContractWrite w = ContractWrite::onLock(QStringLiteral("发票请求流水号|") + deptCode);
    const int year = QDate::currentDate().year();
    // A serial another workstation stored (the key is the serial, whatever its department) is passed over.
    const common::Numbering numbering{
        [&](qint64 n) { return deptCode + QString::number(year) + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); },
        [](const QString &serial) { return db::exists(QStringLiteral("SELECT 1 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {serial}); },
        {}, 100};
    const common::NewNumber made = common::insertUnderNextNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 发票请求流水号 WHERE 部门代号 = ?"), {deptCode}), numbering,
        [&](const QString &serial, qint64 n) {
            db::insertPlain(QStringLiteral("发票请求流水号"),
                            {QStringLiteral("发票请求流水号"), QStringLiteral("部门代号"), QStringLiteral("百旺发票类型代码"),
                             QStringLiteral("流水号"), QStringLiteral("发票请求年度")},
                            {serial, deptCode, typeCode, n, year});
            return QVariant();
        });
    w.commit();
    return made.number;
}

bool dropUnusedRequestSerial(const QString &requestSerial)
{
    db::Transaction t;
    const bool dropped = db::execute(QStringLiteral("DELETE FROM 发票请求流水号 WHERE 发票请求流水号 = ? AND 发票代码 IS NULL"),
                                     {requestSerial})
                         == 1;
    t.commit();
    return dropped;
}

IssuedPaperInvoice recordPaperInvoiceIssue(const PaperInvoiceIssue &in)
{
    const QVariant at = db::DbConnection::dialect().bindValue(in.at);
    QStringList buyer = in.buyer;
    while (buyer.size() < 4)
        buyer << QString();
    db::Transaction t;
    // Recorded before (a reprint asks again): the row that issue marked, nothing written.
    const RequestRow request = readRequestRow(in.requestSerial);
    if (request.found && !in.invoiceCode.isEmpty() && request.invoiceCode == in.invoiceCode
        && request.invoiceNumber == in.invoiceNumber) {
        const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NOT NULL"),
                                       {request.batchNo, request.invoiceNumber});
        if (!id.isValid())
            throw Refused(QStringLiteral("票据【") + in.invoiceNumber + QStringLiteral("】已不是已开具的票据"));
        t.commit();
        return {id.toInt(), request.batchNo};
    }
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
    BillColumns issued;
    issued.开票日期 = at;
    issued.开票人 = in.issuer;
    QVariantList values;
    const QString sets = issued.assignments(values);
    values << blank.id << in.invoiceNumber << blank.batchNo;
    const int marked = db::execute(
        QStringLiteral("UPDATE 票据 SET ") + sets
            + QStringLiteral(" WHERE ID = ? AND 票据编号 = ? AND 入库单编号 = ? "
                             "AND 开票日期 IS NULL AND 作废日期 IS NULL AND 核销日期 IS NULL "
                             "AND EXISTS (SELECT 1 FROM 票据领用清单 q WHERE q.入库单编号 = 票据.入库单编号 "
                             "AND q.核销日期 IS NULL AND q.归还日期 IS NULL)"),
        values);
    if (marked != 1)
        throw Refused(QStringLiteral("票据【") + in.invoiceNumber + QStringLiteral("】已不是空白票据"));
    db::execute(QStringLiteral("INSERT INTO 发票抬头库 (纳税人名称, 纳税人识别号, 拼音, 地址电话, 银行账号) "
                               "SELECT ?, ?, NULL, ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM 发票抬头库 WHERE 纳税人识别号 = ?)"),
                {buyer[0], buyer[1], textOrNull(buyer[2]), textOrNull(buyer[3]), buyer[1]});
    t.commit();
    return {blank.id, blank.batchNo};
}

PaperInvoiceVoid voidPaperInvoice(const QString &requestSerial, const QString &voidedBy, const QDateTime &at)
{
    const QVariant when = db::DbConnection::dialect().bindValue(at);
    db::Transaction t;
    const RequestRow request = readRequestRow(requestSerial);
    if (!request.found || request.voided
        || db::execute(QStringLiteral("UPDATE 发票请求流水号 SET 发票作废日期 = ?, 作废人 = ?, 作废原因 = ? "
                                      "WHERE 发票请求流水号 = ? AND 发票作废日期 IS NULL"),
                       {when, voidedBy, PaperPrintVoid, requestSerial})
               != 1)
        throw Refused(QStringLiteral("发票请求流水号【") + requestSerial + QStringLiteral("】不存在或已作废，作废没有记录！"));
    PaperInvoiceVoid done;
    done.invoiceNumber = request.invoiceNumber;
    if (!request.invoiceNumber.isEmpty()) {
        const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                       {request.batchNo, request.invoiceNumber});
        if (id.isValid()
            && db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ? WHERE ID = ?"
                                          " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 核销日期 IS NULL"),
                           {when, PaperPrintVoid, voidedBy, id})
                   == 1)
            done.billId = id.toInt();
    }
    t.commit();
    return done;
}

} // namespace ledger
