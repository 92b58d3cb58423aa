/*
 * Reads what the route editor shows: the department tree, a department's current posts and a
 * contract's stored route steps, each from one query. editorDepartments folds the joined rows of
 * each department into a DepartmentRow, then hands the wanted codes to common::withAncestors and
 * common::placeUnderParents to build the tree. shownRoute turns the steps that editorSteps read
 * into the ledger's ShownRoute, which the editor's changes are compared with. The functions share
 * no state, and codes are matched as stored facts (db/storedfact.h).
 */
#include "routing/routeeditor.h"

#include "common/codetree.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "db/sqlitedates.h"
#include "ledger/routerows.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace routing {

namespace {
using db::textOf;

// One department, gathered from its joined rows: the query gives one row per superior link, and
// they all fold into this.
struct DepartmentRow {
    QString name;
    // Set when any of the department's rows has 发票领用 = 1.
    bool flagged = false;
    // Set when at least one 上级部门new row matched, whether ended or not.
    bool hasLinks = false;
    QString superior; // the first current superior, empty when none
};
} // namespace

std::vector<EditorDepartment> editorDepartments()
{
    const db::Dialect &dialect = db::DbConnection::dialect();
    // The LEFT JOIN keeps departments without any link, with Null L columns. Ordering by 上级部门编号
    // makes "the first current superior" the smallest such code.
    db::Query q = db::exec(QStringLiteral("SELECT D.职能部门编号, D.职能部门名称, D.发票领用, L.上级部门编号, L.终止日期, L.职能部门编号"
                                          " FROM 职能部门new D LEFT JOIN 上级部门new L ON %2"
                                          " WHERE %1 ORDER BY D.职能部门编号, L.上级部门编号")
                               .arg(dialect.noDate(QStringLiteral("D.终止日期")),
                                    db::sameFactSql(QStringLiteral("L.职能部门编号"), QStringLiteral("D.职能部门编号"))));
    // order keeps each code's first appearance, so the tree follows the query's code order, which
    // the hash alone would lose.
    QHash<QString, DepartmentRow> departments;
    QStringList order;
    while (q.next()) {
        const QString code = textOf(q.value(0));
        if (!departments.contains(code)) {
            order << code;
            departments[code].name = textOf(q.value(1));
        }
        DepartmentRow &d = departments[code];
        d.flagged = d.flagged || q.value(2).toInt() == 1;
        // L.职能部门编号 is Null only when the join found no link; a matched link with a Null superior
        // reads as an empty superior instead.
        if (q.value(5).isNull())
            continue; // no link at all
        d.hasLinks = true;
        // The superior as every reader reads a code: a tab or a full-width space around it is part of it.
        const QString superior = db::storedFact(textOf(q.value(3)));
        if (!db::dateRecorded(q.value(4)) && d.superior.isEmpty()) // a link not ended
            d.superior = superior.isEmpty() ? QStringLiteral("\x01") : superior; // "\x01": a current link without superior
    }

    // The flagged departments with their chains of superiors; a superior that is no current
    // department, or a chain that comes back on itself, leaves the department at the top level.
    QStringList wanted;
    for (const QString &code : order) {
        const DepartmentRow &d = departments[code];
        // A flagged department whose superior links have all ended is not shown by itself.
        if (d.flagged && (!d.hasLinks || !d.superior.isEmpty()))
            wanted << code;
    }
    auto superiorOf = [&departments](const QString &code) {
        const QString s = departments.value(code).superior;
        return s == QStringLiteral("\x01") ? QString() : s;
    };
    // The lookup gives nullopt for a code that is not a current department and an empty code for
    // one without a superior.
    const QStringList codes = common::withAncestors(wanted, [&](const QString &code) -> std::optional<QString> {
        if (!departments.contains(code))
            return std::nullopt;
        return superiorOf(code);
    });
    QStringList parents;
    for (const QString &code : codes)
        parents << superiorOf(code);
    // A node whose parent cannot be reached goes to the top level, and a code reached twice is
    // shown once.
    const common::CodeTreePlacement placed = common::placeUnderParents(
        codes, parents, {common::CodeTreeRules::Unreachable::TopLevel, common::CodeTreeRules::SharedCode::ShownOnce});
    std::vector<EditorDepartment> nodes;
    for (int i = 0; i < int(codes.size()); ++i) {
        // A negative parent index means a top-level node; otherwise it indexes codes.
        const int p = placed.parent[size_t(i)];
        nodes.push_back({codes[i], departments.value(codes[i]).name, p < 0 ? QString() : codes[p]});
    }
    return nodes;
}

QStringList editorPosts(const QString &deptCode)
{
    // The posts' department as every reader reads it (db/storedfact.h).
    QVariantList params;
    // factIsSql appends its values to params, so it must run before exec, which takes the same
    // list.
    const QString ofDepartment = db::factIsSql(QStringLiteral("岗位信息new"), QStringLiteral("职能部门代号"), deptCode, params);
    db::Query q = db::exec(QStringLiteral("SELECT 岗位代号, 岗位名称 FROM 岗位信息new WHERE %2 AND %1"
                                          " ORDER BY 岗位代号")
                               .arg(db::DbConnection::dialect().noDate(QStringLiteral("终止日期")), ofDepartment),
                           params);
    QStringList posts;
    // codeOf (routes.cpp) takes the text before the first blank back out of such an entry.
    while (q.next())
        posts << textOf(q.value(0)) + QLatin1Char(' ') + textOf(q.value(1));
    return posts;
}

std::vector<EditorStep> editorSteps(const QString &contractNumber)
{
    // Removed departments or posts are not filtered out; the LEFT JOINs leave their names empty.
    // The CASE turns ledger::stepAnswered into 1 or 0.
    db::Query q = db::exec(QStringLiteral("SELECT S.ID, S.部门编号, D.职能部门名称, S.岗位编号, P.岗位名称, S.决策权, S.环节序号, S.单级流转,"
                                          " CASE WHEN %1 THEN 1 ELSE 0 END"
                                          " FROM 合同实际流转路径设置 S"
                                          " LEFT JOIN 职能部门new D ON %2"
                                          " LEFT JOIN 岗位信息new P ON %3"
                                          " WHERE S.合同编号 = ? ORDER BY S.环节序号, S.ID")
                               .arg(ledger::stepAnswered(QStringLiteral("S")),
                                    db::sameFactSql(QStringLiteral("D.职能部门编号"), QStringLiteral("S.部门编号")),
                                    db::sameFactSql(QStringLiteral("P.岗位代号"), QStringLiteral("S.岗位编号"))),
                           {contractNumber});
    std::vector<EditorStep> steps;
    while (q.next())
        steps.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3)), textOf(q.value(4)),
                         q.value(5).toInt(), q.value(6).toInt(), q.value(7).toBool(), q.value(8).toInt() != 0});
    return steps;
}

std::optional<bool> routeIsParallel(const QString &contractNumber)
{
    // The first row by ID decides, not the first by 环节序号.
    db::Query q = db::exec(QStringLiteral("SELECT 单级流转 FROM 合同实际流转路径设置 WHERE 合同编号 = ? ORDER BY ID"), {contractNumber});
    if (!q.next())
        return std::nullopt;
    // A Null 单级流转 reads as false.
    return q.value(0).toBool();
}

ledger::ShownRoute shownRoute(const std::vector<EditorStep> &steps)
{
    ledger::ShownRoute route;
    // allAtOnce comes from the first step in editorSteps' order; an empty route keeps the default.
    if (!steps.empty())
        route.allAtOnce = steps.front().singleLevel;
    for (const EditorStep &s : steps)
        route.steps.push_back({s.id, s.order, s.postCode, s.answered});
    return route;
}

} // namespace routing
