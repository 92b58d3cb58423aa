/*
 * Looks up an employee's name by the trimmed 工号. For commands, it turns a missing employee into a
 * refusal.
 */
#include "ledger/staff.h"

#include "db/query.h"
#include "ledger/result.h"

namespace ledger {

std::optional<QString> staffName(const QString &employeeId)
{
    const QString id = employeeId.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    const QVariant name = db::scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {id});
    // An invalid result is taken as no matching employee. A stored name comes back trimmed and may
    // be empty.
    if (!name.isValid())
        return std::nullopt;
    return name.toString().trimmed();
}

QString operatorName(const QString &employeeId, const QString &doing)
{
    const std::optional<QString> name = staffName(employeeId);
    if (!name)
        throw Refused(QStringLiteral("操作员【%1】不在员工档案中，不能%2！").arg(employeeId, doing));
    return *name;
}

} // namespace ledger
