#include "common/renewallink.h"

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

} // namespace common
