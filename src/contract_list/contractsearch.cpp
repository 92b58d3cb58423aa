#include "contract_list/contractsearch.h"

#include "common/likepattern.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/life.h"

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
    // The rows in a state the table may read as waiting for its signing or its effect (审批中 too:
    // an approval another writer recorded without its state), with the life's columns; the table
    // decides which of them wait (approved, or the renewal made at termination, never submitted),
    // so that the list holds exactly what the effectiveness form offers to sign and take effect.
    // It decides that from the row alone, which is all the statement reads of the life.
    const db::Dialect &d = db::DbConnection::dialect();
    const ledger::LifeFacts facts =
        ledger::rowDecides(ledger::ContractAction::TakeEffect) ? ledger::LifeFacts::RowAlone : ledger::LifeFacts::All;
    s.params = contractJoinParams() + where.params;
    const QString states = d.trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"),
                                       {QStringLiteral("审批通过"), QStringLiteral("签约中"), QStringLiteral("签约完成"), QStringLiteral("审批中")},
                                       s.params);
    s.sql = QStringLiteral("SELECT ") + contractColumns() + QStringLiteral(", ") + ledger::lifeColumns(QStringLiteral("合同信息"), facts)
            + contractJoins() + where.sql
            + QStringLiteral(" AND %1 ORDER BY %2, %3 DESC, 合同信息.ID")
                  .arg(states, d.withoutIndex(QStringLiteral("合同信息.对应部门")),
                       d.dateTimeOf(QStringLiteral("合同信息.流转结束日期")));
    s.keeps = [](const db::RowReader &row) {
        return ledger::allows(ledger::lifeFromColumns(row, ContractFieldCount), ledger::ContractAction::TakeEffect);
    };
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
    db::Query q = db::exec(sql, QVariantList{common::likeContains(text)} + where.params);
    QStringList names;
    while (q.next())
        names << q.value(0).toString().remove(QStringLiteral("\r\n"));
    return names;
}

} // namespace contract_list
