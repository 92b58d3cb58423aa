#include "routing/routeeditor.h"

#include "db/connection.h"
#include "db/query.h"

#include <QHash>
#include <functional>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace routing {

namespace {
using db::textOf;

struct DepartmentRow {
    QString name;
    bool flagged = false;
    bool hasLinks = false;
    QString superior; // the first current superior, empty when none
};
} // namespace

std::vector<EditorDepartment> editorDepartments()
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT D.职能部门编号, D.职能部门名称, D.发票领用, L.上级部门编号, L.终止日期, L.职能部门编号"
                                          " FROM 职能部门new D LEFT JOIN 上级部门new L ON D.职能部门编号 = L.职能部门编号"
                                          " WHERE D.终止日期 IS NULL ORDER BY D.职能部门编号, L.上级部门编号"));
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
        if (q.value(5).isNull())
            continue; // no link at all
        d.hasLinks = true;
        const QString superior = textOf(q.value(3)).trimmed();
        if (q.value(4).isNull() && d.superior.isEmpty())
            d.superior = superior.isEmpty() ? QStringLiteral("\x01") : superior; // "\x01": a current link without superior
    }

    std::vector<EditorDepartment> nodes;
    QSet<QString> placed, onChain;
    // Adds a department after its chain of superiors; a cycle or an unknown superior ends the
    // chain at the top level.
    std::function<void(const QString &)> place = [&](const QString &code) {
        if (placed.contains(code))
            return;
        onChain.insert(code);
        const DepartmentRow &d = departments[code];
        QString parent = d.superior == QStringLiteral("\x01") ? QString() : d.superior;
        if (!parent.isEmpty() && (!departments.contains(parent) || onChain.contains(parent)))
            parent.clear();
        if (!parent.isEmpty())
            place(parent);
        onChain.remove(code);
        if (placed.contains(code))
            return;
        placed.insert(code);
        nodes.push_back({code, d.name, parent});
    };
    for (const QString &code : order) {
        const DepartmentRow &d = departments[code];
        // A flagged department whose superior links have all ended is not shown by itself.
        if (d.flagged && (!d.hasLinks || !d.superior.isEmpty()))
            place(code);
    }
    return nodes;
}

QStringList editorPosts(const QString &deptCode)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 岗位代号, 岗位名称 FROM 岗位信息new WHERE 职能部门代号 = ? AND 终止日期 IS NULL"
                                          " ORDER BY 岗位代号"),
                           {deptCode});
    QStringList posts;
    while (q.next())
        posts << textOf(q.value(0)) + QLatin1Char(' ') + textOf(q.value(1));
    return posts;
}

std::vector<EditorStep> editorSteps(const QString &contractNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT S.ID, S.部门编号, D.职能部门名称, S.岗位编号, P.岗位名称, S.决策权, S.环节序号, S.单级流转"
                                          " FROM 合同实际流转路径设置 S"
                                          " LEFT JOIN 职能部门new D ON S.部门编号 = D.职能部门编号"
                                          " LEFT JOIN 岗位信息new P ON S.岗位编号 = P.岗位代号"
                                          " WHERE S.合同编号 = ? ORDER BY S.环节序号, S.ID"),
                           {contractNumber});
    std::vector<EditorStep> steps;
    while (q.next())
        steps.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3)), textOf(q.value(4)),
                         q.value(5).toInt(), q.value(6).toInt(), q.value(7).toBool()});
    return steps;
}

std::optional<bool> routeIsParallel(const QString &contractNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 单级流转 FROM 合同实际流转路径设置 WHERE 合同编号 = ? ORDER BY ID"), {contractNumber});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

AddedStep addEditorStep(const QString &contractNumber, const QString &deptCode, const QString &postCode, bool decides,
                        bool parallel)
{
    db::Transaction t;
    // A serial step follows the last stored number, whatever the numbering starts from (the own
    // road numbers a department head's step 0).
    const int order = parallel ? 0
                               : db::scalar(QStringLiteral("SELECT MAX(环节序号) FROM 合同实际流转路径设置 WHERE 合同编号 = ?"),
                                            {contractNumber})
                                         .toInt()
                                     + 1;
    const int id = db::insertRow(QStringLiteral("合同实际流转路径设置"),
                                 {QStringLiteral("合同编号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"), QStringLiteral("决策权"),
                                  QStringLiteral("环节序号"), QStringLiteral("单级流转")},
                                 {contractNumber, deptCode, postCode, decides ? 1 : 0, order, parallel ? 1 : 0})
                       .toInt();
    if (parallel)
        db::insertPlain(QStringLiteral("合同流转信息表"),
                        {QStringLiteral("合同编号"), QStringLiteral("环节序号"), QStringLiteral("部门编号"), QStringLiteral("岗位编号"),
                         QStringLiteral("决策权")},
                        {contractNumber, 0, deptCode, postCode, decides ? 1 : 0});
    t.commit();
    return {id, order};
}

namespace {

// The unanswered circulation rows of a deleted step: its post at its own number. When the post
// still stands at that number in another step (a route may name a post twice), one row stays for
// it: only the first is removed. One statement; the route row is already gone.
void deleteDueRows(const QString &contractNumber, const QString &postCode, int n)
{
    db::execute(QStringLiteral("DELETE FROM 合同流转信息表 WHERE 合同编号 = ? AND 岗位编号 = ? AND 环节序号 = ? AND 日期 IS NULL"
                               " AND (NOT EXISTS (SELECT 1 FROM 合同实际流转路径设置 S WHERE S.合同编号 = ? AND S.岗位编号 = ?"
                               " AND S.环节序号 = ?)"
                               " OR ID = (SELECT MIN(F.ID) FROM 合同流转信息表 F WHERE F.合同编号 = ? AND F.岗位编号 = ?"
                               " AND F.环节序号 = ? AND F.日期 IS NULL))"),
                {contractNumber, postCode, n, contractNumber, postCode, n, contractNumber, postCode, n});
}

} // namespace

bool deleteParallelStep(const QString &contractNumber, int id, const QString &postCode)
{
    db::Transaction t;
    if (db::execute(QStringLiteral("DELETE FROM 合同实际流转路径设置 WHERE ID = ? AND 合同编号 = ? AND 岗位编号 = ?"),
                    {id, contractNumber, postCode})
        != 1)
        return false; // someone else changed the step: nothing is written
    deleteDueRows(contractNumber, postCode, 0);
    t.commit();
    return true;
}

bool deleteSerialStep(const QString &contractNumber, int id, int n, const QString &postCode)
{
    db::Transaction t;
    if (db::execute(QStringLiteral("DELETE FROM 合同实际流转路径设置 WHERE ID = ? AND 合同编号 = ? AND 环节序号 = ? AND 岗位编号 = ?"),
                    {id, contractNumber, n, postCode})
        != 1)
        return false;
    deleteDueRows(contractNumber, postCode, n);
    db::execute(QStringLiteral("UPDATE 合同实际流转路径设置 SET 环节序号 = 环节序号 - 1 WHERE 合同编号 = ? AND 环节序号 > ?"), {contractNumber, n});
    // A request due at a later step keeps the number of its step; answered rows stay as they were.
    db::execute(QStringLiteral("UPDATE 合同流转信息表 SET 环节序号 = 环节序号 - 1 WHERE 合同编号 = ? AND 环节序号 > ? AND 日期 IS NULL"),
                {contractNumber, n});
    t.commit();
    return true;
}

bool swapSteps(int idA, int n, int idB, int m)
{
    db::Transaction t;
    const QString sql = QStringLiteral("UPDATE 合同实际流转路径设置 SET 环节序号 = ? WHERE ID = ? AND 环节序号 = ?");
    if (db::execute(sql, {m, idA, n}) != 1 || db::execute(sql, {n, idB, m}) != 1)
        return false;
    // A request due at one of the two steps follows its step's new number (its post at its old one).
    const QString ofStep = QStringLiteral("EXISTS (SELECT 1 FROM 合同实际流转路径设置 S WHERE S.ID = ? AND S.合同编号 = 合同流转信息表.合同编号"
                                          " AND S.岗位编号 = 合同流转信息表.岗位编号)");
    db::execute(QStringLiteral("UPDATE 合同流转信息表 SET 环节序号 = CASE WHEN 环节序号 = ? THEN ? ELSE ? END WHERE 日期 IS NULL"
                               " AND ((环节序号 = ? AND ")
                    + ofStep + QStringLiteral(") OR (环节序号 = ? AND ") + ofStep + QStringLiteral("))"),
                {n, m, n, n, idA, m, idB});
    t.commit();
    return true;
}

} // namespace routing
