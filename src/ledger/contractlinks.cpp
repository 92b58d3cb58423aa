/*
 * Carries out the renewal-link steps, the check for numbers still named by rows, and the OA
 * attachment copy. claimRenewal and linkRenewalOnOldRow run in that order inside the old
 * contract's open write, and unlinkDeletedRenewal runs inside a delete's write; none of them opens
 * or commits a transaction. copyOaFileAttachments is the only one that opens its own
 * ContractWrite, and it commits that write itself. refuseNumberLeftNamed turns numberLeftNamed's
 * single query into a NumberTaken refusal.
 */
#include "ledger/contractlinks.h"

#include "ledger/renewallink.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/contractwrite.h"

#include <QSqlQuery>
#include <QStringList>

namespace ledger {

RenewalClaim claimRenewal(const QString &oldNumber)
{
    requireWrite("ledger::claimRenewal");
    // The lock is keyed on "合同续签/" plus the number and held until the transaction ends, so the
    // existence and hasRenewal reads below come after a competing renewal of the same contract has
    // finished.
    db::execute(db::DbConnection::dialect().exclusiveLock(), {QStringLiteral("合同续签/") + oldNumber});
    if (!db::exists(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {oldNumber}))
        return RenewalClaim::ContractGone;
    return ledger::hasRenewal(oldNumber) ? RenewalClaim::AlreadyRenewed : RenewalClaim::Free;
}

void linkRenewalOnOldRow(const QString &oldNumber, const QString &newNumber)
{
    requireWrite("ledger::linkRenewalOnOldRow");
    // The NOT EXISTS skips an old row whose column names a contract with a smaller ID, which is
    // its own link to the contract it renews; a NULL or dangling column finds no such row and is
    // overwritten.
    const int onOld = db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = ? WHERE 合同编号 = ?"
                                                 " AND NOT EXISTS (SELECT 1 FROM 合同信息 P WHERE P.合同编号 = 合同信息.对应续约合同编号"
                                                 " AND P.ID < 合同信息.ID)"),
                                  {newNumber, oldNumber});
    // Zero rows changed means the old row kept its own link, so the new row is made to name the
    // old number instead.
    if (onOld == 0)
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = ? WHERE 合同编号 = ?"), {oldNumber, newNumber});
}

QStringList renewedBy(const QString &number, int contractId)
{
    // The ID bound keeps only rows added before this contract, the record form's direction of the
    // link.
    return db::textColumn(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 对应续约合同编号 = ? AND ID < ?"), {number, contractId});
}

void unlinkDeletedRenewal(const QString &number, int contractId)
{
    ContractWrite &write = requireWrite("ledger::unlinkDeletedRenewal", number);
    const QStringList linked = renewedBy(number, contractId);
    if (linked.isEmpty())
        return;
    // Each linked contract joins the write's locks before its row is changed.
    for (const QString &old : linked)
        write.alsoLock(old);
    // Repeats renewedBy's condition, including the ID bound, so rows added after this contract
    // keep their link.
    db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = NULL WHERE 对应续约合同编号 = ? AND ID < ?"), {number, contractId});
}

bool numberLeftNamed(const QString &number)
{
    // QVariantList(7, number) binds the one number to all seven placeholders; a single row in any
    // of the tables makes the result true.
    return db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 对应续约合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同付款计划表 WHERE 合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同收款计划表 WHERE 合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同标的表 WHERE 合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同履行计划表 WHERE 合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同实际流转路径设置 WHERE 合同编号 = ?"
                                     " UNION ALL SELECT 1 FROM 合同流转信息表 WHERE 合同编号 = ?"),
                      QVariantList(7, number));
}

void refuseNumberLeftNamed(const QString &number)
{
    if (numberLeftNamed(number))
        throw Refused(QStringLiteral("【%1】编号仍被已删除合同的记录使用，请重新输入合同编号！").arg(number), QStringLiteral("系统提示"),
                      Refusal::Kind::NumberTaken);
}

Result<int> copyOaFileAttachments(int oaFileId, int contractId)
{
    return attempt([&] {
        struct Attachment {
            QString name;
            QVariant content;
        };
        // A missing row yields an empty number, which is refused before any lock is taken.
        const QString number = db::textOf(db::scalar(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE ID = ?"), {contractId}));
        const QString goneText = QStringLiteral("合同（ID %1）已不存在，没有复制附件！").arg(contractId);
        if (number.isEmpty())
            throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
        // Part of the OA outcome copied at start: no post's.
        ContractWrite write(number, PostRight::automatic());
        // Read again under the lock: the row may have been deleted, or its number given to another
        // contract, since the unlocked read.
        const std::optional<ContractFacts> c = readContract(number);
        if (!c || c->id != contractId)
            throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
        // Read first, then write: the server serves one open result per connection.
        std::vector<Attachment> attachments;
        {
            db::Query q = db::exec(QStringLiteral("SELECT 附件标题, 扩展名, 附件内容 FROM XZ文件附件"
                                                  " WHERE 行政文件ID = ? ORDER BY UniqueID"),
                                   {oaFileId});
            // Title and extension joined back with the dot the split took away; a name that had
            // none (an empty extension) comes back as it was, not with a dot after it.
            while (q.next()) {
                const QString extension = q.value(1).toString();
                // Title "合同" with extension "pdf" becomes "合同.pdf"; with an empty extension it
                // stays "合同".
                attachments.push_back({extension.isEmpty() ? q.value(0).toString()
                                                           : q.value(0).toString() + QLatin1Char('.') + extension,
                                       q.value(2)});
            }
        }
        int added = 0;
        for (const Attachment &a : attachments) {
            // Skipping names already present makes a repeated copy add nothing, so the count
            // returned is 0 the second time.
            if (db::exists(QStringLiteral("SELECT 合同ID FROM 合同信息附件 WHERE 合同ID = ? AND 名称 = ?"), {contractId, a.name}))
                continue;
            db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID"), QStringLiteral("名称"), QStringLiteral("附件"), QStringLiteral("类别")},
                          {contractId, a.name, a.content, QStringLiteral("文件")});
            ++added;
        }
        write.commit();
        return added;
    });
}

} // namespace ledger
