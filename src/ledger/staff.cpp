#include "ledger/staff.h"

#include "db/query.h"

namespace ledger {

std::optional<QString> staffName(const QString &employeeId)
{
    const QString id = employeeId.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    const QVariant name = db::scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {id});
    if (!name.isValid())
        return std::nullopt;
    return name.toString().trimmed();
}

} // namespace ledger
