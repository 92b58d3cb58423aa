/*
 * Deletes an unsubmitted contract with its dependent rows inside one transaction. The lookup by
 * number resolves an ID and hands over to the ID form. That form checks the submission dates,
 * deletes the main row under the same condition, then clears the rows keyed by ID and then those
 * keyed by the stored contract number.
 */
#include "common/contractdelete.h"

#include "db/query.h"

#include <QSqlQuery>

namespace common {

DeleteOutcome deleteUnsubmittedContractById(int contractId)
{
    db::Transaction tx;
    QSqlQuery row = db::exec(QStringLiteral("SELECT 合同编号, 提交日期, 流转结束日期 FROM 合同信息 WHERE ID = ?"), {contractId});
    if (!row.next())
        return DeleteOutcome::NotFound;
    if (!row.value(1).isNull() || !row.value(2).isNull())
        return DeleteOutcome::Submitted;
    // The stored number, as the dependent rows carry it.
    const QVariant number = row.value(0);
    // Releases the open SELECT before the deletes run.
    row = QSqlQuery();
    // The rule is part of the statement: a row submitted meanwhile is not deleted.
    if (db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE ID = ? AND 提交日期 IS NULL AND 流转结束日期 IS NULL"), {contractId}) != 1)
        return DeleteOutcome::Submitted;

    for (const char *sql : {"DELETE FROM 合同相关方设置 WHERE 合同id = ?", "DELETE FROM 合同信息附件 WHERE 合同ID = ?",
                            "DELETE FROM 合同单元信息 WHERE 合同ID = ?"})
        db::execute(QString::fromUtf8(sql), {contractId});
    // The plan attachments go before the plans because their IN subquery reads the plan table.
    for (const char *sql : {"DELETE FROM 合同履行情况附件 WHERE 计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)",
                            "DELETE FROM 合同履行计划表 WHERE 合同编号 = ?", "DELETE FROM 合同标的表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同付款计划表 WHERE 合同编号 = ?", "DELETE FROM 合同收款计划表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同实际流转路径设置 WHERE 合同编号 = ?", "DELETE FROM 合同流转信息表 WHERE 合同编号 = ?"})
        db::execute(QString::fromUtf8(sql), {number});
    // Any early return before this point leaves tx uncommitted.
    tx.commit();
    return DeleteOutcome::Deleted;
}

DeleteOutcome deleteUnsubmittedContract(const QString &contractNumber)
{
    const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {contractNumber});
    // An invalid value (no row) and a null ID both count as not found.
    if (!id.isValid() || id.isNull())
        return DeleteOutcome::NotFound;
    return deleteUnsubmittedContractById(id.toInt());
}

} // namespace common
