#pragma once
// Trees of entries that name their parent by its code (accounts, subjects): each entry goes under
// the entry of its parent code when following the parents from it reaches the top without meeting
// an unknown code or coming back to where it was; any other entry stands at the top level.
#include <QList>
#include <QStringList>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace common {

struct CodeTreePlacement {
    std::vector<int> parent; // per entry: the index of its parent entry, or -1 for the top level
    int unknownParent = -1;  // the first entry whose parent code names no entry (-1: none)
    int looped = -1;         // the first entry whose parents lead round in a circle (-1: none)
};

// codes[i] and parents[i] are entry i's code and its parent's code (empty: a top-level entry). When
// two entries share a code, a child goes under the last of them.
CodeTreePlacement placeUnderParents(const QStringList &codes, const QStringList &parents);

// Adds the entries' items to the tree as placed, each under its parent's item or at the top level,
// in the entries' order (so siblings keep it).
void addPlacedItems(QTreeWidget *tree, const QList<QTreeWidgetItem *> &items, const CodeTreePlacement &placement);

} // namespace common
