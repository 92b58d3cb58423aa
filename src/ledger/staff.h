#pragma once
// The people a command records by name: the name is read from the staff file (员工档案) by the
// employee's 工号, in the command's own write, never taken from a window.
#include <QString>
#include <optional>

namespace ledger {

// The name 员工档案 holds for the 工号; nothing when no employee has it.
std::optional<QString> staffName(const QString &employeeId);
// The name of the user a command records, inside the command: throws Refused ("操作员【<工号>】不在
// 员工档案中，不能<doing>！") when no employee has the 工号.
QString operatorName(const QString &employeeId, const QString &doing);

} // namespace ledger
