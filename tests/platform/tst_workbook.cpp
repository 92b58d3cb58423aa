/*
 * Exercises the platform Workbook against real .xlsx files in temporary folders, then checks them
 * with the test-support XlsxReader and with raw package bytes. Each case builds or opens a
 * workbook, gets a SheetWriter per sheet through writeSheet, writes cells, merges, widths and
 * styles, and calls save. It then reads the file back to compare sheet order, the active and
 * selected tabs, cells, styles and untouched parts. Other cases cover bad names and non-workbook
 * files, a disk that fills during a save, symbolic links, and files left open.
 */
#include "platform/workbook.h"
#include "platform/zippackage.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using platform::CellRange;
using platform::CellStyle;
using platform::SheetWriter;
using platform::Workbook;
using platform::WorkbookError;
using testing_support::XlsxReader;

namespace {

// A little of everything a writer offers.
void writeSample(SheetWriter &w)
{
    // Three styles cover most style fields: alignment and size for the title, a number format with
    // borders and a fractional size, and a text format with italic, borders and a fill.
    CellStyle title;
    title.fontSize = 18;
    title.horizontal = CellStyle::HAlign::Center;
    title.vertical = CellStyle::VAlign::Distributed;
    CellStyle number;
    number.numberFormat = QStringLiteral("0.00_ ");
    number.borders = true;
    number.fontSize = 10.5;
    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    text.borders = true;
    text.italic = true;
    text.fill = QColor(255, 200, 0);
    // style() registers a CellStyle with this writer and returns the int that later writes and
    // setRowStyle pass to use it, so styles are registered before any cell is written.
    const int t = w.style(title), n = w.style(number), x = w.style(text);
    // Writer columns and rows are zero-based, while the reader keys widths and row styles from 1:
    // column 0 here is columnWidths.value(1) there. Width 0 is read back as a hidden column, and
    // 12.34 tests a fractional width.
    w.setColumnWidth(0, 15);
    w.setColumnWidth(1, 0);
    w.setColumnWidth(2, 12.34);
    w.setRowStyle(0, t);
    // A merge is given as {first row, first column, last row, last column}, so {0, 0, 0, 2} is
    // read back as "A1:C1" and {3, 0, 4, 0} as "A4:A5".
    w.merge({0, 0, 0, 2});
    // The texts test escaping of & < >, spaces at both ends, and a tab with a control character.
    w.writeText(0, 0, QStringLiteral("标题 & <说明>"), t);
    w.writeNumber(1, 0, 1234.5, n);
    w.writeText(1, 1, QStringLiteral(" 前后空格 "), x);
    // A blank keeps a cell with style n but no value; the reader reports its type as "blank".
    w.writeBlank(1, 2, n);
    w.merge({3, 0, 4, 0});
    w.writeText(3, 0, QStringLiteral("合并"), x);
    // Rows are written in rising order (0, 1, 3, 4), which the writer requires (see
    // rowsAreWrittenFromTheTopDown).
    w.writeText(4, 1, QStringLiteral("第五行\t\x01"), x);
}

// What a reader sees of a sheet, as one comparable text.
QString describe(const XlsxReader &r, const QString &sheet)
{
    // Lists cells by their resolved style fields rather than style indices, so two files whose
    // styles.xml number the same styles differently still describe alike.
    QStringList out;
    const auto &s = r.sheet(sheet);
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
        const auto st = r.style(it->style);
        // The kind is "n" for numbers, "blank" for blanks and "s" for any other cell; the second
        // arg() calls take the style's size, italic flag, fill and borders.
        out << QStringLiteral("%1=%2[%3] fmt=%4 h=%5 v=%6 sz=%7 i=%8 fill=%9 b=%10")
                   .arg(it.key(), it->text, it->isNumber() ? QStringLiteral("n") : it->type == QLatin1String("blank") ? QStringLiteral("blank") : QStringLiteral("s"),
                        st.numberFormat, st.horizontal, st.vertical)
                   .arg(st.fontSize).arg(st.italic).arg(st.fill).arg(st.borders);
    }
    // Merges are joined in the order the reader lists them, so their order is part of the
    // comparison.
    out << QStringLiteral("merges=") + s.merges.join(QLatin1Char(','));
    for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
        out << QStringLiteral("col%1=%2 hidden=%3").arg(it.key()).arg(it.value()).arg(s.hiddenColumns.value(it.key()));
    for (auto it = s.rowStyles.cbegin(); it != s.rowStyles.cend(); ++it)
        out << QStringLiteral("row%1 size=%2").arg(it.key()).arg(r.style(it.value()).fontSize);
    return out.join(QLatin1Char('\n'));
}

// The files this process holds open.
int openFiles()
{
    // Counts the entries of /proc/self/fd, one per open descriptor; a Linux-only measure, compared
    // before and after a loop.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Replaces the file with the given bytes. A failed open makes QVERIFY record the failure and
// return from this helper only, so callers still go on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The slots run in declaration order; each makes its own QTemporaryDir, so no case sees another's
// files.
class WorkbookTest : public QObject {
    Q_OBJECT
private slots:
    // An export names its sheet when it creates the workbook: that sheet is worksheet 1, the only
    // one, and the file opens on it.
    void newWorkbookIsOnDiskAtOnceWithItsNamedSheetFirst()
    {
        // The QTemporaryDir and everything in it are removed when the slot returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("新建.xlsx"));
        // With a sheet name and no Creation argument, the workbook is written to disk during
        // construction: the file exists and lists the sheet before any save.
        Workbook wb(path, QStringLiteral("数据"));
        QVERIFY(wb.createdHere());
        QVERIFY(QFile::exists(path));
        QCOMPARE(XlsxReader(path).sheetNames(), QStringList{QStringLiteral("数据")});
        QCOMPARE(wb.sheetNames(), QStringList{QStringLiteral("数据")});
        // A sheet with nothing written has an empty used range.
        QVERIFY(wb.usedRange(QStringLiteral("数据")).isEmpty());
        writeSample(wb.writeSheet(QStringLiteral("数据")));
        wb.save();

        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("数据")});
        QCOMPARE(r.activeTab(), 0);
        const auto &s = r.sheet(QStringLiteral("数据"));
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("标题 & <说明>"));
        QVERIFY(s.cell(QStringLiteral("A2")).isNumber());
        QCOMPARE(s.cell(QStringLiteral("A2")).number(), 1234.5);
        QCOMPARE(s.text(QStringLiteral("B2")), QStringLiteral(" 前后空格 "));
        QCOMPARE(s.cell(QStringLiteral("C2")).type, QStringLiteral("blank"));
        QCOMPARE(s.merges, (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A4:A5")}));
        // Width 15 is read back as 15.7109375; width 20 below is read back as 20.7109375, the same
        // amount added.
        QCOMPARE(s.columnWidths.value(1), 15.7109375);
        // The zero-based column 1, given width 0, is the reader's column 2, and it is hidden.
        QVERIFY(s.hiddenColumns.value(2));
        const auto title = r.cellStyle(QStringLiteral("数据"), QStringLiteral("A1"));
        QCOMPARE(title.fontSize, 18.0);
        QCOMPARE(title.horizontal, QStringLiteral("center"));
        QCOMPARE(title.vertical, QStringLiteral("distributed"));
        const auto text = r.cellStyle(QStringLiteral("数据"), QStringLiteral("B2"));
        QCOMPARE(text.numberFormat, QStringLiteral("@"));
        QVERIFY(text.italic && text.borders);
        // QColor(255, 200, 0) is written as the RGB hex "FFC800".
        QCOMPARE(text.fill, QStringLiteral("FFC800"));
        QCOMPARE(r.cellStyle(QStringLiteral("数据"), QStringLiteral("A2")).numberFormat, QStringLiteral("0.00_ "));
        // setRowStyle(0, t) in writeSample is row 1 for the reader, and its style carries the
        // title's size 18.
        QCOMPARE(r.style(s.rowStyles.value(1)).fontSize, 18.0);
    }

    // Without a name the new workbook has the spreadsheet's "Sheet1"; a sheet added to it comes
    // after it and is the one shown on opening (the grid export windows' new file).
    void newWorkbookWithoutANameAddsAfterSheet1()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("新建.xlsx"));
        // Without a sheet name the workbook still exists on disk at once, with one sheet named
        // "Sheet1".
        Workbook wb(path);
        QCOMPARE(XlsxReader(path).sheetNames(), QStringList{QStringLiteral("Sheet1")});
        wb.addSheet(QStringLiteral("数据"));
        writeSample(wb.writeSheet(QStringLiteral("数据")));
        wb.save();
        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("数据")}));
        // The added and written sheet, at index 1, is the active tab, not Sheet1.
        QCOMPARE(r.activeTab(), 1);
        QCOMPARE(r.sheet(QStringLiteral("数据")).text(QStringLiteral("A1")), QStringLiteral("标题 & <说明>"));
    }

    // A sheet added to a named new workbook before anything is written still reaches the file.
    void sheetAddedToANamedWorkbookIsSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("两表.xlsx"));
        {
            Workbook wb(path, QStringLiteral("甲"));
            wb.addSheet(QStringLiteral("乙"));
            wb.save();
        }
        // The read happens after the inner scope ends, so the Workbook has been destroyed and the
        // file is complete.
        QCOMPARE(XlsxReader(path).sheetNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    }

    // A refused first sheet name throws from the constructor before anything is written, so no
    // file appears at the path.
    void refusedFirstSheetNameCreatesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("坏.xlsx"));
        // "a/b" holds a character the name check refuses, and QString() is the empty name; each
        // throws WorkbookError.
        QVERIFY_THROWS_EXCEPTION(WorkbookError, Workbook(path, QStringLiteral("a/b")));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, Workbook(path, QString()));
        QVERIFY(!QFile::exists(path));
    }

    void existingWorkbookIsWrittenAsANewOneIs()
    {
        // The same writing gives the same worksheet whether the file was made here or edited.
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("a.xlsx"));
        const QString edited = dir.filePath(QStringLiteral("b.xlsx"));
        {
            Workbook wb(fresh);
            wb.addSheet(QStringLiteral("数据"));
            writeSample(wb.writeSheet(QStringLiteral("数据")));
            wb.save();
        }
        {
            // This first session only creates the file with its Sheet1 and saves, so the next
            // session opens an existing workbook.
            Workbook first(edited);
            first.save();
        }
        {
            Workbook wb(edited);
            // createdHere is false once the path already held a workbook.
            QVERIFY(!wb.createdHere());
            wb.addSheet(QStringLiteral("数据"));
            writeSample(wb.writeSheet(QStringLiteral("数据")));
            wb.save();
        }
        XlsxReader a(fresh), b(edited);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        QCOMPARE(b.sheetNames(), a.sheetNames());
        // describe compares by resolved style fields, since the edited file's style indices may
        // differ from the fresh one's.
        QCOMPARE(describe(b, QStringLiteral("数据")), describe(a, QStringLiteral("数据")));
    }

    // The workbook opens on the sheet just written, whether the file was made here or existed: its
    // tab is the active one and the only one selected.
    void existingWorkbookOpensOnTheWrittenSheet_data()
    {
        // Each row names the sheet to write and the tab index it should open on afterwards.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("tab");
        QTest::newRow("a sheet it had") << QStringLiteral("乙") << 1;
        QTest::newRow("a sheet added") << QStringLiteral("丙") << 2;
        // 甲 was active already; writing it again must still leave it active and the only selected
        // tab.
        QTest::newRow("its first sheet") << QStringLiteral("甲") << 0;
    }
    void existingWorkbookOpensOnTheWrittenSheet()
    {
        QFETCH(QString, sheet);
        QFETCH(int, tab);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("旧.xlsx"));
        {
            // Saved the last time on 甲, as the older export left it.
            Workbook wb(path, QStringLiteral("甲"));
            wb.addSheet(QStringLiteral("乙"));
            writeSample(wb.writeSheet(QStringLiteral("乙")));
            // 甲 is written last, and the checks below show it is the active, selected tab when
            // saved.
            writeSample(wb.writeSheet(QStringLiteral("甲")));
            wb.save();
        }
        QCOMPARE(XlsxReader(path).activeTab(), 0);
        QCOMPARE(XlsxReader(path).selectedTabs(), QStringList{QStringLiteral("甲")});
        {
            Workbook wb(path);
            if (!wb.sheetNames().contains(sheet))
                wb.addSheet(sheet);
            // usedRange gives the block to clear before writing: the whole sample for 乙 and 甲, an
            // empty range for the new 丙.
            writeSample(wb.writeSheet(sheet, wb.usedRange(sheet)));
            wb.save();
        }
        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // The tab is the sheet's index: 甲 0, 乙 1, 丙 2 after being appended.
        QCOMPARE(r.activeTab(), tab);
        QCOMPARE(r.selectedTabs(), QStringList{sheet});
        QCOMPARE(r.sheet(sheet).text(QStringLiteral("A1")), QStringLiteral("标题 & <说明>"));
    }

    // A workbook written by another program without views gets them for the sheet it opens on.
    void workbookWithoutViewsOpensOnTheWrittenSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("无视图.xlsx"));
        {
            Workbook wb(path, QStringLiteral("甲"));
            wb.addSheet(QStringLiteral("乙"));
            wb.save();
        }
        // Take the views out of the parts, as a terse writer leaves them.
        platform::ZipPackage zip = platform::ZipPackage::read(path);
        {
            platform::ZipWriter out(path + QStringLiteral(".new"));
            for (const auto &e : zip.entries()) {
                QByteArray content = zip.content(e.name);
                // Both forms of sheetView the Workbook writes are removed, the selected one and
                // the plain one.
                content.replace(QByteArrayLiteral("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"), {});
                content.replace(QByteArrayLiteral("<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"), {});
                const qsizetype views = content.indexOf("<bookViews>");
                if (views >= 0)
                    content.remove(views, content.indexOf("</bookViews>") + 12 - views);
                out.add(e.name, content);
            }
            out.close();
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));
        // Confirms the stripped file really lacks bookViews before the Workbook reopens it.
        QVERIFY(!XlsxReader(path).part(QStringLiteral("xl/workbook.xml")).contains("bookViews"));
        {
            Workbook wb(path);
            writeSample(wb.writeSheet(QStringLiteral("乙")));
            wb.save();
        }
        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // With no views in the file, the written sheet 乙 still becomes the active tab, at index 1,
        // and the only selected one.
        QCOMPARE(r.activeTab(), 1);
        QCOMPARE(r.selectedTabs(), QStringList{QStringLiteral("乙")});
    }

    void rewritingOneSheetLeavesTheOthersByteForByte()
    {
        QTemporaryDir dir;
        // Sheet1, 其他 and 数据 become sheet1.xml, sheet2.xml and sheet3.xml; only sheet3.xml and
        // styles.xml are expected to change.
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        {
            Workbook wb(path);
            wb.addSheet(QStringLiteral("其他"));
            wb.addSheet(QStringLiteral("数据"));
            writeSample(wb.writeSheet(QStringLiteral("其他")));
            writeSample(wb.writeSheet(QStringLiteral("数据")));
            wb.save();
        }
        const XlsxReader before(path);
        {
            Workbook wb(path);
            const CellRange used = wb.usedRange(QStringLiteral("数据"));
            // The sample fills rows 0 to 4 and columns 0 to 2, so the used range is A1:C5 as {0,
            // 0, 4, 2}.
            QCOMPARE(used, (CellRange{0, 0, 4, 2}));
            // Clear a block smaller than the used range: what lies outside it stays.
            SheetWriter &w = wb.writeSheet(QStringLiteral("数据"), {0, 0, 3, 1});
            CellStyle big;
            big.fontSize = 20;
            big.fill = QColor(Qt::red);
            // A new style is registered, so styles.xml changes; the text goes to A1.
            w.writeText(0, 0, QStringLiteral("新的"), w.style(big));
            // Row 2, column 3 is D3, outside the old used range, so the dimension grows to A1:D5.
            w.writeNumber(2, 3, 7, -1);
            wb.save();
        }
        const XlsxReader after(path);
        QVERIFY2(after.ok(), qPrintable(after.error()));
        // Every part except the rewritten sheet and the styles must be byte-identical to the
        // earlier file.
        for (const QString &part : before.parts())
            if (part != QLatin1String("xl/worksheets/sheet3.xml") && part != QLatin1String("xl/styles.xml"))
                QVERIFY2(after.part(part) == before.part(part), qPrintable(part));
        QCOMPARE(describe(after, QStringLiteral("其他")), describe(before, QStringLiteral("其他")));

        const auto &s = after.sheet(QStringLiteral("数据"));
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("新的"));
        QCOMPARE(after.cellStyle(QStringLiteral("数据"), QStringLiteral("A1")).fill, QStringLiteral("FF0000"));
        QCOMPARE(after.cellStyle(QStringLiteral("数据"), QStringLiteral("A1")).fontSize, 20.0);
        // A2 and B2 in row 2 and A4 in row 4 were inside the cleared block, so they are gone.
        QVERIFY(!s.has(QStringLiteral("A2")) && !s.has(QStringLiteral("B2")) && !s.has(QStringLiteral("A4")));
        QCOMPARE(s.cell(QStringLiteral("D3")).number(), 7.0);
        QCOMPARE(s.cell(QStringLiteral("C2")).type, QStringLiteral("blank")); // outside the block
        QCOMPARE(s.text(QStringLiteral("B5")), before.sheet(QStringLiteral("数据")).text(QStringLiteral("B5")));
        // Both A1:C1 and A4:A5 overlap A1:B4, so both merges are dropped, even though A4:A5
        // reaches row 5 outside the block.
        QCOMPARE(s.merges, QStringList{}); // both merged areas touched the block
        QCOMPARE(s.dimension, QStringLiteral("A1:D5"));
        // Clearing cells leaves the column widths alone.
        QCOMPARE(s.columnWidths, before.sheet(QStringLiteral("数据")).columnWidths);
    }

    // A block cleared of its values only keeps its cells' formats and its merged areas; a value
    // written in the standing style takes the cell's own format, else its row's, else the default.
    void clearingValuesOnlyKeepsTheFormats()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("formats.xlsx"));
        {
            Workbook wb(path);
            // A workbook made without a name has Sheet1, so the sample goes there.
            writeSample(wb.writeSheet(QStringLiteral("Sheet1")));
            wb.save();
        }
        const QString sheet = QStringLiteral("Sheet1");
        const XlsxReader before(path);
        {
            Workbook wb(path);
            // The block {1, 0, 4, 2} is A2:C5. With Clearing::ValuesOnly its cells lose their
            // values but keep their styles, and its merges stay.
            SheetWriter &w = wb.writeSheet(sheet, {1, 0, 4, 2}, Workbook::Clearing::ValuesOnly);
            // D1 is outside the block and has no cell of its own, but row 1 carries the title
            // style, so the value takes size 18 from the row.
            w.writeText(0, 3, QStringLiteral("行"), SheetWriter::StandingStyle); // D1, in the title row
            w.writeText(1, 1, QStringLiteral("新"), SheetWriter::StandingStyle); // B2, a cell of its own format
            // E6 has no cell style and no row style, so the value gets style 0.
            w.writeNumber(5, 4, 3, SheetWriter::StandingStyle);                 // E6, where nothing stands
            wb.save();
        }
        const XlsxReader after(path);
        QVERIFY2(after.ok(), qPrintable(after.error()));
        const auto &s = after.sheet(sheet);
        const auto &b = before.sheet(sheet);
        QCOMPARE(after.cellStyle(sheet, QStringLiteral("D1")).fontSize, 18.0);
        QCOMPARE(s.text(QStringLiteral("B2")), QStringLiteral("新"));
        QCOMPARE(s.cell(QStringLiteral("B2")).style, b.cell(QStringLiteral("B2")).style);
        for (const QString at : {QStringLiteral("A2"), QStringLiteral("C2"), QStringLiteral("A4"), QStringLiteral("B5")}) {
            // Each checked cell had a non-zero style before, so matching styles afterwards shows
            // the style was kept and not reset to 0.
            QVERIFY2(b.cell(at).style != 0, qPrintable(at));
            QCOMPARE(s.cell(at).type, QStringLiteral("blank"));
            QCOMPARE(s.cell(at).style, b.cell(at).style);
        }
        QCOMPARE(s.merges, b.merges);
        QCOMPARE(s.cell(QStringLiteral("E6")).number(), 3.0);
        QCOMPARE(s.cell(QStringLiteral("E6")).style, 0);
        // A1 is above the block, so its title text stays.
        QCOMPARE(s.text(QStringLiteral("A1")), b.text(QStringLiteral("A1")));
    }

    void foreignPackageIsEditedInPlace()
    {
        // A workbook as another program writes it: prefixed elements, shared strings, a formula with
        // its calculation chain, a hidden target sheet in a hidden window, column ranges.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foreign.xlsx"));
        // Every element in this package carries the x: prefix, unlike the unprefixed parts the
        // Workbook writes itself.
        const QByteArray main = "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        const QByteArray sheet1 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x:worksheet " + main
                                  + "><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>";
        // The target sheet has a dimension of B2:E4, one col element covering columns 1 to 10, a
        // formula cell, a tall row 3 and two merges.
        const QByteArray sheet2 =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x:worksheet " + main
            + "><x:dimension ref=\"B2:E4\"/><x:cols><x:col min=\"1\" max=\"10\" width=\"9\" customWidth=\"1\"/></x:cols>"
              "<x:sheetData><x:row r=\"2\" spans=\"2:3\"><x:c r=\"B2\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
              "<x:row r=\"3\" ht=\"30\" customHeight=\"1\"><x:c r=\"C3\"><x:f>1+1</x:f><x:v>2</x:v></x:c></x:row>"
              "<x:row r=\"4\"><x:c r=\"D4\" s=\"1\"><x:v>7</x:v></x:c><x:c r=\"E4\" s=\"1\"/></x:row></x:sheetData>"
              "<x:mergeCells count=\"2\"><x:mergeCell ref=\"B2:C2\"/><x:mergeCell ref=\"D4:E4\"/></x:mergeCells>"
              "<x:pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></x:worksheet>";
        // cellXfs entry 1 uses built-in number format 2, which the reader reports below as "0.00"
        // for D4.
        const QByteArray styles =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x:styleSheet " + main
            + "><x:fonts count=\"1\"><x:font><x:sz val=\"11\"/><x:name val=\"Arial\"/></x:font></x:fonts>"
              "<x:fills count=\"2\"><x:fill><x:patternFill patternType=\"none\"/></x:fill><x:fill><x:patternFill patternType=\"gray125\"/></x:fill></x:fills>"
              "<x:borders count=\"1\"><x:border><x:left/><x:right/><x:top/><x:bottom/><x:diagonal/></x:border></x:borders>"
              "<x:cellStyleXfs count=\"1\"><x:xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></x:cellStyleXfs>"
              "<x:cellXfs count=\"2\"><x:xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
              "<x:xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></x:cellXfs></x:styleSheet>";
        {
            platform::ZipWriter z(path);
            z.add("[Content_Types].xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                  "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                  "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
            z.add("_rels/.rels",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
            // The window is hidden and 目标 is a hidden sheet; showSheet must undo both, since the
            // check below finds no "hidden" anywhere in workbook.xml.
            z.add("xl/workbook.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x:workbook " + main
                  + "><x:bookViews><x:workbookView visibility=\"hidden\"/></x:bookViews><x:sheets>"
                    "<x:sheet name=\"保留\" sheetId=\"1\" r:id=\"rId1\"/><x:sheet name=\"目标\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
                    "</x:sheets></x:workbook>");
            // One sheet target is relative and the other absolute ("/xl/..."); both must resolve
            // to their parts.
            z.add("xl/_rels/workbook.xml.rels",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
                  "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                  "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                  "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
            z.add("xl/styles.xml", styles);
            // The strings are used by A1 of 保留 (index 0) and B2 of 目标 (index 1).
            z.add("xl/sharedStrings.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" uniqueCount=\"2\"><si><t>保留的</t></si><si><t>清掉的</t></si></sst>");
            // The chain lists C3, the formula cell that the clearing below removes.
            z.add("xl/calcChain.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C3\" i=\"2\"/></calcChain>");
            z.add("xl/worksheets/sheet1.xml", sheet1);
            z.add("xl/worksheets/sheet2.xml", sheet2);
            z.close();
        }
        const XlsxReader before(path);
        {
            Workbook wb(path);
            QCOMPARE(wb.sheetNames(), (QStringList{QStringLiteral("保留"), QStringLiteral("目标")}));
            const CellRange used = wb.usedRange(QStringLiteral("目标"));
            // The dimension B2:E4 is read as rows 1 to 3 and columns 1 to 4, zero-based.
            QCOMPARE(used, (CellRange{1, 1, 3, 4}));
            wb.showSheet(QStringLiteral("目标"));
            // The block starts at A1 and is as tall and wide as the used range, so it covers B2
            // and C3 but not row 4 with D4 and E4.
            SheetWriter &w = wb.writeSheet(QStringLiteral("目标"), {0, 0, used.rowCount() - 1, used.columnCount() - 1});
            CellStyle italic;
            italic.italic = true;
            // Writer column 1 is the reader's column 2, which lies inside the 1-to-10 range of the
            // original col element.
            w.setColumnWidth(1, 20);
            w.writeText(0, 0, QStringLiteral("新"), w.style(italic));
            // Adding a sheet after writing another appends it as the third sheet.
            wb.addSheet(QStringLiteral("追加"));
            wb.save();
        }
        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.sheetNames(), (QStringList{QStringLiteral("保留"), QStringLiteral("目标"), QStringLiteral("追加")}));
        // The untouched sheet's part must be the same bytes as written, prefixes and all.
        QCOMPARE(r.part(QStringLiteral("xl/worksheets/sheet1.xml")), sheet1);
        // Shared strings stay as they were, even the string that only the cleared B2 used.
        QCOMPARE(r.part(QStringLiteral("xl/sharedStrings.xml")), before.part(QStringLiteral("xl/sharedStrings.xml")));
        QCOMPARE(r.sheet(QStringLiteral("保留")).text(QStringLiteral("A1")), QStringLiteral("保留的"));
        // With C3's formula gone, calcChain.xml is dropped along with its content type and
        // relationship.
        QVERIFY(!r.parts().contains(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!r.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
        QVERIFY(!r.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        QVERIFY(!r.part(QStringLiteral("xl/workbook.xml")).contains("hidden"));

        const auto &s = r.sheet(QStringLiteral("目标"));
        QCOMPARE(s.state, QString());
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("新"));
        QVERIFY(r.cellStyle(QStringLiteral("目标"), QStringLiteral("A1")).italic);
        // B2 and C3 were inside the cleared block; C3's formula went with it.
        QVERIFY(!s.has(QStringLiteral("B2")) && !s.has(QStringLiteral("C3")));
        QCOMPARE(s.cell(QStringLiteral("D4")).number(), 7.0);
        QCOMPARE(r.cellStyle(QStringLiteral("目标"), QStringLiteral("D4")).numberFormat, QStringLiteral("0.00"));
        // B2:C2 overlapped the block and is dropped; D4:E4 lies outside and stays.
        QCOMPARE(s.merges, QStringList{QStringLiteral("D4:E4")});
        // The 1-to-10 range is split around column 2: 1 and 10 keep width 9 and column 2 gets 20
        // as 20.7109375.
        QCOMPARE(s.columnWidths.value(1), 9.0);
        QCOMPARE(s.columnWidths.value(2), 20.7109375);
        QCOMPARE(s.columnWidths.value(10), 9.0);
        // Row 3 loses its cell but keeps its height attributes and the x: prefix, written as an
        // empty row.
        QVERIFY(r.part(QStringLiteral("xl/worksheets/sheet2.xml")).contains("<x:row r=\"3\" ht=\"30\" customHeight=\"1\"/>"));
        QVERIFY(r.sheet(QStringLiteral("追加")).cells.isEmpty());
    }

    void sheetNamesAreCheckedAsTheSpreadsheetDoes_data()
    {
        // Each row gives a name to add to a fresh workbook that holds only Sheet1, and whether it
        // is accepted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("合同列表") << true;
        // 31 characters is the longest length accepted; 32 is refused.
        QTest::newRow("31 characters") << QString(31, QLatin1Char('a')) << true;
        QTest::newRow("32 characters") << QString(32, QLatin1Char('a')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("colon") << QStringLiteral("a:b") << false;
        QTest::newRow("bracket") << QStringLiteral("[a]") << false;
        QTest::newRow("apostrophe first") << QStringLiteral("'a") << false;
        // "SHEET1" differs from the existing Sheet1 only in case and is refused.
        QTest::newRow("same name, other case") << QStringLiteral("SHEET1") << false;
        QTest::newRow("reserved") << QStringLiteral("history") << false;
    }
    void sheetNamesAreCheckedAsTheSpreadsheetDoes()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        Workbook wb(dir.filePath(QStringLiteral("n.xlsx")));
        if (accepted) {
            wb.addSheet(name);
            QCOMPARE(wb.sheetNames().last(), name);
        } else {
            QVERIFY_THROWS_EXCEPTION(WorkbookError, wb.addSheet(name));
            // A refused name throws before the list changes, so the workbook still has only
            // Sheet1.
            QCOMPARE(wb.sheetNames(), QStringList{QStringLiteral("Sheet1")});
        }
    }

    // A workbook the disk cuts short as it is saved is told by its cause in the program's words,
    // naming the file chosen (never a work file or a library's text), and the file there stays as
    // it was, nothing beside it: a new workbook whose rows the library's temporary files could not
    // hold, or whose worksheet part they cut (the library checks neither), and an existing workbook
    // whose rows our own temporary file could not hold, each told by the temporary folder where the
    // room was missing; a new workbook whose file the disk cut; a workbook created on a full disk.
    void aSaveTheDiskCutsShortLeavesTheFileAsItWas_data()
    {
        // "road" picks which step the full disk cuts; "cause" is the expected text after the path;
        // "number" is the expected error number.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("number");
        // The message for a full disk or an over-large file, shared by several rows.
        const QString full = QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试");
        const QString temporaryFolder = QDir::toNativeSeparators(QDir::tempPath());
        // Cuts to the temporary files name the temporary folder as the native path, followed by
        // the full-disk text.
        const QString temporaryFile = QStringLiteral("工作簿的临时文件没有能写入临时文件夹“%1”，%2").arg(temporaryFolder, full);
        QTest::newRow("a new workbook's rows") << QStringLiteral("rows") << temporaryFile << EFBIG;
        // A cut worksheet part is reported with number 0 and its own text, not with EFBIG.
        QTest::newRow("a new workbook's worksheet part")
            << QStringLiteral("part")
            << QStringLiteral("工作簿的临时文件没有能完整写入临时文件夹“%1”，它所在的磁盘可能已满，请腾出磁盘空间后再试").arg(temporaryFolder) << 0;
        QTest::newRow("a new workbook's file") << QStringLiteral("file") << full << EFBIG;
        QTest::newRow("an existing workbook") << QStringLiteral("existing") << temporaryFile << EFBIG;
        QTest::newRow("a workbook created") << QStringLiteral("created") << full << EFBIG;
    }
    void aSaveTheDiskCutsShortLeavesTheFileAsItWas()
    {
        QFETCH(QString, road);
        QFETCH(QString, cause);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("合同 列表.xlsx"));
        // The "file" road writes only 3 rows so the temporary files fit and the limit hits the
        // final file; the others write 3000 rows of 6 columns.
        const int rows = road == QStringLiteral("file") ? 3 : 3000;
        const auto fill = [rows](SheetWriter &w) {
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 6; ++c)
                    w.writeText(r, c, QStringLiteral("合同%1-%2 物业服务").arg(r).arg(c), -1);
        };
        // The room: for the worksheet part, more than its rows and less than the whole part.
        rlim_t room = road == QStringLiteral("file") || road == QStringLiteral("created") ? 4096 : 64 * 1024;
        // The room for "part" is measured on a probe file: the bytes of sheetData plus half of
        // what the part holds besides. With a 100000-byte part of which 90000 are rows, that is
        // 90000 + 5000 = 95000, enough for the rows but not the whole part.
        if (road == QStringLiteral("part")) {
            const QString probe = dir.filePath(QStringLiteral("probe.xlsx"));
            {
                // Creation::NewAtSave writes nothing until save, so the probe's only file is the
                // one its save produces.
                Workbook wb(probe, QStringLiteral("数据"), Workbook::Creation::NewAtSave);
                fill(wb.writeSheet(QStringLiteral("数据")));
                wb.save();
            }
            const QByteArray part = XlsxReader(probe).part(QStringLiteral("xl/worksheets/sheet1.xml"));
            // The measured span runs from "<sheetData>" to the start of "</sheetData>".
            const qsizetype rowsBytes = part.indexOf("</sheetData>") - part.indexOf("<sheetData>");
            QVERIFY(rowsBytes > 0);
            room = rlim_t(rowsBytes + (part.size() - rowsBytes) / 2);
            QVERIFY(QFile::remove(probe));
        }
        QByteArray before;
        // "existing" starts from a real workbook; the roads other than "created" start from a
        // non-workbook file of the same name, which a NewAtSave save must replace.
        if (road == QStringLiteral("existing")) {
            Workbook wb(path, QStringLiteral("数据"));
            writeSample(wb.writeSheet(QStringLiteral("数据")));
            wb.save();
        } else if (road != QStringLiteral("created")) {
            writeFile(path, "an older file of this name");
        }
        // Its bytes are kept to prove the failed save left the file exactly as it was; for
        // "created" no file exists and before stays empty.
        if (QFile::exists(path)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        QString told;
        int toldNumber = -1;
        try {
            // FullDisk is only held around the creation, or after fill and around the save, so
            // earlier writes are not limited.
            if (road == QStringLiteral("created")) {
                const testing_support::FullDisk full{room};
                Workbook wb(path, QStringLiteral("数据"));
            } else {
                // "existing" opens the saved workbook at once; the other roads use NewAtSave so
                // the older file is touched only by the save.
                Workbook wb(path, QStringLiteral("数据"),
                            road == QStringLiteral("existing") ? Workbook::Creation::OpenOrCreateAtOnce : Workbook::Creation::NewAtSave);
                fill(wb.writeSheet(QStringLiteral("数据")));
                const testing_support::FullDisk full{room};
                wb.save();
            }
        } catch (const WorkbookError &e) {
            told = e.description();
            toldNumber = e.number();
        }
        // Creation failures start with "无法创建文件", save failures with "无法保存文件", each followed by the
        // quoted native path and the cause.
        const QString verb = road == QStringLiteral("created") ? QStringLiteral("无法创建文件") : QStringLiteral("无法保存文件");
        QCOMPARE(told, QStringLiteral("%1“%2”：%3").arg(verb, QDir::toNativeSeparators(path), cause));
        QCOMPARE(toldNumber, number);
        // Hidden files are listed too, so a leftover dot-named work file would also fail the
        // check.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (road == QStringLiteral("created")) {
            // A workbook whose creation failed leaves no file at all.
            QCOMPARE(left, QStringList());
            return;
        }
        // Only the chosen file may remain, with no temporary or partial file beside it.
        QCOMPARE(left, QStringList{QStringLiteral("合同 列表.xlsx")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A workbook whose name is a link to a link to the person's file, in another folder: saved
    // into that file, new (the library's file, named afterwards) or rewritten (our own package),
    // and both links stay links, with nothing left beside any of them.
    void aWorkbookBehindLinksIsSavedWhereItIs_data()
    {
        QTest::addColumn<Workbook::Creation>("creation");
        QTest::newRow("a new workbook") << Workbook::Creation::NewAtSave;
        QTest::newRow("an existing workbook") << Workbook::Creation::OpenOrCreateAtOnce;
    }
    void aWorkbookBehindLinksIsSavedWhereItIs()
    {
        QFETCH(Workbook::Creation, creation);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("mine")));
        // The real file sits in a subfolder, so the links point across folders.
        const QString person = root.filePath(QStringLiteral("mine/合同.xlsx"));
        {
            // The file starts with one sheet 旧 holding one text, written through a NewAtSave save.
            Workbook wb(person, QStringLiteral("旧"), Workbook::Creation::NewAtSave);
            wb.writeSheet(QStringLiteral("旧")).writeText(0, 0, QStringLiteral("旧的"), -1);
            wb.save();
        }
        // Both links get relative targets: list.xlsx points to middle.xlsx, which points to
        // mine/合同.xlsx.
        QCOMPARE(::symlink("mine/合同.xlsx", QFile::encodeName(root.filePath(QStringLiteral("middle.xlsx"))).constData()), 0);
        QCOMPARE(::symlink("middle.xlsx", QFile::encodeName(root.filePath(QStringLiteral("list.xlsx"))).constData()), 0);
        {
            // The workbook is opened through the outer link, so the save has to follow both links
            // to the real file.
            Workbook wb(root.filePath(QStringLiteral("list.xlsx")), QStringLiteral("数据"), creation);
            // Only the existing-workbook row still has 旧 and lacks 数据; a NewAtSave workbook made
            // with the name 数据 already has it.
            if (!wb.sheetNames().contains(QStringLiteral("数据")))
                wb.addSheet(QStringLiteral("数据"));
            writeSample(wb.writeSheet(QStringLiteral("数据")));
            wb.save();
        }
        for (const auto &[link, target] : {std::pair{"list.xlsx", "middle.xlsx"}, std::pair{"middle.xlsx", "mine/合同.xlsx"}})
            QCOMPARE(QFileInfo(root.filePath(QString::fromUtf8(link))).symLinkTarget(), root.filePath(QString::fromUtf8(target)));
        // System entries are included so that a leftover link or temporary file beside the links
        // would be seen.
        QCOMPARE(root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("list.xlsx"), QStringLiteral("middle.xlsx"), QStringLiteral("mine")}));
        QCOMPARE(QDir(root.filePath(QStringLiteral("mine"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("合同.xlsx")});
        const XlsxReader r(person);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.sheet(QStringLiteral("数据")).text(QStringLiteral("A1")), QStringLiteral("标题 & <说明>"));
        // A NewAtSave save replaces the old content, so 旧 is gone; an opened workbook keeps 旧 and
        // gains 数据.
        QCOMPARE(r.sheetNames().contains(QStringLiteral("旧")), creation == Workbook::Creation::OpenOrCreateAtOnce);
    }

    void fileThatIsNotAWorkbookIsRefusedAndLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.xls"));
        writeFile(path, "not a workbook");
        // Construction throws for bytes that are not a workbook package, and the file keeps its
        // content.
        QVERIFY_THROWS_EXCEPTION(WorkbookError, Workbook{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a workbook"));
    }

    void rowsAreWrittenFromTheTopDown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("o.xlsx"));
        // Pass 0 makes the file and pass 1 opens it, so the order rule is checked for both a new
        // and an existing workbook.
        for (int pass = 0; pass < 2; ++pass) {
            Workbook wb(path); // made here first, then edited
            SheetWriter &w = wb.writeSheet(QStringLiteral("Sheet1"));
            w.writeText(5, 0, QStringLiteral("x"), -1);
            // After row 5 is written, row 2 is refused, and so is a merge that starts at row 0,
            // above rows already written.
            QVERIFY_THROWS_EXCEPTION(WorkbookError, w.writeText(2, 0, QStringLiteral("y"), -1));
            QVERIFY_THROWS_EXCEPTION(WorkbookError, w.merge({0, 0, 1, 1}));
            // The refused calls do not spoil the writer: the save still succeeds and A6 holds "x".
            wb.save();
        }
        QCOMPARE(XlsxReader(path).sheet(QStringLiteral("Sheet1")).text(QStringLiteral("A6")), QStringLiteral("x"));
    }
    // Writing a workbook leaves no file open behind it, whichever sheets it wrote: a new one whose
    // first sheet stays empty, one with sheets never written, one given up before its save, and one
    // that existed. (A file kept open per export runs the program into its open-files limit.)
    void everyFileAWorkbookOpensIsClosed()
    {
        QTemporaryDir dir;
        // The descriptor count before any workbook is made is the baseline; each pass must return
        // to it.
        const int before = openFiles();
        for (int pass = 0; pass < 5; ++pass) {
            const QString path = dir.filePath(QStringLiteral("导出%1.xlsx").arg(pass));
            {
                // Only 数据 is written, so Sheet1 stays as created.
                Workbook wb(path); // Sheet1 stays empty
                wb.addSheet(QStringLiteral("数据"));
                writeSample(wb.writeSheet(QStringLiteral("数据")));
                wb.save();
            }
            {
                // Neither sheet of this workbook is ever written.
                Workbook wb(dir.filePath(QStringLiteral("空%1.xlsx").arg(pass)), QStringLiteral("甲"));
                wb.addSheet(QStringLiteral("乙"));
                wb.save();
            }
            {
                Workbook wb(dir.filePath(QStringLiteral("放弃%1.xlsx").arg(pass)));
                wb.addSheet(QStringLiteral("数据"));
                // This workbook is destroyed without save, so its writer and any files it opened
                // are released by destruction alone.
                wb.writeSheet(QStringLiteral("数据")).writeText(0, 0, QStringLiteral("x"), -1);
            }
            {
                // Reopening the first workbook of the pass covers the existing-workbook path.
                Workbook wb(path); // the workbook written above, edited
                writeSample(wb.writeSheet(QStringLiteral("数据")));
                wb.save();
            }
        }
        QCOMPARE(openFiles(), before);
        // The last pass's export still holds Sheet1 and 数据 in that order after its edit.
        QCOMPARE(XlsxReader(dir.filePath(QStringLiteral("导出4.xlsx"))).sheetNames(),
                 (QStringList{QStringLiteral("Sheet1"), QStringLiteral("数据")}));
    }
};
REGISTER_TEST(WorkbookTest);

#include "tst_workbook.moc"
