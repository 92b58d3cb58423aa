/*
 * Turns a post's rights pairs into enabled flags for the main window's menu items, and reads
 * whether the expiry reminder opens at start-up.
 */
#include "shell/menurights.h"

#include "common/menurights.h"
#include "db/query.h"

#include <QSqlQuery>

namespace shell {

QList<QPair<QString, bool>> MenuRights::pairsForPost(const QString &postCode) { return common::menuRightPairs(postCode); }

void MenuRights::apply(QList<MenuItemState> &items, const QList<QPair<QString, bool>> &pairs)
{
    static const QStringList alwaysOn{QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("退出"),
                                      QStringLiteral("其它模块")};
    for (MenuItemState &item : items)
        item.enabled = alwaysOn.contains(item.name) || item.caption == QLatin1String("-");
    // Example: pairs (合同信息, true) then (合同信息, false) leave 合同信息 disabled; an item no pair names
    // keeps its first-pass state.
    for (MenuItemState &item : items)
        if (const std::optional<bool> granted = common::menuItemGranted(pairs, item.name))
            item.enabled = *granted;
}

bool MenuRights::reminderWanted(const QString &deptCode, const QString &postCode)
{
    db::Query q = db::exec(QStringLiteral("SELECT 启用提醒 FROM 合同提醒设置 WHERE 类型 = '普通合同' "
                                          "AND 部门代号 = ? AND 岗位代号 = ?"),
                           {deptCode, postCode});
    if (!q.next())
        return true;
    // A Null 启用提醒 counts as off, as does 0.
    return !q.value(0).isNull() && q.value(0).toInt() != 0;
}

} // namespace shell
