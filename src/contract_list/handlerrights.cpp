/*
 * Turns the post's grants into kept pairs of department and contract type, each with view and
 * draw-up flags, answers the list windows' questions about those pairs, and builds the SQL
 * condition a list statement appends. decideRights asks for the all-departments right first and
 * reads the handler pairs only when that right is absent. The department and post codes given to
 * load are kept in the value, so readAgain can reload the pairs and contractCondition can bind
 * them. Each lookup passes the asked code through db::storedFact before comparing it with the kept
 * codes.
 */
#include "contract_list/handlerrights.h"

#include "common/contractrights.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <algorithm>

namespace contract_list {

QString rightsTag(RightsMode mode)
{
    // Undecided leaves the switch and yields the empty tag, the same tag a window with no right
    // keeps.
    switch (mode) {
    case RightsMode::AllDepartments: return QStringLiteral("1");
    case RightsMode::Handler: return QStringLiteral("0");
    case RightsMode::Undecided: break;
    }
    return {};
}

HandlerRights HandlerRights::load(const QString &deptCode, const QString &postCode)
{
    std::vector<HandlerRight> entries;
    for (const common::HandlerGrant &g : common::handlerGrants(deptCode, postCode)) {
        HandlerRight r;
        r.TypeCode = g.typeCode;
        r.DeptCode = g.deptCode;
        // For example, a grant with view only gives 1, draw-up only gives 2, and both give 3.
        r.Flags = (g.mayView ? MayView : 0) | (g.mayDraft ? MayDraft : 0);
        // A grant with neither flag, or with an empty department or type, is dropped; duplicates
        // are kept in database order.
        if (r.Flags != 0 && !r.DeptCode.isEmpty() && !r.TypeCode.isEmpty())
            entries.push_back(r);
    }
    return HandlerRights(deptCode, postCode, std::move(entries));
}

void HandlerRights::readAgain()
{
    // load runs in full before the assignment, so an error it throws leaves this value unchanged.
    if (!m_postCode.isEmpty())
        *this = load(m_postDeptCode, m_postCode);
}

bool HandlerRights::hasAllDepartmentsRight(const QString &deptCode, const QString &postCode)
{
    return common::hasContractManagementRight(deptCode, postCode);
}

// The entries hold the codes as every reader reads them (common::handlerGrants); a code asked about
// is read so too.
bool HandlerRights::covers(const QString &deptCode) const
{
    const QString dept = db::storedFact(deptCode);
    for (const HandlerRight &r : m_entries)
        if (r.DeptCode == dept)
            return true;
    return false;
}

QStringList HandlerRights::typesIn(const QString &deptCode) const
{
    const QString dept = db::storedFact(deptCode);
    QStringList types;
    for (const HandlerRight &r : m_entries)
        if (r.DeptCode == dept && !types.contains(r.TypeCode))
            types << r.TypeCode;
    return types;
}

QStringList HandlerRights::draftTypesIn(const QString &deptCode) const
{
    const QString dept = db::storedFact(deptCode);
    QStringList types;
    // Only entries carrying MayDraft count, so a view-only pair is never listed here.
    for (const HandlerRight &r : m_entries)
        if (r.DeptCode == dept && (r.Flags & MayDraft) && !types.contains(r.TypeCode))
            types << r.TypeCode;
    return types;
}

std::vector<DepartmentTypes> HandlerRights::byDepartment() const
{
    std::vector<DepartmentTypes> out;
    for (const HandlerRight &r : m_entries) {
        // Entry codes are compared as stored; for example, entries (A,t1), (B,t2), (A,t3), (A,t1)
        // give A with t1 and t3, then B with t2.
        auto it = std::find_if(out.begin(), out.end(), [&](const DepartmentTypes &d) { return d.deptCode == r.DeptCode; });
        if (it == out.end()) {
            out.push_back({r.DeptCode, {}});
            // The iterator is pointed at the department just appended, so its type is added below.
            it = out.end() - 1;
        }
        if (!it->typeCodes.contains(r.TypeCode))
            it->typeCodes << r.TypeCode;
    }
    return out;
}

int HandlerRights::flagsFor(const QString &deptCode, const QString &typeCode) const
{
    const QString dept = db::storedFact(deptCode), type = db::storedFact(typeCode);
    int flags = 0;
    for (const HandlerRight &r : m_entries)
        if (r.DeptCode == dept && r.TypeCode == type)
            flags |= r.Flags;
    return flags;
}

SqlCondition HandlerRights::contractCondition(const QString &deptCode) const
{
    // The contract's department and type among the post's granted pairs, read once for the
    // statement. Over every department the departments the post covers come first, so that a post
    // of a few departments reads their contracts alone.
    // The codes as every reader reads them (the grants' are read so by their statement), the post's
    // as handlerGrants binds them.
    SqlCondition c;
    // An empty department code means every department the post's grants name.
    if (deptCode.isEmpty()) {
        c.sql = QStringLiteral(" AND ")
                + db::DbConnection::dialect().factIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"),
                                                     QStringLiteral("SELECT 授权.部门 AS 事实 FROM (%1) 授权").arg(common::grantedPairsStatement()),
                                                     {db::storedFact(m_postDeptCode), db::storedFact(m_postCode)}, c.params);
    } else {
        // The contract's department must equal the one asked about, read through db::storedFact.
        c.sql = QStringLiteral(" AND ")
                + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"), {db::storedFact(deptCode)},
                                                        c.params);
    }
    // Both columns of the contract are read through storedFactSql, so the pair is compared the
    // same way as the grants' codes.
    c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM (%1) 授权 WHERE 授权.部门 = %2 AND 授权.合同类型 = %3)")
                 .arg(common::grantedPairsStatement(), db::storedFactSql(QStringLiteral("合同信息.对应部门")),
                      db::storedFactSql(QStringLiteral("合同信息.合同类型")));
    // These values follow the department clause's values in c.params, in the order their
    // placeholders appear in c.sql.
    c.params << db::storedFact(m_postDeptCode) << db::storedFact(m_postCode);
    return c;
}

RightsDecision decideRights(const QString &deptCode, const QString &postCode)
{
    RightsDecision d;
    // With the all-departments right no handler pairs are read, so d.rights stays empty.
    if (HandlerRights::hasAllDepartmentsRight(deptCode, postCode)) {
        d.mode = RightsMode::AllDepartments;
        return d;
    }
    d.rights = HandlerRights::load(deptCode, postCode);
    // No pair at all leaves the mode Undecided, the no-right case.
    if (!d.rights.isEmpty())
        d.mode = RightsMode::Handler;
    return d;
}

} // namespace contract_list
