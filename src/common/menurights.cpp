#include "common/menurights.h"

#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace common {

MenuRightPairs menuRightPairs(const QString &postCode)
{
    // The post's and the groups' codes and the items' names as every reader reads them, as the
    // post's other rights read them (db/storedfact.h).
    QVariantList params;
    const QString post = db::factIsSql(QStringLiteral("岗位权限设置"), QStringLiteral("岗位代号"), postCode, params);
    db::Query q = db::exec(QStringLiteral(
        "SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
        "GroupPrivilege.FormName, GroupPrivilege.Popedom "
        "FROM 岗位权限设置 INNER JOIN GroupPrivilege ON %1 "
        "WHERE 授权 <> 0 AND %2 ORDER BY GroupPrivilege.Popedom")
                               .arg(db::sameFactSql(QStringLiteral("GroupPrivilege.GroupID"), QStringLiteral("岗位权限设置.组代号")), post),
        params);
    MenuRightPairs pairs;
    while (q.next())
        pairs.append({db::storedFact(q.value(4).toString()), q.value(5).toInt() != 0});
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
