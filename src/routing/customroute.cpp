/*
 * Reads what the custom route dialog lists and proposes, and writes the route it builds. Four
 * readers run one parameterized query each, matching a code or name in stored form through
 * storedFactSql and storedFact: the posts of a department, a contract type's flags, the
 * department's current head post, and the steps stored for a type. They share no state and need no
 * order. Submission numbers the built steps and hands them to startOwnRoute.
 */
#include "routing/customroute.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace routing {

namespace {
using db::textOf;
} // namespace

std::vector<PostEntry> departmentPosts(const QString &deptCode)
{
    // No end-date filter here, unlike headProposal, so ended posts list too. The LEFT JOIN keeps a
    // post whose 工号 matches no employee.
    db::Query q = db::exec(QStringLiteral("SELECT P.岗位代号, P.岗位名称, E.姓名 FROM 岗位信息new P LEFT JOIN 员工档案 E ON P.工号 = E.工号"
                                          " WHERE %1 = ? ORDER BY P.岗位代号")
                               .arg(db::storedFactSql(QStringLiteral("P.职能部门代号"))),
                           {db::storedFact(deptCode)});
    std::vector<PostEntry> posts;
    while (q.next())
        posts.push_back({textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2))});
    return posts;
}

TypeFlags typeFlags(const QString &typeName)
{
    db::Query q = db::exec(QStringLiteral("SELECT 单级流转, 部门主管审批 FROM 合同类型 WHERE %1 = ? ORDER BY 合同类型编号")
                               .arg(db::storedFactSql(QStringLiteral("合同类型"))),
                           {db::storedFact(typeName)});
    TypeFlags f;
    // An unknown type gives found false with both flags false; the dialog then proposes parallel
    // circulation and no steps.
    if (!q.next())
        return f;
    f.found = true;
    f.singleLevel = q.value(0).toBool();
    f.headApproval = q.value(1).toBool();
    return f;
}

std::optional<ProposedStep> headProposal(const QString &deptCode, const QString &deptName)
{
    // Only head posts with no end date (the dialect's noDate) qualify; only the first row is read,
    // so of several heads the lowest 岗位代号 wins.
    db::Query q = db::exec(QStringLiteral("SELECT P.岗位代号, P.岗位名称, E.姓名 FROM 岗位信息new P LEFT JOIN 员工档案 E ON P.工号 = E.工号"
                                          " WHERE %2 = ? AND P.部门主管 <> 0 AND %1 ORDER BY P.岗位代号")
                               .arg(db::DbConnection::dialect().noDate(QStringLiteral("P.终止日期")),
                                    db::storedFactSql(QStringLiteral("P.职能部门代号"))),
                           {db::storedFact(deptCode)});
    if (!q.next())
        return std::nullopt;
    // The proposed head step always carries 决策权.
    return ProposedStep{deptCode, deptName, textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)), true};
}

std::vector<ProposedStep> typeProposal(const QString &typeName)
{
    // The type's name and the codes the steps name their type, post and department by, as every
    // reader reads them (db/storedfact.h).
    db::Query q = db::exec(QStringLiteral("SELECT S.部门编号, D.职能部门名称, S.岗位编号, P.岗位名称, E.姓名, S.决策权"
                                          " FROM 合同类型 T INNER JOIN 合同类型流转路径设置 S ON %1"
                                          " INNER JOIN 岗位信息new P ON %2"
                                          " INNER JOIN 职能部门new D ON %3"
                                          " LEFT JOIN 员工档案 E ON P.工号 = E.工号"
                                          " WHERE %4 = ? ORDER BY S.环节序号")
                               .arg(db::sameFactSql(QStringLiteral("S.合同类型编号"), QStringLiteral("T.合同类型编号")),
                                    db::sameFactSql(QStringLiteral("P.岗位代号"), QStringLiteral("S.岗位编号")),
                                    db::sameFactSql(QStringLiteral("D.职能部门编号"), QStringLiteral("S.部门编号")),
                                    db::storedFactSql(QStringLiteral("T.合同类型"))),
                           {db::storedFact(typeName)});
    std::vector<ProposedStep> steps;
    while (q.next())
        steps.push_back({db::storedFact(textOf(q.value(0))), textOf(q.value(1)), db::storedFact(textOf(q.value(2))), textOf(q.value(3)),
                         textOf(q.value(4)), q.value(5).toBool()});
    return steps;
}

ledger::Done submitCustomRoute(const QString &contractNumber, int shownId, const std::vector<RouteStep> &steps,
                               bool parallel, const ledger::SubmissionChecks &checks)
{
    // The caller's steps are copied before numbering. Three serial steps become 1, 2, 3; three
    // parallel steps become 0, 0, 0.
    RouteSteps numbered = steps;
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].环节序号 = parallel ? 0 : int(i) + 1;
    // allAtOnce carries 平行会签, so startOwnRoute sends every step at once instead of only the first.
    Circulation mode;
    mode.allAtOnce = parallel;
    return startOwnRoute(contractNumber, shownId, numbered, mode, checks);
}

} // namespace routing
