#include "common/contractdelete.h"

#include "db/query.h"

namespace common {

DeleteOutcome deleteUnsubmittedContract(const QString &contractNumber)
{
    db::Transaction tx;
    const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ? AND 提交日期 IS NULL AND 流转结束日期 IS NULL"),
                                   {contractNumber});
    if (!id.isValid() || id.isNull())
        return db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = ?"), {contractNumber})
                   ? DeleteOutcome::Submitted
                   : DeleteOutcome::NotFound;
    // The rule is part of the statement: a row submitted meanwhile is not deleted.
    if (db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE ID = ? AND 提交日期 IS NULL AND 流转结束日期 IS NULL"), {id}) != 1)
        return DeleteOutcome::Submitted;

    for (const char *sql : {"DELETE FROM 合同相关方设置 WHERE 合同id = ?", "DELETE FROM 合同信息附件 WHERE 合同ID = ?",
                            "DELETE FROM 合同单元信息 WHERE 合同ID = ?"})
        db::execute(QString::fromUtf8(sql), {id});
    for (const char *sql : {"DELETE FROM 合同履行情况附件 WHERE 计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)",
                            "DELETE FROM 合同履行计划表 WHERE 合同编号 = ?", "DELETE FROM 合同标的表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同付款计划表 WHERE 合同编号 = ?", "DELETE FROM 合同收款计划表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同实际流转路径设置 WHERE 合同编号 = ?", "DELETE FROM 合同流转信息表 WHERE 合同编号 = ?"})
        db::execute(QString::fromUtf8(sql), {contractNumber});
    tx.commit();
    return DeleteOutcome::Deleted;
}

} // namespace common
