#include "common/departmentstaff.h"

#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace common {

std::vector<StaffMember> departmentStaff(const QString &deptCode)
{
    std::vector<StaffMember> out;
    // The posts' department as every reader reads it, as the department's other post lists do.
    QVariantList params;
    const QString ofDepartment = db::factIsSql(QStringLiteral("岗位信息new"), QStringLiteral("职能部门代号"), deptCode, params);
    db::Query q = db::exec(QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名 FROM 岗位信息new"
                                          " INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                          " WHERE %1 ORDER BY 岗位信息new.岗位代号")
                               .arg(ofDepartment),
                           params);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

} // namespace common
