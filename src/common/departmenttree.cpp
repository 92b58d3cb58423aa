/*
 * Reads the current departments and their parent links from the database, builds a QTreeWidget of
 * them, and offers helpers that tick, find and read nodes afterwards. loadDepartments chooses one
 * of two statements by policy.links and an ORDER BY by policy.order. fillDepartmentTree drops the
 * non-routine entries the employee may not see, lets placeUnderParents decide each remaining
 * entry's parent and whether it is shown, and adds the new nodes with the tree's signals blocked.
 * LoadDepartmentTree runs the two in that order. The lookups rely on the key in DepartmentKeyRole
 * and on a node text that starts with the code and a blank, both set by newDepartmentNode.
 */
#include "common/departmenttree.h"

#include "common/codetree.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace common {

namespace {

// Image 1 gets the current style's home-folder icon; any other value gets the plain folder icon.
QIcon departmentIcon(int image)
{
    QStyle *style = QApplication::style();
    return style->standardIcon(image == 1 ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon);
}

} // namespace

// Lookups by key (findDepartmentNode) read DepartmentKeyRole, while codeOfText and departmentText
// read the text up to its first blank, so both must stay in step. Setting a check state is what
// makes Qt draw the tick box.
QTreeWidgetItem *newDepartmentNode(const QString &code, const QString &name, int image, bool checkBox)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, code + QLatin1Char(' ') + name);
    node->setData(0, DepartmentKeyRole, departmentKey(code));
    node->setData(0, DepartmentImageRole, image);
    node->setIcon(0, departmentIcon(image));
    if (checkBox)
        node->setCheckState(0, Qt::Unchecked);
    return node;
}

std::vector<DepartmentEntry> loadDepartments(const DepartmentTreePolicy &policy)
{
    const db::Dialect &dialect = db::DbConnection::dialect();
    // Ordering examples for the codes "1", "10" and "2": CodeLength gives "1", "2", "10"; Code
    // compares them as the database orders the column. DisplayPosition orders by display position
    // first, then by length, then by code.
    const QString codeLength = dialect.length(QStringLiteral("职能部门new.职能部门编号"));
    QString order;
    switch (policy.order) {
    case DepartmentTreePolicy::Order::DisplayPosition:
        order = QStringLiteral("职能部门new.显示协调位置, %1, 职能部门new.职能部门编号").arg(codeLength);
        break;
    case DepartmentTreePolicy::Order::Code:
        order = QStringLiteral("职能部门new.职能部门编号");
        break;
    case DepartmentTreePolicy::Order::CodeLength:
        order = QStringLiteral("%1, 职能部门new.职能部门编号").arg(codeLength);
        break;
    }
    // Code, name, parent code and the non-routine flag of each row, in the statement's order.
    auto read = [&policy](const QString &sql) {
        std::vector<DepartmentEntry> out;
        db::Query q = db::exec(sql);
        while (q.next()) {
            QString name = q.value(1).toString();
            if (policy.stripLineBreaks)
                name.remove(QStringLiteral("\r\n"));
            out.push_back({q.value(0).toString(), name, q.value(2).toString(), db::storedFlag(q.value(3))});
        }
        return out;
    };
    if (policy.links == DepartmentTreePolicy::ParentLinks::EveryOpen) {
        // A department without any link comes with no parent; one whose links are all ended does
        // not come at all; one with several open links comes once per link (the tree keeps the first).
        // A link names its department by the code as every reader reads it (db/storedfact.h).
        const QString sql = QStringLiteral(
            "SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称, 上级部门new.上级部门编号, 职能部门new.非日常"
            " FROM 职能部门new LEFT JOIN %4"
            " WHERE %2 AND %3"
            " ORDER BY %1, 上级部门new.上级部门编号").arg(order, dialect.noDate(QStringLiteral("职能部门new.终止日期")),
                                                       dialect.noDate(QStringLiteral("上级部门new.终止日期")),
                                                       db::factJoinSql(QStringLiteral("上级部门new"), QStringLiteral("职能部门编号"),
                                                                       QStringLiteral("职能部门new.职能部门编号")));
        // The trailing order by parent code puts a department's open links in code order, so the
        // link placeUnderParents keeps is the one with the smallest parent code.
        return read(sql);
    }
    // Here 最新 holds each department's greatest start date, and the join keeps only the links that
    // start on that date. MIN then chooses among ties: links (P1, 2020-01-01), (P3, 2023-05-01)
    // and (P2, 2023-05-01) give P2. Ended links are not filtered. Both sides compare codes through
    // storedFact.
    const QString linked = dialect.storedFact(QStringLiteral("上级部门new.职能部门编号"));
    const QString sql = QStringLiteral(
        "SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称, 上级.上级部门编号, 职能部门new.非日常"
        " FROM 职能部门new LEFT JOIN"
        " (SELECT %5 AS 职能部门编号, MIN(上级部门new.上级部门编号) AS 上级部门编号"
        "  FROM 上级部门new INNER JOIN"
        "  (SELECT %5 AS 职能部门编号, MAX(%2) AS 设置日期 FROM 上级部门new GROUP BY %5) 最新"
        "  ON %5 = 最新.职能部门编号 AND %3 = 最新.设置日期"
        "  GROUP BY %5) 上级"
        " ON 上级.职能部门编号 = %6"
        " WHERE %4"
        " ORDER BY %1")
                            .arg(order, dialect.dateOf(QStringLiteral("上级部门new.起始日期")), dialect.dateOf(QStringLiteral("上级部门new.起始日期")),
                                 dialect.noDate(QStringLiteral("职能部门new.终止日期")), linked,
                                 dialect.storedFact(QStringLiteral("职能部门new.职能部门编号")));
    return read(sql);
}

bool hasNonRoutineRight(const QString &userId)
{
    // Any non-zero 权限 without an end date counts. The user id is bound as a parameter.
    return db::exists(QStringLiteral("SELECT 权限 FROM 非日常部门权限 WHERE %1 AND 工号 = ? AND 权限 <> 0")
                          .arg(db::DbConnection::dialect().noDate(QStringLiteral("终止日期"))),
                      {userId});
}

std::vector<DepartmentEntry> LoadDepartmentTree(QTreeWidget *tree, const QString &userId,
                                                const DepartmentTreePolicy &policy)
{
    std::vector<DepartmentEntry> departments = loadDepartments(policy);
    // The right is queried only when the policy applies the non-routine rule. The returned list
    // still holds the entries that stay hidden.
    fillDepartmentTree(tree, departments, policy.nonRoutineRule && hasNonRoutineRight(userId), policy);
    return departments;
}

void fillDepartmentTree(QTreeWidget *tree, const std::vector<DepartmentEntry> &departments, bool nonRoutineRight,
                        const DepartmentTreePolicy &policy)
{
    // With the rule off, every department is shown whatever flag the caller passed.
    if (!policy.nonRoutineRule)
        nonRoutineRight = true;
    const int belowImage = policy.picture1Below ? 1 : 2;
    // The departments the employee may see; a hidden department takes its subtree with it, as its
    // children's parent is then unknown.
    std::vector<const DepartmentEntry *> visible;
    // codes[i] and parents[i] describe visible[i], and the placement answers by that same index i.
    // The pointers point into departments, which outlives this call.
    QStringList codes, parents;
    for (const DepartmentEntry &d : departments) {
        if (d.NonRoutine && !nonRoutineRight)
            continue;
        visible.push_back(&d);
        codes << d.Code;
        parents << d.ParentCode;
    }
    // Shown as reached from the top: a department reached twice (two open links) the first time
    // only; one whose parent is unknown, or whose links loop, not at all.
    const CodeTreePlacement placed = placeUnderParents(
        codes, parents, {CodeTreeRules::Unreachable::LeftOut, CodeTreeRules::SharedCode::ShownOnce});
    // A null entry stands for a department that is not shown. A parent index below zero means top
    // level, so the node gets image 1; a node below a parent gets 2, or 1 when picture1Below is
    // set.
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < int(visible.size()); ++i) {
        const DepartmentEntry *d = visible[size_t(i)];
        items << (placed.shown(i) ? newDepartmentNode(d->Code, d->Name, placed.parent[size_t(i)] < 0 ? 1 : belowImage,
                                                      policy.checkBoxes)
                                  : nullptr);
    }

    // No item signals reach the window's slots while the tree is cleared and refilled; the blocker
    // lifts when the function returns.
    const QSignalBlocker block(tree);
    tree->clear();
    addPlacedItems(tree, items, placed);
    if (policy.expandFirst && departmentNodes(tree).size() >= 2)
        tree->topLevelItem(0)->setExpanded(true);
}

// The node's state is read once and copied down the whole subtree depth first. Blocking signals
// keeps each child's setCheckState from firing itemChanged and re-entering the window's tick
// handler for every descendant.
void followTick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidget *tree = node->treeWidget();
    const QSignalBlocker block(tree);
    const Qt::CheckState state = node->checkState(0);
    // The lambda is held in a std::function so that it can call itself.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, state);
            walk(n->child(i));
        }
    };
    walk(node);
}

void setAllTicks(QTreeWidget *tree, bool ticked)
{
    const QSignalBlocker block(tree);
    for (QTreeWidgetItem *node : departmentNodes(tree))
        node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

QString codeOfText(const QString &nodeText)
{
    // For example, "D10 销售部" gives "D10"; a text without a blank gives the whole text, trimmed.
    return nodeText.section(QLatin1Char(' '), 0, 0).trimmed();
}

QStringList tickedCodes(const QTreeWidget *tree)
{
    QStringList codes;
    for (QTreeWidgetItem *node : departmentNodes(tree))
        if (node->checkState(0) == Qt::Checked)
            codes << codeOfText(node->text(0));
    return codes;
}

QString departmentKey(const QString &code) { return QLatin1Char('$') + code; }

QString departmentCodeOf(const QTreeWidgetItem *node)
{
    // mid(1) drops the leading "$": the key "$D10" gives "D10".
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
    const QString wanted = db::storedFact(code); // a contract's 对应部门 "D10 " is D10's
    for (QTreeWidgetItem *node : departmentNodes(tree)) {
        const QString text = node->text(0);
        // The first field is compared untrimmed with the code as db::storedFact gives it.
        if (text.section(QLatin1Char(' '), 0, 0) == wanted)
            return text;
    }
    return {};
}

std::vector<QTreeWidgetItem *> departmentNodes(const QTreeWidget *tree)
{
    std::vector<QTreeWidgetItem *> nodes;
    // QTreeWidgetItemIterator takes a non-const tree, hence the const_cast; the walk only reads
    // the nodes.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        nodes.push_back(*it);
    return nodes;
}

} // namespace common
