#pragma once
// Trees of entries that name their parent by its code (accounts, subjects, departments). One
// builder places every such tree; the rules say what differs between the trees:
// - an entry that cannot be reached from the top (its parent code names no entry, its parents lead
//   round in a circle, or it hangs below such an entry) either stands at the top level or is left
//   out with everything below it;
// - entries that share a code are either all shown, a child going under the last of them, or the
//   code is shown once, by the first of its entries met walking the tree depth first from the top
//   (children in the entries' order), and the code's children go under that one.
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace common {

struct CodeTreeRules {
    enum class Unreachable {
        // An entry whose parent code names no entry, or whose parents lead round in a circle, stands
        // at the top level; what hangs below it stays below it. Under ShownOnce the entries not met
        // from the top are taken up in the entries' order, each one whose code is not yet shown
        // standing at the top level with what hangs below it.
        TopLevel,
        LeftOut, // the entry is not shown, nor anything below it
    };
    enum class SharedCode {
        EachShown, // every entry is shown; a child goes under the last entry of its parent code
        ShownOnce, // a code is shown by the first of its entries met from the top; the others are left out
    };
    Unreachable unreachable = Unreachable::TopLevel;
    SharedCode sharedCode = SharedCode::EachShown;
};

constexpr int CodeTreeLeftOut = -2;

struct CodeTreePlacement {
    // Per entry: the index of its parent entry, -1 for the top level, CodeTreeLeftOut when not shown.
    std::vector<int> parent;
    int unknownParent = -1; // the first entry whose parent code names no entry (-1: none)
    // The first entry whose parents lead round in a circle, following for each code the entry its
    // children go under (under ShownOnce: the code's first entry) (-1: none).
    int looped = -1;

    bool shown(int entry) const { return parent[size_t(entry)] != CodeTreeLeftOut; }
};

// codes[i] and parents[i] are entry i's code and its parent's code as stored (empty: a top-level
// entry), each read as every reader reads a stored code (db/storedfact.h: blanks at either end
// dropped, nothing else).
CodeTreePlacement placeUnderParents(const QStringList &codes, const QStringList &parents, const CodeTreeRules &rules = {});

// The codes of a tree in which the wanted codes stand with their ancestors: each wanted code in
// order (one listed already is passed over), after those of its ancestors not listed yet, top down.
// parentOf(code) gives a code's parent code (empty: the top), or nothing for an unknown code; the
// way up stops at a code listed already, at the top, before an unknown code or before a code met on
// the way (a circle), and lists what it passed.
QStringList withAncestors(const QStringList &wanted,
                          const std::function<std::optional<QString>(const QString &code)> &parentOf);

// Adds the entries' items to the tree as placed, each under its parent's item or at the top level,
// in the entries' order (so siblings keep it). The items of entries left out may be null; those
// given are deleted.
void addPlacedItems(QTreeWidget *tree, const QList<QTreeWidgetItem *> &items, const CodeTreePlacement &placement);

} // namespace common
