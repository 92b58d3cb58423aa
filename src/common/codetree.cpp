#include "common/codetree.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

namespace common {

CodeTreePlacement placeUnderParents(const QStringList &codes, const QStringList &parents)
{
    CodeTreePlacement placed;
    placed.parent.assign(size_t(codes.size()), -1);
    QHash<QString, int> index;
    for (int i = 0; i < codes.size(); ++i)
        index.insert(codes.at(i), i);
    for (int i = 0; i < codes.size(); ++i) {
        const QString &p = parents.value(i);
        if (p.isEmpty())
            continue;
        const auto at = index.constFind(p);
        if (at == index.cend()) {
            if (placed.unknownParent < 0)
                placed.unknownParent = i;
            continue;
        }
        // Up the parents until the top or an unknown code; coming back to one seen is a loop.
        QSet<int> seen{i};
        bool loop = false;
        for (int c = *at; c >= 0;) {
            if (seen.contains(c)) {
                loop = true;
                break;
            }
            seen.insert(c);
            const QString &up = parents.value(c);
            c = up.isEmpty() ? -1 : index.value(up, -1);
        }
        if (loop) {
            if (placed.looped < 0)
                placed.looped = i;
            continue;
        }
        placed.parent[size_t(i)] = *at;
    }
    return placed;
}

void addPlacedItems(QTreeWidget *tree, const QList<QTreeWidgetItem *> &items, const CodeTreePlacement &placement)
{
    QList<QTreeWidgetItem *> top;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int p = placement.parent[size_t(i)];
        if (p < 0)
            top << items[i];
        else
            items[p]->addChild(items[i]);
    }
    tree->addTopLevelItems(top);
}

} // namespace common
