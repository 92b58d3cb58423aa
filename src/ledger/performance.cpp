#include "ledger/performance.h"

#include "db/query.h"
#include "ledger/contractfacts.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/contractwrite.h"
#include "ledger/life.h"
#include "ledger/rowversions.h"
#include "ledger/values.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ledger {

namespace {

Refused nodeGoneRefusal(const QString &text) { return Refused(text, QStringLiteral("系统提示"), Refusal::Kind::Changed); }

// A write on the contract the window shows, under its lock: refused unless the number still holds
// the row the window was opened for, and its life as stored allows the action.
template <class Body>
auto onShownContract(const QString &contractNumber, int shownId, ContractAction action, Body &&body)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        requireShownContract(contractNumber, shownId);
        if (const std::optional<ContractFacts> c = readContract(contractNumber); c && !allows(*c, action))
            throw Refused(refusalText(c->number, lifeOf(*c), action));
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

// Before a window's question, without the lock: the contract the window shows, in a state that
// allows the action.
void requireShownContractAllowing(const QString &contractNumber, int shownId, ContractAction action)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c || c->id != shownId)
        throw Refused::changed(shownContractGoneText(contractNumber));
    if (!allows(*c, action))
        throw Refused(refusalText(c->number, lifeOf(*c), action));
}

// Inside the write: the node is still one of the contract's.
void requireNodeOf(const QString &contractNumber, qint64 nodeId, const QString &goneText)
{
    if (!db::exists(QStringLiteral("SELECT 1 FROM 合同履行计划表 WHERE ID = ? AND 合同编号 = ?"), {nodeId, contractNumber}))
        throw nodeGoneRefusal(goneText);
}

// Inside the write: the node is still one of the contract's and stored as the window read it.
void requireNodeAsRead(const QString &contractNumber, const NodeAsRead &node, const QString &goneText)
{
    requireNodeOf(contractNumber, node.id, goneText);
    requireRowAsRead(QStringLiteral("合同履行计划表"), QStringLiteral("ID"), node.id, node.version,
                     QStringLiteral("控制节点【%1】").arg(node.stage));
}

} // namespace

QString nodeGoneText() { return QStringLiteral("该节点已在其他工作站被删除，没有保存！\n已重新读取履行计划。"); }
QString nodeGoneCheckText() { return QStringLiteral("该节点已在其他工作站被删除，未保存检查情况！\n已重新读取履行计划。"); }

Result<qint64> addControlNode(const QString &contractNumber, int shownId, const QString &stage, const QString &requirement,
                              const QDate &due)
{
    if (stage.trimmed().isEmpty())
        return Refusal{QStringLiteral("请输入阶段！")};
    return onShownContract(contractNumber, shownId, ContractAction::ChangePerformancePlan, [&] {
        return db::insertRow(QStringLiteral("合同履行计划表"),
                             {QStringLiteral("合同编号"), QStringLiteral("阶段"), QStringLiteral("要求"), QStringLiteral("时间节点")},
                             {contractNumber, stage.trimmed(), textOrNull(requirement.trimmed()), bindDate(due)})
            .toLongLong();
    });
}

Done changeControlNode(const QString &contractNumber, int shownId, const NodeAsRead &node, const QString &stage,
                       const std::optional<QString> &requirement, const QDate &due)
{
    if (stage.trimmed().isEmpty())
        return Refusal{QStringLiteral("请输入阶段！")};
    return onShownContract(contractNumber, shownId, ContractAction::ChangePerformancePlan, [&] {
        requireNodeAsRead(contractNumber, node, nodeGoneText());
        if (requirement)
            db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 阶段 = ?, 要求 = ?, 时间节点 = ? WHERE ID = ?"),
                        {stage.trimmed(), textOrNull(requirement->trimmed()), bindDate(due), node.id});
        else
            db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 阶段 = ?, 时间节点 = ? WHERE ID = ?"),
                        {stage.trimmed(), bindDate(due), node.id});
    });
}

QString nodeFilesVersion(QStringList rows)
{
    rows.sort(); // the rows in no particular order: the same rows give the same version
    return QStringLiteral("files:") + rows.join(QLatin1Char(','));
}

namespace {

// 删除 of a node judged from the stored rows: false when another workstation deleted it first
// (nothing is left to delete); refused when it, or its files, moved since the window read them.
bool judgeNodeDelete(const QString &contractNumber, const NodeAsRead &node)
{
    const QString what = QStringLiteral("控制节点【%1】").arg(node.stage);
    if (!db::exists(QStringLiteral("SELECT 1 FROM 合同履行计划表 WHERE ID = ? AND 合同编号 = ?"), {node.id, contractNumber}))
        return false;
    requireRowAsReadToRemove(QStringLiteral("合同履行计划表"), QStringLiteral("ID"), node.id, node.version, what,
                             QStringLiteral("删除"));
    if (node.files) {
        QStringList stored;
        db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE 计划ID = ?").arg(db::heldTable(QStringLiteral("合同履行情况附件"))),
                               {node.id});
        while (q.next())
            stored << rowVersion(q.record());
        if (nodeFilesVersion(stored) != *node.files)
            throw Refused::changed(rowChangedBeforeRemovalText(what + QStringLiteral("的附件资料"), QStringLiteral("删除")));
    }
    return true;
}

} // namespace

Done judgeControlNodeDelete(const QString &contractNumber, int shownId, const NodeAsRead &node)
{
    return attempt([&] {
        judgeRight(contractNumber);
        requireShownContractAllowing(contractNumber, shownId, ContractAction::ChangePerformancePlan);
        judgeNodeDelete(contractNumber, node);
    });
}

Result<bool> deleteControlNode(const QString &contractNumber, int shownId, const NodeAsRead &node)
{
    return onShownContract(contractNumber, shownId, ContractAction::ChangePerformancePlan, [&] {
        if (!judgeNodeDelete(contractNumber, node))
            return false; // deleted on another workstation first: nothing is left to delete
        db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE 计划ID = ?"), {node.id});
        db::execute(QStringLiteral("DELETE FROM 合同履行计划表 WHERE ID = ?"), {node.id});
        return true;
    });
}

Result<QList<qint64>> recordNodeCheck(const QString &contractNumber, int shownId, const NodeAsRead &node,
                                      const std::optional<NodeCheck> &check, const QList<NodeFile> &files)
{
    return onShownContract(contractNumber, shownId, ContractAction::CheckPerformance, [&] {
        if (check) {
            requireNodeAsRead(contractNumber, node, nodeGoneCheckText());
            db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = ?, 检查人 = ?, 检查日期 = ? WHERE ID = ?"),
                        {check->notes, check->checker, bindDate(check->date), node.id});
        } else {
            requireNodeOf(contractNumber, node.id, nodeGoneCheckText());
        }
        QList<qint64> ids;
        for (const NodeFile &f : files)
            ids << db::insertRow(QStringLiteral("合同履行情况附件"), {QStringLiteral("计划ID"), QStringLiteral("文件名"), QStringLiteral("文件")},
                                 {node.id, f.name, f.content})
                       .toLongLong();
        return ids;
    });
}

Done judgeNodeFileDelete(const QString &contractNumber, int shownId, qint64 fileId)
{
    return attempt([&] {
        judgeRight(contractNumber);
        requireShownContractAllowing(contractNumber, shownId, ContractAction::CheckPerformance);
        const QVariant node = db::scalar(QStringLiteral("SELECT 计划ID FROM 合同履行情况附件 WHERE ID = ?"), {fileId});
        if (!node.isNull()) // (a file deleted elsewhere first is told by the delete, which takes it from the strip)
            requireNodeOf(contractNumber, node.toLongLong(), nodeGoneText());
    });
}

Result<bool> deleteNodeFile(const QString &contractNumber, int shownId, qint64 fileId)
{
    return onShownContract(contractNumber, shownId, ContractAction::CheckPerformance, [&] {
        const QVariant node = db::scalar(QStringLiteral("SELECT 计划ID FROM 合同履行情况附件 WHERE ID = ?"), {fileId});
        if (node.isNull())
            return false; // deleted on another workstation already: nothing is left to delete
        requireNodeOf(contractNumber, node.toLongLong(), nodeGoneText());
        db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE ID = ? AND 计划ID = ?"), {fileId, node});
        return true;
    });
}

} // namespace ledger
