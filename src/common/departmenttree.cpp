#include "common/departmenttree.h"

#include "db/connection.h"
#include "db/query.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace common {

namespace {

QIcon departmentIcon(int image)
{
    QStyle *style = QApplication::style();
    return style->standardIcon(image == 1 ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon);
}

QTreeWidgetItem *newNode(const DepartmentEntry &d, int image)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, d.Code + QLatin1Char(' ') + d.Name);
    node->setData(0, DepartmentKeyRole, departmentKey(d.Code));
    node->setData(0, DepartmentImageRole, image);
    node->setIcon(0, departmentIcon(image));
    return node;
}

} // namespace

std::vector<DepartmentEntry> loadDepartments()
{
    const QString sql = QStringLiteral(
        "SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称, 上级.上级部门编号, 职能部门new.非日常"
        " FROM 职能部门new LEFT JOIN"
        " (SELECT 上级部门new.职能部门编号, MIN(上级部门new.上级部门编号) AS 上级部门编号"
        "  FROM 上级部门new INNER JOIN"
        "  (SELECT 职能部门编号, MAX(起始日期) AS 设置日期 FROM 上级部门new GROUP BY 职能部门编号) 最新"
        "  ON 上级部门new.职能部门编号 = 最新.职能部门编号 AND 上级部门new.起始日期 = 最新.设置日期"
        "  GROUP BY 上级部门new.职能部门编号) 上级"
        " ON 职能部门new.职能部门编号 = 上级.职能部门编号"
        " WHERE 职能部门new.终止日期 IS NULL"
        " ORDER BY 职能部门new.显示协调位置, %1, 职能部门new.职能部门编号")
                            .arg(db::DbConnection::dialect().length(QStringLiteral("职能部门new.职能部门编号")));
    std::vector<DepartmentEntry> out;
    QSqlQuery q = db::exec(sql);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
    return out;
}

bool hasNonRoutineRight(const QString &userId)
{
    return db::exists(QStringLiteral("SELECT 权限 FROM 非日常部门权限 WHERE 终止日期 IS NULL AND 工号 = ? AND 权限 = 1"),
                      {userId});
}

std::vector<DepartmentEntry> LoadDepartmentTree(QTreeWidget *tree, const QString &userId)
{
    std::vector<DepartmentEntry> departments = loadDepartments();
    fillDepartmentTree(tree, departments, hasNonRoutineRight(userId));
    return departments;
}

void fillDepartmentTree(QTreeWidget *tree, const std::vector<DepartmentEntry> &departments, bool nonRoutineRight)
{
    // The children of each parent, in query order.
    QHash<QString, std::vector<const DepartmentEntry *>> children;
    for (const DepartmentEntry &d : departments)
        if (!d.ParentCode.isEmpty())
            children[d.ParentCode].push_back(&d);

    // Depth first: each department is followed by its whole subtree. Every department has one
    // current parent, so a department is reached at most once.
    std::function<void(QTreeWidgetItem *, const QString &)> addChildren = [&](QTreeWidgetItem *parent, const QString &code) {
        const auto it = children.constFind(code);
        if (it == children.cend())
            return;
        for (const DepartmentEntry *d : *it) {
            if (d->NonRoutine && !nonRoutineRight)
                continue;
            QTreeWidgetItem *node = newNode(*d, 2);
            parent->addChild(node);
            addChildren(node, d->Code);
        }
    };

    tree->clear();
    for (const DepartmentEntry &d : departments) {
        if (!d.ParentCode.isEmpty() || (d.NonRoutine && !nonRoutineRight))
            continue;
        QTreeWidgetItem *node = newNode(d, 1);
        tree->addTopLevelItem(node);
        addChildren(node, d.Code);
    }
}

QString departmentKey(const QString &code) { return QLatin1Char('$') + code; }

QString departmentCodeOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, DepartmentKeyRole).toString().mid(1) : QString();
}

QTreeWidgetItem *findDepartmentNode(const QTreeWidget *tree, const QString &code)
{
    const QString key = departmentKey(code);
    for (QTreeWidgetItem *node : departmentNodes(tree))
        if (node->data(0, DepartmentKeyRole).toString() == key)
            return node;
    return nullptr;
}

QString departmentText(const QTreeWidget *tree, const QString &code)
{
    for (QTreeWidgetItem *node : departmentNodes(tree)) {
        const QString text = node->text(0);
        if (text.section(QLatin1Char(' '), 0, 0) == code)
            return text;
    }
    return {};
}

std::vector<QTreeWidgetItem *> departmentNodes(const QTreeWidget *tree)
{
    std::vector<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        nodes.push_back(*it);
    return nodes;
}

} // namespace common
