#pragma once
// The menu rights of a post as the rows grant them: the (FormName, Popedom) pairs of the privilege
// groups the post holds (岗位权限设置 with GroupPrivilege). The main window enables its menu items
// by them; the ledger's commands of a window that a menu item opens check the same item.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace common {

using MenuRightPairs = QList<QPair<QString, bool>>;

// The (FormName, Popedom) pairs of the post's granted groups, in ascending Popedom order.
MenuRightPairs menuRightPairs(const QString &postCode);

// What the pairs say of the menu item: the last pair naming it decides; nothing when none does.
std::optional<bool> menuItemGranted(const MenuRightPairs &pairs, const QString &itemName);

} // namespace common
