#include "common/contractrights.h"

#include "db/query.h"

namespace common {

bool hasContractManagementRight(const QString &deptCode, const QString &postCode)
{
    return db::exists(QStringLiteral("SELECT 类型 FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?"),
                      {QStringLiteral("合同管理"), deptCode, postCode});
}

namespace {
// Every department a handler entry of the post covers with every contract type of the same entry;
// binds the post's department and post code.
const QString kGrantsOfPost = QStringLiteral(
    " FROM 合同事务处理人"
    " INNER JOIN 合同事务处理人覆盖部门 ON 合同事务处理人.ID = 合同事务处理人覆盖部门.处理人ID"
    " INNER JOIN 合同事务处理人合同类型授权 ON 合同事务处理人.ID = 合同事务处理人合同类型授权.处理人ID"
    " WHERE 合同事务处理人.部门 = ? AND 合同事务处理人.岗位 = ?");
} // namespace

std::vector<HandlerGrant> handlerGrants(const QString &deptCode, const QString &postCode)
{
    db::Query q = db::exec(QStringLiteral(
        "SELECT 合同事务处理人合同类型授权.合同类型, 合同事务处理人覆盖部门.部门, 合同事务处理人.起草, 合同事务处理人.查看")
        + kGrantsOfPost,
        {deptCode, postCode});
    std::vector<HandlerGrant> grants;
    while (q.next())
        grants.push_back({q.value(1).toString(), q.value(0).toString(), q.value(3).toInt() != 0, q.value(2).toInt() != 0});
    return grants;
}

QString grantedPairsStatement()
{
    // 查看 and 起草 Null count as no, as handlerGrants reads them.
    return QStringLiteral("SELECT DISTINCT 合同事务处理人覆盖部门.部门 AS 部门, 合同事务处理人合同类型授权.合同类型 AS 合同类型") + kGrantsOfPost
           + QStringLiteral(" AND (合同事务处理人.查看 <> 0 OR 合同事务处理人.起草 <> 0)"
                            " AND 合同事务处理人覆盖部门.部门 <> '' AND 合同事务处理人合同类型授权.合同类型 <> ''");
}

bool mayDraftContract(const QString &postDeptCode, const QString &postCode, const QString &contractDeptCode,
                      const QString &typeCode)
{
    return DraftRights(postDeptCode, postCode).mayDraft(contractDeptCode, typeCode);
}

bool DraftRights::mayDraft(const QString &contractDeptCode, const QString &typeCode) const
{
    if (!m_everyContract)
        m_everyContract = hasContractManagementRight(m_dept, m_post);
    if (*m_everyContract)
        return true;
    if (contractDeptCode.isEmpty() || typeCode.isEmpty())
        return false;
    if (!m_grants)
        m_grants = handlerGrants(m_dept, m_post);
    for (const HandlerGrant &g : *m_grants)
        if (g.mayDraft && g.deptCode == contractDeptCode && g.typeCode == typeCode)
            return true;
    return false;
}

} // namespace common
