/*
 * Deletes a never-submitted contract and the rows tied to it inside one db::Transaction. It reads
 * the contract by number and refuses if a submission or approval end date is set. It then deletes
 * the contract row under that same condition, removes the dependent rows keyed by ID or by number,
 * and commits only at the end.
 */
#include "contract_list/contractdelete.h"

#include "db/query.h"

#include <QSqlQuery>

namespace contract_list {

DeleteOutcome deleteUnsubmittedContract(const QString &contractNumber)
{
    db::Transaction transaction;
    QSqlQuery q = db::exec(QStringLiteral("SELECT ID, 提交日期, 流转结束日期 FROM 合同信息 WHERE 合同编号 = ?"), {contractNumber});
    if (!q.next())
        return DeleteOutcome::NotFound;
    const QVariant id = q.value(0);
    // Either date being set means the contract has entered the approval flow, so nothing is
    // touched.
    if (!q.value(1).isNull() || !q.value(2).isNull())
        return DeleteOutcome::Submitted;
    // Ends the read so its result set is released before the deletes run.
    q.finish();

    const QVariantList byNumber{contractNumber};
    const QVariantList byId{id};
    // The contract goes first, and only while it is still unsubmitted.
    if (db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE ID = ? AND 提交日期 IS NULL AND 流转结束日期 IS NULL"), byId) != 1)
        return DeleteOutcome::Submitted;
    // Suite rows, parties and attachments hang on the ID; subject lines and the plans hang on the
    // number.
    db::execute(QStringLiteral("DELETE FROM 合同单元信息 WHERE 合同ID = ?"), byId);
    db::execute(QStringLiteral("DELETE FROM 合同相关方设置 WHERE 合同id = ?"), byId);
    db::execute(QStringLiteral("DELETE FROM 合同信息附件 WHERE 合同ID = ?"), byId);
    db::execute(QStringLiteral("DELETE FROM 合同标的表 WHERE 合同编号 = ?"), byNumber);
    db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ?"), byNumber);
    db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE 合同编号 = ?"), byNumber);
    // The plan attachments go before the plan rows, because the subquery finds them through
    // 合同履行计划表.
    db::execute(QStringLiteral("DELETE FROM 合同履行情况附件 WHERE 计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)"),
                byNumber);
    db::execute(QStringLiteral("DELETE FROM 合同履行计划表 WHERE 合同编号 = ?"), byNumber);
    transaction.commit();
    return DeleteOutcome::Deleted;
}

} // namespace contract_list
