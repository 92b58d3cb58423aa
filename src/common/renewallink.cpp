#include "common/renewallink.h"

#include "db/query.h"

namespace common {

bool hasRenewal(const QString &contractNumber)
{
    // Linked either way to a contract added later: named by a later row (the termination
    // dialog's form) or naming one (the record form's form); and that renewal can still take
    // effect or did: neither voided nor refused by its approval.
    return db::exists(QStringLiteral("SELECT O.ID FROM 合同信息 O WHERE O.合同编号 = ?"
                                     " AND EXISTS (SELECT 1 FROM 合同信息 R WHERE R.ID > O.ID"
                                     " AND (R.对应续约合同编号 = O.合同编号 OR R.合同编号 = O.对应续约合同编号)"
                                     " AND COALESCE(LTRIM(RTRIM(R.合同状态)), '') NOT IN (?, ?)"
                                     " AND (R.流转结束日期 IS NULL OR COALESCE(R.流转通过, 0) <> 0))"),
                      {contractNumber, QStringLiteral("已作废"), QStringLiteral("审批未通过")});
}

} // namespace common
