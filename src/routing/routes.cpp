#include "routing/routes.h"

#include "db/connection.h"
#include "db/query.h"
#include "ledger/routerows.h"

#include <QSqlQuery>

namespace routing {

namespace {

using db::textOf;

} // namespace

QString codeOf(const QString &entry)
{
    const QString t = entry.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

Circulation circulationMode(bool routeNotSingleLevel, Road road)
{
    // own road: a route that is not single-level circulates all at once;
    // OA road: a single-level route ("单级" file) circulates all at once.
    Circulation c;
    c.allAtOnce = road == Road::Own ? routeNotSingleLevel : !routeNotSingleLevel;
    return c;
}

ResolvedRoute findRoute(const QString &typeCode, const QString &deptCode)
{
    QSqlQuery q = db::exec(QStringLiteral(
                               "SELECT S.路径编号, S.单级流转, S.主管, S.印章名称 FROM 合同会签路径设置 S"
                               " INNER JOIN 合同会签路径覆盖范围 C ON S.路径编号 = C.合同会签路径编号"
                               " WHERE S.终止日期 IS NULL AND S.合同类型编号 = ? AND C.终止日期 IS NULL"
                               " AND C.部门编号 = ? ORDER BY S.路径编号"),
                           {typeCode, deptCode});
    ResolvedRoute r;
    if (!q.next())
        return r;
    r.found = true;
    r.routeNumber = textOf(q.value(0));
    r.notSingleLevel = !q.value(1).toBool();
    r.head = q.value(2).toBool();
    r.sealName = textOf(q.value(3));
    return r;
}

QString departmentHeadPost(const QString &deptCode)
{
    const db::Dialect &d = db::DbConnection::dialect();
    return textOf(db::scalar(d.selectTop(1) + QStringLiteral("岗位代号 FROM 岗位信息new WHERE 职能部门代号 = ?"
                                                             " AND 部门主管 = 1 AND 终止日期 IS NULL ORDER BY 岗位代号")
                                 + d.limit(1),
                             {deptCode}));
}

RouteSteps routeSteps(const QString &routeNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 部门编号, 岗位编号, 决策权, 环节序号 FROM 合同类型流转路径设置"
                                          " WHERE 路径编号 = ? ORDER BY 环节序号"),
                           {routeNumber});
    RouteSteps steps;
    while (q.next())
        steps.push_back({q.value(3).toInt(), textOf(q.value(0)), textOf(q.value(1)), short(q.value(2).toBool() ? 1 : 0)});
    return steps;
}

FileNumberRule fileNumberRule(const QString &routeNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT S.对应行政文件编号, R.文头, R.是否部门简称, R.是否含年, R.是否含月, R.流水号位数"
                                          " FROM 合同会签路径设置 S INNER JOIN 编码规则 R ON S.对应行政文件编号 = R.编号"
                                          " WHERE S.路径编号 = ?"),
                           {routeNumber});
    FileNumberRule r;
    if (!q.next())
        return r;
    r.found = true;
    r.kind = textOf(q.value(0));
    r.head = textOf(q.value(1));
    r.shortName = q.value(2).toBool();
    r.year = q.value(3).toBool();
    r.month = q.value(4).toBool();
    r.digits = q.value(5).toInt();
    return r;
}

ledger::Done startOwnRoute(const QString &contractNumber, const RouteSteps &steps, const Circulation &mode,
                           const ledger::SubmissionChecks &checks)
{
    std::vector<ledger::RouteRow> rows;
    for (const RouteStep &s : steps)
        rows.push_back({s.部门编号, s.岗位编号, s.决策权, mode.order(s)});
    return ledger::submitForApproval(contractNumber, [&] {
        ledger::writeSubmittedRoute(contractNumber, rows, mode.dueSteps(steps), mode.allAtOnce);
        return QString();
    }, {}, checks);
}

} // namespace routing
