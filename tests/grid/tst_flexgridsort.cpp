/*
 * Tests the flex grid's sort-by-heading helpers. One part is a single column setting whose sort
 * order alternates between two codes. The other is the keyed collection that finds the setting for
 * a clicked heading and reorders the grid's rows. ReminderList builds a three-row grid and
 * registers settings for its middle columns, and the tests drive the collection in the order the
 * grid uses it: MouseDown records where the pointer went down, then setCol and Sort. Other tests
 * check keys against positions, the SortClassError numbers the collection throws, and the prompt
 * for a non-sortable column, caught by PromptRecorder.
 */
#include "grid/flexgrid.h"
#include "grid/flexgridsort.h"
#include "platform/prompt.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QTest>

using grid::cColFlexGridSortColumn;
using grid::cFlexGridSortColumn;
using grid::FlexGrid;
using grid::SortClassError;

namespace {

// The expiry reminder list's use: columns 1 to the second-to-last sortable, orders 7 then 8.
struct ReminderList {
    // Row 0 is the heading row, and column 0 holds each body row's starting number, so a test can
    // see whole rows move.
    FlexGrid grid;
    cColFlexGridSortColumn sorter;
    ReminderList()
    {
        grid.setRows(4);
        grid.setCols(4);
        // Column 1 reads b, c, a and column 2 reads 2, 1, 3 down rows 1 to 3, so sorting either
        // column gives a different row order.
        const QStringList a{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")};
        const QStringList b{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")};
        for (int r = 1; r <= 3; ++r) {
            grid.setTextMatrix(r, 0, QString::number(r));
            grid.setTextMatrix(r, 1, a[r - 1]);
            grid.setTextMatrix(r, 2, b[r - 1]);
            grid.setTextMatrix(r, 3, QStringLiteral("z%1").arg(r));
        }
        // Column 0 is 500 wide and the heading row 300 high, so x 610 lands past column 0, x 100
        // over it, and y 301 below the heading row.
        grid.setColWidth(0, 500);
        grid.setRowHeight(0, 300);
        sorter.Clear();
        // MouseDown needs this grid: mouseDownNeedsAGrid shows that MouseDown throws without it.
        sorter.setGrid(&grid);
        // Cols() - 1 is 3, so only columns 1 and 2 get a setting, each sortable with order 7 on
        // the first click and 8 on the next; column 3 has none.
        for (int c = 1; c < grid.Cols() - 1; ++c)
            sorter.Add(c, true, 7, 8);
    }
    // A click on the heading of a column: the mouse goes down over it and the grid selects it.
    void clickHeading(int col)
    {
        // A press at x 610, y 100 is past column 0 and inside the heading row, so Sort goes ahead
        // and uses the setting of the column selected afterwards.
        sorter.MouseDown(float(600 + 10), 100);
        grid.setCol(col);
        sorter.Sort();
    }
    // Texts of one column from row 1 down, leaving out the heading row.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
};

} // namespace

class FlexGridSortTest : public QObject {
    Q_OBJECT
private slots:
    // Each SortOrder call moves the alternation on: 7, then 8, then 7 again. With both orders set
    // to 7 it stays 7, and a non-sortable setting reports 0. A hidden sort column, once set,
    // replaces the visible column in SortColumn.
    void sortOrderAlternates()
    {
        cFlexGridSortColumn s;
        s.setIsSortable(true);
        s.setDefaultSortOrder(7);
        s.setAlternateSortOrder(8);
        QCOMPARE(s.SortOrder(), 7);
        QCOMPARE(s.SortOrder(), 8);
        QCOMPARE(s.SortOrder(), 7);
        s.setAlternateSortOrder(7);
        QCOMPARE(s.SortOrder(), 7);
        QCOMPARE(s.SortOrder(), 7);
        s.setIsSortable(false);
        QCOMPARE(s.SortOrder(), 0);
        s.setSortColumn(3);
        QCOMPARE(s.SortColumn(), 3);
        s.setHiddenSortColumn(9);
        QCOMPARE(s.SortColumn(), 9);
    }

    void headingClicksSortAscendingThenDescending()
    {
        ReminderList l;
        l.clickHeading(1);
        QCOMPARE(l.column(1), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // Another column in between does not disturb the first one's alternation.
        l.clickHeading(2);
        QCOMPARE(l.column(2), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // Column 1 last gave 7, so its setting now gives 8 and the column comes out descending.
        l.clickHeading(1);
        QCOMPARE(l.column(1), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        l.clickHeading(1);
        QCOMPARE(l.column(1), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(l.grid.Col(), 1); // the current column is given back
        // After the last ascending sort, a, b and c started in rows 3, 1 and 2, so column 0 reads
        // 3, 1, 2.
        QCOMPARE(l.column(0), (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")})); // whole rows move
    }

    void wiredToTheGridsMouseEvents()
    {
        ReminderList l;
        // The grid's own signals take the place of clickHeading: MouseDown records the pointer,
        // and a heading double-click selects the column and sorts.
        QObject::connect(&l.grid, &FlexGrid::MouseDown, &l.grid, [&l](int, int, double x, double y) { l.sorter.MouseDown(float(x), float(y)); });
        QObject::connect(&l.grid, &FlexGrid::HeadingDblClick, &l.grid, [&l](int col) {
            l.grid.setCol(col);
            l.sorter.Sort();
        });
        l.grid.resize(400, 200);
        l.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l.grid));
        // Two double-clicks on heading cell (0, 2) give ascending and then descending order, the
        // same 7-then-8 alternation.
        testing_support::doubleClickCell(&l.grid, 0, 2);
        QCOMPARE(l.column(2), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        testing_support::doubleClickCell(&l.grid, 0, 2);
        QCOMPARE(l.column(2), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    }

    void clicksThatDoNotSort()
    {
        ReminderList l;
        const QStringList before = l.column(1);
        // Every prompt from here on is recorded, and the test ends by requiring none.
        platform::PromptRecorder rec;
        l.sorter.Sort(); // before any MouseDown
        l.grid.setCol(1);
        l.sorter.MouseDown(100, 100); // over column 0
        l.sorter.Sort();
        l.sorter.MouseDown(610, 301); // below the heading row
        l.sorter.Sort();
        l.clickHeading(3); // the last column has no setting
        QCOMPARE(l.column(1), before);
        // Column 3 keeps z1, z2, z3, so the click on a heading without a setting left the rows in
        // place.
        QCOMPARE(l.column(3), (QStringList{QStringLiteral("z1"), QStringLiteral("z2"), QStringLiteral("z3")}));
        // None of these cases shows a message, unlike a column registered as not sortable.
        QVERIFY(rec.messages().isEmpty());
    }

    void notSortableColumnSaysSo()
    {
        ReminderList l;
        l.sorter.Clear();
        // Column 1 becomes the only setting, and it is not sortable.
        l.sorter.Add(1, false, 7, 8);
        platform::PromptRecorder rec;
        const QStringList before = l.column(1);
        l.clickHeading(1);
        // Instead of sorting, the click reports through an information prompt titled with the
        // application title.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Column is not sortable")});
        QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::Information);
        QCOMPARE(rec.messages().at(0).title, platform::Prompt::applicationTitle());
        QCOMPARE(l.column(1), before);
    }

    void hiddenSortColumnDecidesTheOrder()
    {
        ReminderList l;
        l.sorter.Clear();
        // The empty fourth argument gives no alternate order, and the fifth, 2, is the hidden sort
        // column.
        l.sorter.Add(1, true, 7, {}, 2); // clicking column 1 sorts by column 2
        l.clickHeading(1);
        QCOMPARE(l.column(2), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // Column 2's 1, 2, 3 belong to the rows holding c, b, a, so column 1 comes out in that
        // order.
        QCOMPARE(l.column(1), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        l.clickHeading(1); // no alternate order: the default again
        QCOMPARE(l.column(2), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void keysAndPositions()
    {
        cColFlexGridSortColumn c;
        c.Add(5, true, 7);
        c.Add(3, true, 7);
        // The sixth argument is the key the new setting goes before, so the order becomes 9, 5, 3;
        // keys are the column numbers as text.
        c.Add(9, true, 7, {}, {}, QStringLiteral("5")); // before the setting of column 5
        QCOMPARE(c.Count(), 3);
        QCOMPARE(c.Item(QStringLiteral("3"))->SortColumn(), 3); // a text is a key
        QCOMPARE(c.Item(3)->SortColumn(), 3);                   // a number a position
        // Positions count from 1, and position 1 holds column 9 because it went in before 5.
        QCOMPARE(c.Item(1)->SortColumn(), 9);
        QVERIFY(c.HasItem(QStringLiteral("9")));
        QVERIFY(!c.HasItem(QStringLiteral("4")));
        // With three settings, position 4 is out of range, and HasItem answers false instead of
        // throwing.
        QVERIFY(!c.HasItem(4));
        try {
            // A second setting for a column that already has one is refused with error 457, and
            // both the description and the source name the method.
            c.Add(3, false);
            QFAIL("a second setting for column 3 was added");
        } catch (const SortClassError &e) {
            QCOMPARE(e.number(), 457);
            QVERIFY(e.description().endsWith(QStringLiteral(".  In cColFlexGridSortColumn::Add()")));
            QVERIFY(e.source().endsWith(QStringLiteral(">cColFlexGridSortColumn::Add()")));
        }
        try {
            // A position outside 1 to Count throws error 9 rather than returning nothing.
            c.Item(7);
            QFAIL("position 7 was found");
        } catch (const SortClassError &e) {
            QCOMPARE(e.number(), 9);
            QVERIFY(e.description().endsWith(QStringLiteral("In cColFlexGridSortColumn::Item()")));
        }
        c.Remove(QStringLiteral("42")); // nothing there, nothing happens
        // Replace drops column 5's setting and appends the new one, so the order becomes 9, 3, 5
        // and the count stays 3.
        c.Replace(5, false);
        QCOMPARE(c.Count(), 3);
        QCOMPARE(c.Item(3)->SortColumn(), 5); // appended at the end
        QVERIFY(!c.Item(3)->IsSortable());
        c.Clear();
        QCOMPARE(c.Count(), 0);
    }

    void mouseDownNeedsAGrid()
    {
        cColFlexGridSortColumn c;
        // With no grid set by setGrid, MouseDown throws SortClassError.
        QVERIFY_THROWS_EXCEPTION(SortClassError, c.MouseDown(1, 1));
    }
};
REGISTER_TEST(FlexGridSortTest);

#include "tst_flexgridsort.moc"
