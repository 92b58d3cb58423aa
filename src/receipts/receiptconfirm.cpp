#include "receipts/receiptconfirm.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDateTime>
#include <QSqlQuery>
#include <map>

namespace receipts {

using common::DecimalText;

namespace {
QVariant textCell(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
QVariant amountValue(const QString &s)
{
    return common::readLeadingNumber(s).toString();
}
QVariant dateValue(const QDate &d)
{
    return db::DbConnection::dialect().bindValue(QDateTime(d, QTime(0, 0)));
}
QVariant nowValue()
{
    return db::DbConnection::dialect().bindValue(QDateTime::currentDateTime());
}
constexpr int BatchRows = 40;
} // namespace

QVariant boxValue(const QString &text)
{
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    return t.trimmed();
}

QString receiptSubject(const std::vector<InvoiceLine> &lines)
{
    for (const InvoiceLine &l : lines)
        if (!l.item.isEmpty())
            return l.subject;
    return {};
}

QString checkReceipt(const ReceiptInput &in)
{
    bool any = false;
    for (const InvoiceLine &l : in.lines) {
        if (l.item.isEmpty() || l.itemCode.isEmpty())
            return QStringLiteral("请确定收费项目！");
        any = true;
    }
    if (!any)
        return QStringLiteral("请确定收费项目！");
    if (in.closedContract)
        return checkClosedReceipt(in.plans, common::readLeadingNumber(in.totalText));
    return {};
}

void insertInvoiceLines(const std::vector<InvoiceLine> &lines, const QString &bookNumber, const QString &number,
                        int receiptId)
{
    std::vector<const InvoiceLine *> withItem;
    for (const InvoiceLine &l : lines)
        if (!l.item.isEmpty())
            withItem.push_back(&l);
    const QString head = QStringLiteral(
        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
        " 科目代号, 收费项目代号, 应税科目, 不含税单价, 不含税金额, 非日常) VALUES ");
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    for (size_t start = 0; start < withItem.size(); start += BatchRows) {
        QStringList rows;
        QVariantList params;
        for (size_t i = start; i < withItem.size() && i < start + BatchRows; ++i) {
            const InvoiceLine &l = *withItem[i];
            rows << row;
            params << number << bookNumber << receiptId << textCell(l.item) << textCell(l.summary) << textCell(l.unit)
                   << amountValue(l.quantity) << amountValue(l.unitPrice) << amountValue(l.amount) << l.rate.toString()
                   << amountValue(l.tax) << textCell(l.subject) << textCell(l.itemCode) << textCell(l.taxSubject)
                   << amountValue(l.netUnitPrice) << amountValue(l.netAmount);
        }
        db::execute(head + rows.join(QStringLiteral(", ")), params);
    }
}

bool AddClosedContractReceipt(const QString &bookNumber, const QString &number, const std::vector<PlanAmount> &plans,
                              const QString &subject)
{
    std::vector<const PlanAmount *> withAmount;
    QVariantList ids;
    for (const PlanAmount &p : plans) {
        // A ticked row with nothing open takes no record; an empty amount on an open row is 0.
        if (common::readLeadingNumber(p.balanceText).isZero())
            continue;
        withAmount.push_back(&p);
        ids << p.planId;
    }
    if (withAmount.empty())
        return true;
    db::Transaction t;
    // The open balances as they stand now: no receipt beyond the plan.
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同收款计划表.ID, 合同收款计划表.收款金额,"
                                          " (SELECT SUM(r.收款金额) FROM 合同收款记录 r WHERE r.合同收款计划ID = 合同收款计划表.ID AND r.作废 = 0)"
                                          " FROM 合同收款计划表 WHERE 合同收款计划表.ID IN (%1)")
                               .arg(db::placeholders(ids.size())),
                           ids);
    std::map<int, DecimalText> open;
    while (q.next()) {
        DecimalText received = common::decimalOf(q.value(2));
        received.negative = !received.negative;
        open[q.value(0).toInt()] = common::add(common::decimalOf(q.value(1)), received);
    }
    for (const PlanAmount *p : withAmount) {
        auto it = open.find(p->planId);
        if (it == open.end())
            return false;
        DecimalText amount = common::readLeadingNumber(p->amountText);
        amount.negative = !amount.negative;
        const DecimalText left = common::add(it->second, amount);
        if (left.negative && !left.isZero())
            return false;
    }
    const QVariant now = nowValue();
    const QString head = QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 科目代号, 票据编号, 入库单编号, 作废) VALUES ");
    for (size_t start = 0; start < withAmount.size(); start += BatchRows) {
        QStringList rows;
        QVariantList params;
        for (size_t i = start; i < withAmount.size() && i < start + BatchRows; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, 0)");
            params << withAmount[i]->planId << now << amountValue(withAmount[i]->amountText) << subject << number
                   << bookNumber;
        }
        db::execute(head + rows.join(QStringLiteral(", ")), params);
    }
    t.commit();
    return true;
}

void AddOpenContractReceipt(const QString &bookNumber, const QString &number, const QString &contractNumber,
                            const DecimalText &amount, const QString &subject, const QString &userId)
{
    db::Transaction t;
    const QVariant now = nowValue();
    const QVariant planId = db::insertRow(
        QStringLiteral("合同收款计划表"),
        {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("余额"),
         QStringLiteral("updatedate"), QStringLiteral("CzyDH")},
        {contractNumber, now, amount.toString(), 0, now, userId});
    db::execute(QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 科目代号, 票据编号, 入库单编号, 作废)"
                               " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {planId, now, amount.toString(), subject, number, bookNumber});
    t.commit();
}

ReceiptResult recordReceiptWithoutPrinting(const ReceiptInput &in)
{
    ReceiptResult r;
    r.message = checkReceipt(in);
    if (!r.message.isEmpty())
        return r;
    if (in.typeKind != 2 && (in.bookNumber.isEmpty() || in.number.id == 0)) {
        r.message = in.bookNumber.isEmpty() ? QStringLiteral("请选择票据簿！") : QStringLiteral("请选择票据！");
        return r;
    }
    db::Transaction t;
    r.bookNumber = in.bookNumber;
    r.number = in.typeKind == 2 ? common::createCustomReceiptNumber(in.bookNumber, in.deptCode) : in.number;

    QStringList columns{QStringLiteral("开票部门编号"), QStringLiteral("开票日期"), QStringLiteral("金额"),
                        QStringLiteral("付款人"), QStringLiteral("开票人"), QStringLiteral("预开")};
    QVariantList values{in.deptCode, dateValue(in.invoiceDate), amountValue(in.totalText),
                        boxValue(in.buyerName).toString(), in.issuer, in.preIssued ? 1 : 0};
    if (!in.preIssued) {
        columns << QStringLiteral("收款日期") << QStringLiteral("收款人") << QStringLiteral("收款方式");
        values << dateValue(in.receiptDate) << in.payee << in.paymentMethod;
    }
    columns << QStringLiteral("管理处") << QStringLiteral("合同编号") << QStringLiteral("税号") << QStringLiteral("地址")
            << QStringLiteral("账号") << QStringLiteral("备注") << QStringLiteral("无需打印票据") << QStringLiteral("税额");
    values << in.officeCode << in.contractNumber << boxValue(in.taxNumber) << boxValue(in.address)
           << boxValue(in.account) << boxValue(in.remark) << 1 << amountValue(in.taxText);
    if (!common::claimBlankNumber(r.number, r.bookNumber, columns, values)) {
        r.outcome = ReceiptOutcome::NumberTaken;
        r.message = QStringLiteral("票据“%1”已被使用或作废，请重新选择票据！").arg(r.number.number);
        return r;
    }
    insertInvoiceLines(in.lines, r.bookNumber, r.number.number, r.number.id);
    const QString subject = receiptSubject(in.lines);
    if (in.closedContract) {
        if (!AddClosedContractReceipt(r.bookNumber, r.number.number, in.plans, subject)) {
            r.message = QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！");
            return r;
        }
    } else {
        AddOpenContractReceipt(r.bookNumber, r.number.number, in.contractNumber,
                               common::readLeadingNumber(in.totalText), subject, in.userId);
    }
    t.commit();
    r.outcome = ReceiptOutcome::Recorded;
    r.message.clear();
    return r;
}

} // namespace receipts
