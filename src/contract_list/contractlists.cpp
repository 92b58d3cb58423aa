#include "contract_list/contractlists.h"

#include "common/contractterm.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace contract_list {

namespace {

const QString k履行中 = QStringLiteral("履行中");

// " AND " the contract's state, as every reader reads it (db/storedfact.h), is one of the states.
SqlCondition statusIn(const QStringList &states)
{
    SqlCondition c;
    c.sql = QStringLiteral(" AND ")
            + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"), states, c.params);
    return c;
}

// The category of the contract's type (合同类型.合同类别), as every reader reads it.
QString categorySql() { return db::storedFactSql(QStringLiteral("合同类型.合同类别")); }

} // namespace

// The department and rights part of every list; noRight when handler rights leave nothing.
SqlCondition scopeCondition(const ListScope &scope, bool &noRight)
{
    SqlCondition c;
    noRight = false;
    const bool handler = scope.mode == RightsMode::Handler && scope.rights;
    // The statement joins the post's grants as they stand when it runs: the window's reading is
    // made anew with it.
    if (handler)
        scope.rights->readAgain();
    if (!scope.allDepartments) {
        if (handler) {
            if (scope.rights->typesIn(scope.deptCode).isEmpty()) {
                noRight = true;
                return c;
            }
            c.append(scope.rights->contractCondition(scope.deptCode));
        } else {
            c.sql = QStringLiteral(" AND ")
                    + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"),
                                                            {db::storedFact(scope.deptCode)}, c.params);
        }
    } else if (handler) {
        if (scope.rights->isEmpty()) {
            noRight = true;
            return c;
        }
        c.append(scope.rights->contractCondition());
    }
    return c;
}

namespace {
// Handler rights over all their departments are joined in the statement: where the post covers
// fewer departments than the types bound, the contracts are read by their departments, not by the
// types' index.
bool departmentsFewer(const ListScope &scope, qsizetype typesBound)
{
    return scope.mode == RightsMode::Handler && scope.rights && scope.allDepartments
           && qsizetype(scope.rights->byDepartment().size()) < typesBound;
}
} // namespace

SqlCondition tickedTypes(const ListScope &scope, const QStringList &ticked, const QStringList &unticked)
{
    const bool fewerTicked = ticked.size() <= unticked.size();
    const QStringList &bound = fewerTicked ? ticked : unticked;
    SqlCondition c;
    if (!fewerTicked && bound.isEmpty())
        return c;
    // The types' codes as every reader reads them, the ticked ones found through the index unless
    // the departments are fewer.
    QStringList codes;
    for (const QString &t : bound)
        codes << db::storedFact(t);
    if (fewerTicked && !departmentsFewer(scope, bound.size())) {
        c.sql = QStringLiteral(" AND ")
                + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同类型"), codes, c.params);
        return c;
    }
    if (fewerTicked) {
        c.sql = QStringLiteral(" AND ") + db::DbConnection::dialect().storedFactIn(QStringLiteral("合同信息.合同类型"), codes, c.params);
        return c;
    }
    // The unticked types left out: no index finds what a list leaves out.
    c.sql = QStringLiteral(" AND %1 NOT IN (%2)").arg(db::storedFactSql(QStringLiteral("合同信息.合同类型")), db::placeholders(codes.size()));
    for (const QString &t : codes)
        c.params << t;
    return c;
}

namespace {

SqlCondition statusCondition(int option, const QDate &today)
{
    switch (option) {
    case 0: return statusIn({k履行中});
    case 1: return statusIn({QStringLiteral("签约中"), QStringLiteral("审批通过"), QStringLiteral("签约完成")});
    case 2: return statusIn({QStringLiteral("审批中")});
    case 3: return statusIn({QStringLiteral("未提交")});
    case 4: {
        SqlCondition c = statusIn({QStringLiteral("已中止"), QStringLiteral("中止")});
        c.sql += QStringLiteral(" AND ") + ledger::dateStoredSql(QStringLiteral("合同信息.合同中止日期"));
        return c;
    }
    case 5: {
        SqlCondition c;
        const QString done = db::DbConnection::dialect().storedFactIn(QStringLiteral("合同信息.合同状态"), {QStringLiteral("履行完成")}, c.params);
        const QString ended = common::endedBy(today, c.params);
        c.sql = QStringLiteral(" AND ((%1 AND %2) OR %3)").arg(done, ledger::dateStoredSql(QStringLiteral("合同信息.合同中止日期")), ended);
        return c;
    }
    case 6: return statusIn({QStringLiteral("审批未通过")});
    case 7: {
        SqlCondition c = statusIn({QStringLiteral("已作废")});
        c.sql += QStringLiteral(" AND ") + ledger::dateStoredSql(QStringLiteral("合同信息.作废日期"));
        return c;
    }
    case 8: return {QStringLiteral(" AND 合同信息.合同状态 IS NOT NULL"), {}};
    default: return {};
    }
}

// Contracts in force of the category with a plan line that still takes money and falls due on or
// before the limit date (overdue lines included); `lineCondition` restricts the plan lines further.
// What a line still takes comes from its valid records, never its stored 余额 (a receipt line's is
// what the plan dialog stored, which receipts do not lower; a payment line's lags a payment another
// program voided). A line its contract can no longer have (ledger::lineFits) takes nothing.
SqlCondition dueCondition(const QString &category, ledger::PlanKind kind, const QString &planTable,
                          const QString &dateColumn, const QString &lineCondition, const QDate &limit)
{
    const QString open = ledger::lineStillOpen(kind, QStringLiteral("P")) + QStringLiteral(" AND ")
                         + ledger::lineFits(kind, QStringLiteral("P"));
    SqlCondition c = statusIn({k履行中});
    c.sql += QStringLiteral(" AND %1 = ? AND 合同信息.合同编号 IN (SELECT P.合同编号 FROM %2 P WHERE %3%4 AND %5)")
                 .arg(categorySql(), planTable, open, lineCondition,
                      db::DbConnection::dialect().dateBefore(QStringLiteral("P.") + dateColumn));
    c.params << category << limit.addDays(1);
    return c;
}

SqlCondition typeCondition(const ListScope &scope, const QString &category, const QStringList &ticked, const QStringList &unticked)
{
    SqlCondition c;
    if (category != QStringLiteral("全部")) {
        c.sql += QStringLiteral(" AND %1 = ?").arg(categorySql());
        c.params << category;
    }
    c.append(tickedTypes(scope, ticked, unticked));
    return c;
}

// The WHERE part of the main list (after the joins' own condition).
SqlCondition mainListWhere(const MainListFilter &f, bool &noRight)
{
    SqlCondition where = scopeCondition(f.scope, noRight);
    where.append(statusCondition(f.statusOption, f.today));
    where.append(typeCondition(f.scope, f.category, f.typeCodes, f.untickedTypeCodes));
    return where;
}

} // namespace

ContractList readList(const ListStatement &s)
{
    ContractList list;
    list.noRight = s.noRight;
    if (s.noRight)
        return list;
    db::Query q = db::exec(s.sql, s.params);
    db::RowReader row(q);
    ContractRowReader reader;
    while (row.next())
        if (!s.keeps || s.keeps(row))
            reader.append(row, list.rows);
    return list;
}

QString ContractReceivedTotal()
{
    return QStringLiteral("(SELECT SUM(合同收款记录.收款金额) FROM 合同收款计划表"
                          " INNER JOIN 合同收款记录 ON 合同收款记录.合同收款计划ID = 合同收款计划表.ID"
                          " WHERE 合同收款计划表.合同编号 = 合同信息.合同编号 AND 合同收款记录.作废 = 0)");
}

QString ContractPaidTotal()
{
    return QStringLiteral("(SELECT SUM(合同付款记录.付款金额) FROM 合同付款计划表"
                          " INNER JOIN 合同付款记录 ON 合同付款记录.合同付款计划ID = 合同付款计划表.ID"
                          " WHERE 合同付款计划表.合同编号 = 合同信息.合同编号 AND 合同付款记录.作废 = 0)");
}

QStringList statusOptionCaptions()
{
    return {QStringLiteral("履行中合同"), QStringLiteral("签约中合同"), QStringLiteral("审批中合同"),
            QStringLiteral("未提交合同"), QStringLiteral("已中止合同"), QStringLiteral("已终止或到期未终止合同"),
            QStringLiteral("审批未通过合同"), QStringLiteral("已作废合同"), QStringLiteral("全部合同")};
}

namespace {

// The main list's statement up to its conditions: after the grid's columns, the total of an
// open-ended contract (开口合同 true or Null): its received total for a 收款合同, its paid total for
// any other category.
QString mainListColumns()
{
    return QStringLiteral("SELECT ") + contractColumns()
           + QStringLiteral(", CASE WHEN 合同信息.开口合同 = 0 THEN NULL WHEN %3 = ? THEN %1 ELSE %2 END")
                 .arg(ContractReceivedTotal(), ContractPaidTotal(), categorySql())
           + contractJoins();
}

QVariantList mainListParams() { return QVariantList{QStringLiteral("收款合同")} + contractJoinParams(); }

// A row of the main list: an open-ended contract shows its total in place of its amount.
void appendMainListRow(const db::RowReader &row, ContractRowReader &reader, ContractRows &rows)
{
    reader.append(row, rows);
    if (amountIsTotal(row)) {
        const QVariant t = row.value(ContractFieldCount);
        rows.setCell(rows.size() - 1, col::合同金额, t.isNull() ? QStringLiteral("0.00") : moneyText(t));
    }
}

} // namespace

ListStatement mainListStatement(const MainListFilter &filter)
{
    ListStatement s;
    const SqlCondition where = mainListWhere(filter, s.noRight);
    if (s.noRight)
        return s;
    // Ordered by department, but not read in the order of the department's index: over many
    // departments SQLite would then fetch each row apart, where reading the table through and
    // sorting takes half the time.
    s.sql = mainListColumns() + where.sql
            + QStringLiteral(" ORDER BY %1, 合同信息.合同起始日期 DESC")
                  .arg(db::DbConnection::dialect().withoutIndex(QStringLiteral("合同信息.对应部门")));
    s.params = mainListParams() + where.params;
    return s;
}

ContractList loadMainList(const MainListFilter &filter)
{
    const ListStatement s = mainListStatement(filter);
    if (s.noRight)
        return readList(s);
    ContractList list;
    db::Query q = db::exec(s.sql, s.params);
    db::RowReader row(q);
    ContractRowReader reader;
    while (row.next())
        appendMainListRow(row, reader, list.rows);
    return list;
}

std::optional<QStringList> listedCells(int contractId, bool mainList)
{
    db::Query q = db::exec(mainListColumns() + QStringLiteral(" AND 合同信息.ID = ?"), mainListParams() + QVariantList{contractId});
    db::RowReader row(q);
    if (!row.next())
        return std::nullopt;
    ContractRows rows;
    ContractRowReader reader;
    if (mainList)
        appendMainListRow(row, reader, rows);
    else
        reader.append(row, rows);
    QStringList cells;
    for (int c = 0; c < col::Count; ++c)
        cells << rows.cell(0, c);
    return cells;
}

ListStatement optionListStatement(const OptionListFilter &f)
{
    ListStatement s;
    SqlCondition where = scopeCondition(f.scope, s.noRight);
    if (s.noRight)
        return s;
    const bool all = f.scope.allDepartments;
    const QDate limit = f.today.addDays(f.days);
    switch (f.list) {
    case OptionList::InForce:
        where.append(statusIn({k履行中, QStringLiteral("未提交"), QStringLiteral("签约中")}));
        break;
    case OptionList::PaymentsDue:
        // Voided payment-plan lines are not due.
        where.append(dueCondition(QStringLiteral("付款合同"), ledger::PlanKind::Payment, QStringLiteral("合同付款计划表"),
                                  QStringLiteral("付款日期"), QStringLiteral(" AND P.作废 = 0"), limit));
        break;
    case OptionList::ReceiptsDue:
        where.append(dueCondition(QStringLiteral("收款合同"), ledger::PlanKind::Receipt, QStringLiteral("合同收款计划表"),
                                  QStringLiteral("收款日期"), {}, limit));
        break;
    case OptionList::EndingSoon:
        where.sql += QStringLiteral(" AND ") + common::endedBy(limit, where.params);
        break;
    case OptionList::Ended: {
        where.append(statusIn({all ? QStringLiteral("中止") : QStringLiteral("已中止"), QStringLiteral("履行完成")}));
        const QString column = f.range == EndedRange::Effective ? QStringLiteral("合同信息.合同生效日期")
                               : f.range == EndedRange::End     ? QStringLiteral("合同信息.合同终止日期")
                                                                : QStringLiteral("合同信息.合同中止日期");
        // Both bounds included, by the date whatever form its writer gave it; a date recorded in a
        // form that cannot be read is listed in every range.
        const db::Dialect &d = db::DbConnection::dialect();
        where.append({QStringLiteral(" AND %1 AND %2").arg(d.dateOnOrAfter(column), d.dateBefore(column)),
                      {f.from, f.to.addDays(1)}});
        break;
    }
    case OptionList::PastEnd:
        where.sql += QStringLiteral(" AND ") + common::endedBy(f.today, where.params);
        break;
    case OptionList::All:
        break;
    case OptionList::Signing: {
        QStringList states{QStringLiteral("签约中"), QStringLiteral("审批通过"), QStringLiteral("签约完成")};
        if (!all)
            states << QStringLiteral("审批中");
        states << QStringLiteral("未提交");
        where.append(statusIn(states));
        break;
    }
    }
    s.sql = QStringLiteral("SELECT ") + contractColumns() + contractJoins() + where.sql;
    s.params = contractJoinParams() + where.params;
    return s;
}

ContractList loadOptionList(const OptionListFilter &filter) { return readList(optionListStatement(filter)); }

} // namespace contract_list
