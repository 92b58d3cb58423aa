#pragma once
// The data of the route editor: its department tree (the departments flagged 发票领用 with their
// chains of current superiors), the current posts of a department, and the steps of a submitted
// contract's route as the editor shows it; its three changes (add, delete, move) are the ledger's
// (ledger/routerows.h). Steps are addressed by their stored numbers (环节序号), whatever they start
// from.
#include "ledger/routerows.h"

#include <QString>
#include <optional>
#include <vector>

namespace routing {

struct EditorDepartment {
    QString code, name;
    QString parentCode; // empty: a top-level node
};
// Nodes in the order they are added, each parent before its children. Built from one statement:
// a department stands once (under the first of several current superiors); a superior that is not
// a current department, or a chain of superiors that comes back on itself, leaves the department
// at the top level; a flagged department whose superior links have all ended is left out.
std::vector<EditorDepartment> editorDepartments();

// The current posts of a department as "<岗位代号> <岗位名称>", by 岗位代号.
QStringList editorPosts(const QString &deptCode);

struct EditorStep {
    int id = 0;
    QString deptCode, deptName, postCode, postName; // names empty when unknown
    int decides = 0;
    int order = 0;
    bool singleLevel = false;
    bool answered = false; // a request of its post at its number has been answered
};
// The contract's route steps by 环节序号 and ID, steps of removed departments or posts included.
std::vector<EditorStep> editorSteps(const QString &contractNumber);
// Whether the route circulates all at once (单级流转 of its first row); nullopt without rows.
std::optional<bool> routeIsParallel(const QString &contractNumber);

// The route as the editor shows it: what its changes (ledger/routerows.h) are compared with.
ledger::ShownRoute shownRoute(const std::vector<EditorStep> &steps);

} // namespace routing
