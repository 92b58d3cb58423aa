/*
 * Tests common::placeUnderParents, which takes parallel lists of codes and parent codes plus rules
 * and returns a placement. The placement gives each entry the index of its parent (negative at the
 * top level), a shown(i) test, and the indices kept in unknownParent and looped. The tests also
 * cover withAncestors, which walks a parent lookup up from the wanted codes, and addPlacedItems,
 * which hangs tree items as a placement says.
 */
#include "common/codetree.h"
#include "support/testmain.h"

#include <QHash>
#include <QTest>
#include <QTreeWidget>

class CodeTreeTest : public QObject {
    Q_OBJECT
private slots:
    // Entries as "code:parent"; the rules as "top" or "out" (an unreachable entry at the top level
    // or left out) and "each" or "once" (entries sharing a code); the placement as each entry's
    // parent code ("-" at the top level, "x" left out, "#i" naming one of entries sharing a code).
    void placement_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("placed");
        QTest::addColumn<int>("unknownParent");
        QTest::addColumn<int>("looped");
        QTest::newRow("parents before and after") << QStringList{"11:1", "1:", "111:11", "2:"} << "top each" << QStringList{"1", "-", "11", "-"} << -1 << -1;
        // unknownParent is 1, the entry whose parent code 2 is absent; its child 211 still hangs
        // under it. It is -1 when there is none.
        QTest::newRow("unknown parent at the top") << QStringList{"1:", "21:2", "211:21"} << "top each" << QStringList{"-", "-", "21"} << 1 << -1;
        QTest::newRow("own parent") << QStringList{"1:1", "2:"} << "top each" << QStringList{"-", "-"} << -1 << 0;
        // c hangs on the circle but is itself in no loop; looped names entry 0.
        QTest::newRow("circle and what hangs on it") << QStringList{"a:b", "b:a", "c:a", "d:"} << "top each" << QStringList{"-", "-", "-", "-"} << -1 << 0;
        QTest::newRow("unknown above the parent") << QStringList{"x1:x", "x11:x1"} << "top each" << QStringList{"-", "x1"} << 0 << -1;
        // With "each", a child of a shared code hangs on the last entry with that code, here index
        // 1.
        QTest::newRow("shared code: the last one") << QStringList{"1:", "1:", "11:1"} << "top each" << QStringList{"-", "-", "1#1"} << -1 << -1;
        QTest::newRow("left out: unknown parent and below") << QStringList{"1:", "21:2", "211:21", "11:1"} << "out each" << QStringList{"-", "x", "x", "1"} << 1 << -1;
        QTest::newRow("left out: circle and below") << QStringList{"a:b", "b:a", "c:a", "d:"} << "out each" << QStringList{"x", "x", "x", "-"} << -1 << 0;
        // X is met first under B, which is at the top and before A, so X:B (index 2) is shown and
        // X:A is left out. Y then hangs on X#2.
        QTest::newRow("once: first met from the top") << QStringList{"B:", "X:A", "X:B", "A:", "Y:X"} << "out once" << QStringList{"-", "x", "B", "-", "X#2"} << -1 << -1;
        QTest::newRow("once: shared root") << QStringList{"1:", "1:", "11:1"} << "out once" << QStringList{"-", "x", "1#0"} << -1 << -1;
        // Both faults are reported together: unknownParent 1 for "21:2" and looped 3 for "a:b".
        QTest::newRow("once: unknown and circle left out") << QStringList{"1:", "21:2", "211:21", "a:b", "b:a", "11:1"} << "out once" << QStringList{"-", "x", "x", "x", "x", "1"} << 1 << 3;
        // Codes as another program stored them: blanks at either end are no part of a code, a tab,
        // a full-width space or a line end are.
        QTest::newRow("stored codes read as every reader reads them")
            << QStringList{"1001:", "100101: 1001", "100102:1001 ", "100103:1001\t", "100104:1001\u3000", "100105:1001\r\n", " 2002:", "200201:2002",
                           "3003:  "}
            << "top each" << QStringList{"-", "1001", "1001", "-", "-", "-", "-", " 2002", "-"} << 3 << -1;
        // The parent " D10" finds "D10 " once the end blanks are trimmed. "D11 " trims to the code
        // of the earlier D11, so under "once" it is left out.
        QTest::newRow("once: stored codes") << QStringList{"D10 :", "D11: D10", "D11 :D10"} << "out once" << QStringList{"-", "D10 ", "x"} << -1 << -1;
        // Under "top", the circle's a goes to the top and b and c hang on a, while x1 with its
        // unknown parent also sits at the top.
        QTest::newRow("once: unreachable at the top") << QStringList{"a:b", "b:a", "c:a", "x1:x", "d:"} << "top once" << QStringList{"-", "a", "a", "-", "-"} << 3 << 0;
    }
    void placement()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, rules);
        QFETCH(QStringList, placed);
        QFETCH(int, unknownParent);
        QFETCH(int, looped);
        // Each entry splits at its first colon. Everything after it, possibly empty, is the parent
        // code.
        QStringList codes, parents;
        for (const QString &e : entries) {
            codes << e.section(':', 0, 0);
            parents << e.section(':', 1);
        }
        common::CodeTreeRules r;
        if (rules.contains("out"))
            r.unreachable = common::CodeTreeRules::Unreachable::LeftOut;
        if (rules.contains("once"))
            r.sharedCode = common::CodeTreeRules::SharedCode::ShownOnce;
        // r keeps its default rules, "top each", unless the row names "out" or "once".
        const common::CodeTreePlacement p = common::placeUnderParents(codes, parents, r);
        QStringList got;
        for (int i = 0; i < codes.size(); ++i) {
            const int at = p.parent[size_t(i)];
            if (!p.shown(i))
                got << QStringLiteral("x");
            else if (at < 0)
                got << QStringLiteral("-");
            else
                got << codes[at] + (codes.count(codes[at]) > 1 ? QStringLiteral("#%1").arg(at) : QString());
        }
        QCOMPARE(got, placed);
        QCOMPARE(p.unknownParent, unknownParent);
        QCOMPARE(p.looped, looped);
    }

    // The wanted codes with their missing ancestors, top down; the known codes as "code:parent".
    void ancestors_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("chain before the code") << QStringList{"1:", "11:1", "111:11", "112:11"} << QStringList{"111", "112"} << QStringList{"1", "11", "111", "112"};
        // A wanted code that is also an ancestor of another is listed only once, in its top-down
        // place.
        QTest::newRow("wanted ancestor listed once") << QStringList{"1:", "11:1"} << QStringList{"11", "1", "11"} << QStringList{"1", "11"};
        // The walk stops at 21, whose parent 2 the lookup does not know, so 2 is not listed.
        QTest::newRow("stops below an unknown code") << QStringList{"21:2", "211:21"} << QStringList{"211"} << QStringList{"21", "211"};
        // A code the lookup does not know is still listed itself.
        QTest::newRow("unknown wanted code") << QStringList{"1:"} << QStringList{"9"} << QStringList{"9"};
        // The walk stops when b comes round again, so each code of the circle is listed once.
        QTest::newRow("circle") << QStringList{"a:b", "b:c", "c:b"} << QStringList{"a"} << QStringList{"c", "b", "a"};
    }
    void ancestors()
    {
        QFETCH(QStringList, known);
        QFETCH(QStringList, wanted);
        QHash<QString, QString> parents;
        for (const QString &k : known)
            parents.insert(k.section(':', 0, 0), k.section(':', 1));
        // The lookup returns nullopt for an unknown code, which ends the walk upwards.
        const QStringList listed = common::withAncestors(wanted, [&](const QString &code) -> std::optional<QString> {
            return parents.contains(code) ? std::optional<QString>(parents.value(code)) : std::nullopt;
        });
        QTEST(listed, "listed");
    }

    // The items join the tree as placed, siblings in the entries' order.
    void itemsJoinTheTree()
    {
        // 12 comes before 11 in the entries, and the test expects that order under 1, not a sorted
        // one.
        const QStringList codes{"12", "1", "11", "2"}, parents{"1", "", "1", ""};
        QTreeWidget tree;
        QList<QTreeWidgetItem *> items;
        for (const QString &c : codes)
            items << new QTreeWidgetItem(QStringList{c});
        // The tree takes the items that placeUnderParents placed under their parents, using the
        // default rules.
        common::addPlacedItems(&tree, items, common::placeUnderParents(codes, parents));
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("12"));
        QCOMPARE(tree.topLevelItem(0)->child(1)->text(0), QStringLiteral("11"));
        QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("2"));
    }
};
REGISTER_TEST(CodeTreeTest);

#include "tst_codetree.moc"
