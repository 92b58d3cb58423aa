/*
 * Loads the bills named by one contract's receipt records, and the lines of a single bill, as the
 * text the receipt window shows. LoadContractBills folds the several rows a bill gets from the
 * record join into one ContractBill. It keeps each record's key and a version of the bill row
 * alone, which the bill commands later compare through seen(). loadBillLines reads one bill's
 * lines in stored order.
 */
#include "receipts/bills.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/contractrecord.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace receipts {

namespace {
QString text(const db::Query &q, const char *column)
{
    // Null becomes the empty text; any other value is taken through toString.
    const QVariant v = q.value(QString::fromUtf8(column));
    return v.isNull() ? QString() : v.toString();
}
// A date as the window shows it: empty for none ('' and blanks too), a date recorded in words
// that cannot be read as they stand (a collection so recorded is never taken for a bill issued ahead).
QString dateField(const db::Query &q, const char *column)
{
    return common::recordedDateText(q.value(QString::fromUtf8(column)));
}
QString amountCell(const QVariant &v)
{
    return common::formatNumber(common::decimalOf(v), QStringLiteral("#0.00"));
}
} // namespace

QString ContractBill::listText() const
{
    return preIssued() ? 票据编号 + QStringLiteral(" [预开]") : 票据编号;
}

std::vector<ContractBill> LoadContractBills(const QString &contractNumber, const QString &deptCode)
{
    // The placeholders bind in written order: the contract number in the inner selection first,
    // then the department's stored form against %2. %1 keeps only bills whose issue date is
    // recorded.
    std::vector<ContractBill> bills;
    // One row per record naming a listed bill (a bill without records: one row without one).
    // Issued as the bill commands read it: 开票日期 recorded in whatever form ('' and blanks are none).
    db::Query q = db::exec(QStringLiteral(
                               "SELECT 票据.*, R.合同收款计划ID AS 记录计划ID, R.收款金额 AS 记录金额, R.收款日期 AS 记录日期, R.作废 AS 记录作废 FROM 票据 INNER JOIN (SELECT DISTINCT 合同收款记录.票据编号, 合同收款记录.入库单编号"
                               " FROM 合同收款记录 INNER JOIN 合同收款计划表 ON 合同收款记录.合同收款计划ID = 合同收款计划表.ID"
                               " WHERE 合同收款计划表.合同编号 = ?) HP ON 票据.入库单编号 = HP.入库单编号 AND 票据.票据编号 = HP.票据编号"
                               " LEFT JOIN 合同收款记录 R ON R.入库单编号 = 票据.入库单编号 AND R.票据编号 = 票据.票据编号"
                               " WHERE %2 = ? AND %1 ORDER BY 票据.ID")
                               .arg(db::dialect().dateRecorded(QStringLiteral("票据.开票日期")),
                                    db::storedFactSql(QStringLiteral("票据.开票部门编号"))),
                           {contractNumber, db::storedFact(deptCode)});
    // Rows arrive sorted by bill ID, so a bill with records A and B comes as two adjacent rows:
    // the first builds it with A, the second only appends B. The LEFT JOIN matches records by book
    // and bill number alone, so records of other contracts naming the bill are kept too.
    while (q.next()) {
        const int id = q.value(QStringLiteral("ID")).toInt();
        const QVariant plan = q.value(QStringLiteral("记录计划ID"));
        // A row without a matched record has a Null plan ID and adds no key.
        const QString record = plan.isNull() ? QString()
                                             : ledger::billRecordKey(plan, q.value(QStringLiteral("记录金额")), q.value(QStringLiteral("记录日期")),
                                                                     q.value(QStringLiteral("记录作废")));
        if (!bills.empty() && bills.back().id == id) {
            if (!record.isEmpty())
                bills.back().records << record;
            continue;
        }
        ContractBill b;
        b.id = id;
        b.入库单编号 = text(q, "入库单编号");
        b.票据编号 = text(q, "票据编号");
        b.开票日期 = dateField(q, "开票日期");
        b.付款人 = text(q, "付款人");
        b.金额 = q.value(QStringLiteral("金额")).isNull() ? QString() : common::decimalOf(q.value(QStringLiteral("金额"))).toString();
        b.税额 = q.value(QStringLiteral("税额")).isNull() ? QString() : common::decimalOf(q.value(QStringLiteral("税额"))).toString();
        b.税号 = text(q, "税号");
        b.地址 = text(q, "地址");
        b.账号 = text(q, "账号");
        b.开票人 = text(q, "开票人");
        b.收款人 = text(q, "收款人");
        b.收款日期 = dateField(q, "收款日期");
        b.核销日期 = dateField(q, "核销日期");
        b.合同编号 = text(q, "合同编号");
        b.voided = ledger::billVoidKey(q.value(QStringLiteral("作废日期")));
        // The version of the bill's own columns: the four of the record come after them.
        QSqlRecord row = q.record();
        // The four record columns come after 票据.* in the SELECT, so dropping the last four leaves
        // only the bill's own columns. Without this, the version would carry the first row's
        // record values.
        for (int k = 0; k < 4; ++k)
            row.remove(row.count() - 1);
        b.version = ledger::rowVersion(row);
        if (!record.isEmpty())
            b.records << record;
        bills.push_back(b);
    }
    return bills;
}

std::vector<BillLine> loadBillLines(const QString &book, const QString &number)
{
    std::vector<BillLine> lines;
    db::Query q = db::exec(QStringLiteral("SELECT ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号 FROM 票据开票数据"
                                          " WHERE 票据编号 = ? AND 入库单编号 = ? ORDER BY ID"),
                           {number, book});
    while (q.next()) {
        BillLine l;
        // Columns are read by position, in SELECT order; the parameters bind number then book, as
        // the WHERE names them. A Null quantity shows as 0; price, amount, rate and tax are
        // formatted as #0.00.
        l.id = q.value(0).toInt();
        l.item = q.value(1).isNull() ? QString() : q.value(1).toString();
        l.summary = q.value(2).isNull() ? QString() : q.value(2).toString();
        l.unit = q.value(3).isNull() ? QString() : q.value(3).toString();
        l.quantity = q.value(4).isNull() ? QStringLiteral("0") : common::decimalOf(q.value(4)).toString();
        l.unitPrice = amountCell(q.value(5));
        l.amount = amountCell(q.value(6));
        l.rate = amountCell(q.value(7));
        l.tax = amountCell(q.value(8));
        l.subject = q.value(9).isNull() ? QString() : q.value(9).toString();
        lines.push_back(l);
    }
    return lines;
}

} // namespace receipts
