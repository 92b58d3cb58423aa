#include "common/menurights.h"

#include "db/query.h"

#include <QSqlQuery>

namespace common {

MenuRightPairs menuRightPairs(const QString &postCode)
{
    db::Query q = db::exec(QStringLiteral(
        "SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
        "GroupPrivilege.FormName, GroupPrivilege.Popedom "
        "FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID "
        "WHERE 授权 <> 0 AND 岗位代号 = ? ORDER BY GroupPrivilege.Popedom"),
        {postCode});
    MenuRightPairs pairs;
    while (q.next())
        pairs.append({q.value(4).toString(), q.value(5).toInt() != 0});
    return pairs;
}

std::optional<bool> menuItemGranted(const MenuRightPairs &pairs, const QString &itemName)
{
    std::optional<bool> granted;
    if (itemName.isEmpty())
        return granted;
    for (const auto &[formName, popedom] : pairs)
        if (formName == itemName)
            granted = popedom;
    return granted;
}

} // namespace common
