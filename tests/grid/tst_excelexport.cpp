/*
 * Tests the export of a list grid to a spreadsheet workbook. The covered parts are cell addresses
 * from RangeNom and path resolution from exportFilePath. They include the frmToExcel chooser,
 * where Config copies the source grid's headings into Grid1 with a tick row, clicks change the
 * ticks, and Command2 checks the texts and then exports. Failures are captured by PromptRecorder,
 * and the written workbook is read back through XlsxReader. Most tests build their source with
 * contractList, and OpenedFiles swaps the desktop hooks so no application is launched. Files named
 * without a folder land in the program folder's output subfolder.
 */
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "shell/childwindows.h"
#include "grid/frm输出到Excel文件.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/workbook.h"
#include "support/fulldisk.h"
#include "support/readonlydisk.h"
#include "support/testmain.h"
#include "support/widgetinput.h"
#include "support/xlsxreader.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include <optional>

using grid::FlexGrid;
using testing_support::XlsxReader;

namespace {

// The sheet name most exports write to; exportCornerCases relies on sheet lookup being
// case-sensitive.
const QString kSheet = QStringLiteral("合同列表");

// A list grid as the contract list builds it: a fixed heading row and number column, an amount
// column aligned right, and a working column without heading.
void contractList(FlexGrid &g, int rows = 3)
{
    // Six fields separated by "|"; the empty fifth field leaves column 4 without a heading, which
    // Config then hides and leaves unticked.
    g.setFormatString(QStringLiteral("^序|<合同编号|<合同名称|>合同金额||<对方单位"));
    // One extra row for the heading row 0, so rows = 0 leaves the heading alone, as
    // exportCornerCases uses.
    g.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        // For r = 1 this is "001", which must reach the sheet as text and keep its zeros (B5 is
        // not a number).
        g.setTextMatrix(r, 1, QStringLiteral("00%1").arg(r)); // leading zeros in a text column
        g.setTextMatrix(r, 2, QStringLiteral("物业服务合同%1").arg(r));
        // For r = 1 this is "001,234.5", which the export turns into the number 1234.5 in C5.
        g.setTextMatrix(r, 3, QStringLiteral("00%1,234.5").arg(r)); // digits with leading zeros in a number column
        g.setTextMatrix(r, 4, QStringLiteral("hidden"));
        g.setTextMatrix(r, 5, QStringLiteral("甲方%1").arg(r));
    }
    // 1500 twips, which exportWritesTheLayout expects back as a stored width of 15.7109375.
    g.setColWidth(1, 1500);
    // Width 0 hides the column, so Config shows it hidden and unticked, and the chooser's export
    // leaves it out.
    g.setColWidth(4, 0);
}

// Records the files opened with their application.
struct OpenedFiles {
    // Paths passed to the open hook while this object lives, in call order.
    QStringList paths;
    // The hooks in force before, put back by the destructor so later tests see the real desktop
    // again.
    platform::Desktop::Hooks previous;
    OpenedFiles()
    {
        platform::Desktop::Hooks h;
        // Returning true tells the export that opening succeeded, so no "where the file is" prompt
        // follows and nothing is launched.
        h.openWithApplication = [this](const QString &p) { paths << p; return true; };
        previous = platform::Desktop::setHooks(h);
    }
    ~OpenedFiles() { platform::Desktop::setHooks(previous); }
};

// Where a typed name without a folder is written, as exportFilePaths checks.
QString outputFile(const QString &name) { return QDir(platform::ProgramFolder::subFolder(QStringLiteral("output"))).filePath(name); }


// A missing or unreadable file reads as an empty array, so a before/after comparison also holds
// for a file that never existed.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ExcelExportTest : public QObject {
    Q_OBJECT
private slots:
    // Zero-based column index to a letter address: 155 = 5 × 26 + 25 gives "E" then "Z", the last
    // one; 156 has no address and yields an empty string.
    void rangeNom_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::newRow("A") << 0 << 1 << QStringLiteral("A1");
        QTest::newRow("Z") << 25 << 4 << QStringLiteral("Z4");
        QTest::newRow("AA") << 26 << 12 << QStringLiteral("AA12");
        QTest::newRow("AZ") << 51 << 4 << QStringLiteral("AZ4");
        QTest::newRow("BA") << 52 << 4 << QStringLiteral("BA4");
        QTest::newRow("EZ, the last") << 155 << 100 << QStringLiteral("EZ100");
        QTest::newRow("none beyond") << 156 << 4 << QString();
    }
    void rangeNom()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, address);
        QCOMPARE(grid::RangeNom(col, row), address);
    }

    // A bare name gets ".xlsx" in the output folder, a typed ".xls" becomes ".xlsx", and an
    // absolute path is kept as typed.
    void exportFilePaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("name only") << QStringLiteral("清单") << outputFile(QStringLiteral("清单.xlsx"));
        QTest::newRow("new .xls") << QStringLiteral("清单.xls") << outputFile(QStringLiteral("清单.xlsx"));
        QTest::newRow("absolute") << QStringLiteral("/tmp/a/b.xlsx") << QStringLiteral("/tmp/a/b.xlsx");
        // 往来 in the output folder a link to a folder elsewhere: "往来/.." is the folder that one stands
        // in, as the system walks the path.
        const QString elsewhere = platform::ProgramFolder::file(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere + QStringLiteral("/sub"));
        // The link makes "往来/.." differ between walking the link and cutting text: lexically it
        // would be the output folder, but the expected path is the link target's parent.
        QFile::link(elsewhere + QStringLiteral("/sub"), outputFile(QStringLiteral("往来")));
        QTest::newRow("a linked folder followed by ..") << QStringLiteral("往来/../清单") << elsewhere + QStringLiteral("/清单.xlsx");
    }
    void exportFilePaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QCOMPARE(grid::exportFilePath(typed), path);
    }

    void configPreparesTheChooser()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("综合部合同信息"));
        QCOMPARE(w.SourceGrid.data(), &source);
        // Grid1 mirrors all six source columns, hidden ones included.
        QCOMPARE(w.Grid1->Cols(), 6);
        QCOMPARE(w.Grid1->TextMatrix(0, 2), QStringLiteral("合同名称"));
        // Row 1 of the chooser is the tick row; "√" marks a column that will be exported.
        QCOMPARE(w.Grid1->TextMatrix(1, 2), QStringLiteral("√"));
        QCOMPARE(w.Grid1->FixedAlignment(3), source.FixedAlignment(3));
        // Column 4 has no heading, so it is shown with width 0 and no tick.
        QCOMPARE(w.Grid1->ColWidth(4), 0); // no heading: hidden and not ticked
        QCOMPARE(w.Grid1->TextMatrix(1, 4), QString());
        // A named column is given a visible width above 120 even though the source set none.
        QVERIFY(w.Grid1->ColWidth(2) > 120);
        QCOMPARE(w.Text1[1]->text(), QStringLiteral("综合部合同信息"));
        QCOMPARE(w.Text1[2]->text(), kSheet);
        QCOMPARE(w.Text1[0]->text(), QString());
        // Check1 asks to open the workbook after export and starts checked.
        QVERIFY(w.Check1->isChecked());

        // Two heading rows: a differing second title joins the first in parentheses.
        source.setFixedRows(2);
        source.setTextMatrix(1, 2, QStringLiteral("名称"));
        source.setTextMatrix(1, 1, QStringLiteral(" 合同编号 "));
        w.Config(&source, kSheet, QStringLiteral("t"));
        QCOMPARE(w.Grid1->TextMatrix(0, 2), QStringLiteral("合同名称(名称)"));
        QCOMPARE(w.Grid1->TextMatrix(0, 1), QStringLiteral("合同编号"));
    }

    void clickTicksAndDoubleClickUnticks()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("t"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FlexGrid *g = w.Grid1;
        // A double-click on a tick cell clears the tick; a click on a heading cell sets it again.
        testing_support::doubleClickCell(g, 1, 2);
        QCOMPARE(g->TextMatrix(1, 2), QString());
        testing_support::clickCell(g, 0, 2);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("√"));
        QCOMPARE(g->ColAlignment(2), 4);
        // A double-click on the heading cell of a ticked column unticks it, just as one on its
        // tick cell does.
        testing_support::doubleClickCell(g, 0, 3); // on a heading too
        QCOMPARE(g->TextMatrix(1, 3), QString());
    }

    void missingTextsAreReported()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QString());
        // Captures prompts instead of showing them, so their texts, titles and icons can be
        // compared.
        platform::PromptRecorder rec;
        // Config was given an empty title, and a missing title is the first thing reported, under
        // the application's title.
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请输入标题内容")});
        QCOMPARE(rec.messages().at(0).title, platform::Prompt::applicationTitle());

        rec.clear();
        w.Text1[1]->setText(QStringLiteral("标题"));
        w.show();
        // With a title but no file name, only the file-name prompt appears, under its own caption,
        // and the dialog stays up.
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // A missing file name is said once, not followed by a failure without a reason.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请确定输出的文件名")});
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("合同管理"));
        QVERIFY(w.isVisible());

        // A failure says what stopped it.
        rec.clear();
        w.Text1[0]->setText(QStringLiteral("坏表"));
        // A colon in the sheet name makes the export itself fail rather than the checks before it.
        w.Text1[2]->setText(QStringLiteral("a:b"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(rec.texts().size(), 1);
        // The message must be longer than the prefix alone, so a cause follows it.
        QVERIFY2(rec.texts().at(0).startsWith(QStringLiteral("输出到Execl失败: ")) && rec.texts().at(0).size() > 13,
                 qPrintable(rec.texts().at(0)));
        QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::Information);
        QVERIFY(w.isVisible());
    }

    // 输出 to a folder that does not exist, or under a name the folder refuses: the program's own
    // words for the cause, the dialog kept open with what was typed; under a long name that the
    // file system takes (245 bytes), the workbook is written.
    void theCauseIsToldInTheProgramsWords()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("综合部合同信息"));
        w.show();
        OpenedFiles opened;
        QTemporaryDir dir;
        // Native separators, because the message quotes the path in that form.
        const QString missing = QDir::toNativeSeparators(dir.filePath(QStringLiteral("没有的文件夹/合同.xlsx")));
        w.Text1[0]->setText(missing);
        platform::PromptRecorder rec;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // The message names the missing folder as the cause, and the typed path is kept in the
        // field for correction.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输出到Execl失败: 无法创建文件“%1”：文件所在的文件夹不存在，请检查保存位置").arg(missing)});
        QVERIFY(w.isVisible());
        QCOMPARE(w.Text1[0]->text(), missing);

        rec.clear();
        // 240 characters plus ".xlsx" make a 245-byte name, which the file system accepts.
        const QString longName = dir.filePath(QString(240, QLatin1Char('x')) + QStringLiteral(".xlsx"));
        w.Text1[0]->setText(longName);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(opened.paths, QStringList{longName});
        QVERIFY(XlsxReader(longName).ok());
        // Only the workbook remains in the folder, so no work file is left beside it after the
        // save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(longName).fileName()});
    }

    // 确定 writing into the user's workbook where a disk cuts it short as it is saved (a small disk
    // under the workbook, or the temporary folder on one, for 3,000 rows; every file of the program
    // stopped at 64 KB), into a workbook the user marked read-only, or into one on a disk that is
    // only read: told by the file chosen and the cause in the program's words, the temporary folder
    // named where the workbook's temporary files did not fit there (never "写入临时文件失败", a
    // library's text or a work file's name); the workbook stays as it was, read-only where it was,
    // nothing beside it, and the dialog stays open.
    void aWorkbookTheDiskCutsShortStaysAsItWas_data()
    {
        // Chooses which restriction the test puts in place before the export.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("cause");
        const QString full = QStringLiteral("磁盘已满，请腾出磁盘空间后再试");
        const QString tooLarge = QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试");
        // The %1 is filled in later with the temporary folder in force during the click.
        const QString temporaryFiles = QStringLiteral("工作簿的临时文件没有能写入临时文件夹“%1”，");
        QTest::newRow("the workbook's disk full") << "small disk" << full;
        QTest::newRow("the temporary folder full") << "small temporary folder" << temporaryFiles + full;
        QTest::newRow("every file stopped") << "every file" << temporaryFiles + tooLarge;
        QTest::newRow("the file read-only") << "read-only file" << QStringLiteral("没有写入该文件夹或文件的权限");
        // A whole disk that can only be read needs its own cause, distinct from a file marked
        // read-only.
        QTest::newRow("the disk read-only") << "read-only disk" << QStringLiteral("保存位置所在的磁盘只能读取，不能写入");
    }
    void aWorkbookTheDiskCutsShortStaysAsItWas()
    {
        QFETCH(QString, where);
        QFETCH(QString, cause);
        FlexGrid source;
        // 3000 rows make the workbook too large for the 64 KB limits used below.
        contractList(source, 3000);
        QTemporaryDir dir;
        QTemporaryDir temporary;
        std::optional<testing_support::ReadOnlyDisk> readOnlyDisk;
        std::optional<testing_support::SmallDisk> smallDisk;
        // Only one kind of restriction is mounted; the others keep their optional empty.
        if (where == QLatin1String("read-only disk"))
            readOnlyDisk.emplace(dir.path());
        else if (where == QLatin1String("small disk"))
            smallDisk.emplace(dir.path(), "64k");
        else if (where == QLatin1String("small temporary folder"))
            smallDisk.emplace(temporary.path(), "64k");
        // Both disk kinds are reached through the SmallDisk type to ask whether mounting worked.
        const testing_support::SmallDisk *disk = readOnlyDisk ? &*readOnlyDisk : smallDisk ? &*smallDisk : nullptr;
        // Where the mount is not available on this machine, the case is skipped rather than
        // failed.
        if (disk && !disk->mounted())
            QSKIP(qPrintable(disk->why()));
        const QString path = dir.filePath(QStringLiteral("合同 列表.xlsx"));
        {
            FlexGrid small;
            contractList(small);
            // A small earlier workbook whose bytes must survive the failed save untouched.
            grid::ExcelGridExport(small, {1, 2, 3}, path, QStringLiteral("上月"), QStringLiteral("上月合同"), {}, QDate(2025, 1, 31));
        }
        // Owner and group may read but not write, which makes the later save fail on permission.
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        if (where == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(path, readable));
        if (readOnlyDisk)
            QVERIFY(readOnlyDisk->readOnly());
        // Captured after every restriction is in place, to prove the failed save changed nothing.
        const QByteArray before = fileBytes(path);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("综合部合同信息"));
        w.show();
        w.Text1[0]->setText(QDir::toNativeSeparators(path));
        OpenedFiles opened;
        platform::PromptRecorder rec;
        // The folder named in the message, unless the case moves the temporary folder to the small
        // disk.
        QString temporaryFolder = QDir::tempPath();
        {
            // Held in an inner scope so the limits end right after the click, before the checks
            // read files.
            std::optional<testing_support::FullDisk> full;
            std::optional<testing_support::TemporaryFolderAt> shortFolder;
            if (where == QLatin1String("every file"))
                full.emplace(64 * 1024);
            if (where == QLatin1String("small temporary folder")) {
                shortFolder.emplace(temporary.path());
                temporaryFolder = temporary.path();
            }
            QTest::mouseClick(w.Command2, Qt::LeftButton);
        }
        // For causes without %1 the inner arg leaves the text as it is, so one format serves all
        // five cases.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输出到Execl失败: 无法保存文件“%1”：%2")
                                              .arg(QDir::toNativeSeparators(path), cause.arg(QDir::toNativeSeparators(temporaryFolder)))});
        QVERIFY(w.isVisible());
        // A failed save never opens the workbook.
        QVERIFY(opened.paths.isEmpty());
        QCOMPARE(fileBytes(path), before);
        if (where == QLatin1String("read-only file"))
            QCOMPARE(testing_support::givenPermissions(path), readable);
        // The failed save leaves no temporary or partial file beside the workbook.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("合同 列表.xlsx")});
    }

    void exportWritesTheLayout()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("综合部合同信息"));
        // Tag becomes the subtitle written in A2.
        w.Tag = QStringLiteral("副标题");
        w.Text1[0]->setText(QStringLiteral("合同导出"));
        w.show();
        OpenedFiles opened;
        platform::PromptRecorder rec;
        // Untick 合同名称: the other columns close up.
        testing_support::doubleClickCell(w.Grid1, 1, 2);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // A successful export closes the dialog.
        QVERIFY(!w.isVisible());
        const QString path = outputFile(QStringLiteral("合同导出.xlsx"));
        QCOMPARE(opened.paths, QStringList{path});

        XlsxReader r(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // A new file keeps the new workbook's "Sheet1" and adds the named sheet after it, the sheet
        // the workbook opens on.
        QCOMPARE(r.sheetNames(), (QStringList{QStringLiteral("Sheet1"), kSheet}));
        QCOMPARE(r.activeTab(), 1);
        const auto &s = r.sheet(kSheet);
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("综合部合同信息"));
        QCOMPARE(s.text(QStringLiteral("A2")), QStringLiteral("副标题"));
        QCOMPARE(s.text(QStringLiteral("A3")), QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
        // Each title row is merged across exactly the written columns, A to D.
        QCOMPARE(s.merges, (QStringList{QStringLiteral("A1:D1"), QStringLiteral("A2:D2"), QStringLiteral("A3:D3")}));
        // Row 4: the headings of 序, 合同编号, 合同金额, 对方单位.
        QCOMPARE(s.text(QStringLiteral("B4")), QStringLiteral("合同编号"));
        QCOMPARE(s.text(QStringLiteral("C4")), QStringLiteral("合同金额"));
        QCOMPARE(s.text(QStringLiteral("D4")), QStringLiteral("对方单位"));
        // Nothing in E4, so neither the hidden column nor the unticked one was written.
        QVERIFY(!s.has(QStringLiteral("E4")));
        QCOMPARE(s.text(QStringLiteral("B5")), QStringLiteral("001"));
        QVERIFY(!s.cell(QStringLiteral("B5")).isNumber());
        QVERIFY(s.cell(QStringLiteral("C5")).isNumber());
        // "001,234.5" was read as a number: the separator and the leading zeros dropped.
        QCOMPARE(s.cell(QStringLiteral("C5")).number(), 1234.5);
        QCOMPARE(s.text(QStringLiteral("D7")), QStringLiteral("甲方3"));
        // Three title rows, heading row 4 and data rows 5 to 7.
        QCOMPARE(s.maxRow(), 7);

        const auto heading = r.cellStyle(kSheet, QStringLiteral("C4"));
        QCOMPARE(heading.numberFormat, QStringLiteral("0.00_ ")); // headings of number columns carry it too
        QCOMPARE(heading.horizontal, QStringLiteral("center"));
        QCOMPARE(heading.vertical, QStringLiteral("distributed"));
        const auto text = r.cellStyle(kSheet, QStringLiteral("B5"));
        QCOMPARE(text.numberFormat, QStringLiteral("@"));
        QCOMPARE(text.fontSize, 10.5);
        QVERIFY(text.borders);
        QCOMPARE(r.cellStyle(kSheet, QStringLiteral("A1")).fontSize, 18.0);
        QCOMPARE(r.cellStyle(kSheet, QStringLiteral("A2")).fontSize, 12.0);
        QCOMPARE(r.cellStyle(kSheet, QStringLiteral("A3")).horizontal, QStringLiteral("right"));
        QCOMPARE(r.cellStyle(kSheet, QStringLiteral("A3")).fontSize, 10.0);
        // Row 1's row style carries the title's font size too, not just its cells.
        QCOMPARE(r.style(s.rowStyles.value(1)).fontSize, 18.0);
        // Widths: the grid's twips / 100 (1500 twips: 15 characters, as the spreadsheet stores it).
        QCOMPARE(s.columnWidths.value(2), 15.7109375);
    }

    // Each export through the window closes every file it opened: a day of exports never runs the
    // program into its open-files limit.
    void exportsLeaveNoFileOpen()
    {
        FlexGrid source;
        contractList(source);
        OpenedFiles opened;
        // Counts this process's open descriptors through /proc, so it works only on Linux.
        const auto openFiles = [] {
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
        };
        const qsizetype before = openFiles();
        for (int i = 0; i < 4; ++i) {
            frmToExcel w;
            w.Config(&source, kSheet, QStringLiteral("综合部合同信息"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Typed into the field as a user would, rather than set directly.
            testing_support::retype(w.Text1[0], QStringLiteral("打开文件%1").arg(i));
            platform::PromptRecorder rec;
            testing_support::clickButton(w.Command2);
            QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        }
        // Each of the four exports reached the open hook once.
        QCOMPARE(opened.paths.size(), 4);
        // The descriptor count is back to its starting value after four exports.
        QCOMPARE(openFiles(), before);
        // Removes the four files from the shared output folder so other runs start clean.
        for (const QString &path : std::as_const(opened.paths))
            QFile::remove(path);
    }

    void exportCornerCases()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        FlexGrid source;
        // A heading row only: three title rows plus the heading give maxRow 4.
        contractList(source, 0); // the heading row only
        // Source columns 0, 1 and 3 in that order.
        const QList<int> all{0, 1, 3};
        grid::ExcelGridExport(source, all, path, QStringLiteral("List"), QStringLiteral("t"), QString(), QDate(2024, 5, 1));
        {
            XlsxReader r(path);
            QCOMPARE(r.sheet(QStringLiteral("List")).maxRow(), 4);
            QCOMPARE(r.sheet(QStringLiteral("List")).text(QStringLiteral("A3")), QStringLiteral("打印日期：2024年05月01日"));
        }
        // A second sheet, then the first written again with fewer rows: its old block is cleared,
        // the workbook opens on it, and the other sheet stays byte for byte but for its tab, which is
        // no longer the selected one.
        contractList(source, 5);
        grid::ExcelGridExport(source, all, path, QStringLiteral("List"), QStringLiteral("t"), QString(), QDate(2024, 5, 1));
        grid::ExcelGridExport(source, all, path, QStringLiteral("其他"), QStringLiteral("t"), QString(), QDate(2024, 5, 1));
        // The part for the third sheet, 其他, after Sheet1 and List.
        const QByteArray other = XlsxReader(path).part(QStringLiteral("xl/worksheets/sheet3.xml"));
        QVERIFY(!other.isEmpty());
        contractList(source, 1);
        // Two columns and one row now: maxRow 5, nothing in column C, merges narrowed to A:B.
        grid::ExcelGridExport(source, {0, 1}, path, QStringLiteral("List"), QStringLiteral("again"), QString(), QDate(2024, 5, 1));
        {
            XlsxReader r(path);
            QVERIFY2(r.ok(), qPrintable(r.error()));
            const auto &s = r.sheet(QStringLiteral("List"));
            QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("again"));
            QCOMPARE(s.maxRow(), 5);
            QVERIFY(!s.has(QStringLiteral("C4")));
            QCOMPARE(s.merges, (QStringList{QStringLiteral("A1:B1"), QStringLiteral("A2:B2"), QStringLiteral("A3:B3")}));
            QVERIFY(other.contains(" tabSelected=\"1\""));
            // Rewriting List changed 其他's part by the removal of its selected-tab mark and nothing
            // else.
            QCOMPARE(r.part(QStringLiteral("xl/worksheets/sheet3.xml")), QByteArray(other).replace(" tabSelected=\"1\"", ""));
            QCOMPARE(r.selectedTabs(), QStringList{QStringLiteral("List")});
            QCOMPARE(r.sheetNames().at(r.activeTab()), QStringLiteral("List"));
        }
        // A name that differs only in case is not found, and can not be added.
        const QByteArray before = fileBytes(path);
        // "LIST" neither matches "List" nor can be added beside it, so the export throws.
        QVERIFY_THROWS_EXCEPTION(grid::ExportError,
                                 grid::ExcelGridExport(source, all, path, QStringLiteral("LIST"), QStringLiteral("t"), QString(), QDate(2024, 5, 1)));
        // The refused export left the file byte for byte as it was.
        QCOMPARE(fileBytes(path), before);

        // 156 columns are written (up to EZ); the 157th has no address.
        FlexGrid wide;
        wide.setRows(2);
        // 157 columns, one more than an address exists for.
        wide.setCols(157);
        QList<int> cols;
        for (int c = 0; c < 156; ++c) {
            wide.setTextMatrix(0, c, QString::number(c));
            cols << c;
        }
        grid::ExcelGridExport(wide, cols, path, QStringLiteral("宽"), QStringLiteral("t"), QString(), QDate(2024, 5, 1));
        // Column 155 is the last written, at EZ on heading row 4.
        QCOMPARE(XlsxReader(path).sheet(QStringLiteral("宽")).text(QStringLiteral("EZ4")), QStringLiteral("155"));
        cols << 156;
        // Asking for column 156 throws, since RangeNom has no address for it.
        QVERIFY_THROWS_EXCEPTION(grid::ExportError,
                                 grid::ExcelGridExport(wide, cols, path, QStringLiteral("宽"), QStringLiteral("t"), QString(), QDate(2024, 5, 1)));
    }

    // Without an application that opens the workbook, or when opening is not asked for, the user is
    // told where the file is.
    void theUserLearnsWhereTheWorkbookIs_data()
    {
        QTest::addColumn<bool>("openAsked");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("pathShown");
        QTest::newRow("opened") << true << true << false;
        QTest::newRow("no application opens it") << true << false << true;
        QTest::newRow("opening not asked for") << false << true << true;
    }
    void theUserLearnsWhereTheWorkbookIs()
    {
        QFETCH(bool, openAsked);
        QFETCH(bool, opens);
        QFETCH(bool, pathShown);
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("t"));
        w.Text1[0]->setText(QStringLiteral("路径"));
        w.Check1->setChecked(openAsked);
        platform::Desktop::Hooks h;
        // The hook's answer stands for whether an application could open the workbook.
        h.openWithApplication = [opens](const QString &) { return opens; };
        const platform::Desktop::Hooks previous = platform::Desktop::setHooks(h);
        platform::PromptRecorder rec;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // Hooks restored right after the click, before any assertion could end the test early.
        platform::Desktop::setHooks(previous);
        const QString path = QDir::toNativeSeparators(outputFile(QStringLiteral("路径.xlsx")));
        QVERIFY(QFile::exists(path));
        // The path follows a CRLF in the message, in native separators.
        QCOMPARE(rec.texts(), pathShown ? QStringList{QStringLiteral("已输出到Excel文件：\r\n") + path} : QStringList{});
    }

    // The window is a dialog of the main window, with a caption, and its chooser starts at the
    // first column.
    void windowIsADialogOfTheMainWindow()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        // With the area set, instance() gives a window whose parent is the main window.
        shell::ChildWindows::setArea(area);
        FlexGrid source;
        source.setCols(40);
        source.setRows(3);
        for (int c = 0; c < 40; ++c)
            source.setTextMatrix(0, c, QStringLiteral("第%1列很长的标题").arg(c));
        frmToExcel *w = frmToExcel::instance();
        w->Grid1->setCols(40);
        // A scrolled-right chooser, which Config must bring back to column 0.
        w->Grid1->setLeftCol(20);
        w->Config(&source, kSheet, QStringLiteral("t"));
        w->show();
        // Parented to the main window yet a top-level window of its own, not an MDI child.
        QCOMPARE(w->parentWidget(), &main);
        QVERIFY(w->isWindow());
        QVERIFY(!w->windowTitle().isEmpty());
        QCOMPARE(w->Grid1->LeftCol(), 0);
        w->close();
        // Cleared so later tests do not reach an area that is about to be destroyed.
        shell::ChildWindows::setArea(nullptr);
    }

    void noTickedColumnFailsAndSavesNothing()
    {
        FlexGrid source;
        contractList(source);
        frmToExcel w;
        w.Config(&source, kSheet, QStringLiteral("t"));
        // Clearing the whole tick row leaves no column to export.
        for (int c = 0; c < w.Grid1->Cols(); ++c)
            w.Grid1->setTextMatrix(1, c, QString());
        w.Text1[0]->setText(QStringLiteral("无列"));
        w.Check1->setChecked(false);
        platform::PromptRecorder rec;
        OpenedFiles opened;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // The missing columns are reported as a failure, with no file written and nothing opened.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输出到Execl失败: 没有选择要输出的列")});
        QVERIFY(!QFile::exists(outputFile(QStringLiteral("无列.xlsx"))));
        QVERIFY(opened.paths.isEmpty());
    }

    void twoHeadingRowsAreMerged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.xlsx"));
        FlexGrid g;
        g.setRows(3);
        g.setCols(5);
        g.setFixedRows(2);
        const QStringList top{QStringLiteral("序"), QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("备注")};
        const QStringList second{QStringLiteral("序"), QStringLiteral("付款"), QStringLiteral("收款"), QStringLiteral("日期"), QStringLiteral("说明")};
        for (int c = 0; c < 5; ++c) {
            g.setTextMatrix(0, c, top[c]);
            g.setTextMatrix(1, c, second[c]);
            g.setTextMatrix(2, c, QStringLiteral("v%1").arg(c));
            g.setColAlignment(c, 1);
        }
        grid::ExcelGridExport(g, {0, 1, 2, 3, 4}, path, QStringLiteral("S"), QStringLiteral("t"), QString(), QDate(2024, 5, 1));
        XlsxReader r(path);
        const auto &s = r.sheet(QStringLiteral("S"));
        // mid(3) skips the three title merges; 序 and 日期, the same in both rows, merge down, 金额
        // over two columns merges across, and 备注 over 说明 stays unmerged.
        QCOMPARE(s.merges.mid(3), (QStringList{QStringLiteral("A4:A5"), QStringLiteral("B4:C4"), QStringLiteral("D4:D5")}));
        QCOMPARE(s.text(QStringLiteral("B4")), QStringLiteral("金额"));
        // A cell inside a merge keeps no text of its own.
        QCOMPARE(s.text(QStringLiteral("C4")), QString());
        QCOMPARE(s.text(QStringLiteral("C5")), QStringLiteral("收款"));
        QCOMPARE(s.text(QStringLiteral("A5")), QString());
        QCOMPARE(s.text(QStringLiteral("E5")), QStringLiteral("说明"));
        QCOMPARE(s.text(QStringLiteral("E6")), QStringLiteral("v4"));
    }

    void olderWindowExportsEveryColumn()
    {
        FlexGrid source;
        contractList(source);
        source.setRow(2);
        source.setCol(2);
        // Marks data row 2, column 2, which lands in C5 under two title rows and the heading row
        // 3.
        source.setCellFontItalic(true);
        source.setCellBackColor(QColor(255, 0, 0));
        frm输出到Excel文件 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("输出到Excel文件"));
        w.SourceGrid = &source;
        w.Tag = QStringLiteral("维修养护项目设置");
        w.Text1[0]->setText(QStringLiteral("旧窗口"));
        w.Text1[1]->setText(QStringLiteral("主标题"));
        w.Text1[3]->setText(QStringLiteral("标题2"));
        w.Text1[2]->setText(QStringLiteral("表"));
        // The older window ignores Grid1's ticks and writes every source column.
        w.Grid1->setCols(6); // ticks are not read
        w.show();
        OpenedFiles opened;
        platform::PromptRecorder rec;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(!w.isVisible());
        // The export walks the source's current cell and leaves it on the last row and column.
        QCOMPARE(source.Row(), source.Rows() - 1);
        QCOMPARE(source.Col(), source.Cols() - 1);

        XlsxReader r(outputFile(QStringLiteral("旧窗口.xlsx")));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("表")}));
        QCOMPARE(r.activeTab(), 1);
        const auto &s = r.sheet(QStringLiteral("表"));
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("主标题"));
        QCOMPARE(s.text(QStringLiteral("A2")), QStringLiteral("标题2"));
        QCOMPARE(s.text(QStringLiteral("B3")), QStringLiteral("合同编号") + QChar(0xF8F5));
        // The hidden column 4 is written in column E as well.
        QCOMPARE(s.text(QStringLiteral("E4")), QStringLiteral("hidden")); // every column, hidden ones too
        QCOMPARE(s.text(QStringLiteral("F6")), QStringLiteral("甲方3"));
        // Two title rows here, no date row, merged across all six columns.
        QCOMPARE(s.merges, (QStringList{QStringLiteral("A1:F1"), QStringLiteral("A2:F2")}));
        const auto marked = r.cellStyle(QStringLiteral("表"), QStringLiteral("C5"));
        QVERIFY(marked.italic);
        QCOMPARE(marked.fill, QStringLiteral("FF0000"));
        QVERIFY(marked.borders);
        QCOMPARE(marked.fontSize, 10.5);
        // C4, the data row above, keeps the default style: the italic comes from the cell marks
        // alone.
        QVERIFY(!r.cellStyle(QStringLiteral("表"), QStringLiteral("C4")).italic);
        // Column widths are fitted to the texts, not taken from the source grid's twips.
        QVERIFY(s.columnWidths.value(3) > s.columnWidths.value(1)); // fitted to the texts
    }

    void olderWindowFailures()
    {
        FlexGrid source;
        contractList(source);
        frm输出到Excel文件 w;
        w.SourceGrid = &source;
        w.Text1[2]->setText(QStringLiteral("a:b"));
        platform::PromptRecorder rec;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // A missing file name is reported before the bad sheet name is ever tried.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请确定输出的文件名")});
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("合同管理"));
        rec.clear();
        w.Text1[0]->setText(QStringLiteral("坏表名"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // The older window names no cause in its failure message.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输出到Execl失败")});
    }
};
REGISTER_TEST(ExcelExportTest);

#include "tst_excelexport.moc"
