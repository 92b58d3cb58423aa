#pragma once
// The performance plan of a contract: its control nodes (合同履行计划表) with their completion
// checks, and the files of each node (合同履行情况附件). The plan is kept up in every state of the
// contract, as performance goes on and after; each change still runs under the contract's lock.
// Each command is given the contract the window shows, its number and its row (合同信息.ID) as
// the opener handed it over, and refuses (Kind::Changed, requireShownContract) when the number
// holds another contract or none: nothing typed for one contract lands on the plan of another
// saved under its number since. A node or file acted on belongs to that contract.
#include "ledger/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace ledger {

// ---------------------------------------------------------------- control nodes

// Adds a node: stage trimmed (required), requirement trimmed (Null when empty), due date. Its ID.
Result<qint64> addControlNode(const QString &contractNumber, int shownId, const QString &stage, const QString &requirement,
                              const QDate &due);
// Changes a node's stage, requirement and due date.
Done changeControlNode(const QString &contractNumber, int shownId, qint64 nodeId, const QString &stage,
                       const QString &requirement, const QDate &due);
// Deletes a node with its files.
Done deleteControlNode(const QString &contractNumber, int shownId, qint64 nodeId);

// ---------------------------------------------------------------- a node's check and its files

struct NodeFile {
    QString name;    // 文件名
    QVariant content; // 文件
};
// Stores a node's check (完成情况, 检查人, 检查日期) with new files, in one write; the files' new IDs.
Result<QList<qint64>> recordNodeCheck(const QString &contractNumber, int shownId, qint64 nodeId, const QString &notes,
                                      const QString &checker, const QDate &checkDate, const QList<NodeFile> &files);
// Deletes one file of a node; a file gone already leaves nothing to do.
Done deleteNodeFile(const QString &contractNumber, int shownId, qint64 fileId);

// The refusals when the node or file is gone (deleted on another workstation).
QString nodeGoneText();
QString nodeGoneCheckText();

} // namespace ledger
