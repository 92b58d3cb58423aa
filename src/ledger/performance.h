#pragma once
// The performance plan of a contract: its control nodes (合同履行计划表) with their completion
// checks, and the files of each node (合同履行情况附件). Each change runs under the contract's lock
// and asks the life table (life.h) of the stored contract: its nodes are added, changed and deleted
// while the record forms draft it (ChangePerformancePlan), refused in the table's words otherwise;
// their checks and files are kept up in every state, as performance goes on and after
// (CheckPerformance).
// Each command is given the contract the window shows, its number and its row (合同信息.ID) as
// the opener handed it over, and refuses (Kind::Changed, requireShownContract) when the number
// holds another contract or none: nothing typed for one contract lands on the plan of another
// saved under its number since. A node or file acted on belongs to that contract. A node the
// window writes is handed over as it read it (NodeAsRead): a node changed elsewhere since is
// refused (Kind::Changed, rowversions.h) naming it, nothing is written, and the window keeps what
// was typed; one deleted elsewhere is refused in nodeGoneText's words.
#include "ledger/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ledger {

// ---------------------------------------------------------------- control nodes

// Adds a node: stage trimmed (required), requirement trimmed (Null when empty), due date. Its ID.
Result<qint64> addControlNode(const QString &contractNumber, int shownId, const QString &stage, const QString &requirement,
                              const QDate &due);
// A node as the window read it: its ID, the version of its row (rowVersion) and its stage as
// shown, which names it in a refusal ("控制节点【进场】").
struct NodeAsRead {
    qint64 id = 0;
    QString version;
    QString stage;
    // The node's files as read (nodeFilesVersion of the rows read with the node), for a delete that
    // takes them with it; nullopt: not read, asks nothing.
    std::optional<QString> files = std::nullopt;
};
// The version of a node's files (every row of 合同履行情况附件 of the node, taken together; empty
// when it has none), as its delete compares them. `rows`: the versions of those rows.
QString nodeFilesVersion(QStringList rows);

// Changes a node's stage, requirement and due date; a requirement not given (its box not changed)
// stays as stored.
Done changeControlNode(const QString &contractNumber, int shownId, const NodeAsRead &node, const QString &stage,
                       const std::optional<QString> &requirement, const QDate &due);
// Deletes a node with its files: true when deleted here; false when another workstation deleted it
// first (the window drops it and says so in rowDeletedElsewhereText's words). A node changed since
// it was read, or whose files changed or grew (a check file added elsewhere), is refused naming it
// in the words of a removal (rowChangedBeforeRemovalText), nothing deleted.
Result<bool> deleteControlNode(const QString &contractNumber, int shownId, const NodeAsRead &node);
// The same judgement without the delete, for the window to tell a refusal before its question (a
// node deleted first is no refusal: the delete then says so).
Done judgeControlNodeDelete(const QString &contractNumber, int shownId, const NodeAsRead &node);

// ---------------------------------------------------------------- a node's check and its files

struct NodeFile {
    QString name;    // 文件名
    QVariant content; // 文件
};
// A node's check as typed: 完成情况, 检查人, 检查日期.
struct NodeCheck {
    QString notes;
    QString checker;
    QDate date;
};
// Stores a node's check with new files, in one write; the files' new IDs. No check (the window's
// check unchanged from what it read): only the files are added, and the node's row is not written.
Result<QList<qint64>> recordNodeCheck(const QString &contractNumber, int shownId, const NodeAsRead &node,
                                      const std::optional<NodeCheck> &check, const QList<NodeFile> &files);
// Deletes one file of a node: true when deleted here; false when another workstation deleted it
// already (nothing left to delete: the window drops it from its strip and says so).
Result<bool> deleteNodeFile(const QString &contractNumber, int shownId, qint64 fileId);
// Its judgement from the stored rows, writing nothing: asked before the window's question.
Done judgeNodeFileDelete(const QString &contractNumber, int shownId, qint64 fileId);

// The refusals when the node or file is gone (deleted on another workstation), in the words of a
// window that has read the nodes again (ledger::refusalAfterReading leaves that out where it could not).
QString nodeGoneText();
QString nodeGoneCheckText();

} // namespace ledger
