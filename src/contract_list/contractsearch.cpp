#include "contract_list/contractsearch.h"

#include "common/likepattern.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/contractfacts.h"

#include <QSqlQuery>

namespace contract_list {

ListStatement searchStatement(const ListScope &scope, const QString &text, SearchFields fields)
{
    ListStatement s;
    const SqlCondition where = scopeCondition(scope, s.noRight);
    if (s.noRight)
        return s;
    QStringList columns = {QStringLiteral("合同信息.对方单位"), QStringLiteral("合同信息.合同编号"),
                           QStringLiteral("合同信息.合同名称"), QStringLiteral("职能部门new.职能部门名称"),
                           QStringLiteral("合同信息.合同状态")};
    if (fields == SearchFields::WithAmount)
        columns << db::DbConnection::dialect().moneyText(QStringLiteral("合同信息.合同金额"));
    columns << QStringLiteral("合同类型.合同类别");
    QStringList tests;
    const QString pattern = common::likeContains(text);
    QVariantList likeParams;
    for (const QString &c : columns) {
        tests << c + QStringLiteral(" LIKE ?") + common::likeEscapeClause();
        likeParams << pattern;
    }
    s.sql = QStringLiteral("SELECT ") + contractColumns() + contractJoins() + where.sql + QStringLiteral(" AND (")
            + tests.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY 合同信息.合同起始日期 DESC");
    s.params = contractJoinParams() + where.params + likeParams;
    return s;
}

ContractList searchContracts(const ListScope &scope, const QString &text, SearchFields fields)
{
    return readList(searchStatement(scope, text, fields));
}

ListStatement worklistStatement(const ListScope &scope)
{
    ListStatement s;
    const SqlCondition where = scopeCondition(scope, s.noRight);
    if (s.noRight)
        return s;
    s.sql = QStringLiteral("SELECT ") + contractColumns() + contractJoins() + where.sql
            // Approved and waiting for its signing (流转通过 1 in a state only an approval leads to,
            // with or without the end date, or in 审批中 with its end date, an approval another
            // writer recorded without its state: ledger::readApproval), signed and waiting for its effect
            // (签约完成, which only the signing of an approved contract writes, whatever its flag:
            // no other window takes it into force), or the renewal the termination dialog made,
            // which waits in 签约中 without a route (never submitted).
            + QStringLiteral(" AND ((合同信息.合同状态 IN (?, ?) AND 合同信息.流转通过 = 1) OR 合同信息.合同状态 = ?"
                             " OR (合同信息.合同状态 = ? AND 合同信息.流转通过 = 1 AND %4)"
                             " OR (合同信息.合同状态 = ? AND %1 AND %2"
                             " AND COALESCE(合同信息.对应续约合同编号, '') <> ''))"
                             " ORDER BY 合同信息.对应部门, %3 DESC, 合同信息.ID")
                  .arg(ledger::noDateSql(QStringLiteral("合同信息.提交日期")), ledger::noDateSql(QStringLiteral("合同信息.流转结束日期")),
                       db::DbConnection::dialect().dateTimeOf(QStringLiteral("合同信息.流转结束日期")),
                       ledger::dateStoredSql(QStringLiteral("合同信息.流转结束日期")));
    s.params = contractJoinParams() + where.params
               + QVariantList{QStringLiteral("审批通过"), QStringLiteral("签约中"), QStringLiteral("签约完成"), QStringLiteral("审批中"),
                              QStringLiteral("签约中")};
    return s;
}

QStringList counterpartyLookup(const ListScope &scope, const QString &text, bool sorted)
{
    bool noRight = false;
    const SqlCondition where = scopeCondition(scope, noRight);
    if (noRight)
        return {};
    QString sql = QStringLiteral("SELECT DISTINCT 合同信息.对方单位 FROM 合同信息 WHERE 合同信息.对方单位 LIKE ?")
                  + common::likeEscapeClause() + where.sql;
    if (sorted)
        sql += QStringLiteral(" ORDER BY 合同信息.对方单位");
    QSqlQuery q = db::exec(sql, QVariantList{common::likeContains(text)} + where.params);
    QStringList names;
    while (q.next())
        names << q.value(0).toString().remove(QStringLiteral("\r\n"));
    return names;
}

} // namespace contract_list
