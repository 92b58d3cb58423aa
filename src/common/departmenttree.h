#pragma once
// The department tree of the list, route and statistics windows: the current departments under
// their current parents, in the organisation's display order, depth first. Non-routine departments
// (非日常) and their subtrees show only to employees who hold the non-routine right.
//
// Every node has the key "$" + the department code (data role DepartmentKeyRole), the text
// code + " " + name, and the image 1 (top level) or 2 (below a parent) (data role
// DepartmentImageRole; the icon shows it). Parents always come before their children in the
// tree's pre-order, so a copy made node by node finds each parent already there.
#include <QString>
#include <Qt>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace common {

struct DepartmentEntry {
    QString Code;
    QString Name;
    QString ParentCode; // empty for a top-level department
    bool NonRoutine = false;
};

constexpr int DepartmentKeyRole = Qt::UserRole;
constexpr int DepartmentImageRole = Qt::UserRole + 1;

// The current departments (no 终止日期), each with the parent of its latest parent link, ordered
// by display position, code length and code. When two links of one department share the latest
// start date, the one with the smaller parent code is taken. Errors reach the caller (db::DbError).
std::vector<DepartmentEntry> loadDepartments();
// Whether the employee holds a current non-routine right (权限 = 1, no 终止日期).
bool hasNonRoutineRight(const QString &userId);

// Empties the tree and fills it with the departments the employee may see; returns the entries
// read (all current departments, in query order). Errors reach the caller.
std::vector<DepartmentEntry> LoadDepartmentTree(QTreeWidget *tree, const QString &userId);
// Fills the tree from entries already read (the part of LoadDepartmentTree after the reads).
void fillDepartmentTree(QTreeWidget *tree, const std::vector<DepartmentEntry> &departments, bool nonRoutineRight);

QString departmentKey(const QString &code);
// The code of a node (its key without the "$").
QString departmentCodeOf(const QTreeWidgetItem *node);
// The first node, in pre-order, whose key is "$" + code; nullptr when none.
QTreeWidgetItem *findDepartmentNode(const QTreeWidget *tree, const QString &code);
// The whole text of the first node whose text up to its first blank is the code; empty when no
// node has it. The tree is not changed.
QString departmentText(const QTreeWidget *tree, const QString &code);
// Every node in pre-order (each parent before its subtree).
std::vector<QTreeWidgetItem *> departmentNodes(const QTreeWidget *tree);

} // namespace common
