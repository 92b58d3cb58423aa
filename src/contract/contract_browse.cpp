/*
 * Reads what the single-contract browse window shows, each function running queries on the shared
 * connection and returning plain values. browsedContract copies the contract row, joined with its
 * type, field by field. The list functions build "code name" entries. planInstalments first reads
 * a contract's plan lines, then sums the non-void records of each line into paid and remainder
 * texts. performancePlan lists the performance rows in ID order.
 */
#include "contract/contract_browse.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

namespace contract {

namespace {
using db::textOf;
}

std::optional<BrowsedContract> browsedContract(const QString &number)
{
    db::Query q = db::exec(QStringLiteral(
                               "SELECT c.合同名称, c.合同类型, c.合同签订日期, c.合同生效日期, c.合同期限, c.字, c.合同终止日期, c.合同中止日期, "
                               "c.合同状态, c.是否是合格供方, c.合格供方代码, c.对方单位, c.对方开户行, c.对方帐号, c.签约人, c.对方签约人, "
                               "c.合同金额, c.主要条款, c.约定税率, c.是否含税, c.开口合同, c.对应部门, c.对应续约合同编号, t.合同类别 "
                               "FROM 合同信息 c INNER JOIN %1 WHERE c.合同编号 = ?")
                               .arg(db::factJoinSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), QStringLiteral("c.合同类型"),
                                                    QStringLiteral("t"))),
                           {number});
    if (!q.next())
        return std::nullopt;
    BrowsedContract c;
    // The pointers follow the SELECT's columns one for one, so a column added to or moved in the
    // query must be added or moved here at the same place.
    QVariant *fields[] = {&c.name, &c.typeCode, &c.signingDate, &c.effectiveDate, &c.term, &c.termUnit, &c.endDate,
                          &c.suspensionDate, &c.status, &c.qualifiedSupplier, &c.supplierCode, &c.counterparty, &c.bank,
                          &c.account, &c.ourSigner, &c.theirSigner, &c.amount, &c.clauses, &c.agreedTaxRate,
                          &c.includesTax, &c.openContract, &c.department, &c.renewalNumber};
    // After the loop i is 23, the index of t.合同类别, the 24th and last column, which is read as
    // text.
    int i = 0;
    for (QVariant *f : fields)
        *f = q.value(i++);
    c.category = textOf(q.value(i));
    return c;
}

QStringList contractTypeEntries()
{
    QStringList entries;
    db::Query q = db::exec(QStringLiteral("SELECT 合同类型编号, 合同类型 FROM 合同类型"));
    while (q.next())
        entries << textOf(q.value(0)) + QLatin1Char(' ') + textOf(q.value(1));
    return entries;
}

QStringList departmentSupplierEntries(const QString &deptCode)
{
    QStringList entries;
    // The suppliers' and the department's codes as every reader reads them (db/storedfact.h).
    QVariantList params;
    // factIsSql fills params with what its department condition needs, so params must be passed to
    // the query with that condition in it.
    const QString ofDepartment = db::factIsSql(QStringLiteral("供方对应部门"), QStringLiteral("职能部门编号"), deptCode, params);
    // The dialect's noDate test on s.结束日期 keeps only the current suppliers.
    db::Query q = db::exec(QStringLiteral("SELECT s.供应商编号, s.供应商名称 FROM 供方对应部门 INNER JOIN 供方信息 s "
                                          "ON %2 WHERE %3 AND %1")
                               .arg(db::DbConnection::dialect().noDate(QStringLiteral("s.结束日期")),
                                    db::sameFactSql(QStringLiteral("s.供应商编号"), QStringLiteral("供方对应部门.供应商编号")), ofDepartment),
                           params);
    while (q.next())
        entries << textOf(q.value(0)) + QLatin1Char(' ') + textOf(q.value(1));
    return entries;
}

std::vector<PlanInstalment> planInstalments(const QString &contractNumber, bool receivable)
{
    // A receivable selects the receipt plan and its records, with the column prefix 收款; otherwise
    // the payment tables with 付款.
    const QString plan = receivable ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
    const QString kind = receivable ? QStringLiteral("收款") : QStringLiteral("付款");
    const QString records = receivable ? QStringLiteral("合同收款记录") : QStringLiteral("合同付款记录");
    std::vector<PlanInstalment> lines;
    db::Query q = db::exec(QStringLiteral("SELECT ID, %1日期, %1金额 FROM %2 WHERE 合同编号 = ? ORDER BY %1日期, ID")
                               .arg(kind, plan),
                           {contractNumber});
    while (q.next()) {
        PlanInstalment l;
        l.id = q.value(0).toInt();
        const std::optional<QDate> d = common::readDate(common::dateText(q.value(1)));
        // A stored date that cannot be read leaves an invalid QDate.
        l.date = d ? *d : QDate();
        l.planned = q.value(2);
        lines.push_back(l);
    }
    // What moved on each, once every line is read.
    for (PlanInstalment &l : lines) {
        common::DecimalText paid;
        QStringList codes;
        db::Query r = db::exec(QStringLiteral("SELECT %1金额, 科目代号 FROM %2 WHERE 合同%1计划ID = ? AND 作废 = 0").arg(kind, records),
                               {l.id});
        while (r.next()) {
            paid = common::add(paid, common::decimalOf(r.value(0)));
            const QString code = textOf(r.value(1));
            // Codes keep the order they are first seen in; empty and repeated codes are skipped.
            if (!code.isEmpty() && !codes.contains(code))
                codes << code;
        }
        // negativePaid is paid with its sign flipped, except that zero stays non-negative.
        // Example: planned 1000 with records of 300 and 200 gives paid 500 and remainder 500.
        common::DecimalText negativePaid = paid;
        negativePaid.negative = !paid.negative && !paid.isZero();
        l.paid = paid.toString();
        l.remainder = common::add(common::decimalOf(l.planned), negativePaid).toString();
        l.subjectCodes = codes.join(QStringLiteral("、"));
    }
    return lines;
}

std::vector<PerformanceNode> performancePlan(const QString &contractNumber)
{
    std::vector<PerformanceNode> nodes;
    db::Query q = db::exec(QStringLiteral("SELECT ID, 阶段, 要求, 时间节点, 完成情况, 检查人, 检查日期 FROM 合同履行计划表 "
                                          "WHERE 合同编号 = ? ORDER BY ID"),
                           {contractNumber});
    // Date columns are read through common::dateText, and the other columns as text.
    while (q.next())
        nodes.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2)), common::dateText(q.value(3)),
                         textOf(q.value(4)), textOf(q.value(5)), common::dateText(q.value(6))});
    return nodes;
}

} // namespace contract
