#pragma once
// The menu rights of a post: which menu items of the main window its privilege groups enable.
#include <QList>
#include <QPair>
#include <QString>

namespace shell {

struct MenuItemState {
    QString name;    // the menu control's name, the key of the rights table
    QString caption; // "-" for separators
    bool enabled = true;
};

class MenuRights {
public:
    // The (FormName, Popedom) pairs of the post's granted groups, in ascending Popedom order.
    static QList<QPair<QString, bool>> pairsForPost(const QString &postCode);
    // Step one of the filter: every item is disabled but the always-reachable ones and the
    // separators. Then the pairs are applied in order; the last pair naming an item decides.
    static void apply(QList<MenuItemState> &items, const QList<QPair<QString, bool>> &pairs);
    // Whether the start-up opens the expiry reminder list for the department and post: yes with no
    // setting row, or when the first row enables it.
    static bool reminderWanted(const QString &deptCode, const QString &postCode);
};

} // namespace shell
