#pragma once
// The data work of the performance plan: a contract's control nodes in 合同履行计划表 with their
// completion checks, and the files of each node in 合同履行情况附件, as the window reads them; the
// ledger writes them (ledger/performance.h).
#include "ledger/performance.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace plans {

struct ControlNodeRow {
    qint64 id = 0;
    QString stage;
    QString requirement;
    QString due;       // 时间节点, "yyyy-mm-dd"
    QString notes;     // 完成情况
    QString checker;   // 检查人
    QString checkDate; // 检查日期, "yyyy-mm-dd" or empty
    int attachments = 0;
    QString version;   // of the node's row as read (rowVersion): every write of the node hands it over
    QString files;     // of its files as read (ledger::nodeFilesVersion): its delete hands it over
    ledger::NodeAsRead asRead() const { return {id, version, stage, files}; }
};

// The nodes of the contract whose row (合同信息.ID) the number holds, in the order they were
// entered, each with its number of attachments and its version; none when the number holds another
// contract now, or none.
QList<ControlNodeRow> loadControlNodes(const QString &contractNumber, int contractId);
std::optional<ControlNodeRow> loadControlNode(qint64 id);

struct PendingAttachment {
    QString name; // 文件名: the chosen path's file name
    QString path;
};
struct ReadAttachments {
    QList<ledger::NodeFile> files; // the readable ones, in order
    QList<int> stored;             // per pending attachment: its index in files, -1 when unreadable
    QStringList unreadable;        // each file that could not be read (not stored): "name：why"
};
// The pending attachments' files, read before the check is written (ledger::recordNodeCheck): one
// that cannot be read is left out whole. Nothing is shown here: the window names every file left
// out in one message.
ReadAttachments readPendingAttachments(const QList<PendingAttachment> &pending);

struct StoredAttachment {
    qint64 id = 0;
    QString name;
};
QList<StoredAttachment> listAttachments(qint64 nodeId);
// 文件名 and 文件 of one attachment; nullopt when it is gone.
std::optional<std::pair<QString, QVariant>> attachmentFile(qint64 id);

} // namespace plans
