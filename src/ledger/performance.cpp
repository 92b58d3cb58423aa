#include "ledger/performance.h"

#include "db/query.h"
#include "ledger/contractwrite.h"
#include "ledger/values.h"

namespace ledger {

namespace {

Refused nodeGoneRefusal(const QString &text) { return Refused(text, QStringLiteral("系统提示"), Refusal::Kind::Changed); }

// The contract a node belongs to, as stored; empty when the node is gone.
QString nodeContract(qint64 nodeId)
{
    return db::textOf(db::scalar(QStringLiteral("SELECT 合同编号 FROM 合同履行计划表 WHERE ID = ?"), {nodeId}));
}

// The contract of a node, locked, and the node still its own inside the write.
template <class Body>
auto onNode(qint64 nodeId, const QString &goneText, Body &&body)
{
    return attempt([&] {
        const QString contract = nodeContract(nodeId);
        if (contract.isEmpty())
            throw nodeGoneRefusal(goneText);
        ContractWrite write(contract);
        if (nodeContract(nodeId) != contract)
            throw nodeGoneRefusal(goneText);
        if (!readContract(contract))
            throw nodeGoneRefusal(QStringLiteral("合同【%1】已不存在，没有写入任何内容！").arg(contract));
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            write.commit();
        } else {
            auto value = body();
            write.commit();
            return value;
        }
    });
}

} // namespace

QString nodeGoneText() { return QStringLiteral("该节点已被删除，请重新打开履行计划！"); }
QString nodeGoneCheckText() { return QStringLiteral("该节点已被删除，未保存检查情况，请重新打开履行计划！"); }

Result<qint64> addControlNode(const QString &contractNumber, const QString &stage, const QString &requirement, const QDate &due)
{
    return attempt([&] {
        if (stage.trimmed().isEmpty())
            throw Refused(QStringLiteral("请输入阶段！"));
        ContractWrite write(contractNumber);
        if (!readContract(contractNumber))
            throw nodeGoneRefusal(QStringLiteral("合同【%1】已不存在，没有写入任何内容！").arg(contractNumber));
        const qint64 id = db::insertRow(QStringLiteral("合同履行计划表"),
                                        {QStringLiteral("合同编号"), QStringLiteral("阶段"), QStringLiteral("要求"), QStringLiteral("时间节点")},
                                        {contractNumber, stage.trimmed(), textOrNull(requirement.trimmed()), bindDate(due)})
                              .toLongLong();
        write.commit();
        return id;
    });
}

Done changeControlNode(qint64 nodeId, const QString &stage, const QString &requirement, const QDate &due)
{
    if (stage.trimmed().isEmpty())
        return Refusal{QStringLiteral("请输入阶段！")};
    return onNode(nodeId, nodeGoneText(), [&] {
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 阶段 = ?, 要求 = ?, 时间节点 = ? WHERE ID = ?"),
                    {stage.trimmed(), textOrNull(requirement.trimmed()), bindDate(due), nodeId});
    });
}

Done deleteControlNode(qint64 nodeId)
{
    return onNode(nodeId, nodeGoneText(), [&] {
        db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE 计划ID = ?"), {nodeId});
        db::execute(QStringLiteral("DELETE FROM 合同履行计划表 WHERE ID = ?"), {nodeId});
    });
}

Result<QList<qint64>> recordNodeCheck(qint64 nodeId, const QString &notes, const QString &checker, const QDate &checkDate,
                                      const QList<NodeFile> &files)
{
    return onNode(nodeId, nodeGoneCheckText(), [&] {
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = ?, 检查人 = ?, 检查日期 = ? WHERE ID = ?"),
                    {notes, checker, bindDate(checkDate), nodeId});
        QList<qint64> ids;
        for (const NodeFile &f : files)
            ids << db::insertRow(QStringLiteral("合同履行情况附件"), {QStringLiteral("计划ID"), QStringLiteral("文件名"), QStringLiteral("文件")},
                                 {nodeId, f.name, f.content})
                       .toLongLong();
        return ids;
    });
}

Done deleteNodeFile(qint64 fileId)
{
    const QVariant node = db::scalar(QStringLiteral("SELECT 计划ID FROM 合同履行情况附件 WHERE ID = ?"), {fileId});
    if (node.isNull())
        return Done(); // gone already: nothing left to delete
    return onNode(node.toLongLong(), nodeGoneText(), [&] {
        db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE ID = ? AND 计划ID = ?"), {fileId, node});
    });
}

} // namespace ledger
