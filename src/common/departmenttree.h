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

// What differs between the windows that show the tree. The defaults are the list windows' tree.
struct DepartmentTreePolicy {
    enum class Order { DisplayPosition, Code, CodeLength };
    enum class ParentLinks {
        Latest,    // the parent of the latest link (greatest 起始日期), whatever its 终止日期
        EveryOpen, // every link without 终止日期; the first one, in code order, is kept
    };
    Order order = Order::DisplayPosition;
    ParentLinks links = ParentLinks::Latest;
    bool nonRoutineRule = true;   // non-routine departments only for holders of the right
    bool checkBoxes = false;      // every node shows an unticked tick box
    bool picture1Below = false;   // nodes below the top level show picture 1 as well
    bool stripLineBreaks = false; // carriage-return line-feed pairs removed from the names
    bool expandFirst = false;     // the first node is expanded when the tree holds two nodes or more
};

constexpr int DepartmentKeyRole = Qt::UserRole;
constexpr int DepartmentImageRole = Qt::UserRole + 1;

// The current departments (no 终止日期), each with the parent of its latest parent link, ordered
// by display position, code length and code. When two links of one department share the latest
// start date, the one with the smaller parent code is taken. Errors reach the caller (db::DbError).
std::vector<DepartmentEntry> loadDepartments(const DepartmentTreePolicy &policy = {});
// Whether the employee holds a current non-routine right (权限 = 1, no 终止日期).
bool hasNonRoutineRight(const QString &userId);

// Empties the tree and fills it with the departments the employee may see; returns the entries
// read (all current departments, in query order). Errors reach the caller.
// Every department is shown once (the first time it is reached); parent links that loop are never
// entered.
std::vector<DepartmentEntry> LoadDepartmentTree(QTreeWidget *tree, const QString &userId,
                                                const DepartmentTreePolicy &policy = {});
// Fills the tree from entries already read (the part of LoadDepartmentTree after the reads).
void fillDepartmentTree(QTreeWidget *tree, const std::vector<DepartmentEntry> &departments, bool nonRoutineRight,
                        const DepartmentTreePolicy &policy = {});
// A department node (key, text, picture) with or without a tick box.
QTreeWidgetItem *newDepartmentNode(const QString &code, const QString &name, int image, bool checkBox);

// Gives every descendant of the node the node's tick. The tree's signals are blocked meanwhile, so
// that only a user's click acts as a node check.
void followTick(QTreeWidgetItem *node);
// Ticks or unticks every node of the tree, signals blocked.
void setAllTicks(QTreeWidget *tree, bool ticked);
// The codes of the ticked nodes, in pre-order (the text up to the first blank, trimmed).
QStringList tickedCodes(const QTreeWidget *tree);
// The code a node text begins with: the text up to its first blank, trimmed.
QString codeOfText(const QString &nodeText);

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
