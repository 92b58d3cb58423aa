/*
 * Reads a contract's control nodes from 合同履行计划表, each with its attachment count, its row version
 * and its files' versions, and lists or fetches single attachments from 合同履行情况附件. nodesWhere is
 * the one node reader: it runs the caller's condition three times, for row versions, for
 * attachment versions and for the values. Pending files are read from disk here, before any write,
 * so the window can name those it could not read.
 */
#include "plans/performanceplan.h"

#include "common/blobfile.h"
#include "common/datetext.h"
#include "db/query.h"
#include "ledger/contractrecord.h"
#include "ledger/rowversions.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace plans {

namespace {

// The columns nodeOf reads by position; the last is the node's attachment count, from a correlated
// subquery.
const QString kNodeColumns = QStringLiteral("n.ID, n.阶段, n.要求, n.时间节点, n.完成情况, n.检查人, n.检查日期, "
                                            "(SELECT COUNT(*) FROM 合同履行情况附件 a WHERE a.计划ID = n.ID)");

ControlNodeRow nodeOf(const db::Query &q)
{
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), common::dateText(q.value(3)),
            q.value(4).toString(), q.value(5).toString(), common::dateText(q.value(6)), q.value(7).toInt()};
}

// The nodes a condition on `n` picks, each with its version. The versions are read before the
// values: a node changed in between shows its new values under the version before them, so that
// its next write is refused rather than taken as read.
QList<ControlNodeRow> nodesWhere(const QString &where, const QVariantList &params)
{
    // The versions are keyed by the ID column as text, which is why the lookup below uses
    // QString::number of the node id.
    const ledger::SeenVersions versions =
        ledger::readVersions(QStringLiteral("SELECT n.* FROM 合同履行计划表 n WHERE ") + where, params, QStringLiteral("ID"));
    QHash<qint64, QStringList> files;
    db::Query f = db::exec(QStringLiteral("SELECT a.* FROM 合同履行情况附件 a WHERE a.计划ID IN (SELECT n.ID FROM 合同履行计划表 n WHERE %1)")
                               .arg(where),
                           params);
    // Each attachment's row version is collected under its node id; nodeFilesVersion then turns a
    // node's list into its files value.
    while (f.next())
        files[f.value(QStringLiteral("计划ID")).toLongLong()] << ledger::rowVersion(f.record());
    db::Query q = db::exec(QStringLiteral("SELECT %1 FROM 合同履行计划表 n WHERE %2 ORDER BY n.ID").arg(kNodeColumns, where), params);
    QList<ControlNodeRow> rows;
    while (q.next()) {
        rows << nodeOf(q);
        rows.last().version = versions.value(QString::number(rows.last().id));
        rows.last().files = ledger::nodeFilesVersion(files.value(rows.last().id));
    }
    return rows;
}

} // namespace

QList<ControlNodeRow> loadControlNodes(const QString &contractNumber, int contractId)
{
    // The EXISTS ties the number to the given 合同信息 row: once that row no longer holds this number,
    // no node is returned.
    return nodesWhere(QStringLiteral("n.合同编号 = ? AND EXISTS (SELECT 1 FROM 合同信息 c WHERE c.ID = ? AND c.合同编号 = n.合同编号)"),
                      {contractNumber, contractId});
}

std::optional<ControlNodeRow> loadControlNode(qint64 id)
{
    const QList<ControlNodeRow> rows = nodesWhere(QStringLiteral("n.ID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.constFirst();
}

ReadAttachments readPendingAttachments(const QList<PendingAttachment> &pending)
{
    ReadAttachments read;
    for (const PendingAttachment &p : pending) {
        common::BlobField field;
        if (const QString failed = common::ReadFileToField(field, p.path); failed.isEmpty()) {
            // stored keeps one entry per pending attachment, in input order, so the window can
            // match each to its index in files or to -1.
            read.stored << int(read.files.size());
            read.files.append({p.name, field.value()});
        } else {
            read.stored << -1;
            read.unreadable << p.name + QStringLiteral("：") + failed;
        }
    }
    return read;
}

QList<StoredAttachment> listAttachments(qint64 nodeId)
{
    db::Query q = db::exec(QStringLiteral("SELECT ID, 文件名 FROM 合同履行情况附件 WHERE 计划ID = ? ORDER BY ID"), {nodeId});
    QList<StoredAttachment> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

std::optional<std::pair<QString, QVariant>> attachmentFile(qint64 id)
{
    db::Query q = db::exec(QStringLiteral("SELECT 文件名, 文件 FROM 合同履行情况附件 WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toString(), q.value(1)};
}

} // namespace plans
