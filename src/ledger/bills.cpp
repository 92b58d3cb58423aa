#include "ledger/bills.h"

#include "common/datetext.h"
#include "db/connection.h"
#include "ledger/receipts.h"

#include <QDateTime>
#include <QSqlQuery>

namespace ledger {

namespace {

const QString Changed = QStringLiteral("这张票据已在其他工作站被修改，本次操作没有保存，票据列表将重新读取！");

// The bill's state as its row holds it, read in the command's ContractWrite.
struct BillState {
    bool found = false;
    QString department;
    std::optional<QDate> issued, voided, writtenOff, collected;
};

std::optional<QDate> dateOf(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return common::readDate(common::dateText(v));
}

BillState readBill(const QString &book, const QString &number)
{
    BillState b;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 开票部门编号, 开票日期, 作废日期, 核销日期, 收款日期 FROM 票据"
                                          " WHERE 入库单编号 = ? AND 票据编号 = ?"),
                           {book, number});
    if (!q.next())
        return b;
    b.found = true;
    b.department = q.value(0).toString();
    b.issued = dateOf(q.value(1));
    b.voided = dateOf(q.value(2));
    b.writtenOff = dateOf(q.value(3));
    b.collected = dateOf(q.value(4));
    return b;
}

// The bill's contract, read in the ContractWrite; its department issues the contract's bills.
ContractFacts billContract(const QString &contractNumber)
{
    const auto c = readContract(contractNumber);
    if (!c)
        throw BillChanged(Changed);
    return *c;
}

// The WHERE of a change of an issued bill of the department: issued, not voided, not written off.
const QString IssuedBill = QStringLiteral(" WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票部门编号 = ?"
                                          " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 核销日期 IS NULL");

} // namespace

void reissueBill(const QString &contractNumber, const QString &book, const QString &number)
{
    ContractWrite w(contractNumber);
    const ContractFacts c = billContract(contractNumber);
    if (readBill(book, number).writtenOff)
        throw Refused(QStringLiteral("票据已核销，不能重开！"));
    const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 开票部门编号 = NULL, 开票日期 = NULL, 金额 = NULL, 收款人 = NULL,"
                                                   " 管理处 = NULL, 付款人 = NULL, 收款日期 = NULL, 收款方式 = NULL, 开票人 = NULL, 预开 = 0")
                                        + IssuedBill,
                                    {book, number, c.department});
    if (changed != 1)
        throw BillChanged(Changed);
    db::execute(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据编号 = ? AND 入库单编号 = ?"), {number, book});
    db::execute(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL, 票据入库单编号 = NULL, 收款方式 = NULL, 收款人 = NULL"
                               " WHERE 发票号码 = ? AND 票据入库单编号 = ?"),
                {number, book});
    db::execute(QStringLiteral("DELETE FROM 合同收款记录 WHERE 票据编号 = ? AND 入库单编号 = ?"), {number, book});
    w.commit();
}

void voidBill(const QString &contractNumber, const QString &book, const QString &number, const QString &userName)
{
    ContractWrite w(contractNumber);
    const ContractFacts c = billContract(contractNumber);
    if (readBill(book, number).writtenOff)
        throw Refused(QStringLiteral("票据已核销，不能作废！"));
    const QVariant now = db::DbConnection::dialect().bindValue(QDateTime::currentDateTime());
    const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ?") + IssuedBill,
                                    {now, QStringLiteral("信息出错"), userName, book, number, c.department});
    if (changed != 1)
        throw BillChanged(Changed);
    db::execute(QStringLiteral("DELETE FROM 合同收款记录 WHERE 票据编号 = ? AND 入库单编号 = ?"), {number, book});
    w.commit();
}

void collectBill(const QString &contractNumber, const QString &book, const QString &number, const QDate &date,
                 const QString &payee, const QString &method)
{
    ContractWrite w(contractNumber);
    const ContractFacts c = billContract(contractNumber);
    const BillState b = readBill(book, number);
    if (b.writtenOff)
        throw Refused(QStringLiteral("票据已核销，不能进行预开票据收款！"));
    if (!b.found || !b.issued || b.voided || b.collected || b.department != c.department)
        throw BillChanged(Changed);
    if (date < *b.issued)
        throw Refused(QStringLiteral("收款日期不能小于开票日期！"));
    const QVariant when = db::DbConnection::dialect().bindValue(QDateTime(date, QTime(0, 0)));
    const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 收款日期 = ?, 收款人 = ?, 收款方式 = ?") + IssuedBill
                                        + QStringLiteral(" AND 收款日期 IS NULL"),
                                    {when, payee, method, book, number, c.department});
    if (changed != 1)
        throw BillChanged(Changed);
    db::execute(QStringLiteral("UPDATE 合同收款记录 SET 收款日期 = ? WHERE 入库单编号 = ? AND 票据编号 = ?"), {when, book, number});
    w.commit();
}

void preparePendingRetry(const QString &contractNumber, const QString &ticket, const PendingBuyer &buyer)
{
    ContractWrite w(contractNumber);
    const QVariant taxNumber = buyer.taxNumber.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(requestText(buyer.taxNumber));
    const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 付款人 = ?, 税号 = ?, 发票代码 = ?, PDFURL = ?"
                                                   " WHERE 入库单编号 = ? AND 票据编号 = ? AND 合同编号 = ?"
                                                   " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL AND 核销日期 IS NULL"),
                                    {requestText(buyer.buyerName), taxNumber, buyer.ordinary ? QStringLiteral("02") : QStringLiteral("01"),
                                     buyer.buyerCategory, PcTicketBook, ticket, contractNumber});
    if (changed != 1)
        throw BillChanged(QStringLiteral("PC小票“%1”的票据已不存在、已重开或已作废，不能重新请求！").arg(ticket));
    w.commit();
}

} // namespace ledger
