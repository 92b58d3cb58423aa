#include "ledger/routerows.h"

#include "common/boxbounds.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/contractwrite.h"
#include "ledger/rowversions.h"
#include "ledger/values.h"

#include <QSqlQuery>

namespace ledger {

namespace {

const QString RouteTable = QStringLiteral("合同实际流转路径设置");
const QString RequestTable = QStringLiteral("合同流转信息表");

// The editor shows the route as stored before it tells a refusal of a route that moved.
QString routeChangedText() { return QStringLiteral("该环节已被他人修改，流转路径没有修改！\n已重新读取，请核对后再修改。"); }

void insertRequest(const QString &contractNumber, const QString &department, const QString &post, int decides, int order)
{
    db::insertPlain(RequestTable,
                    {QStringLiteral("合同编号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"), QStringLiteral("决策权"),
                     QStringLiteral("环节序号")},
                    {contractNumber, department, post, decides, order});
}

// The route the editor may change: the contract in approval, and its stored route the one shown.
// `removal`, the verb of a delete: a route moved since is refused in the words of a removal (the
// editor reads the route again).
ShownRoute routeToChange(const QString &contractNumber, const ShownRoute &shown, const QString &removal = {})
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c)
        throw Refused(QStringLiteral("合同【%1】已不存在，流转路径没有修改！").arg(contractNumber), QStringLiteral("系统提示"),
                      Refusal::Kind::Changed);
    if (c->state != QStringLiteral("审批中"))
        throw Refused(QStringLiteral("合同【%1】当前状态为【%2】，不能修改流转路径！")
                          .arg(contractNumber, c->state.isEmpty() ? QStringLiteral("无") : c->state));
    ShownRoute stored = storedRoute(contractNumber);
    if (stored == shown)
        return stored;
    // Say which step was answered meanwhile, when one was.
    for (const ShownStep &now : stored.steps)
        for (const ShownStep &then : shown.steps)
            if (now.id == then.id && now.answered && !then.answered)
                throw Refused(QStringLiteral("岗位【%1】的环节已在其他工作站审批，%2！\n已重新读取，请核对后再%3。")
                                  .arg(now.post, removal.isEmpty() ? QStringLiteral("流转路径没有修改") : QStringLiteral("没有") + removal,
                                       removal.isEmpty() ? QStringLiteral("修改") : removal),
                              QStringLiteral("系统提示"), Refusal::Kind::Changed);
    if (!removal.isEmpty())
        throw Refused::changed(rowChangedBeforeRemovalText(QStringLiteral("合同【%1】的流转路径").arg(contractNumber), removal));
    throw Refused(routeChangedText(), QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

const ShownStep &stepOf(const ShownRoute &route, int id)
{
    for (const ShownStep &s : route.steps)
        if (s.id == id)
            return s;
    throw Refused(routeChangedText(), QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

// The requests of a deleted step of a route that circulates all at once: every request of its post,
// answered or not, goes with it. A post that still stands in another step of the route (a route
// may name a post twice) keeps one request for that step, its latest. One statement; the route row
// is already gone.
void deleteRequestsOfPost(const QString &contractNumber, const QString &post)
{
    db::execute(QStringLiteral("DELETE FROM 合同流转信息表 WHERE 合同编号 = ? AND 岗位编号 = ?"
                               " AND NOT (EXISTS (SELECT 1 FROM 合同实际流转路径设置 S WHERE S.合同编号 = ? AND S.岗位编号 = ?)"
                               " AND ID = (SELECT MAX(F.ID) FROM 合同流转信息表 F WHERE F.合同编号 = ? AND F.岗位编号 = ?))"),
                {contractNumber, post, contractNumber, post, contractNumber, post});
}

// The write's statements must each change exactly the rows the compared route says.
void expectOne(int changed)
{
    if (changed != 1)
        throw Refused(routeChangedText(), QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

} // namespace

RouteInForce routeInForce(const QString &typeCode, const QString &deptCode)
{
    db::Query q = db::exec(QStringLiteral(
                               "SELECT S.路径编号, S.单级流转, S.主管, S.印章名称 FROM 合同会签路径设置 S"
                               " INNER JOIN 合同会签路径覆盖范围 C ON %5"
                               " WHERE %1 AND %3 = ? AND %2"
                               " AND %4 = ? ORDER BY S.路径编号")
                               .arg(dialect().noDate(QStringLiteral("S.终止日期")), dialect().noDate(QStringLiteral("C.终止日期")),
                                    db::storedFactSql(QStringLiteral("S.合同类型编号")), db::storedFactSql(QStringLiteral("C.部门编号")),
                                    db::sameFactSql(QStringLiteral("C.合同会签路径编号"), QStringLiteral("S.路径编号"))),
                           {db::storedFact(typeCode), db::storedFact(deptCode)});
    RouteInForce r;
    if (!q.next())
        return r;
    r.found = true;
    r.routeNumber = db::textOf(q.value(0));
    r.notSingleLevel = !q.value(1).toBool();
    r.head = q.value(2).toBool();
    r.sealName = db::textOf(q.value(3));
    return r;
}

QString departmentHeadPost(const QString &deptCode)
{
    return db::textOf(db::scalar(dialect().selectTop(1) + QStringLiteral("岗位代号 FROM 岗位信息new WHERE %2 = ?"
                                                                     " AND 部门主管 <> 0 AND %1 ORDER BY 岗位代号")
                                                          .arg(dialect().noDate(QStringLiteral("终止日期")),
                                                               db::storedFactSql(QStringLiteral("职能部门代号")))
                                     + dialect().limit(1),
                                 {db::storedFact(deptCode)}));
}

std::vector<RouteRow> definedSteps(const QString &routeNumber)
{
    // The route's number as every reader reads it (db/storedfact.h): routeInForce reads it from the
    // route's settings.
    QVariantList params;
    const QString ofRoute = db::factIsSql(QStringLiteral("合同类型流转路径设置"), QStringLiteral("路径编号"), routeNumber, params);
    db::Query q = db::exec(QStringLiteral("SELECT 部门编号, 岗位编号, 决策权, 环节序号 FROM 合同类型流转路径设置"
                                          " WHERE %1 ORDER BY 环节序号")
                               .arg(ofRoute),
                           params);
    std::vector<RouteRow> steps;
    while (q.next())
        steps.push_back({db::textOf(q.value(0)), db::textOf(q.value(1)), q.value(2).toBool() ? 1 : 0, q.value(3).toInt()});
    return steps;
}

SubmissionRoute submissionRoute(const QString &typeCode, const QString &deptCode)
{
    SubmissionRoute s;
    s.route = routeInForce(typeCode, deptCode);
    s.department = deptCode;
    if (!s.route.found)
        return s;
    if (s.route.head) {
        const QString post = departmentHeadPost(deptCode);
        if (post.isEmpty())
            s.headMissing = true;
        else
            s.steps.push_back({deptCode, post, 1, 0});
    }
    for (RouteRow &step : definedSteps(s.route.routeNumber))
        s.steps.push_back(std::move(step));
    return s;
}

void writeSubmittedRoute(const QString &contractNumber, const std::vector<RouteRow> &rows, size_t due, bool allAtOnce)
{
    requireWrite("ledger::writeSubmittedRoute");
    for (const RouteRow &r : rows)
        db::insertPlain(RouteTable,
                        {QStringLiteral("合同编号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"), QStringLiteral("决策权"),
                         QStringLiteral("环节序号"), QStringLiteral("单级流转")},
                        {contractNumber, r.department, r.post, r.decides, r.order, allAtOnce ? 1 : 0});
    for (size_t i = 0; i < due && i < rows.size(); ++i)
        insertRequest(contractNumber, rows[i].department, rows[i].post, rows[i].decides, rows[i].order);
}

QString stepAnswered(const QString &alias)
{
    // Answered once the approving system dated the answer ('' is no answer). Inside a write that
    // compares the route with the editor's, the answers stay as read till the commit.
    return QStringLiteral("EXISTS (SELECT 1 FROM %3 WHERE F.合同编号 = %1.合同编号 AND F.岗位编号 = %1.岗位编号"
                          " AND F.环节序号 = %1.环节序号 AND NOT %2)")
        .arg(alias, dialect().noDate(QStringLiteral("F.日期")), db::heldTable(QStringLiteral("合同流转信息表 F")));
}

ShownRoute storedRoute(const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT S.ID, S.环节序号, S.岗位编号, S.单级流转, CASE WHEN %1 THEN 1 ELSE 0 END"
                                          " FROM %2 WHERE S.合同编号 = ? ORDER BY S.环节序号, S.ID")
                               .arg(stepAnswered(QStringLiteral("S")), db::heldTable(QStringLiteral("合同实际流转路径设置 S"))),
                           {contractNumber});
    ShownRoute route;
    while (q.next()) {
        if (route.steps.empty())
            route.allAtOnce = q.value(3).toBool();
        route.steps.push_back({q.value(0).toInt(), q.value(1).toInt(), db::textOf(q.value(2)), q.value(4).toInt() != 0});
    }
    return route;
}

Result<AddedRouteStep> addRouteStep(const QString &contractNumber, const ShownRoute &shown, const QString &department,
                                    const QString &post, bool decides)
{
    return attempt([&] {
        // The department and the post come from boxes that take typing: a code longer than its
        // column is told, naming the field, before anything is written.
        for (const auto &[field, column, code] : {std::tuple{QStringLiteral("部门"), QStringLiteral("部门编号"), department},
                                                  std::tuple{QStringLiteral("岗位"), QStringLiteral("岗位编号"), post}})
            if (const QString tooLong = common::lengthRefusal(field, code, RouteTable, column); !tooLong.isEmpty())
                throw Refused(tooLong);
        ContractWrite write(contractNumber, contractsMenuRight());
        const ShownRoute route = routeToChange(contractNumber, shown);
        for (const ShownStep &s : route.steps)
            if (db::storedFact(s.post) == db::storedFact(post)) // a post as every reader reads it
                throw Refused(QStringLiteral("此岗位信息已存在！"));
        AddedRouteStep added;
        // A serial step follows the last stored number, whatever the numbering starts from (the own
        // road numbers a department head's step 0).
        added.order = route.allAtOnce ? 0 : route.steps.empty() ? 1 : route.steps.back().order + 1;
        added.id = db::insertRow(RouteTable,
                                 {QStringLiteral("合同编号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"), QStringLiteral("决策权"),
                                  QStringLiteral("环节序号"), QStringLiteral("单级流转")},
                                 {contractNumber, department, post, decides ? 1 : 0, added.order, route.allAtOnce ? 1 : 0})
                       .toInt();
        if (route.allAtOnce)
            insertRequest(contractNumber, department, post, decides ? 1 : 0, 0);
        write.commit();
        return added;
    });
}

Done deleteRouteStep(const QString &contractNumber, const ShownRoute &shown, int stepId)
{
    return attempt([&] {
        ContractWrite write(contractNumber, contractsMenuRight());
        const ShownRoute route = routeToChange(contractNumber, shown, QStringLiteral("删除"));
        const ShownStep &step = stepOf(route, stepId);
        if (!route.allAtOnce && step.answered)
            throw Refused(QStringLiteral("已经流转不能删除！"));
        expectOne(db::execute(QStringLiteral("DELETE FROM 合同实际流转路径设置 WHERE ID = ? AND 合同编号 = ?"), {step.id, contractNumber}));
        if (route.allAtOnce) {
            deleteRequestsOfPost(contractNumber, step.post);
        } else {
            // The later steps close up; the requests put to the approvers stay as they are, the one
            // due now included, so that the approval goes on from where it stands.
            db::execute(QStringLiteral("UPDATE 合同实际流转路径设置 SET 环节序号 = 环节序号 - 1 WHERE 合同编号 = ? AND 环节序号 > ?"),
                        {contractNumber, step.order});
        }
        write.commit();
    });
}

Done swapRouteSteps(const QString &contractNumber, const ShownRoute &shown, int stepA, int stepB)
{
    return attempt([&] {
        ContractWrite write(contractNumber, contractsMenuRight());
        const ShownRoute route = routeToChange(contractNumber, shown);
        if (route.allAtOnce)
            throw Refused(QStringLiteral("单级流转的路径没有环节序号，不能改变环节序号！"));
        const ShownStep a = stepOf(route, stepA);
        const ShownStep b = stepOf(route, stepB);
        if (a.answered || b.answered)
            throw Refused(QStringLiteral("已经流转不能改变环节序号！"));
        const QString sql = QStringLiteral("UPDATE 合同实际流转路径设置 SET 环节序号 = ? WHERE ID = ? AND 合同编号 = ? AND 环节序号 = ?");
        expectOne(db::execute(sql, {b.order, a.id, contractNumber, a.order}));
        expectOne(db::execute(sql, {a.order, b.id, contractNumber, b.order}));
        // A request due at one of the two steps follows its step's new number (its post at its old one).
        const QString ofStep = QStringLiteral("EXISTS (SELECT 1 FROM 合同实际流转路径设置 S WHERE S.ID = ? AND S.合同编号 = 合同流转信息表.合同编号"
                                              " AND S.岗位编号 = 合同流转信息表.岗位编号)");
        db::execute(QStringLiteral("UPDATE 合同流转信息表 SET 环节序号 = CASE WHEN 环节序号 = ? THEN ? ELSE ? END"
                                   " WHERE 合同编号 = ? AND ")
                        + dialect().noDate(QStringLiteral("日期")) + QStringLiteral(" AND ((环节序号 = ? AND ")
                        + ofStep + QStringLiteral(") OR (环节序号 = ? AND ") + ofStep + QStringLiteral("))"),
                    {a.order, b.order, a.order, contractNumber, a.order, a.id, b.order, b.id});
        write.commit();
    });
}

} // namespace ledger
