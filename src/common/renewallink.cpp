#include "common/renewallink.h"

#include "db/connection.h"
#include "db/query.h"

namespace common {

bool hasRenewal(const QString &contractNumber)
{
    // Linked either way to a contract added later: named by a later row (the termination
    // dialog's form) or naming one (the record form's form).
    return db::exists(QStringLiteral("SELECT O.ID FROM 合同信息 O WHERE O.合同编号 = ?"
                                     " AND (EXISTS (SELECT 1 FROM 合同信息 R WHERE R.对应续约合同编号 = O.合同编号 AND R.ID > O.ID)"
                                     " OR EXISTS (SELECT 1 FROM 合同信息 R WHERE R.合同编号 = O.对应续约合同编号 AND R.ID > O.ID))"),
                      {contractNumber});
}

RenewalClaim claimRenewal(const QString &oldNumber)
{
    db::execute(db::DbConnection::dialect().exclusiveLock(), {QStringLiteral("合同续签/") + oldNumber});
    if (!db::exists(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {oldNumber}))
        return RenewalClaim::ContractGone;
    return hasRenewal(oldNumber) ? RenewalClaim::AlreadyRenewed : RenewalClaim::Free;
}

void linkRenewalOnOldRow(const QString &oldNumber, const QString &newNumber)
{
    const int onOld = db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = ? WHERE 合同编号 = ?"
                                                 " AND NOT EXISTS (SELECT 1 FROM 合同信息 P WHERE P.合同编号 = 合同信息.对应续约合同编号"
                                                 " AND P.ID < 合同信息.ID)"),
                                  {newNumber, oldNumber});
    if (onOld == 0)
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = ? WHERE 合同编号 = ?"), {oldNumber, newNumber});
}

} // namespace common
