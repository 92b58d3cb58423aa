#include "plans/performanceplan.h"

#include "common/blobfile.h"
#include "common/datetext.h"
#include "db/query.h"

#include <QDate>
#include <QSqlQuery>

namespace plans {

namespace {

const QString kNodeColumns = QStringLiteral("n.ID, n.阶段, n.要求, n.时间节点, n.完成情况, n.检查人, n.检查日期, "
                                            "(SELECT COUNT(*) FROM 合同履行情况附件 a WHERE a.计划ID = n.ID)");

ControlNodeRow nodeOf(const QSqlQuery &q)
{
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), common::dateText(q.value(3)),
            q.value(4).toString(), q.value(5).toString(), common::dateText(q.value(6)), q.value(7).toInt()};
}

} // namespace

QList<ControlNodeRow> loadControlNodes(const QString &contractNumber, int contractId)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM 合同履行计划表 n WHERE n.合同编号 = ?"
                                          " AND EXISTS (SELECT 1 FROM 合同信息 c WHERE c.ID = ? AND c.合同编号 = n.合同编号)"
                                          " ORDER BY n.ID")
                               .arg(kNodeColumns),
                           {contractNumber, contractId});
    QList<ControlNodeRow> rows;
    while (q.next())
        rows << nodeOf(q);
    return rows;
}

std::optional<ControlNodeRow> loadControlNode(qint64 id)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM 合同履行计划表 n WHERE n.ID = ?").arg(kNodeColumns), {id});
    if (!q.next())
        return std::nullopt;
    return nodeOf(q);
}

ReadAttachments readPendingAttachments(const QList<PendingAttachment> &pending)
{
    ReadAttachments read;
    for (const PendingAttachment &p : pending) {
        common::BlobField field;
        if (common::SaveFileToField(field, p.path)) {
            read.stored << int(read.files.size());
            read.files.append({p.name, field.value()});
        } else {
            read.stored << -1;
            read.unreadable << p.name;
        }
    }
    return read;
}

QList<StoredAttachment> listAttachments(qint64 nodeId)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT ID, 文件名 FROM 合同履行情况附件 WHERE 计划ID = ? ORDER BY ID"), {nodeId});
    QList<StoredAttachment> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

std::optional<std::pair<QString, QVariant>> attachmentFile(qint64 id)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 文件名, 文件 FROM 合同履行情况附件 WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toString(), q.value(1)};
}

} // namespace plans
