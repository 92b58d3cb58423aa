/*
 * Tests PrintGridReport, which lays a flex grid out as a paged, centred table report, by running
 * it against PrintRecorder, which records each text and line drawn with its page, position and
 * font. makeGrid builds a grid with a 300-high heading row of column titles, pageHeightFor gives a
 * paper height that holds a chosen number of body rows, and hasLine finds a drawn line in either
 * direction. The tests check the heading block, the heading row on every page, footers, merged
 * column cells, alignment, skipped trailing columns, and the prompts for narrow or short paper,
 * nothing to print, or a cancelled job.
 */
#include "grid/flexgrid.h"
#include "grid/gridreport.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "shell/signin.h"
#include "support/testmain.h"

#include <QDate>
#include <QLineF>
#include <QScopeGuard>
#include <QTest>

using platform::PrintOp;
using platform::PrintRecorder;
using platform::RecordedDocument;

namespace {

// The recorder measures a character of a 9-point font 180 twips wide (CJK) or 90 (others) and
// every line 1.5 em high: the body line is 270 twips, a 16-point heading line 480.
constexpr double Hb = 270, H16 = 480, H = 300;
// Paper width for most tests, in the same units as the recorder's measures.
constexpr double PW = 10000;
// Heading block without subtitle: organisation 0, title at 720, heading row top at 1950, first body row at 2250.
constexpr double T0 = H16 + 2.5 * H16 + Hb;
constexpr double Top = T0 + H;
// Page heights giving P body rows a page (heading 1200 + footer 540 + 4 body lines 1080 + P + 1 slots of 345).
double pageHeightFor(int rowsPerPage, double extra = 0) { return 2820 + extra + (rowsPerPage + 1) * 345 + 10; }

// Width of a text in the default 9-point, non-bold font, which the report uses to centre and
// right-align texts.
double width(const QString &text, double size = 9) { return PrintRecorder::measure(text, {QString(), size, false}).width(); }

// A grid with a heading row of 300 twips and columns of the given widths; body texts by row.
void makeGrid(grid::FlexGrid &g, const QList<int> &widths, const QList<QStringList> &body)
{
    // Only the heading row's height is set here; the tests place body rows H apart, so they expect
    // each body row to print 300 high.
    g.setFont(QFont(QStringLiteral("宋体"), 9));
    g.setFixedCols(0);
    // One heading row plus one row per body entry; each heading title is 列 followed by the column
    // index.
    g.setRows(int(body.size()) + 1);
    g.setCols(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        g.setColWidth(c, widths[c]);
        g.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
    }
    g.setRowHeight(0, int(H));
    for (int r = 0; r < body.size(); ++r)
        for (int c = 0; c < body[r].size(); ++c)
            g.setTextMatrix(r + 1, c, body[r][c]);
}

// Builds n rows of cols texts named r<row>c<col>, with rows counted from 1 so the names match the
// grid's body rows.
QList<QStringList> rows(int n, int cols = 2)
{
    QList<QStringList> out;
    for (int i = 1; i <= n; ++i) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << QStringLiteral("r%1c%2").arg(i).arg(c);
        out << row;
    }
    return out;
}

// A line matches whichever end it was drawn from, but only on the given page.
bool hasLine(const RecordedDocument &d, int page, QLineF line)
{
    for (const PrintOp &op : d.lines(page))
        if (QLineF(op.from, op.to) == line || QLineF(op.to, op.from) == line)
            return true;
    return false;
}

QString pageLine(int page, int pages) { return QStringLiteral("第%1页 共%2页").arg(page).arg(pages); }

} // namespace

class GridReportTest : public QObject {
    Q_OBJECT
private slots:
    // The organisation name heads every page, so each test sets it first.
    void init() { shell::Session::setOrganisationName(QStringLiteral("测试物业公司")); }

    void pagesAndFooters_data()
    {
        QTest::addColumn<int>("bodyRows");
        QTest::addColumn<QList<int>>("rowsOnPages");
        // With pageHeightFor(3) a page holds 3 body rows, so 4 rows put one row on a second page,
        // and zero rows still give one page.
        QTest::newRow("fewer rows than a page holds") << 2 << QList<int>{2};
        QTest::newRow("exactly a page") << 3 << QList<int>{3};
        QTest::newRow("one row more") << 4 << QList<int>{3, 1};
        QTest::newRow("no body rows") << 0 << QList<int>{0};
    }
    void pagesAndFooters()
    {
        QFETCH(int, bodyRows);
        QFETCH(QList<int>, rowsOnPages);
        PrintRecorder rec;
        rec.setPageSize({PW, pageHeightFor(3)});
        grid::FlexGrid g;
        makeGrid(g, {2000, 3000}, rows(bodyRows));
        // After the title come an empty subtitle, false for the sign-off line, and 0 skipped
        // columns.
        grid::PrintGridReport(g, 1, QStringLiteral("合同付款清单"), QString(), false, 0);
        QCOMPARE(rec.documents().size(), 1);
        const RecordedDocument &d = rec.documents().at(0);
        // A finished report ends its document, unlike the cancelled job, which aborts.
        QVERIFY(d.ended);
        const int pages = int(rowsOnPages.size());
        QCOMPARE(d.pageCount(), pages);
        // The 2000 + 3000 table is centred on the 10000-wide paper, so its left edge is 2500.
        const double left = (PW - 5000) / 2;
        const QString date = QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        int row = 1;
        for (int page = 1; page <= pages; ++page) {
            const QStringList texts = d.textStrings(page);
            QCOMPARE(texts.count(QStringLiteral("测试物业公司")), 1);
            QCOMPARE(texts.count(QStringLiteral("列1")), 1); // the heading row on every page
            QCOMPARE(texts.count(pageLine(page, pages)), 1);
            // Row numbering carries across pages, so in the four-row case page 2 must hold r4c1.
            for (int k = 0; k < rowsOnPages[page - 1]; ++k, ++row)
                QVERIFY2(texts.contains(QStringLiteral("r%1c1").arg(row)), qPrintable(QStringLiteral("row %1 on page %2").arg(row).arg(page)));
            // The closing line under the page's last row, the date one line lower, right-aligned.
            const double bottom = Top + rowsOnPages[page - 1] * H;
            QVERIFY(hasLine(d, page, QLineF(left, bottom, left + 5000, bottom)));
            const PrintOp dateOp = d.text(date, page);
            // For two rows the closing line lies at 2250 + 600 = 2850, and the date lies at 3120
            // with its end at x 7500.
            QCOMPARE(dateOp.from, QPointF(left + 5000 - width(date), bottom + Hb));
            const PrintOp pageOp = d.text(pageLine(page, pages), page);
            // The page line is centred on the paper rather than the table, one body line above the
            // paper's bottom.
            QCOMPARE(pageOp.from, QPointF((PW - width(pageLine(page, pages))) / 2, pageHeightFor(3) - Hb));
        }
        QCOMPARE(row - 1, bodyRows);
        // With the sign-off flag false, the sign-off text is never drawn.
        QVERIFY(!d.textStrings().contains(QStringLiteral("审核                制单              ")));
    }

    void headingBlock_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<double>("headingRowTop");
        QTest::newRow("no subtitle") << QString() << T0;
        QTest::newRow("subtitle") << QStringLiteral("合同编号HT-00000001 截至日期2024-05-01") << T0 + Hb;
    }
    void headingBlock()
    {
        QFETCH(QString, subtitle);
        QFETCH(double, headingRowTop);
        PrintRecorder rec;
        rec.setPageSize({PW, 20000});
        grid::FlexGrid g;
        makeGrid(g, {2000, 3000}, rows(1));
        grid::PrintGridReport(g, 1, QStringLiteral("合同付款清单"), subtitle, true, 0);
        const RecordedDocument &d = rec.documents().at(0);
        const PrintOp org = d.text(QStringLiteral("测试物业公司"));
        // The organisation line starts at y 0, centred by its 16-point width.
        QCOMPARE(org.from, QPointF((PW - width(QStringLiteral("测试物业公司"), 16)) / 2, 0));
        QVERIFY(org.font.bold);
        QCOMPARE(org.font.size, 16.0);
        const PrintOp title = d.text(QStringLiteral("合同付款清单"));
        // The title sits one and a half heading lines down, 480 + 240 = 720, and is not bold.
        QCOMPARE(title.from.y(), H16 + H16 / 2);
        QVERIFY(!title.font.bold);
        if (!subtitle.isEmpty())
            QCOMPARE(d.text(subtitle).from, QPointF((PW - width(subtitle)) / 2, H16 + 2.5 * H16));
        // Nothing else is drawn: organisation, title, the optional subtitle, two heading titles,
        // the one body row's two texts, then date, page line and sign-off.
        QCOMPARE(d.textStrings().size(), 2 + (subtitle.isEmpty() ? 0 : 1) + 2 /* headings */ + 2 /* body */ + 3 /* footer */);
        // Heading row: centred titles, left borders running 45 below it.
        const double left = (PW - 5000) / 2;
        // Titles are centred across the column and down the 300 row: 1950 + (300 − 270) / 2 = 1965
        // without a subtitle.
        QCOMPARE(d.text(QStringLiteral("列0")).from, QPointF(left + (2000 - width(QStringLiteral("列0"))) / 2, headingRowTop + (H - Hb) / 2));
        QVERIFY(hasLine(d, 1, QLineF(left, headingRowTop, left, headingRowTop + H + 45)));
        // The table's right border stops at the heading row's bottom, while the left border goes
        // on 45 further.
        QVERIFY(hasLine(d, 1, QLineF(left + 5000, headingRowTop, left + 5000, headingRowTop + H)));
        // The sign-off line left of the centre, on the date's line.
        const QString signOff = QStringLiteral("审核                制单              ");
        QCOMPARE(signOff.size(), 34);
        // Dividing by 2.5 instead of 2 moves the text left of centre. Its y is the heading row top
        // plus the heading row, one body row and one body line, the same y as the date.
        QCOMPARE(d.text(signOff).from, QPointF((PW - width(signOff)) / 2.5, headingRowTop + H + H + Hb));
    }

    void tableWiderThanThePaperAsksFirst_data()
    {
        QTest::addColumn<int>("tableWidth");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<platform::PromptAnswer>("answer");
        QTest::addColumn<bool>("printed");
        // A table exactly as wide as the paper prints without a question. One 2 wider asks, and
        // Yes (change the settings) stops the report while No prints it anyway.
        QTest::newRow("as wide as the paper") << int(PW) << false << platform::PromptAnswer::Yes << true;
        QTest::newRow("wider, change the settings") << int(PW) + 2 << true << platform::PromptAnswer::Yes << false;
        QTest::newRow("wider, print anyway") << int(PW) + 2 << true << platform::PromptAnswer::No << true;
    }
    void tableWiderThanThePaperAsksFirst()
    {
        QFETCH(int, tableWidth);
        QFETCH(bool, asked);
        QFETCH(platform::PromptAnswer, answer);
        QFETCH(bool, printed);
        PrintRecorder rec;
        rec.setPageSize({PW, 20000});
        platform::PromptRecorder prompts;
        prompts.script({answer});
        grid::FlexGrid g;
        // The two columns add up to tableWidth.
        makeGrid(g, {tableWidth - 1000, 1000}, rows(1));
        grid::PrintGridReport(g, 1, QStringLiteral("清单"), QString(), false, 0);
        QCOMPARE(prompts.messages().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(prompts.texts().at(0), QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？"));
            QCOMPARE(prompts.messages().at(0).buttons, platform::PromptButtons::YesNo);
            QCOMPARE(prompts.messages().at(0).icon, platform::PromptIcon::None);
        }
        QCOMPARE(rec.documents().size(), printed ? 1 : 0);
        if (printed)
            QVERIFY(hasLine(rec.documents().at(0), 1, QLineF((PW - tableWidth) / 2, T0, (PW - tableWidth) / 2, T0 + H + 45)));
    }

    void mergedColumnRuns_data()
    {
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QPoint>>("runs"); // (first row, last row) of each drawn cell, per page place
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("A A A B on one page") << 10 << QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}
                                             << QList<QPoint>{{1, 3}, {4, 4}} << QList<int>{1, 1};
        // Places restart at 1 on each page, so the third A begins page 2 as a cell of its own,
        // split from the first two.
        QTest::newRow("the page ends after the second A")
            << 2 << QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}
            << QList<QPoint>{{1, 2}, {1, 1}, {2, 2}} << QList<int>{1, 2, 2};
        // Two empty neighbours stay two separate cells, and no text is counted for them.
        QTest::newRow("empty texts never join") << 10 << QStringList{QString(), QString(), QStringLiteral("C")}
                                                << QList<QPoint>{{1, 1}, {2, 2}, {3, 3}} << QList<int>{1, 1, 1};
    }
    void mergedColumnRuns()
    {
        QFETCH(int, rowsPerPage);
        QFETCH(QStringList, texts);
        QFETCH(QList<QPoint>, runs);
        QFETCH(QList<int>, pages);
        PrintRecorder rec;
        rec.setPageSize({PW, pageHeightFor(rowsPerPage)});
        grid::FlexGrid g;
        QList<QStringList> body;
        for (const QString &t : texts)
            body << QStringList{t, QStringLiteral("x")};
        makeGrid(g, {2000, 1000}, body);
        // Only column 0 joins equal neighbours; column 1 has x in every row.
        g.setMergeCol(0, true);
        grid::PrintGridReport(g, 1, QStringLiteral("清单"), QString(), false, 0);
        const RecordedDocument &d = rec.documents().at(0);
        // The 3000-wide table starts at 3500, which is column 0's left edge.
        const double x = (PW - 3000) / 2;
        for (int k = 0; k < runs.size(); ++k) {
            const int s = runs[k].x(), e = runs[k].y(), page = pages[k];
            // A run reaches from the top of its first place to the bottom of its last, each place
            // 300 below Top.
            const double top = Top + (s - 1) * H, bottom = Top + e * H;
            QVERIFY2(hasLine(d, page, QLineF(x, top, x + 2000, top)), qPrintable(QStringLiteral("top border of cell %1").arg(k)));
            QVERIFY2(hasLine(d, page, QLineF(x, top, x, bottom)), qPrintable(QStringLiteral("left border of cell %1").arg(k)));
            // Inside a run no border separates its rows.
            for (int j = s + 1; j <= e; ++j)
                QVERIFY(!hasLine(d, page, QLineF(x, Top + (j - 1) * H, x + 2000, Top + (j - 1) * H)));
        }
        // Each run shows its text once, centred over its rows.
        const QList<PrintOp> first = d.texts(pages[0]);
        // The first non-empty text at the column's left padding (x + 45) on that page is the first
        // run's text.
        const auto a = std::find_if(first.cbegin(), first.cend(), [&](const PrintOp &op) { return op.from.x() == x + 45 && !op.text.isEmpty(); });
        QVERIFY(a != first.cend());
        const int s = runs[0].x(), e = runs[0].y();
        if (!texts[0].isEmpty())
            QCOMPARE(a->from.y(), Top + (s - 1) * H + ((e - s + 1) * H - Hb) / 2);
        int shown = 0;
        for (const PrintOp &op : d.texts())
            shown += op.from.x() == x + 45 && texts.contains(op.text);
        QCOMPARE(shown, int(runs.size()) - int(texts.count(QString())));
    }

    void alignmentAndSkippedColumns()
    {
        PrintRecorder rec;
        rec.setPageSize({PW, 20000});
        grid::FlexGrid g;
        makeGrid(g, {2000, 3000, 1000, 1000}, {{QStringLiteral("左"), QStringLiteral("1,234.50"), QStringLiteral("跳过"), QStringLiteral("跳过")}});
        // Alignment 4 prints flush left and 7 prints right-aligned, each 45 in from the border.
        g.setColAlignment(0, 4);
        g.setColAlignment(1, 7);
        // Skipping 2 leaves columns 0 and 1, so the table is 5000 wide.
        grid::PrintGridReport(g, 1, QStringLiteral("清单"), QString(), false, 2);
        const RecordedDocument &d = rec.documents().at(0);
        const double left = (PW - 5000) / 2;
        QCOMPARE(d.text(QStringLiteral("左")).from.x(), left + 45); // centred columns print flush left
        // The right-aligned text ends 45 before the table's right edge at 7500.
        QCOMPARE(d.text(QStringLiteral("1,234.50")).from.x(), left + 5000 - width(QStringLiteral("1,234.50")) - 45);
        QVERIFY(!d.textStrings().contains(QStringLiteral("跳过")));
        // The skipped columns lose their heading titles as well.
        QVERIFY(!d.textStrings().contains(QStringLiteral("列2")));
        QVERIFY(hasLine(d, 1, QLineF(left + 5000, Top, left + 5000, Top + H))); // the last printed column's right border
    }

    // What the grid and its paper refuse (no column to print, a page too short for one row, also
    // one too narrow as well) is told alone, before the questions of a chosen printer that is gone
    // and of a paper too narrow; nothing is printed.
    void refusalsComeBeforeTheQuestions_data()
    {
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("pageHeight");
        QTest::addColumn<int>("skipColumns");
        QTest::addColumn<QString>("told");
        const QString tooShort = QStringLiteral("纸张高度不够，一页打印不下一行表格，请设置更高的纸张或把纸张改成纵向打印");
        QTest::newRow("no column to print") << PW << 20000.0 << 1 << QStringLiteral("表格中没有可以打印的列");
        QTest::newRow("too short for one row") << PW << pageHeightFor(0) << 0 << tooShort;
        QTest::newRow("too short and too narrow") << 1000.0 << pageHeightFor(0) << 0 << tooShort;
    }
    void refusalsComeBeforeTheQuestions()
    {
        QFETCH(double, pageWidth);
        QFETCH(double, pageHeight);
        QFETCH(int, skipColumns);
        QFETCH(QString, told);
        PrintRecorder rec;
        rec.setPageSize({pageWidth, pageHeight});
        // A chosen printer that no longer exists would raise its own question, and the guard
        // clears the choice when the test leaves.
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("已拆除的打印机")));
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        platform::PromptRecorder prompts;
        // Answers are scripted for the questions, but only the refusal shows, so they go unused.
        prompts.script({platform::PromptAnswer::Yes, platform::PromptAnswer::No});
        grid::FlexGrid g;
        // One column 2000 wide and three rows; skipping 1 column leaves nothing to print.
        makeGrid(g, {2000}, rows(3, 1));
        grid::PrintGridReport(g, 1, QStringLiteral("清单"), QString(), false, skipColumns);
        QVERIFY(rec.documents().isEmpty());
        // There is exactly one message, even in the third case, where the paper is also narrower
        // than the 2000 table.
        QCOMPARE(prompts.texts(), QStringList{told});
    }

    void cancelledJobEndsTheReportWithOneMessage()
    {
        PrintRecorder rec;
        // Two rows a page, so five rows would need three pages.
        rec.setPageSize({PW, pageHeightFor(2)});
        // The date on page 1's footer is the first drawing that fails, cancelling the job before
        // page 2.
        rec.failWhen([](const PrintOp &op) { return op.text.startsWith(QStringLiteral("打印日期")); });
        platform::PromptRecorder prompts;
        grid::FlexGrid g;
        makeGrid(g, {2000}, rows(5, 1));
        grid::PrintGridReport(g, 1, QStringLiteral("清单"), QString(), false, 0);
        // The cancel is reported once, as an information prompt with its own title instead of the
        // application title.
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("您取消了打印操作！")});
        QCOMPARE(prompts.messages().at(0).title, QStringLiteral("系统提示"));
        QCOMPARE(prompts.messages().at(0).icon, platform::PromptIcon::Information);
        const RecordedDocument &d = rec.documents().at(0);
        // The document is aborted and never ended, and only page 1 was started.
        QVERIFY(d.aborted && !d.ended);
        QCOMPARE(d.pageCount(), 1);
    }

    void otherUnitsGiveTheSameLayout()
    {
        PrintRecorder rec;
        rec.setPageSize({PW, pageHeightFor(3)});
        grid::FlexGrid g;
        makeGrid(g, {2000, 3000}, rows(4));
        // Unit 6 must put texts where unit 1 does, once the units are converted.
        grid::PrintGridReport(g, 6, QStringLiteral("清单"), QString(), false, 0); // millimetres
        const RecordedDocument &d = rec.documents().at(0);
        QCOMPARE(d.pageCount(), 2);
        const QPointF at = d.text(QStringLiteral("r1c1")).from;
        // Positions are compared after rounding, since converting units can leave fractions: x is
        // 2500 + 2000 + 45 = 4545 and y is 2250 + 15 = 2265.
        QCOMPARE(qRound(at.x()), qRound((PW - 5000) / 2 + 2000 + 45));
        QCOMPARE(qRound(at.y()), qRound(Top + (H - Hb) / 2));
    }
};
REGISTER_TEST(GridReportTest);

#include "tst_gridreport.moc"
