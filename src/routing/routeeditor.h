#pragma once
// The data of the route editor: its department tree (the departments flagged 发票领用 with their
// chains of current superiors), the current posts of a department, and the steps of a submitted
// contract's route with the three changes made to them (add, delete, move). Steps are addressed by
// their stored numbers (环节序号), whatever they start from.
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
};
// The contract's route steps by 环节序号 and ID, steps of removed departments or posts included.
std::vector<EditorStep> editorSteps(const QString &contractNumber);
// Whether the route circulates all at once (单级流转 of its first row); nullopt without rows.
std::optional<bool> routeIsParallel(const QString &contractNumber);

struct AddedStep {
    int id = 0;
    int order = 0; // the stored 环节序号
};
// Adds a step; a parallel step is due at once (a pending circulation row) with number 0, a serial
// step takes the number after the route's highest stored one. One transaction.
AddedStep addEditorStep(const QString &contractNumber, const QString &deptCode, const QString &postCode, bool decides,
                        bool parallel);
// A parallel step: its route row and its post's unanswered circulation row (number 0, as every
// request of a parallel route; the first of them only when the post stands in the route again),
// in one transaction. False (nothing written) when the route row is no longer there as loaded.
bool deleteParallelStep(const QString &contractNumber, int id, const QString &postCode);
// A serial step numbered n (its stored number): its route row, its own unanswered circulation
// row (the post's at number n; the post's rows at other steps stay), and every later step moved
// up by one with its unanswered rows, in one transaction. False (nothing written) when the step
// no longer has number n.
bool deleteSerialStep(const QString &contractNumber, int id, int n, const QString &postCode);
// Swaps the numbers of two steps (a from n to m, b from m to n) in one transaction, with their
// unanswered circulation rows. False (nothing written) when either step was renumbered meanwhile.
bool swapSteps(int idA, int n, int idB, int m);

} // namespace routing
