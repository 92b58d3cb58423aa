#include "shell/menurights.h"

#include "db/query.h"

#include <QSqlQuery>

namespace shell {

QList<QPair<QString, bool>> MenuRights::pairsForPost(const QString &postCode)
{
    QSqlQuery q = db::exec(QStringLiteral(
        "SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
        "GroupPrivilege.FormName, GroupPrivilege.Popedom "
        "FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID "
        "WHERE 授权 = 1 AND 岗位代号 = ? ORDER BY GroupPrivilege.Popedom"),
        {postCode});
    QList<QPair<QString, bool>> pairs;
    while (q.next())
        pairs.append({q.value(4).toString(), q.value(5).toInt() != 0});
    return pairs;
}

void MenuRights::apply(QList<MenuItemState> &items, const QList<QPair<QString, bool>> &pairs)
{
    static const QStringList alwaysOn{QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("退出"),
                                      QStringLiteral("其它模块")};
    for (MenuItemState &item : items)
        item.enabled = alwaysOn.contains(item.name) || item.caption == QLatin1String("-");
    for (const auto &[formName, popedom] : pairs) {
        for (MenuItemState &item : items) {
            if (item.name == formName) {
                item.enabled = popedom;
                break;
            }
        }
    }
}

bool MenuRights::reminderWanted(const QString &deptCode, const QString &postCode)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 启用提醒 FROM 合同提醒设置 WHERE 类型 = '普通合同' "
                                          "AND 部门代号 = ? AND 岗位代号 = ?"),
                           {deptCode, postCode});
    if (!q.next())
        return true;
    return !q.value(0).isNull() && q.value(0).toInt() != 0;
}

} // namespace shell
