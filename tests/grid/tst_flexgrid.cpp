/*
 * Exercises FlexGrid through Qt Test slots: its rows and columns, texts, row data and formats,
 * whole-body replacement from FlexGridRows, sorting, merging, format strings, and mouse, key,
 * wheel and redraw behaviour. Many slots build a grid with the local fill helper, drive it through
 * its setters and read the results back through TextMatrix, the cell format getters and the
 * emitted signals. Each data-driven slot pairs a _data slot, which adds named columns and rows,
 * with a test slot that fetches them by the same names. Slots that click, type or grab pixels show
 * the grid and wait until it is exposed, so that its geometry is real.
 */
#include <QScrollBar>
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "platform/screenunits.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using grid::FlexGrid;
using grid::FlexGridError;

namespace {

// A grid with one fixed row and column, filled from rows of texts (row 0 is the heading).
void fill(FlexGrid &g, const QList<QStringList> &rows)
{
    // Rows and columns are sized before any text is written, because setTextMatrix throws
    // FlexGridError outside the grid. The column count comes from the first row; with no rows,
    // value(0) yields an empty list and the grid gets zero columns. A row shorter than the first
    // leaves its remaining cells as they were.
    g.setRows(int(rows.size()));
    g.setCols(int(rows.value(0).size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setTextMatrix(r, c, rows[r][c]);
}

// Collects the texts of one column from the body rows only: the loop starts at FixedRows, so the
// heading is left out.
QStringList column(const FlexGrid &g, int col)
{
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}


} // namespace

class FlexGridTest : public QObject {
    Q_OBJECT
private slots:
    void structureKeepsTextsInPlace()
    {
        // A default grid has two rows and two columns, one of them a fixed heading row, and its
        // current row is the first body row.
        FlexGrid g;
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.Cols(), 2);
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.Row(), 1);
        fill(g, {{QStringLiteral("序"), QStringLiteral("名称")}, {QStringLiteral("1"), QStringLiteral("甲")}, {QStringLiteral("2"), QStringLiteral("乙")}});
        // Widening keeps every text where it was and gives the new columns empty cells.
        g.setCols(4);
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("乙"));
        QCOMPARE(g.TextMatrix(2, 3), QString());
        g.setCols(2);
        // Cutting back to two rows drops row 2; growing again to four rows adds rows that are
        // empty.
        g.setRows(2);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("甲"));
        g.setRows(4);
        QCOMPARE(g.TextMatrix(3, 1), QString()); // a row added back is empty

        // With index 1 the row is inserted before row 1 and the tab-separated pieces fill its
        // cells from the left. With two columns the third piece has no cell, and the row that was
        // at 1 moves down to 2.
        g.AddItem(QStringLiteral("x\ty\tignored"), 1);
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("y"));
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("甲"));
        // With no index the row is appended at the end (row 5, making six rows), and its one piece
        // lands in column 0.
        g.AddItem(QStringLiteral("末"));
        QCOMPARE(g.TextMatrix(5, 0), QStringLiteral("末"));
        // Removing row 1 takes out the inserted row, so the old row 1 moves back up.
        g.RemoveItem(1);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("甲"));

        // Row Rows() is one past the last row, so reading it throws; writing to a negative column
        // throws as well.
        QVERIFY_THROWS_EXCEPTION(FlexGridError, g.TextMatrix(g.Rows(), 0));
        QVERIFY_THROWS_EXCEPTION(FlexGridError, g.setTextMatrix(0, -1, QString()));
        // Only one body row is left, and removing it must throw rather than leave the grid with
        // the heading alone.
        g.setRows(2);
        try {
            g.RemoveItem(1);
            QFAIL("the last non-fixed row was removed");
        } catch (const FlexGridError &e) {
            // The test holds the error number to 30015.
            QCOMPARE(e.number(), 30015);
        }
        // Asking for more fixed rows than the grid has rows throws.
        QVERIFY_THROWS_EXCEPTION(FlexGridError, g.setFixedRows(3));
    }

    void rowFormatsAndDataFollowTheirRows()
    {
        FlexGrid g;
        fill(g, {{QStringLiteral("h"), QStringLiteral("h")}, {QStringLiteral("a"), QString()}, {QStringLiteral("b"), QString()}});
        // Row data and the choosable flag are set by row number, while the cell formats below go
        // to the current cell, which is (2, 0).
        g.setRowData(2, 42);
        g.setRowChoosable(2, false);
        g.setRow(2);
        g.setCol(0);
        g.setCellBackColor(Qt::red);
        g.setCellFontItalic(true);
        // Inserting before row 1 moves row 2 to 3. Its data, its choosable flag and its cell
        // formats must all move with it.
        g.AddItem(QStringLiteral("new"), 1);
        QCOMPARE(g.RowData(3), 42);
        QVERIFY(!g.rowChoosable(3));
        QVERIFY(g.rowChoosable(1) && g.rowChoosable(2));
        QCOMPARE(g.cellBackColor(3, 0), QColor(Qt::red));
        QVERIFY(g.cellFontItalic(3, 0));
        // An invalid QColor means no colour is set; the row now at 2 was row 1 and never had one.
        QVERIFY(!g.cellBackColor(2, 0).isValid());
        // Removing row 1 brings the formatted row back to row 2, still with its red background.
        g.RemoveItem(1);
        QCOMPARE(g.cellBackColor(2, 0), QColor(Qt::red));
        // Clear drops every cell's text, heading included, along with the cell formats, but the
        // row data stays.
        g.Clear();
        QVERIFY(!g.cellBackColor(2, 0).isValid());
        QCOMPARE(g.TextMatrix(0, 0), QString());
        QCOMPARE(g.RowData(2), 42); // Clear empties the cells only
    }

    // A row's text colour covers its cells up to the column given that have none of their own,
    // goes with the row when rows are added, removed or sorted, is drawn, and goes when the rows
    // do.
    void rowTextColourFollowsItsRow()
    {
        FlexGrid g;
        g.resize(300, 200);
        fill(g, {{QStringLiteral("#"), QStringLiteral("k"), QStringLiteral("x")},
                 {QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("■■■")},
                 {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("■■■")}});
        const QColor blue(0, 0, 255);
        // Row 1 is coloured up to column 1, so column 2 of that row is left out.
        g.setRowForeColor(1, 1, blue);
        g.setRow(1);
        g.setCol(0);
        g.setCellForeColor(Qt::red); // the cell's own colour wins
        QCOMPARE(g.cellForeColor(1, 0), QColor(Qt::red));
        QCOMPARE(g.cellForeColor(1, 1), blue);
        QVERIFY(!g.cellForeColor(1, 2).isValid());
        QVERIFY(!g.cellForeColor(2, 1).isValid());
        // Inserting before row 1 moves the coloured row to 2, and its colour moves with it.
        g.AddItem(QStringLiteral("0	c"), 1);
        QCOMPARE(g.cellForeColor(2, 1), blue);
        g.RemoveItem(1);
        QCOMPARE(g.cellForeColor(1, 1), blue);
        g.setRow(1);
        // Selecting rows 1 to 2 in column 1 makes that column the sort key.
        g.setRowSel(2);
        g.setCol(1);
        g.setColSel(1);
        // Sort code 1 puts "a" above "b", so the coloured "b" row goes from 1 to 2 and row 1 is
        // left with no colour.
        g.setSort(1); // "a" first
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("b"));
        QCOMPARE(g.cellForeColor(2, 1), blue);
        QVERIFY(!g.cellForeColor(1, 1).isValid());
        // The coloured span of row 2 now reaches column 2, whose "■■■" text is what the pixel
        // check looks for.
        g.setRowForeColor(2, 2, blue);
        // The current cell and the selection shrink to (1, 0), so that neither checked cell is
        // current or selected.
        g.setRow(1);
        g.setRowSel(1);
        g.setCol(0);
        g.setColSel(0);
        // Grabs the viewport and scans a 25×9 pixel box around the centre of the cell, clipped to
        // the image, for any clearly blue pixel: blue above 200, with red and green both below 80.
        const auto blueIn = [&g](int row, int col) {
            const QImage shown = g.viewport()->grab().toImage();
            const QRect cell = QRect(testing_support::cellCentre(&g, row, col) - QPoint(12, 4), QSize(25, 9)) & shown.rect();
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (const QColor p = shown.pixelColor(x, y); p.blue() > 200 && p.red() < 80 && p.green() < 80)
                        return true;
            return false;
        };
        QVERIFY(blueIn(2, 2));
        QVERIFY(!blueIn(1, 2));
        // An invalid colour clears the row's colour from every column it covered, column 1
        // included.
        g.setRowForeColor(2, 2, QColor());
        QVERIFY(!g.cellForeColor(2, 1).isValid());
        g.setRowForeColor(2, 2, blue);
        // An empty FlexGridRows that matches the grid's shape removes the whole body. The rows
        // that setRows then adds back carry no colour from before.
        g.replaceBody(grid::FlexGridRows(3, 1));
        g.setRows(3);
        QVERIFY(!g.cellForeColor(2, 1).isValid());
    }

    // Rows made aside replace the body whole: the fixed rows keep their texts and formats, the old
    // body goes with its heights, data and formats, the current cell stays inside the grid, and
    // rows made for another shape are refused with the grid unchanged.
    void bodyReplacedByRowsMadeAside()
    {
        FlexGrid g;
        fill(g, {{QStringLiteral("序"), QStringLiteral("名称")}, {QStringLiteral("1"), QStringLiteral("甲")},
                 {QStringLiteral("2"), QStringLiteral("乙")}, {QStringLiteral("3"), QStringLiteral("丙")}});
        // Row data, height and a background colour are given to body rows so that the test can
        // check that none of them survive the replacement.
        g.setRowData(2, 7);
        g.setRowHeight(3, 600);
        g.setRow(0);
        g.setCol(1);
        // A format on the fixed row (0, 1), which must outlive the replacement.
        g.setCellFontBold(true); // a fixed row's format stays
        g.setRow(3);
        g.setCellBackColor(Qt::red);

        // Judging by the shapes accepted and refused below, the arguments must match the grid's
        // column count (2) and its fixed-row count (1).
        grid::FlexGridRows rows(2, 1);
        QVERIFY(rows.isEmpty());
        for (const QString &name : {QStringLiteral("子"), QStringLiteral("丑")}) {
            // addRow returns the new row's cells, one for each column. count() already includes
            // the new row, so the first row's number is "1".
            QString *cells = rows.addRow();
            cells[0] = QString::number(rows.count());
            cells[1] = name;
        }
        QCOMPARE(rows.count(), qsizetype(2));
        // text() indexes the rows made aside from 0, so (1, 1) is the second row's name.
        QCOMPARE(rows.text(1, 1), QStringLiteral("丑"));
        g.replaceBody(std::move(rows));
        // One fixed row plus the two rows handed over.
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("名称"));
        QVERIFY(g.cellFontBold(0, 1));
        QCOMPARE(column(g, 1), (QStringList{QStringLiteral("子"), QStringLiteral("丑")}));
        // The old row 2 had data 7 and the old row 3 a height of 600. The new rows get data 0, a
        // height equal to row 1's, and no background.
        QCOMPARE(g.RowData(2), 0);
        QCOMPARE(g.RowHeight(2), g.RowHeight(1));
        QVERIFY(!g.cellBackColor(2, 1).isValid());
        // Row 3 was current before and no longer exists, so the current row has to be pulled back
        // inside the grid.
        QVERIFY(g.Row() < g.Rows());
        g.AddItem(QStringLiteral("3\t寅"));
        QCOMPARE(g.TextMatrix(3, 1), QStringLiteral("寅"));

        // A wrong column count or a wrong fixed-row count throws. The next checks confirm that the
        // grid still has its four rows and its texts.
        QVERIFY_THROWS_EXCEPTION(FlexGridError, g.replaceBody(grid::FlexGridRows(3, 1)));
        QVERIFY_THROWS_EXCEPTION(FlexGridError, g.replaceBody(grid::FlexGridRows(2, 0)));
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("子"));
        // A matching empty body leaves only the heading row, with its text.
        g.replaceBody(grid::FlexGridRows(2, 1));
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("序"));
    }

    // A list long enough for the large blocks (tens of megabytes of texts) is read aside and handed
    // over whole, every text in its place; the grid then grows and shrinks as any other.
    void longBodyInLargeBlocks()
    {
        // 25 columns by 40000 rows. Only the first and last columns are written, so the cells in
        // between stay empty.
        constexpr int cols = 25, count = 40000;
        FlexGrid g;
        g.setCols(cols);
        // The rows are built apart from the grid and handed over in one replaceBody call.
        grid::FlexGridRows rows(cols, 1);
        for (int r = 0; r < count; ++r) {
            QString *cells = rows.addRow();
            cells[0] = QString::number(r);
            cells[cols - 1] = QStringLiteral("末%1").arg(r);
        }
        g.replaceBody(std::move(rows));
        QCOMPARE(g.Rows(), count + 1);
        // Samples rows at the start, the middle and the end. Row r holds item r - 1 because row 0
        // is the heading.
        for (int r : {1, 2, count / 2, count}) {
            QCOMPARE(g.TextMatrix(r, 0), QString::number(r - 1));
            QCOMPARE(g.TextMatrix(r, cols - 1), QStringLiteral("末%1").arg(r - 1));
        }
        // After growing by 100 rows, the insert before row 1 pushes item 0 from row 1 down to row
        // 2.
        g.setRows(count + 100);
        g.AddItem(QStringLiteral("x"), 1);
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("0"));
        // Narrowing to three columns keeps column 0. The last item, which was at row count, now
        // sits at count + 1 because of the insert.
        g.setCols(3);
        QCOMPARE(g.TextMatrix(count + 1, 0), QString::number(count - 1));
        // Two rows remain: the heading and the inserted "x".
        g.setRows(2);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("x"));
    }

    void fillStyleRepeatsOverTheSelection()
    {
        FlexGrid g;
        // A selection from (1, 1) to (3, 2): three rows by two columns.
        g.setRows(4);
        g.setCols(3);
        g.setRow(1);
        g.setCol(1);
        g.setRowSel(3);
        g.setColSel(2);
        // Fill style 1 makes the format and text setters below act on every selected cell, not
        // only the current one.
        g.setFillStyle(1);
        g.setCellFontBold(true);
        g.setText(QStringLiteral("x"));
        QVERIFY(g.cellFontBold(3, 2) && g.cellFontBold(1, 1));
        // Column 0 lies outside the selection and keeps its plain font.
        QVERIFY(!g.cellFontBold(1, 0));
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("x"));
        g.setFillStyle(0);
        // Setting Row moves RowSel along with it, while ColSel stays at 2 because Col was not set.
        g.setRow(2); // RowSel follows Row
        QCOMPARE(g.RowSel(), 2);
        QCOMPARE(g.ColSel(), 2);
    }

    void formatStringSetsHeadingsAlignmentsAndWidths()
    {
        FlexGrid g;
        // Pieces separated by '|' become the headings of row 0, one column each. A leading '^',
        // '<' or '>' is taken off the text and sets the column's alignment. Trailing blanks stay
        // in the text.
        g.setFormatString(QStringLiteral("^序|<合同编号    |>合同金额|备注"));
        QCOMPARE(g.Cols(), 4);
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("合同编号    "));
        // The test expects '^' to give 4, '<' to give 1, '>' to give 7 and no sign to give 9.
        QCOMPARE(g.ColAlignment(0), 4);
        QCOMPARE(g.ColAlignment(1), 1);
        QCOMPARE(g.ColAlignment(2), 7);
        QCOMPARE(g.ColAlignment(3), 9);
        // Column 1's heading alignment comes out as 4 even though its piece began with '<'.
        QCOMPARE(g.FixedAlignment(1), 4);
        QVERIFY(g.ColWidth(1) > g.ColWidth(2)); // the blanks widen the column
    }

    // A heading half out of view shows its beginning, as it stands when the column is left-aligned,
    // not a middle part cut on both sides (the centred "对应科目" showed as "立科目").
    void headingAtTheViewsEdgeShowsItsBeginning_data()
    {
        // The check runs twice, once with single-line headings and once with word wrap.
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("single line") << false;
        QTest::newRow("word wrap") << true;
    }
    void headingAtTheViewsEdgeShowsItsBeginning()
    {
        QFETCH(bool, wordWrap);
        // Builds a grid with column 0 at 1500 wide and a long, blank-padded heading in column 1.
        // The widget is only 60 pixels wider than column 0, so just the start of column 1 is in
        // view.
        auto headingStart = [wordWrap](int fixedAlignment) {
            FlexGrid g;
            g.setWordWrap(wordWrap);
            g.setFormatString(QStringLiteral("<项目|<对应科目                              "));
            g.setFixedCols(0);
            g.setRows(2);
            g.setColWidth(0, 1500);
            // The only thing that differs between the two grids is the heading alignment code of
            // column 1.
            g.setFixedAlignment(1, fixedAlignment);
            g.resize(platform::twipsToPixelsX(1500) + 60, 120); // column 1 is mostly out of view
            g.show();
            const QRect cell = g.cellRect(0, 1);
            const QRect inView = cell.intersected(g.viewport()->geometry());
            // The cell rectangle is clipped to the viewport's geometry, and at most 40 pixels from
            // the visible left edge of the heading are grabbed.
            return g.grab(QRect(inView.topLeft(), QSize(std::min(inView.width(), 40), cell.height()))).toImage();
        };
        // A centred heading (4) must give exactly the same pixels in that strip as a left-aligned
        // one (1).
        const QImage centred = headingStart(4);
        const QImage left = headingStart(1);
        QCOMPARE(centred.size(), left.size());
        QVERIFY(centred == left);
    }

    void sortCodes_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("sorted");
        // Holds both numbers and letters of both cases, so the numeric-versus-text rule and the
        // case rule can be seen in one sort.
        const QStringList mixed = {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")};
        QTest::newRow("generic ascending: numbers by value, before texts")
            << mixed << 1 << QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("generic descending")
            << mixed << 2 << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("10"), QStringLiteral("9")};
        // "x" has no leading number and ends up between -2 and 9. "10元" is read as 10.
        QTest::newRow("numeric reads the leading number")
            << QStringList{QStringLiteral("10元"), QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("-2")} << 3
            << QStringList{QStringLiteral("-2"), QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("10元")};
        // "1,5" ends up below "1.5", so the comma does not continue the number that is read.
        QTest::newRow("numeric descending")
            << QStringList{QStringLiteral("1,5"), QStringLiteral("2"), QStringLiteral("1.5")} << 4
            << QStringList{QStringLiteral("2"), QStringLiteral("1.5"), QStringLiteral("1,5")};
        // "b" and "B" are equal when case is ignored, so they keep the order they came in.
        QTest::newRow("text, case ignored, equal texts keep their order")
            << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")} << 5
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")};
        QTest::newRow("text, case respected")
            << QStringList{QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("a")} << 7
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")};
        // Comparing character by character puts "HT-2" above "HT-10" and "HT-10" above "HT-1",
        // unlike a numeric reading.
        QTest::newRow("text descending")
            << QStringList{QStringLiteral("HT-2"), QStringLiteral("HT-10"), QStringLiteral("HT-1")} << 8
            << QStringList{QStringLiteral("HT-2"), QStringLiteral("HT-10"), QStringLiteral("HT-1")};
        // Code 0 leaves the rows in the order they were in.
        QTest::newRow("none") << QStringList{QStringLiteral("b"), QStringLiteral("a")} << 0 << QStringList{QStringLiteral("b"), QStringLiteral("a")};
    }
    void sortCodes()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, code);
        QFETCH(QStringList, sorted);
        FlexGrid g;
        // The default grid has two columns; one row is added for the heading above the texts.
        g.setRows(int(texts.size()) + 1);
        for (int i = 0; i < texts.size(); ++i)
            g.setTextMatrix(i + 1, 1, texts[i]);
        g.setRow(1);
        // Col picks column 1 as the sort key. Every body row takes part, as the expected lists
        // show.
        g.setCol(1);
        g.setSort(code);
        QCOMPARE(column(g, 1), sorted);
    }

    void sortTakesTheSelectedRowsAndColumnsAndMovesWholeRows()
    {
        FlexGrid g;
        fill(g, {{QStringLiteral("#"), QStringLiteral("k1"), QStringLiteral("k2")},
                 {QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("2")},
                 {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("9")},
                 {QStringLiteral("3"), QStringLiteral("a"), QStringLiteral("1")},
                 {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0")}});
        // Row 3 ("3", "a", "1") carries data 33, so the test can see its data follow it during the
        // sort.
        g.setRowData(3, 33);
        // Rows 1..3 only, by columns 1 and 2.
        g.setRow(1);
        g.setRowSel(3);
        g.setCol(1);
        g.setColSel(2);
        // Keys (b,2), (a,9), (a,1) sort to (a,1), (a,9), (b,2), so rows 3, 2, 1. Row 4 lies
        // outside the selection and stays last.
        g.setSort(7);
        QCOMPARE(column(g, 0), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("4")}));
        QCOMPARE(g.RowData(1), 33);
        // Custom order through the compare function: by column 0, descending.
        g.setCompare([&g](int a, int b) { return g.TextMatrix(b, 0).toInt() - g.TextMatrix(a, 0).toInt(); });
        // With the selection down to one row, code 9 orders all four body rows, since row 4
        // appears in the result.
        g.setRowSel(1);
        g.setSort(9);
        QCOMPARE(column(g, 0), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    }

    void mergedAreas_data()
    {
        QTest::addColumn<int>("mode");
        // QRect takes (column, row, width, height), so QRect(2, 1, 1, 4) is column 2 from row 1
        // through row 4.
        QTest::addColumn<QRect>("area"); // of cell (2, 2)
        // Column 1: a a a b; column 2: x x x x. Row 2's area in column 2.
        QTest::newRow("never") << 0 << QRect(2, 2, 1, 1);
        QTest::newRow("free: the whole equal run") << 1 << QRect(2, 1, 1, 4);
        // Column 1 changes from "a" to "b" between rows 3 and 4, so column 2's area stops at row
        // 3.
        QTest::newRow("restrict columns: only as far as column 1 merges") << 3 << QRect(2, 1, 1, 3);
    }
    void mergedAreas()
    {
        QFETCH(int, mode);
        QFETCH(QRect, area);
        FlexGrid g;
        fill(g, {{QStringLiteral("#"), QStringLiteral("k"), QStringLiteral("v")},
                 {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("x")},
                 {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("x")},
                 {QStringLiteral("3"), QStringLiteral("a"), QStringLiteral("x")},
                 {QStringLiteral("4"), QStringLiteral("b"), QStringLiteral("x")}});
        g.setMergeCells(mode);
        // Merging has to be switched on for each column, in addition to the grid-wide mode.
        g.setMergeCol(1, true);
        g.setMergeCol(2, true);
        QCOMPARE(g.mergedArea(2, 2), area);
        // The heading row never merges with the body, and empty cells never merge.
        g.setTextMatrix(0, 2, QStringLiteral("x"));
        QCOMPARE(g.mergedArea(0, 2), QRect(2, 0, 1, 1));
        // Emptying rows 1 and 2 of column 1 makes two equal empty texts, and they must not merge.
        g.setTextMatrix(1, 1, QString());
        g.setTextMatrix(2, 1, QString());
        QCOMPARE(g.mergedArea(1, 1), QRect(1, 1, 1, 1));
    }

    void mouseSelectsCellsNotHeadingsAndReportsEvents()
    {
        FlexGrid g;
        g.resize(400, 300);
        fill(g, {{QStringLiteral("#"), QStringLiteral("a"), QStringLiteral("b")},
                 {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("y")},
                 {QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("y")},
                 {QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("y")}});
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // One spy for each signal, so every test step can count exactly what a single input
        // emitted.
        QSignalSpy clicks(&g, &FlexGrid::Click), doubles(&g, &FlexGrid::DblClick), moves(&g, &FlexGrid::RowColChange),
            downs(&g, &FlexGrid::MouseDown);

        // A single left click on (2, 2) sets the current cell and MouseRow, and emits exactly one
        // Click, one RowColChange and one MouseDown.
        testing_support::clickCell(&g, 2, 2);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 2);
        QCOMPARE(g.MouseRow(), 2);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(downs.size(), 1);
        const QPoint p = testing_support::cellCentre(&g, 2, 2);
        // MouseDown reports the button as 1 for the left button. Its x and y are the viewport
        // pixel position times the twips per pixel.
        QCOMPARE(downs.at(0).at(0).toInt(), 1);
        QCOMPARE(downs.at(0).at(2).toDouble(), p.x() * platform::twipsPerPixelX());
        QCOMPARE(downs.at(0).at(3).toDouble(), p.y() * platform::twipsPerPixelY());

        // A heading cell is no cell chosen: the current cell stays.
        testing_support::clickCell(&g, 0, 1);
        QCOMPARE(g.Col(), 2);
        QCOMPARE(g.ColSel(), 2);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.RowSel(), 2);
        QCOMPARE(clicks.size(), 1);

        // A double-click: one Click for the first press, then DblClick.
        clicks.clear();
        testing_support::doubleClickCell(&g, 3, 2);
        QCOMPARE(doubles.size(), 1);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(g.Row(), 3);

        // A hidden column takes no clicks: the neighbour is hit.
        g.setColWidth(1, 0);
        QCOMPARE(g.cellRect(1, 1).width(), 0);
        testing_support::clickCell(&g, 1, 2);
        QCOMPARE(g.Col(), 2);
        QVERIFY(!g.ColIsVisible(1));
    }

    // Only a left press on a cell is a click: the windows' click acts on the current row, and a
    // press where no cell is, or with another button, makes none current. A left press on a heading
    // cell is a heading click (a window sorts or ticks by it) and chooses no row.
    void onlyAPressOnACellClicks_data()
    {
        QTest::addColumn<int>("bodyRows");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("doubles");
        QTest::addColumn<int>("headingClicks"); // heading clicks and double clicks, on column 2
        QTest::addColumn<int>("row"); // the current row after it
        // Expected values: Click count, DblClick count, heading signals (single and double
        // together), and the current row afterwards.
        QTest::newRow("a cell") << 3 << "cell" << "left" << 1 << 0 << 0 << 1;
        QTest::newRow("a cell, double") << 3 << "cell" << "double" << 1 << 1 << 0 << 1;
        // A right press chooses nothing, so the row made current at load (3) stays.
        QTest::newRow("a cell, right button") << 3 << "cell" << "right" << 0 << 0 << 0 << 3;
        // The first press scrolls the row into view, away from under the pointer: the double click
        // is still on the row it made current.
        QTest::newRow("a half-shown last row, double") << 5 << "half-shown row" << "double" << 1 << 1 << 0 << 5;
        // A heading chooses no row: the current one stays, with its column and selection.
        QTest::newRow("a heading") << 3 << "heading" << "left" << 0 << 0 << 1 << 3;
        // A heading double click counts two, HeadingClick and HeadingDblClick together.
        QTest::newRow("a heading, double") << 3 << "heading" << "double" << 0 << 0 << 2 << 3;
        QTest::newRow("a heading, right button") << 3 << "heading" << "right" << 0 << 0 << 0 << 3;
        QTest::newRow("below the rows") << 3 << "below" << "left" << 0 << 0 << 0 << 3;
        QTest::newRow("below the rows, double") << 3 << "below" << "double" << 0 << 0 << 0 << 3;
        QTest::newRow("right of the columns") << 3 << "right" << "left" << 0 << 0 << 0 << 3;
        QTest::newRow("right of the heading") << 3 << "right of heading" << "left" << 0 << 0 << 0 << 3;
        // With no body rows the current row stays at 0.
        QTest::newRow("no rows, the heading") << 0 << "heading" << "left" << 0 << 0 << 1 << 0;
        QTest::newRow("no rows, below the heading") << 0 << "below" << "left" << 0 << 0 << 0 << 0;
        QTest::newRow("no rows, below the heading, double") << 0 << "below" << "double" << 0 << 0 << 0 << 0;
    }
    void onlyAPressOnACellClicks()
    {
        QFETCH(int, bodyRows);
        QFETCH(QString, place);
        QFETCH(QString, press);
        QFETCH(int, clicks);
        QFETCH(int, doubles);
        QFETCH(int, headingClicks);
        QFETCH(int, row);
        FlexGrid g;
        g.resize(400, 300);
        QList<QStringList> rows{{QStringLiteral("#"), QStringLiteral("a"), QStringLiteral("b")}};
        for (int r = 1; r <= bodyRows; ++r)
            rows << QStringList{QString::number(r), QStringLiteral("x"), QStringLiteral("y")};
        fill(g, rows);
        if (bodyRows > 0)
            g.setRow(bodyRows); // the last row current, as after a load
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Row heights are taken from the heading cell; the body rows are assumed to be the same
        // height.
        const int rowHeight = g.cellRect(0, 1).height();
        if (place == QStringLiteral("half-shown row")) { // the heading and four rows, then half of the fifth
            // The gap between the widget and viewport heights is the frame overhead. Adding it to
            // five and a half rows leaves row 5 cut in half, and QTRY waits for the resize to take
            // effect.
            g.resize(400, g.height() - g.viewport()->height() + rowHeight * 5 + rowHeight / 2);
            QTRY_COMPARE(g.viewport()->height(), rowHeight * 5 + rowHeight / 2);
        }
        const int lastRow = g.Rows() - 1;
        // cellRect is in widget coordinates, so it is moved into viewport coordinates before
        // points are placed beside it.
        const QRect last = g.cellRect(lastRow, 2).translated(-g.viewport()->geometry().topLeft());
        QPoint at;
        if (place == QStringLiteral("cell"))
            at = testing_support::cellCentre(&g, 1, 2);
        else if (place == QStringLiteral("heading"))
            at = testing_support::cellCentre(&g, 0, 2);
        else if (place == QStringLiteral("below"))
            at = testing_support::belowRows(&g);
        else if (place == QStringLiteral("half-shown row"))
            at = QPoint(testing_support::cellCentre(&g, 5, 1).x(), g.cellRect(5, 1).top() - g.viewport()->y() + rowHeight / 4);
        else if (place == QStringLiteral("right"))
            at = QPoint(last.right() + 20, testing_support::cellCentre(&g, lastRow, 1).y());
        else
            at = QPoint(last.right() + 20, testing_support::cellCentre(&g, 0, 1).y());
        // Guards every case: the chosen point must lie inside the viewport, or the press would
        // test nothing.
        QVERIFY(!at.isNull() && g.viewport()->rect().contains(at));
        // Taken before the press so that a press which chose nothing can be shown to have changed
        // nothing.
        const QList<int> before{g.Row(), g.Col(), g.RowSel(), g.ColSel()};
        QSignalSpy clicked(&g, &FlexGrid::Click), doubled(&g, &FlexGrid::DblClick), downs(&g, &FlexGrid::MouseDown);
        QSignalSpy headingClicked(&g, &FlexGrid::HeadingClick), headingDoubled(&g, &FlexGrid::HeadingDblClick);
        if (press == QStringLiteral("double"))
            testing_support::doubleClick(g.viewport(), at);
        else
            QTest::mouseClick(g.viewport(), press == QStringLiteral("right") ? Qt::RightButton : Qt::LeftButton, {}, at);
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(doubled.size(), doubles);
        QCOMPARE(headingClicked.size() + headingDoubled.size(), headingClicks);
        // Each heading signal must name column 2 as its first argument.
        for (const QSignalSpy *heading : {&headingClicked, &headingDoubled})
            for (const QList<QVariant> &signal : *heading)
                QCOMPARE(signal.at(0).toInt(), 2);
        QCOMPARE(g.Row(), row);
        if (clicks == 0) // a press that chose nothing moved nothing
            QCOMPARE((QList<int>{g.Row(), g.Col(), g.RowSel(), g.ColSel()}), before);
        QVERIFY(!downs.isEmpty()); // the press itself is reported wherever it lands
    }

    // A row the user cannot choose (a total row) is chosen by no press and passed over by the keys:
    // the current row and the selection stay where they were, or go to the nearest row that may be
    // chosen. The window may still make it current itself.
    void aRowNoPressChoosesIsPassedOver_data()
    {
        // The rows that may not be chosen, the starting row, the input, and the expected Row,
        // RowSel and Click count.
        QTest::addColumn<QList<int>>("totals"); // the rows that may not be chosen, of rows 1..4
        QTest::addColumn<int>("start");         // the current row before
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("row");    // the current row after
        QTest::addColumn<int>("rowSel"); // the selection's other end after
        QTest::addColumn<int>("clicks");
        const QList<int> last{4}, middle{2, 4};
        QTest::newRow("a press on it") << last << 1 << "press" << 1 << 1 << 0;
        QTest::newRow("a double click on it") << last << 1 << "double" << 1 << 1 << 0;
        QTest::newRow("a press on its fixed cell") << last << 1 << "fixed" << 1 << 1 << 0;
        // Dragging from row 3 onto the total row leaves the current row and the selection on 3,
        // and the press on 3 counts as one click.
        QTest::newRow("a drag from the row above on to it") << last << 1 << "drag" << 3 << 3 << 1;
        QTest::newRow("Down from the row above") << last << 3 << "Down" << 3 << 3 << 0;
        QTest::newRow("Shift+Down from the row above") << last << 3 << "Shift+Down" << 3 << 3 << 0;
        // Page Down and Ctrl+End stop at row 3, the last row that may be chosen.
        QTest::newRow("Page Down") << last << 1 << "PageDown" << 3 << 3 << 0;
        QTest::newRow("Ctrl+End") << last << 1 << "Ctrl+End" << 3 << 3 << 0;
        QTest::newRow("Up from it, made current by the window") << last << 4 << "Up" << 3 << 3 << 0;
        // With no row below 4, Down keeps the current row where it is.
        QTest::newRow("Down from it, made current by the window") << last << 4 << "Down" << 4 << 4 << 0;
        // Row 2 may not be chosen, so Down from 1 skips it and lands on 3, and Up from 3 lands on
        // 1.
        QTest::newRow("Down over one among the rows") << middle << 1 << "Down" << 3 << 3 << 0;
        QTest::newRow("Up over one among the rows") << middle << 3 << "Up" << 1 << 1 << 0;
        // With row 1 off limits, Ctrl+Home lands on row 2.
        QTest::newRow("Ctrl+Home on to the first row") << QList<int>{1} << 3 << "Ctrl+Home" << 2 << 2 << 0;
        QTest::newRow("a press on a row beside it") << last << 1 << "press 3" << 3 << 3 << 1;
    }
    void aRowNoPressChoosesIsPassedOver()
    {
        QFETCH(QList<int>, totals);
        QFETCH(int, start);
        QFETCH(QString, input);
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(int, clicks);
        FlexGrid g;
        g.resize(400, 300);
        // Row 4 is the total row, with no number in column 0.
        fill(g, {{QStringLiteral("#"), QStringLiteral("a"), QStringLiteral("b")},
                 {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("1")},
                 {QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("2")},
                 {QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("3")},
                 {QString(), QStringLiteral("合计"), QStringLiteral("6")}});
        for (const int r : totals)
            g.setRowChoosable(r, false);
        g.setSelectionMode(1);
        // setRow may still make a row current that the user cannot choose, which the QCOMPARE
        // confirms.
        g.setRow(start);
        QCOMPARE(g.Row(), start);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The key inputs are sent to the grid, so it must hold the focus.
        g.setFocus();
        QSignalSpy clicked(&g, &FlexGrid::Click), doubled(&g, &FlexGrid::DblClick), downs(&g, &FlexGrid::MouseDown);
        if (input == QStringLiteral("press"))
            testing_support::clickCell(&g, 4, 2);
        else if (input == QStringLiteral("press 3"))
            testing_support::clickCell(&g, 3, 2);
        else if (input == QStringLiteral("double"))
            testing_support::doubleClickCell(&g, 4, 2);
        else if (input == QStringLiteral("fixed"))
            testing_support::clickCell(&g, 4, 0);
        else if (input == QStringLiteral("drag"))
            testing_support::drag(g.viewport(), testing_support::cellCentre(&g, 3, 2), testing_support::cellCentre(&g, 4, 2));
        else if (input == QStringLiteral("Down"))
            QTest::keyClick(&g, Qt::Key_Down);
        else if (input == QStringLiteral("Shift+Down"))
            QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
        else if (input == QStringLiteral("Up"))
            QTest::keyClick(&g, Qt::Key_Up);
        else if (input == QStringLiteral("PageDown"))
            QTest::keyClick(&g, Qt::Key_PageDown);
        else if (input == QStringLiteral("Ctrl+End"))
            QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
        else if (input == QStringLiteral("Ctrl+Home"))
            QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(g.Row(), row);
        QCOMPARE(g.RowSel(), rowSel);
        QCOMPARE(clicked.size(), clicks);
        QVERIFY(doubled.isEmpty());
        // Only the mouse inputs are checked for a MouseDown.
        if (input.startsWith(QStringLiteral("press")) || input == QStringLiteral("double") || input == QStringLiteral("fixed"))
            QVERIFY(!downs.isEmpty()); // the press itself is reported wherever it lands
    }

    void readingTheCellPlaceScrollsItIntoView()
    {
        FlexGrid g;
        g.resize(300, 200);
        // 200 rows in a 200-pixel-high widget, so row 150 starts out of view.
        g.setRows(200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(!g.RowIsVisible(150));
        g.setRow(150);
        // Reading CellTop scrolls the current cell into view. Its value, in twips, falls within
        // the widget's height.
        const int top = g.CellTop();
        QVERIFY(g.RowIsVisible(150));
        QVERIFY(g.TopRow() > 1);
        QVERIFY(top >= 0 && top < 200 * platform::twipsPerPixelY());
        QCOMPARE(g.CellHeight(), g.RowHeight(150));
        g.setTopRow(1);
        QCOMPARE(g.TopRow(), 1);
        // TopRow is clamped so that the last row sits at the bottom of the view, not at the top.
        g.setTopRow(199); // the last row can not be the top one when more rows fit below it
        QVERIFY(g.TopRow() < 199);
        QVERIFY(g.RowIsVisible(199));
        // Hidden rows take no height.
        g.setRowHeight(5, 0);
        QCOMPARE(g.RowHeight(5), 0);
        QVERIFY(!g.RowIsVisible(5));
        // Cut back while scrolled down and not redrawing: the first shown row comes back inside.
        g.setTopRow(150);
        g.setRedraw(false);
        // With redraw off, cutting back to three rows still brings TopRow back inside the grid,
        // and the grab shows that painting does not fail.
        g.setRows(3);
        QVERIFY(g.TopRow() <= 2);
        QVERIFY(!g.grab().isNull());
        // Switching redraw back on resets TopRow to 1 and leaves no scroll range for three short
        // rows.
        g.setRedraw(true);
        QCOMPARE(g.TopRow(), 1);
        QCOMPARE(g.verticalScrollBar()->maximum(), 0);
    }

    // A tool over the current row that goes with a scroll, or with another row the window makes
    // current, while it has the focus hands the focus to the grid: not on to the next box of the
    // window, whose keys would change its text.
    void rowToolsLeaveTheFocusInTheGrid()
    {
        // The same steps run twice: once with a wheel scroll and once with the current row changed
        // by code.
        for (const bool scroll : {true, false}) {
            QWidget window;
            auto *g = new FlexGrid(&window);
            auto *tool = new QLineEdit(&window);
            auto *next = new QLineEdit(&window);
            g->setGeometry(0, 0, 300, 120);
            next->setGeometry(0, 130, 100, 20);
            QList<QStringList> rows{{QStringLiteral("序"), QStringLiteral("名称")}};
            for (int r = 1; r <= 30; ++r)
                rows << QStringList{QString::number(r), QStringLiteral("单位%1").arg(r)};
            fill(*g, rows);
            // Registers the line edit as a tool of the current row. The checks below expect it to
            // be hidden when the row leaves.
            grid::hideWhenRowLeaves(g, {tool});
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            testing_support::clickCell(g, 1, 1);
            // The tool is placed over cell (1, 1), the current cell after the click, and given the
            // focus.
            tool->setGeometry(g->cellRect(1, 1));
            tool->show();
            tool->setFocus();
            if (scroll) {
                const QPoint at = g->viewport()->rect().center();
                // An angle delta of -120 is one notch of the wheel downwards. The check after it
                // confirms that the view scrolled.
                QWheelEvent wheel(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(g->viewport(), &wheel);
                QVERIFY(g->TopRow() > 1);
            } else {
                g->setRow(5);
            }
            QVERIFY(tool->isHidden());
            QCOMPARE(QApplication::focusWidget(), g);
            // Typing into whatever holds the focus must not reach the next line edit.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
            QVERIFY(next->text().isEmpty());
        }
    }

    void redrawOffDefersLayoutUntilSwitchedOn()
    {
        FlexGrid g;
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Redraw is turned off before the rows are loaded, so the layout is put off until it is
        // switched on again.
        g.setRedraw(false);
        // Only the heading is left, so the thousand appended rows make 1001 rows.
        g.setRows(1);
        for (int i = 0; i < 1000; ++i)
            g.AddItem(QString::number(i));
        QCOMPARE(g.Rows(), 1001);
        g.setRedraw(true);
        // The scroll range only catches up with the 1000 added rows once redraw is switched back
        // on.
        QVERIFY(g.verticalScrollBar()->maximum() > 900);
        QCOMPARE(g.TextMatrix(1000, 0), QStringLiteral("999"));
    }
};
REGISTER_TEST(FlexGridTest);

#include "tst_flexgrid.moc"
