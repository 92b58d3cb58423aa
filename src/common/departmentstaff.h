#pragma once
// The staff of a department, as the payment and receipt windows offer them for their handler,
// issuer and payee lists.
#include <QString>
#include <vector>

namespace common {

struct StaffMember {
    QString id;   // 工号
    QString name; // 姓名
};

// The people holding the department's posts (岗位信息new with 员工档案), once per post, by post code.
std::vector<StaffMember> departmentStaff(const QString &deptCode);

} // namespace common
