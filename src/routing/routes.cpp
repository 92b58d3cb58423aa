/*
 * Implements the routing helpers: taking the code out of a code-and-name text, choosing how a
 * route circulates on each road, reading the numbering rule of a route's OA file kind, and the own
 * road's two submissions. Both submissions hand a writer lambda to the ledger (submitForApproval
 * or submitOnRoute), which runs it inside the submission's write. The writer turns the steps and
 * the Circulation into route rows and calls ledger::writeSubmittedRoute.
 */
#include "routing/routes.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/routerows.h"

#include <QSqlQuery>

namespace routing {

namespace {

using db::textOf;

} // namespace

QString codeOf(const QString &entry)
{
    // For example, "  A01 财务部 " trims to "A01 财务部" and gives "A01". Only an ordinary space splits
    // the text.
    const QString t = entry.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

Circulation circulationMode(bool routeNotSingleLevel, Road road)
{
    // own road: a route that is not single-level circulates all at once;
    // OA road: a single-level route ("单级" file) circulates all at once.
    Circulation c;
    // routeNotSingleLevel true: the own road circulates all at once, the OA road one step after
    // another; false gives the reverse.
    c.allAtOnce = road == Road::Own ? routeNotSingleLevel : !routeNotSingleLevel;
    return c;
}

FileNumberRule fileNumberRule(const QString &routeNumber)
{
    // Both sides of each comparison go through the stored-fact forms, so a route number matches
    // however it is stored.
    db::Query q = db::exec(QStringLiteral("SELECT S.对应行政文件编号, R.文头, R.是否部门简称, R.是否含年, R.是否含月, R.流水号位数"
                                          " FROM 合同会签路径设置 S INNER JOIN 编码规则 R ON %1"
                                          " WHERE %2 = ?")
                               .arg(db::sameFactSql(QStringLiteral("R.编号"), QStringLiteral("S.对应行政文件编号")),
                                    db::storedFactSql(QStringLiteral("S.路径编号"))),
                           {db::storedFact(routeNumber)});
    FileNumberRule r;
    // Without a matching rule, found stays false and every field keeps its default; the caller
    // decides what that means.
    if (!q.next())
        return r;
    r.found = true;
    r.kind = textOf(q.value(0));
    r.head = textOf(q.value(1));
    // Null flags read as false.
    r.shortName = q.value(2).toBool();
    r.year = q.value(3).toBool();
    r.month = q.value(4).toBool();
    r.digits = q.value(5).toInt();
    return r;
}

namespace {

// Inside the submission's write: the own road's route rows and the steps due at once.
void writeOwnRoute(const QString &contractNumber, const RouteSteps &steps, const Circulation &mode)
{
    std::vector<ledger::RouteRow> rows;
    for (const RouteStep &s : steps)
        rows.push_back({s.部门编号, s.岗位编号, s.决策权, mode.order(s)});
    // dueSteps puts all the steps into circulation, or only the first.
    ledger::writeSubmittedRoute(contractNumber, rows, mode.dueSteps(steps), mode.allAtOnce);
}

} // namespace

ledger::Done startOwnRoute(const QString &contractNumber, int shownId, const RouteSteps &steps, const Circulation &mode,
                           const ledger::SubmissionChecks &checks)
{
    // The ledger refuses and writes nothing unless the stored contract still has shownId; the
    // lambda runs only inside that write.
    return ledger::submitForApproval(contractNumber, shownId, [&] {
        writeOwnRoute(contractNumber, steps, mode);
        return QString();
    }, {}, checks);
}

RouteSteps stepsOf(const ledger::SubmissionRoute &route)
{
    RouteSteps steps;
    for (const ledger::RouteRow &r : route.steps)
        steps.push_back({r.order, r.department, r.post, short(r.decides)});
    return steps;
}

ledger::Done submitOwnRoute(const QString &contractNumber, int shownId, const ledger::RouteChoices &choices,
                            bool allAtOnceWhenNotSingleLevel, const ledger::SubmissionChecks &checks)
{
    return ledger::submitOnRoute(contractNumber, shownId, choices, [&](const ledger::SubmissionRoute &route) {
        const bool notSingleLevel = route.route.notSingleLevel;
        // With allAtOnceWhenNotSingleLevel true, a route that is not single-level passes true and
        // circulates all at once. With it false, the value is inverted, so a single-level route
        // circulates all at once.
        const Circulation mode = circulationMode(allAtOnceWhenNotSingleLevel ? notSingleLevel : !notSingleLevel, Road::Own);
        writeOwnRoute(contractNumber, stepsOf(route), mode);
        return QString();
    }, {}, checks);
}

} // namespace routing
