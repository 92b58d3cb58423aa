/*
 * Reads a post's contract rights from the special review table and from the handler tables, where
 * a handler entry joins covered departments with granted contract types. handlerGrants and
 * grantedPairsStatement share one FROM and WHERE fragment that binds the post's department and
 * then its post code. DraftRights reads the special right at its first question and the grants
 * only when that right is lacking, keeping both in mutable optionals so that one instance answers
 * many questions with at most two queries. mayDraftContract makes a new DraftRights each call, so
 * it reads the rows again each time.
 */
#include "common/contractrights.h"

#include "db/query.h"
#include "db/storedfact.h"

namespace common {

bool hasContractManagementRight(const QString &deptCode, const QString &postCode)
{
    // Binds "合同管理" and then the department and post codes, each read as a stored fact and matched
    // against its column in the same read form.
    return db::exists(QStringLiteral("SELECT 类型 FROM 专项审核权限表 WHERE %1 = ? AND %2 = ? AND %3 = ?")
                          .arg(db::storedFactSql(QStringLiteral("类型")), db::storedFactSql(QStringLiteral("部门代号")),
                               db::storedFactSql(QStringLiteral("岗位代号"))),
                      {QStringLiteral("合同管理"), db::storedFact(deptCode), db::storedFact(postCode)});
}

namespace {
// Every department a handler entry of the post covers with every contract type of the same entry;
// binds the post's department and post code. The codes are read as every reader reads them
// (db/storedfact.h).
QString grantsOfPost()
{
    // Both inner joins must match: an entry with no covered department or no type grant gives no
    // row, while one with 2 departments and 3 types gives 6. The fragment ends in its two
    // placeholders, so callers add conditions with AND and bind department and post first.
    return QStringLiteral(" FROM 合同事务处理人"
                          " INNER JOIN 合同事务处理人覆盖部门 ON 合同事务处理人.ID = 合同事务处理人覆盖部门.处理人ID"
                          " INNER JOIN 合同事务处理人合同类型授权 ON 合同事务处理人.ID = 合同事务处理人合同类型授权.处理人ID"
                          " WHERE %1 = ? AND %2 = ?")
        .arg(db::storedFactSql(QStringLiteral("合同事务处理人.部门")), db::storedFactSql(QStringLiteral("合同事务处理人.岗位")));
}
QString grantedDepartment() { return db::storedFactSql(QStringLiteral("合同事务处理人覆盖部门.部门")); }
QString grantedType() { return db::storedFactSql(QStringLiteral("合同事务处理人合同类型授权.合同类型")); }
} // namespace

std::vector<HandlerGrant> handlerGrants(const QString &deptCode, const QString &postCode)
{
    // Column order is type, department, 起草, 查看; the loop below reads them by these positions.
    db::Query q = db::exec(QStringLiteral("SELECT %1, %2, 合同事务处理人.起草, 合同事务处理人.查看").arg(grantedType(), grantedDepartment())
                               + grantsOfPost(),
                           {db::storedFact(deptCode), db::storedFact(postCode)});
    std::vector<HandlerGrant> grants;
    while (q.next())
        grants.push_back({q.value(1).toString(), q.value(0).toString(), db::storedFlag(q.value(3)), db::storedFlag(q.value(2))});
    return grants;
}

QString grantedPairsStatement()
{
    // 查看 and 起草 Null count as no, as handlerGrants reads them.
    return QStringLiteral("SELECT DISTINCT %1 AS 部门, %2 AS 合同类型").arg(grantedDepartment(), grantedType()) + grantsOfPost()
           + QStringLiteral(" AND (合同事务处理人.查看 <> 0 OR 合同事务处理人.起草 <> 0) AND %1 <> '' AND %2 <> ''")
                 .arg(grantedDepartment(), grantedType());
}

bool mayDraftContract(const QString &postDeptCode, const QString &postCode, const QString &contractDeptCode,
                      const QString &typeCode)
{
    return DraftRights(postDeptCode, postCode).mayDraft(contractDeptCode, typeCode);
}

bool DraftRights::mayDraft(const QString &contractDeptCode, const QString &typeCode) const
{
    // Only the first call queries; later calls reuse the cached answer.
    if (!m_everyContract)
        m_everyContract = hasContractManagementRight(m_dept, m_post);
    if (*m_everyContract)
        return true;
    const QString dept = db::storedFact(contractDeptCode), type = db::storedFact(typeCode);
    // An empty department or type can match no grant, so the grants are not read for it.
    if (dept.isEmpty() || type.isEmpty())
        return false;
    if (!m_grants)
        m_grants = handlerGrants(m_dept, m_post);
    for (const HandlerGrant &g : *m_grants)
        if (g.mayDraft && g.deptCode == dept && g.typeCode == type)
            return true;
    return false;
}

} // namespace common
