#pragma once
// The tax rate a management office set for a tax subject (税控盘收费项目设置), found through the
// department the office serves.
#include <QString>
#include <optional>

namespace payments {

// The department code of a "code name" text: the text up to its first blank, or the whole trimmed
// text when it has no blank.
QString departmentCodeOf(const QString &codeAndName);

// The stored 税率 (percent, as its decimal text) of the first office whose 对应部门代号 is the
// department, for that tax subject; nullopt when the department has no office or the office no
// such setting; an empty text for a setting without a rate. Two read-only statements; errors reach the caller.
std::optional<QString> officeTaxRate(const QString &deptCode, const QString &subjectCode);

} // namespace payments
