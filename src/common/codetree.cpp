#include "common/codetree.h"

#include "db/storedfact.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

#include <functional>

namespace common {

namespace {

// Where following an entry's parents ends.
enum class ParentsEnd { Top, UnknownCode, Circle };

} // namespace

CodeTreePlacement placeUnderParents(const QStringList &storedCodes, const QStringList &storedParents, const CodeTreeRules &rules)
{
    // The codes as every reader reads them (db/storedfact.h), as the statements that find an
    // entry's parent do: a parent " 1001" or "1001 " is 1001.
    QStringList codes, parents;
    for (const QString &c : storedCodes)
        codes << db::storedFact(c);
    for (const QString &p : storedParents)
        parents << db::storedFact(p);
    const bool once = rules.sharedCode == CodeTreeRules::SharedCode::ShownOnce;
    const bool leaveOut = rules.unreachable == CodeTreeRules::Unreachable::LeftOut;
    const int count = int(codes.size());
    CodeTreePlacement placed;
    placed.parent.assign(size_t(count), -1);

    // The entry the children of each code go under, as far as the parents are followed upwards.
    QHash<QString, int> index;
    for (int i = 0; i < count; ++i)
        if (!once || !index.contains(codes.at(i)))
            index.insert(codes.at(i), i);

    std::vector<ParentsEnd> ends(size_t(count), ParentsEnd::Top);
    for (int i = 0; i < count; ++i) {
        // Up the parents until the top or an unknown code; coming back to one seen is a circle.
        QSet<int> seen{i};
        for (int c = i;;) {
            const QString &up = parents.value(c);
            if (up.isEmpty())
                break;
            const auto at = index.constFind(up);
            if (at == index.cend()) {
                ends[size_t(i)] = ParentsEnd::UnknownCode;
                if (c == i && placed.unknownParent < 0)
                    placed.unknownParent = i;
                break;
            }
            if (seen.contains(*at)) {
                ends[size_t(i)] = ParentsEnd::Circle;
                if (placed.looped < 0)
                    placed.looped = i;
                break;
            }
            seen.insert(*at);
            c = *at;
        }
    }

    if (!once) {
        for (int i = 0; i < count; ++i) {
            const QString &p = parents.value(i);
            if (p.isEmpty()) {
                placed.parent[size_t(i)] = -1;
                continue;
            }
            const auto at = index.constFind(p);
            const ParentsEnd end = ends[size_t(i)];
            // At the top level an entry keeps a known parent when only a code further up is
            // unknown: it hangs below that parent, which stands at the top.
            if (at != index.cend() && (end == ParentsEnd::Top || (!leaveOut && end == ParentsEnd::UnknownCode)))
                placed.parent[size_t(i)] = *at;
            else
                placed.parent[size_t(i)] = leaveOut ? CodeTreeLeftOut : -1;
        }
        return placed;
    }

    // Each code once: depth first from the top, children in the entries' order.
    QHash<QString, std::vector<int>> children;
    for (int i = 0; i < count; ++i)
        if (!parents.value(i).isEmpty())
            children[parents.value(i)].push_back(i);
    placed.parent.assign(size_t(count), CodeTreeLeftOut);
    QSet<QString> shownCodes;
    std::function<void(int, int)> show = [&](int entry, int parent) {
        placed.parent[size_t(entry)] = parent;
        shownCodes.insert(codes.at(entry));
        const auto it = children.constFind(codes.at(entry));
        if (it == children.cend())
            return;
        for (int child : *it)
            if (!shownCodes.contains(codes.at(child)))
                show(child, entry);
    };
    for (int i = 0; i < count; ++i)
        if (parents.value(i).isEmpty() && !shownCodes.contains(codes.at(i)))
            show(i, -1);
    if (!leaveOut)
        for (int i = 0; i < count; ++i)
            if (!shownCodes.contains(codes.at(i)))
                show(i, -1);
    return placed;
}

QStringList withAncestors(const QStringList &wanted,
                          const std::function<std::optional<QString>(const QString &code)> &parentOf)
{
    QStringList listed;
    QSet<QString> known;
    for (const QString &code : wanted) {
        if (known.contains(code))
            continue;
        QStringList chain; // the missing ancestors, nearest first
        QSet<QString> met{code};
        std::optional<QString> up = parentOf(code);
        while (up && !up->isEmpty() && !known.contains(*up) && !met.contains(*up)) {
            const std::optional<QString> next = parentOf(*up);
            if (!next)
                break; // unknown: the way up ends below it
            met.insert(*up);
            chain << *up;
            up = next;
        }
        for (auto it = chain.crbegin(); it != chain.crend(); ++it)
            known.insert(*it), listed << *it;
        known.insert(code);
        listed << code;
    }
    return listed;
}

void addPlacedItems(QTreeWidget *tree, const QList<QTreeWidgetItem *> &items, const CodeTreePlacement &placement)
{
    QList<QTreeWidgetItem *> top;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int p = placement.parent[size_t(i)];
        if (p == CodeTreeLeftOut)
            delete items[i];
        else if (p < 0)
            top << items[i];
        else
            items[p]->addChild(items[i]);
    }
    tree->addTopLevelItems(top);
}

} // namespace common
