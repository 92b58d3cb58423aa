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

QVariant textOrNull(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }

} // namespace

QList<ControlNodeRow> loadControlNodes(const QString &contractNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM 合同履行计划表 n WHERE n.合同编号 = ? ORDER BY n.ID").arg(kNodeColumns),
                           {contractNumber});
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

qint64 insertControlNode(const QString &contractNumber, const QString &stage, const QString &requirement, const QDate &due)
{
    return db::insertRow(QStringLiteral("合同履行计划表"),
                         {QStringLiteral("合同编号"), QStringLiteral("阶段"), QStringLiteral("要求"), QStringLiteral("时间节点")},
                         {contractNumber, stage.trimmed(), textOrNull(requirement.trimmed()), due})
        .toLongLong();
}

bool updateControlNode(qint64 id, const QString &stage, const QString &requirement, const QDate &due)
{
    return db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 阶段 = ?, 要求 = ?, 时间节点 = ? WHERE ID = ?"),
                       {stage.trimmed(), textOrNull(requirement.trimmed()), due, id})
        > 0;
}

void deleteControlNode(qint64 id)
{
    db::Transaction tx;
    db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE 计划ID = ?"), {id});
    db::execute(QStringLiteral("DELETE FROM 合同履行计划表 WHERE ID = ?"), {id});
    tx.commit();
}

CheckResult saveCheck(qint64 nodeId, const QString &notes, const QString &checker, const QDate &checkDate,
                      const QList<PendingAttachment> &pending)
{
    CheckResult result;
    // The files are read before anything is written; one that cannot be read is left out whole.
    QList<std::optional<QVariant>> contents;
    for (const PendingAttachment &p : pending) {
        common::BlobField field;
        if (common::SaveFileToField(field, p.path)) {
            contents << field.value();
        } else {
            contents << std::nullopt;
            result.unreadable << p.name;
        }
    }
    db::Transaction tx;
    if (db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = ?, 检查人 = ?, 检查日期 = ? WHERE ID = ?"),
                    {notes, checker, checkDate, nodeId})
        == 0) {
        result.nodeGone = true;
        result.unreadable.clear();
        return result;
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (!contents[i]) {
            result.storedIds << 0;
            continue;
        }
        result.storedIds << db::insertRow(QStringLiteral("合同履行情况附件"),
                                          {QStringLiteral("计划ID"), QStringLiteral("文件名"), QStringLiteral("文件")},
                                          {nodeId, pending[i].name, *contents[i]})
                                .toLongLong();
    }
    tx.commit();
    return result;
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

void deleteAttachment(qint64 id) { db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE ID = ?"), {id}); }

} // namespace plans
