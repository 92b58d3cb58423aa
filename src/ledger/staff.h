#pragma once
// The people a command records by name: the name is read from the staff file (员工档案) by the
// employee's 工号, in the command's own write, never taken from a window.
#include <QString>
#include <optional>

namespace ledger {

// The name 员工档案 holds for the 工号; nothing when no employee has it.
std::optional<QString> staffName(const QString &employeeId);

} // namespace ledger
