// The four report windows driven offscreen: opened from the registry as the menu does, their
// lists, clicks, the reminder save, the declaration and the workbooks read back.
#include <QRadioButton>
#include <QMdiSubWindow>
#include <QLabel>
#include <QDateEdit>
#include "reportfixture.h"

#include "common/errors.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "reports/frm合同到期提醒.h"
#include "reports/frm合同印花税明细表.h"
#include "reports/frm合同收付款统计.h"
#include "reports/frm合同汇总统计.h"
#include "reports/reportwindows.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/menurights.h"
#include "shell/signin.h"
#include "support/fulldisk.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/xlsxreader.h"
#include "support/widgetinput.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <cerrno>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <optional>

using namespace reports_test;
using platform::PromptAnswer;
using testing_support::TestDb;
using testing_support::XlsxReader;

namespace {

template <class W>
void closeWindow()
{
    if (W::exists())
        delete W::instance();
}

// Plays the save dialog: the given file is chosen.
platform::DialogRunner::Handler chooseFile(const QString &path)
{
    return [path](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d)) {
            fd->selectFile(path);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).section(' ', 0, 0) == code)
            return *it;
    return nullptr;
}

QStringList column(grid::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// The report's fonts: the title in 微软雅黑, bold, at the workbook's size; every cell from row 2
// down to the row below the grid's last (lastRow), in the columns written, in 微软雅黑 9 points (a
// merged area by its first cell). What differs, one line each.
QStringList reportFontProblems(const XlsxReader &book, const QString &sheet, int lastRow, int columns)
{
    QStringList problems;
    const auto &s = book.sheet(sheet);
    const testing_support::XlsxStyle title = book.cellStyle(sheet, QStringLiteral("A1"));
    if (title.fontName != QStringLiteral("微软雅黑") || !title.bold || title.fontSize != book.style(0).fontSize)
        problems << QStringLiteral("A1: %1 %2 bold %3").arg(title.fontName).arg(title.fontSize).arg(title.bold);
    QSet<QString> covered; // cells of a merged area but its first
    for (const QString &m : s.merges) {
        const QRegularExpressionMatch r = QRegularExpression(QStringLiteral("^([A-Z])(\\d+):([A-Z])(\\d+)$")).match(m);
        for (QChar c = r.captured(1).at(0); c <= r.captured(3).at(0); c = QChar(c.unicode() + 1))
            for (int row = r.captured(2).toInt(); row <= r.captured(4).toInt(); ++row)
                if (c != r.captured(1).at(0) || row != r.captured(2).toInt())
                    covered << QString(c) + QString::number(row);
    }
    for (int row = 2; row <= lastRow; ++row)
        for (int col = 0; col < columns; ++col) {
            const QString at = QString(QChar('A' + col)) + QString::number(row);
            if (covered.contains(at))
                continue;
            const testing_support::XlsxStyle f = book.cellStyle(sheet, at);
            if (!s.has(at) || f.fontName != QStringLiteral("微软雅黑") || f.fontSize != 9 || f.bold)
                problems << QStringLiteral("%1: %2 %3 bold %4%5").arg(at, f.fontName).arg(f.fontSize).arg(f.bold).arg(s.has(at) ? "" : " (no cell)");
        }
    return problems;
}

// The summary window opened and run over every department and type, for the contracts 履行中.
frm合同汇总统计 *summaryOfRunningContracts()
{
    shell::WindowRegistry::open("frm合同汇总统计");
    frm合同汇总统计 *w = frm合同汇总统计::instance();
    testing_support::clickButton(w->Check1);
    testing_support::clickButton(w->Check2);
    testing_support::clickButton(w->Check3);
    w->List1->item(0)->setSelected(true); // 履行中
    QTest::mouseClick(w->Command11, Qt::LeftButton);
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    return w;
}

// 合同收付款统计 run on March 2025 over one receipt plan line of S1 (1234.50, 234.50 received).
frm合同收付款统计 *receiptStatisticsOfMarch()
{
    contract("S1", "D01", "SK1");
    const int p = plan(true, "S1", "2025-03-31 10:00:00", 1234.5);
    record(true, p, 234.5);
    shell::WindowRegistry::open("frm合同收付款统计");
    frm合同收付款统计 *w = frm合同收付款统计::instance();
    w->DTPicker1->setDate(QDate(2025, 3, 1));
    w->DTPicker2->setDate(QDate(2025, 3, 31));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    return w;
}

} // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        organisation();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1300, 760);
        m_area->show();
        shell::ChildWindows::setArea(m_area.get());
        shell::setContractFormOpener([this](const shell::ContractFormRequest &r) { m_requests << r; });
        reports::registerWindows();
        m_prompts = std::make_unique<platform::PromptRecorder>();
        m_requests.clear();
        signIn("D01");
    }
    void cleanup()
    {
        closeWindow<Frm合同到期提醒>();
        closeWindow<frm合同收付款统计>();
        closeWindow<frm合同汇总统计>();
        closeWindow<frm合同印花税明细表>();
        closeWindow<frmToExcel>();
        shell::setContractFormOpener({});
        shell::ChildWindows::setArea(nullptr);
        m_area.reset();
        m_prompts.reset();
        m_db.reset();
        shell::Session::signIn().clear();
    }

    void menuOpensEachWindowOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("expiry") << "Frm合同到期提醒";
        QTest::newRow("receipts and payments") << "frm合同收付款统计";
        QTest::newRow("summary") << "frm合同汇总统计";
        QTest::newRow("stamp duty") << "frm合同印花税明细表";
    }
    void menuOpensEachWindowOnce()
    {
        QFETCH(QString, name);
        QVERIFY(shell::WindowRegistry::open(name));
        QVERIFY(shell::WindowRegistry::open(name));
        QCOMPARE(m_area->subWindowList().size(), 1);
        QCOMPARE(m_area->subWindowList().constFirst()->widget()->objectName(), name);
        QVERIFY(m_prompts->texts().isEmpty());
    }

    void expiryWindowListsMarksAndOpens()
    {
        contract("R1", "D01", "SK1", {{"合同终止日期", day(3)}});
        contract("R2", "D02", "FK1", {{"合同终止日期", day(4)}});
        contract("R3", "D01", "FK2", {{"合同终止日期", day(5)}});
        contract("R4", "D01", "FK1", {{"合同终止日期", day(61)}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QCOMPARE(w->Text1->text(), QString("60"));
        QVERIFY(w->Check1->isChecked());
        QCOMPARE(column(w->MSFlexGrid2, 2), QStringList{"R1"});
        QCOMPARE(column(w->MSFlexGrid3, 2), QStringList({"R2", "R3"})); // by type name: 维修, 采购
        QCOMPARE(column(w->MSFlexGrid4, 2), QStringList({"1", "1"}));

        QCOMPARE(w->MSFlexGrid4->TextMatrix(2, 1), QString("采购"));
        w->MSFlexGrid4->setRow(2);
        w->markType(w->MSFlexGrid4, w->MSFlexGrid3);
        QCOMPARE(w->MSFlexGrid3->cellBackColor(2, 0), QColor(100, 255, 255));
        QCOMPARE(w->MSFlexGrid3->cellForeColor(2, 7), QColor(0, 0, 255));
        QCOMPARE(w->MSFlexGrid3->cellBackColor(1, 3), QColor(Qt::white));

        w->MSFlexGrid3->setRow(1);
        w->openContract(w->MSFlexGrid3);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].mode, QString("查看"));
        QCOMPARE(m_requests[0].deptCode, QString("D02"));
        QCOMPARE(m_requests[0].contractNumber, QString("R2"));
        QVERIFY(m_requests[0].contractId > 0);
    }

    // A double click on a heading of the receivable list sorts by its column, ascending first,
    // then descending, and opens no contract: it chose none. One on a row opens that row's.
    void expiryHeadingSortsAndOpensNothing()
    {
        for (const auto &[number, days] : {std::pair{"R2", 3}, std::pair{"R1", 4}, std::pair{"R3", 5}})
            contract(number, "D01", "SK1", {{"合同终止日期", day(days)}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        grid::FlexGrid *g = Frm合同到期提醒::instance()->MSFlexGrid2;
        QCOMPARE(column(g, 2).size(), 3);
        testing_support::doubleClickCell(g, 0, 2);
        QCOMPARE(column(g, 2), QStringList({"R1", "R2", "R3"}));
        testing_support::doubleClickCell(g, 0, 2);
        QCOMPARE(column(g, 2), QStringList({"R3", "R2", "R1"}));
        QCOMPARE(m_requests.size(), 0);
        testing_support::doubleClickCell(g, 2, 3);
        QCOMPARE(column(g, 2), QStringList({"R3", "R2", "R1"})); // a row's double click sorts nothing
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].contractNumber, QString("R2"));
        QCOMPARE(m_prompts->texts(), QStringList());
    }

    void reminderSaveHonouredAtNextSignIn()
    {
        contract("R1", "D01", "SK1", {{"合同终止日期", day(3)}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        w->Text1->clear();
        QTest::keyClicks(w->Text1, "a2-b ");
        QCOMPARE(w->Text1->text(), QString("2"));
        w->Check1->setChecked(false);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(TestDb::count("合同提醒设置"), 1);
        QCOMPARE(w->MSFlexGrid2->Rows(), 1); // the lists run to today + 2 now
        QCOMPARE(w->MSFlexGrid1->Rows(), 1); // and the empty count grid is cleared
        QVERIFY(!shell::MenuRights::reminderWanted("D01", "P01"));

        w->Text1->clear();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"请输入提前天数！"});
        QCOMPARE(TestDb::value("SELECT 提前天数 FROM 合同提醒设置").toInt(), 2);
    }

    // What the window shows for a post without its row, or for a Null, is what 设置提醒 stores:
    // the first save adds the post's one row, a second adds none.
    void reminderShownIsStored_data()
    {
        QTest::addColumn<QVariant>("days"); // the post's row; an invalid days: no row
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no row") << QVariant() << QVariant() << "60/1";
        QTest::newRow("提前天数 Null") << QVariant(QMetaType(QMetaType::Int)) << QVariant(1) << "0/1";
        QTest::newRow("启用提醒 Null") << QVariant(30) << QVariant(QMetaType(QMetaType::Int)) << "30/0";
    }
    void reminderShownIsStored()
    {
        QFETCH(QVariant, days);
        QFETCH(QVariant, enabled);
        QFETCH(QString, shown);
        if (days.isValid())
            TestDb::insert("合同提醒设置", {{"类型", "普通合同"}, {"部门代号", "D01"}, {"岗位代号", "P01"}, {"提前天数", days}, {"启用提醒", enabled}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QCOMPARE(w->Text1->text() + (w->Check1->isChecked() ? "/1" : "/0"), shown);
        const auto rows = [] {
            return TestDb::rows("SELECT 类型, 部门代号, 岗位代号, COALESCE(提前天数, 'Null'), COALESCE(启用提醒, 'Null') FROM 合同提醒设置");
        };
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(rows(), "普通合同/D01/P01/" + shown);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(m_prompts->texts().isEmpty());
        QCOMPARE(rows(), "普通合同/D01/P01/" + shown);
        QCOMPARE(shell::MenuRights::reminderWanted("D01", "P01"), shown.endsWith("/1"));
    }

    // Another workstation of the post sets its reminder while this one shows it: 设置提醒 is
    // refused, the stored setting shown with what was typed here put back (the post's defaults
    // shown, nothing typed: the stored setting alone), and the next 设置提醒 stores what is typed.
    void reminderChangedElsewhere_data()
    {
        QTest::addColumn<QString>("days"); // typed into 提前天数 ("" types nothing)
        QTest::newRow("nothing typed") << "";
        QTest::newRow("days typed") << "15";
    }
    void reminderChangedElsewhere()
    {
        QFETCH(QString, days);
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QCOMPARE(w->Text1->text(), QString("60"));
        if (!days.isEmpty()) {
            QTest::mouseClick(w->Text1, Qt::LeftButton);
            QTest::keyClick(w->Text1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w->Text1, days);
        }
        TestDb::insert("合同提醒设置", {{"类型", "普通合同"}, {"部门代号", "D01"}, {"岗位代号", "P01"}, {"提前天数", 30}, {"启用提醒", 0}});
        const auto setting = [] { return TestDb::rows("SELECT 提前天数, 启用提醒 FROM 合同提醒设置"); };
        const auto shown = [w] { return w->Text1->text() + (w->Check1->isChecked() ? "/1" : "/0"); };
        QString shownAtTheBox; // the refusal, which says the setting was read again, stands over it
        m_prompts->onAsk = [&] { shownAtTheBox = shown(); };
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        m_prompts->onAsk = nullptr;
        QCOMPARE(m_prompts->texts(), QStringList{"本岗位的到期提醒设置已在其他工作站被修改，本次修改没有保存！\n"
                                                 "已重新读取该行，您输入的内容已保留，请核对后再保存。"});
        QCOMPARE(setting(), QString("30/0"));
        QCOMPARE(shownAtTheBox, shown());
        QCOMPARE(shown(), (days.isEmpty() ? QString("30") : days) + "/0"); // the switch stored, not typed here
        m_prompts->clear();
        QTest::mouseClick(w->Command3, Qt::LeftButton); // nothing typed: stored as shown, nothing to write
        QVERIFY(m_prompts->texts().isEmpty());
        QCOMPARE(setting(), (days.isEmpty() ? QString("30") : days) + "/0");
    }

    // 提前天数 typed here and the post's setting stored on another workstation, the setting then not
    // readable again: the failed reading is told first, then the refusal, which says nothing of a
    // setting read again; what was typed stays.
    void reminderChangedElsewhereThenNotReadAgain()
    {
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QTest::mouseClick(w->Text1, Qt::LeftButton);
        QTest::keyClick(w->Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->Text1, "15");
        TestDb::insert("合同提醒设置", {{"类型", "普通合同"}, {"部门代号", "D01"}, {"岗位代号", "P01"}, {"提前天数", 30}, {"启用提醒", 0}});
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        const QStringList texts = m_prompts->texts();
        QVERIFY2(texts.size() == 2 && texts.last() == QStringLiteral("本岗位的到期提醒设置已在其他工作站被修改，本次修改没有保存！"),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(w->Text1->text(), QString("15"));
        QCOMPARE(TestDb::rows("SELECT 提前天数, 启用提醒 FROM 合同提醒设置"), QString("30/0"));
    }

    // The setting stored, the lists then read again and the payable one failing half-way: told as
    // stored and not shown, and the window shows both lists as they were, of the setting before,
    // not the receivable one of the new setting beside the payable one of the old. The setting it
    // stored is what the next 设置提醒 compares with: a change of it is stored, never refused as
    // changed elsewhere for the window's own change.
    void reminderListsReadHalfWay()
    {
        contract("R1", "D01", "SK1", {{"合同终止日期", day(3)}});
        contract("R4", "D01", "SK1", {{"合同终止日期", day(10)}});
        contract("R2", "D01", "FK1", {{"合同终止日期", day(3)}});
        contract("R3", "D01", "FK2", {{"合同终止日期", day(4)}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QCOMPARE(column(w->MSFlexGrid2, 2), QStringList({"R1", "R4"}));
        QTest::mouseClick(w->Text1, Qt::LeftButton);
        QTest::keyClick(w->Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->Text1, "5");
        {
            // The receivable list's row, then the payable list's first.
            testing_support::FailingRead failing(QStringLiteral("AS 类型名称, 职能部门new.职能部门编号"), 2);
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            QVERIFY(failing.failed());
        }
        QCOMPARE(m_prompts->texts().size(), 1);
        QVERIFY2(m_prompts->texts().constFirst().startsWith(common::storedNotShownText(QStringLiteral("到期提醒设置已保存！"))),
                 qPrintable(m_prompts->texts().constFirst()));
        QCOMPARE(TestDb::value("SELECT 提前天数 FROM 合同提醒设置").toInt(), 5);
        QCOMPARE(column(w->MSFlexGrid2, 2), QStringList({"R1", "R4"}));
        QCOMPARE(column(w->MSFlexGrid3, 2), QStringList({"R2", "R3"}));
        m_prompts->clear();
        testing_support::clickButton(w->Check1);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows("SELECT 提前天数, 启用提醒 FROM 合同提醒设置"), QString("5/0"));
        QCOMPARE(column(w->MSFlexGrid2, 2), QStringList({"R1"}));
        QCOMPARE(column(w->MSFlexGrid3, 2), QStringList({"R2", "R3"}));
    }

    void expiryExportReadBack()
    {
        contract("R1", "D01", "FK1", {{"合同终止日期", day(3)}});
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        w->SSTab1->setCurrentIndex(1);
        QTemporaryDir dir;
        const QString path = dir.filePath("到期.xlsx");
        QString sheet;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &f = static_cast<frmToExcel &>(d);
            sheet = f.Text1[2]->text();
            f.Text1[0]->setText(path);
            QTest::mouseClick(f.Command2, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(sheet, QString("付款到期合同"));
        XlsxReader book(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QVERIFY(book.sheetNames().contains("付款到期合同"));
    }

    void receiptStatisticsAndWorkbook()
    {
        frm合同收付款统计 *w = receiptStatisticsOfMarch();
        QCOMPARE(w->Text1->text(), QString("D01 合同管理部"));
        QCOMPARE(m_prompts->texts(), QStringList{"统计完成！"});
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 11), QString("1000.00"));
        QVERIFY(!w->Picture2->isVisible());

        QTemporaryDir dir;
        platform::ScopedDialogHandler handler(chooseFile(dir.filePath("收款.xls")));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        XlsxReader book(dir.filePath("收款.xlsx"));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto &s = book.sheet("合同收款情况统计");
        QCOMPARE(s.text("A1"), QString("合同收款情况统计"));
        QCOMPARE(s.text("A3"), QString(" 部门：合同管理部"));
        QCOMPARE(s.text("I3"), QString("统计日期范围：2025-03-01 至 2025-03-31 "));
        QVERIFY(s.merges.contains("I3:L3"));
        QCOMPARE(s.text("B4"), QString("合同编号    "));
        QVERIFY(s.cell("J5").isNumber());
        QCOMPARE(s.cell("J5").number(), 1234.5);
        QCOMPARE(s.cell("B5").type == "n", false);
        const QStringList fonts = reportFontProblems(book, "合同收款情况统计", 6, 12);
        QVERIFY2(fonts.isEmpty(), qPrintable(fonts.join('\n')));
        QCOMPARE(m_prompts->texts().last(), QString("报表导出成功!"));
    }

    // The workbook the disk cuts short as it is saved (4 KB left), or whose earlier file the user
    // marked read-only, is told in the report's form by the file chosen and the cause in the
    // program's words; the earlier file of that name stays as it was, read-only where it was, and
    // nothing is left beside it. An earlier file kept private is replaced and stays private.
    void aWorkbookTheDiskCutsShortIsToldByItsCause_data()
    {
        QTest::addColumn<QString>("earlierFile");
        QTest::addColumn<QString>("told");
        QTest::newRow("the disk full") << "writable"
                                       << QString("错误码: %1 错误描述: 无法保存文件“%2”：磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")
                                              .arg(EFBIG);
        QTest::newRow("the file read-only") << "read-only"
                                            << QString("错误码: %1 错误描述: 无法保存文件“%2”：没有写入该文件夹或文件的权限").arg(EACCES);
        QTest::newRow("the file private") << "private" << QString("报表导出成功!");
    }
    void aWorkbookTheDiskCutsShortIsToldByItsCause()
    {
        QFETCH(QString, earlierFile);
        QFETCH(QString, told);
        frm合同收付款统计 *w = receiptStatisticsOfMarch();
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath("收款.xlsx");
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the export of last month");
        }
        const QFileDevice::Permissions permissions =
            earlierFile == "read-only" ? QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (earlierFile != "writable")
            QVERIFY(QFile::setPermissions(path, permissions));
        m_prompts->clear();
        {
            platform::ScopedDialogHandler handler(chooseFile(path));
            std::optional<testing_support::FullDisk> full;
            if (earlierFile == "writable")
                full.emplace(4096);
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        }
        QCOMPARE(m_prompts->texts(), QStringList{told.contains("%2") ? told.arg(QDir::toNativeSeparators(path)) : told});
        QCOMPARE(m_prompts->messages().constFirst().title, QString("系统提示"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        if (earlierFile == "private")
            QVERIFY(XlsxReader(path).ok());
        else
            QCOMPARE(earlier.readAll(), QByteArray("the export of last month"));
        if (earlierFile != "writable")
            QCOMPARE(testing_support::givenPermissions(path), permissions);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"收款.xlsx"});
    }

    // Enter on the focused 统计 presses it; the date boxes' calendars speak Chinese. In 输出EXCEL,
    // Enter in the path box opens no file dialog (the first button is no default), and Enter on
    // the focused 退出 presses it.
    void keysOfTheStatisticsWindow()
    {
        contract("S1", "D01", "SK1");
        plan(true, "S1", "2025-03-31 10:00:00", 1234.5);
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        for (QDateEdit *box : {w->DTPicker1, w->DTPicker2}) {
            QCOMPARE(box->calendarWidget()->locale().language(), QLocale::Chinese);
            QCOMPARE(box->calendarWidget()->locale().monthName(1), QStringLiteral("一月"));
        }
        w->Command1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Command1, Qt::Key_Return);
        QCOMPARE(m_prompts->texts(), QStringList{"统计完成！"});
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);

        frmToExcel *x = frmToExcel::instance();
        x->Config(w->MSFlexGrid1, QStringLiteral("表"), QStringLiteral("标题"));
        int dialogs = 0;
        platform::ScopedDialogHandler count([&](QDialog &) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        x->show();
        x->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(x));
        x->Text1[0]->setFocus();
        QTest::keyClicks(x->Text1[0], QStringLiteral("/tmp/x.xls"));
        QTest::keyClick(x->Text1[0], Qt::Key_Return);
        QCOMPARE(dialogs, 0);
        QVERIFY(x->isVisible());
        x->Command3->setFocus(Qt::TabFocusReason);
        QTest::keyClick(x->Command3, Qt::Key_Return);
        QVERIFY(!x->isVisible());
        QCOMPARE(dialogs, 0);
    }

    // Each tab's workbook names the department and the period of the run whose
    // rows it holds, not the other tab's department or the pickers at export time.
    void statisticsWorkbookNamesItsOwnRun()
    {
        contractManagementRight("D01");
        contract("S1", "D01", "SK1");
        plan(true, "S1", "2025-03-15", 500);
        contract("F1", "D02", "FK1");
        plan(false, "F1", "2025-05-15", 700);
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        // The payments tab for 财务部 in May.
        w->SSTab1->setCurrentIndex(1);
        w->TreeView1->clearSelection();
        node(w->TreeView1, "D02")->setSelected(true);
        w->DTPicker1->setDate(QDate(2025, 5, 1));
        w->DTPicker2->setDate(QDate(2025, 5, 31));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);
        // The pickers move on before the export.
        w->DTPicker1->setDate(QDate(2026, 1, 1));
        w->DTPicker2->setDate(QDate(2026, 1, 31));
        QTemporaryDir dir;
        w->SSTab1->setCurrentIndex(0);
        {
            platform::ScopedDialogHandler handler(chooseFile(dir.filePath("收款.xlsx")));
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        }
        w->SSTab1->setCurrentIndex(1);
        {
            platform::ScopedDialogHandler handler(chooseFile(dir.filePath("付款.xlsx")));
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        }
        XlsxReader receipts(dir.filePath("收款.xlsx"));
        QVERIFY2(receipts.ok(), qPrintable(receipts.error()));
        QCOMPARE(receipts.sheetNames(), QStringList{"合同收款情况统计"}); // worksheet 1, no "Sheet1"
        QCOMPARE(receipts.sheet("合同收款情况统计").text("A3"), QString(" 部门：合同管理部"));
        QCOMPARE(receipts.sheet("合同收款情况统计").text("I3"), QString("统计日期范围：2025-03-01 至 2025-03-31 "));
        XlsxReader payments(dir.filePath("付款.xlsx"));
        QVERIFY2(payments.ok(), qPrintable(payments.error()));
        QCOMPARE(payments.sheetNames(), QStringList{"合同付款情况统计"});
        QCOMPARE(payments.sheet("合同付款情况统计").text("A3"), QString(" 部门：财务部"));
        QCOMPARE(payments.sheet("合同付款情况统计").text("I3"), QString("统计日期范围：2025-05-01 至 2025-05-31 "));
    }

    // A start date after the end date is refused with a message; the grid keeps
    // what it held and no "统计完成！" is said.
    void reversedStatisticsRangeIsRefused()
    {
        contract("S1", "D01", "SK1");
        plan(true, "S1", "2025-03-15", 500);
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        m_prompts->clear();
        w->DTPicker1->setDate(QDate(2025, 4, 1));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"统计日期的日期范围开始日期不能大于结束日期!"});
        QCOMPARE(m_prompts->messages().first().title, QString("合同管理"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QVERIFY(!w->Picture2->isVisible());
    }

    // The stamp-duty list refuses a reversed 申报日期 range as the summary refuses its ranges where
    // the range is used (已申报 ticked): the grid keeps what it held and no "合同印花税统计完成！" is
    // said. With only 未申报 ticked the range plays no part, ticked or not: the list runs.
    void stampDutyReversedRangeOnlyWhereUsed_data()
    {
        QTest::addColumn<bool>("declaredToo");
        QTest::newRow("only 未申报") << false;
        QTest::newRow("已申报 too") << true;
    }
    void stampDutyReversedRangeOnlyWhereUsed()
    {
        QFETCH(bool, declaredToo);
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        contract("T2", "D01", "FK1", {{"印花税额", 5}, {"合同价", 2000}, {"印花税申报日期", "2025-05-15"}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        if (declaredToo) {
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(w->MSFlexGrid1->Rows(), 3);
            QTest::mouseClick(w->Check3, Qt::LeftButton, {}, QPoint(5, w->Check3->height() / 2));
            QVERIFY(w->Check3->isChecked());
        }
        QTest::mouseClick(w->Check4, Qt::LeftButton, {}, QPoint(5, w->Check4->height() / 2));
        QVERIFY(w->Check4->isChecked());
        w->DTPicker1->setDate(QDate(2025, 6, 1));
        w->DTPicker2->setDate(QDate(2025, 5, 31));
        m_prompts->clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (declaredToo) {
            QCOMPARE(m_prompts->texts(), QStringList{"申报日期的日期范围开始日期不能大于结束日期!"});
            QCOMPARE(m_prompts->messages().first().title, QString("合同管理"));
        } else {
            QCOMPARE(m_prompts->texts(), QStringList{"合同印花税统计完成！"});
        }
        // The undeclared contract the first list showed, or this one.
        QCOMPARE(column(w->MSFlexGrid1, 2), (QStringList{"T1", ""}));
        QVERIFY(w->Command1->isEnabled());
    }

    // The department of the statistics is the one chosen in the tree and 部门 names it, for a
    // user with the 合同管理 right; without it another department cannot be chosen, and the user
    // is told why (the statistics stay the own department's).
    void statisticsDepartmentIsTheChosenOne_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without the right") << false;
    }
    void statisticsDepartmentIsTheChosenOne()
    {
        QFETCH(bool, right);
        if (right)
            contractManagementRight("D01");
        contract("S1", "D01", "SK1");
        plan(true, "S1", "2025-03-15", 500);
        contract("S2", "D02", "SK1");
        plan(true, "S2", "2025-03-16", 800);
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        QCOMPARE(w->Text1->text(), QString("D01 合同管理部"));
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        QTreeWidgetItem *finance = node(w->TreeView1, "D02");
        w->TreeView1->scrollToItem(finance);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(finance).center());
        if (right) {
            QVERIFY(m_prompts->texts().isEmpty());
            QCOMPARE(w->Text1->text(), QString("D02 财务部"));
        } else {
            QCOMPARE(m_prompts->texts(), QStringList{"您没有合同管理权限，只能统计本部门【合同管理部】的合同收付款情况！"});
            QCOMPARE(w->Text1->text(), QString("D01 合同管理部"));
            QCOMPARE(w->TreeView1->selectedItems(), QList<QTreeWidgetItem *>{node(w->TreeView1, "D01")});
        }
        m_prompts->clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"统计完成！"});
        QCOMPARE(column(w->MSFlexGrid1, 1), QStringList{right ? "S2" : "S1"});
    }

    // The department chosen is marked, by a click and by the keys alike: the mark follows the
    // choice and leaves the department chosen before, so that one department looks chosen; a
    // department refused without the right leaves the mark where the choice goes back, on the own
    // department.
    void theMarkFollowsTheChoice_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without the right") << false;
    }
    void theMarkFollowsTheChoice()
    {
        QFETCH(bool, right);
        if (right)
            contractManagementRight("D01");
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        QTreeWidget *tree = w->TreeView1;
        const auto marked = [tree] {
            QStringList codes;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->background(0).style() != Qt::NoBrush)
                    codes << (*it)->text(0).section(' ', 0, 0) + ((*it)->background(0).color() == QColor(0, 192, 192) ? "" : " (another colour)");
            return codes;
        };
        QVERIFY(testing_support::clickItem(tree, node(tree, "D01")));
        QCOMPARE(marked(), QStringList{"D01"});
        QCOMPARE(tree->itemBelow(node(tree, "D01")), node(tree, "D02"));
        QTest::keyClick(tree, Qt::Key_Down);
        const QString chosen = right ? "D02" : "D01";
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{node(tree, chosen)});
        QCOMPARE(w->Text1->text().section(' ', 0, 0), chosen);
        QCOMPARE(marked(), QStringList{chosen});
        m_prompts->clear();
        QVERIFY(testing_support::clickItem(tree, node(tree, "D02")));
        QCOMPARE(marked(), QStringList{chosen});
        QCOMPARE(m_prompts->texts().size(), right ? 0 : 1);
    }

    // The statistics open maximised as the other report windows do, their clock ticks, and an
    // export of an empty list says so.
    void statisticsWindowOpensMaximisedAndSaysAnEmptyExport()
    {
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        QVERIFY(m_area->activeSubWindow()->isMaximized());
        auto *clock = w->StatusPanels[8]->findChild<QTimer *>("statusClock");
        QVERIFY(clock && clock->isActive());
        platform::ScopedDialogHandler handler([](QDialog &) { return int(QDialog::Rejected); });
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"列表中没有可以输出的数据！"});
    }

    // The summary statistics' reversed date ranges are told under the program's
    // title, not its file name; nothing is counted.
    void summaryReversedRangeCarriesTheProgramsTitle_data()
    {
        QTest::addColumn<bool>("endRange");
        QTest::addColumn<QString>("text");
        QTest::newRow("start dates") << false << QString("合同起始日期的日期范围开始日期不能大于结束日期!");
        QTest::newRow("end dates") << true << QString("合同终止日期的日期范围开始日期不能大于结束日期!");
    }
    void summaryReversedRangeCarriesTheProgramsTitle()
    {
        QFETCH(bool, endRange);
        QFETCH(QString, text);
        contract("A1", "D01", "SK1", {{"合同金额", 100}});
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        QTest::mouseClick(w->Check1, Qt::LeftButton, {}, QPoint(5, w->Check1->height() / 2));
        QTest::mouseClick(w->Check2, Qt::LeftButton, {}, QPoint(5, w->Check2->height() / 2));
        QTest::mouseClick(w->Check3, Qt::LeftButton, {}, QPoint(5, w->Check3->height() / 2));
        w->List1->item(0)->setSelected(true); // 履行中
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QCheckBox *range = endRange ? w->Check9 : w->Check6;
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(5, range->height() / 2));
        QVERIFY(range->isChecked());
        (endRange ? w->DTPicker3 : w->DTPicker1)->setDate(QDate(2025, 6, 1));
        (endRange ? w->DTPicker4 : w->DTPicker2)->setDate(QDate(2025, 5, 31));
        m_prompts->clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{text});
        QCOMPARE(m_prompts->messages().first().title, QString("合同管理"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
    }

    void managerWithoutSelectionIsTold()
    {
        contractManagementRight("M01"); // own department M01 is not selected when...
        signIn("M01");
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->TreeView1->clearSelection();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"请在部门列表中选择要统计的部门！"});
        QVERIFY(!w->Picture2->isVisible());
    }

    // A press on 退出 or on the frame's × made while 统计 runs waits until the run is over: the
    // run ends on its window, which still shows when its box comes up, and its busy panel and
    // pointer go; nothing of the window is used after it is gone.
    void statisticsRunIsNotClosedUnderIt_data()
    {
        QTest::addColumn<bool>("frameCross");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("told");
        QTest::newRow("退出, a refused range") << false << true << "统计日期的日期范围开始日期不能大于结束日期!";
        QTest::newRow("frame's ×, a refused range") << true << true << "统计日期的日期范围开始日期不能大于结束日期!";
        QTest::newRow("退出, a run to its end") << false << false << "统计完成！";
    }
    void statisticsRunIsNotClosedUnderIt()
    {
        QFETCH(bool, frameCross);
        QFETCH(bool, reversed);
        QFETCH(QString, told);
        contract("S1", "D01", "SK1");
        plan(true, "S1", "2025-03-15", 500);
        shell::WindowRegistry::open("frm合同收付款统计");
        QPointer<frm合同收付款统计> w = frm合同收付款统计::instance();
        w->DTPicker1->setDate(QDate(2025, reversed ? 4 : 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        testing_support::PromptsAnsweredByKey boxes(Qt::Key_Return);
        bool shownUnderItsBox = false;
        bool boxUp = false;
        boxes.whileUp = [&](QMessageBox &) {
            boxUp = true;
            shownUnderItsBox = w && w->isVisible();
        };
        const QPoint cross = testing_support::frameCloseButton(w);
        QVERIFY(!frameCross || !cross.isNull());
        testing_support::queueClick(w->Command1);
        if (frameCross)
            testing_support::queueClick(w, cross);
        else
            testing_support::queueClick(w->Command3);
        QTRY_VERIFY(boxUp);
        QCOMPARE(boxes.texts(), QStringList{told});
        QVERIFY(shownUnderItsBox);
        QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
        if (w)
            QVERIFY(!w->Picture2->isVisible());
    }

    // The built-in super user has no department and no post: 统计 lists its own (empty)
    // department's plans and ends as every run does.
    void statisticsWithoutAnOwnDepartmentEnds()
    {
        contract("S1", "D01", "SK1");
        plan(true, "S1", day(0), 500);
        shell::Session::signIn().setValues(QStringList{"超级用户"} + QStringList(9));
        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        for (int tab : {0, 1}) {
            w->SSTab1->setCurrentIndex(tab);
            m_prompts->clear();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(m_prompts->texts(), QStringList{"统计完成！"});
            QCOMPARE((tab == 0 ? w->MSFlexGrid1 : w->MSFlexGrid2)->Rows(), 1);
            QVERIFY(!w->Picture2->isVisible());
        }
    }

    // A contract's detail line: the start date as "yyyy-mm-dd", the signing and end dates as the
    // workstation writes a date.
    void summaryDetailDates()
    {
        contract("A1", "D01", "SK1", {{"合同起始日期", "2025-01-05"}, {"合同签订日期", "2024-12-20"}, {"合同终止日期", "2025-12-31"}});
        frm合同汇总统计 *w = summaryOfRunningContracts();
        testing_support::clickCell(w->MSFlexGrid1, 1, w->MSFlexGrid1->Cols() - 1);
        QVERIFY(testing_support::clickThroughWindow(w->Command5));
        grid::FlexGrid *d = w->MSFlexGrid2;
        QCOMPARE(d->TextMatrix(1, 3), QString("A1"));
        QCOMPARE((QStringList{d->TextMatrix(1, 7), d->TextMatrix(1, 8), d->TextMatrix(1, 9)}),
                 (QStringList{"2025-01-05", "2024/12/20", "2025/12/31"}));
    }

    // Every counterparty chosen (Ctrl+A in the picker) is more than one statement may bind on SQL
    // Server: the run still counts them all, one group per department, and so does its detail.
    void summaryOverEveryCounterparty()
    {
        const int n = 2200;
        db::execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1)"
                                   " INSERT INTO 合同信息 (合同编号, 合同名称, 对应部门, 合同类型, 合同状态, 合同金额, 开口合同, 对方单位)"
                                   " SELECT 'C' || i, 'C' || i, 'D01', 'SK1', '履行中', 1.5, 0, '单位' || substr('0000' || i, -4) FROM k")
                        .arg(n));
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Picture7->isVisible());
        testing_support::clickButton(w->Check1);
        testing_support::clickButton(w->Check2);
        testing_support::clickButton(w->Check3);
        w->List1->item(0)->setSelected(true); // 履行中
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        testing_support::clickButton(w->Check7);
        QVERIFY(w->Frame2->isVisible());
        QTest::mouseClick(w->List2->viewport(), Qt::LeftButton, {}, w->List2->visualItemRect(w->List2->item(0)).center());
        QTest::keyClick(w->List2, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY(!w->Frame2->isVisible());
        db::StatementCounter statements;
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        QCOMPARE(column(w->MSFlexGrid1, 2), QStringList({"D01 合同管理部", "合计 "}));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QString::number(n));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 4), QString("3300.00"));
        testing_support::clickCell(w->MSFlexGrid1, 1, w->MSFlexGrid1->Cols() - 1);
        QVERIFY(testing_support::clickThroughWindow(w->Command5));
        QCOMPARE(w->MSFlexGrid2->Rows(), n + 2);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(n + 1, 11), QString("3300.00"));
        for (const QString &sql : statements.statements())
            QVERIFY2(sql.count(QLatin1Char('?')) <= db::ServerParameterLimit, qPrintable(sql.left(200)));
    }

    // A counterparty named at its column's length is a text the ODBC driver binds as ntext, which
    // SQL Server does not compare as it stands: chosen in the picker and grouped by, it is counted
    // and its 明细 lists its contract.
    void summaryOfALongCounterpartyName()
    {
        const QString name(200, u'长');
        contract("L1", "D01", "SK1", {{"对方单位", name}, {"合同金额", 100}});
        contract("S1", "D01", "SK1", {{"对方单位", "甲公司"}, {"合同金额", 5}});
        frm合同汇总统计 *w = summaryOfRunningContracts();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        testing_support::clickButton(w->Check7);
        const QList<QListWidgetItem *> long_ = w->List2->findItems(name, Qt::MatchExactly);
        QCOMPARE(long_.size(), 1);
        QTest::mouseClick(w->List2->viewport(), Qt::LeftButton, {}, w->List2->visualItemRect(long_.first()).center());
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickButton(w->Option2);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        grid::FlexGrid *sums = w->MSFlexGrid1;
        QCOMPARE((QStringList{sums->TextMatrix(1, 2), sums->TextMatrix(1, 3), sums->TextMatrix(1, 4)}),
                 (QStringList{name, "1", "100.00"}));
        QCOMPARE(sums->Rows(), 3); // the one group and 合计
        testing_support::clickCell(sums, 1, sums->Cols() - 1);
        QVERIFY(testing_support::clickThroughWindow(w->Command5));
        QCOMPARE(column(w->MSFlexGrid2, 3), QStringList({"L1", ""}));
    }

    // A run whose reading fails half-way (the payable contracts' groups, after the first): the
    // failure is told, and the grid shows nothing of the run, neither the groups read nor a total of
    // them, nor the receivable groups read before; the status line says nothing of a run ended. Run
    // again, every group and its total are there.
    void summaryReadHalfWay()
    {
        contract("A1", "D01", "SK1", {{"合同金额", 100}});
        contract("B1", "D01", "FK1", {{"合同金额", 30}});
        contract("B2", "D02", "FK1", {{"合同金额", 20}});
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        testing_support::clickButton(w->Check1);
        testing_support::clickButton(w->Check2);
        testing_support::clickButton(w->Check3);
        w->List1->item(0)->setSelected(true); // 履行中
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        const QString statusBefore = w->StatusPanels[6]->text();
        {
            // The receivable groups' one row, then the payable groups' first.
            testing_support::FailingRead failing(QStringLiteral("GROUP BY 职能部门new.职能部门编号"), 2);
            QTest::mouseClick(w->Command10, Qt::LeftButton);
            QVERIFY(failing.failed());
        }
        QCOMPARE(m_prompts->texts(), QStringList{"错误号：9\n错误描述：interrupted"});
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->StatusPanels[6]->text(), statusBefore);
        m_prompts->clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        QCOMPARE(column(w->MSFlexGrid1, 2), QStringList({"D01 合同管理部", "合计 ", "D01 合同管理部", "D02 财务部", "合计 "}));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(5, 3), QString("2"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(5, 4), QString("50.00"));
    }

    void summaryRunDetailAndOpen()
    {
        contract("A1", "D01", "SK1", {{"对方单位", "O'Brien"}, {"合同金额", 100}});
        contract("A2", "D02", "FK1", {{"合同金额", 0}});
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"请选择合同部门"});
        testing_support::clickButton(w->Check1);
        testing_support::clickButton(w->Check2);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(m_prompts->texts().last(), QString("请选择合同状态"));
        testing_support::clickButton(w->Check3);
        w->List1->item(0)->setSelected(true); // 履行中
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QVERIFY(!w->Frame4->isVisible());
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(w->StatusPanels[6]->text(), QString("统计结束，请核对数据！"));
        QCOMPARE(column(w->MSFlexGrid1, 2), QStringList({"D01 合同管理部", "合计 ", "D02 财务部", "合计 "}));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 4), QString("100.00"));

        w->MSFlexGrid1->setRow(1);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(w->Picture2->isVisible());
        QCOMPARE(column(w->MSFlexGrid2, 3), QStringList({"A1", ""}));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(2, 10), QString("合计 "));
        w->MSFlexGrid2->setRow(1);
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].deptCode, QString("D01"));
        QCOMPARE(m_requests[0].contractNumber, QString("A1"));

        // Grouped by counterparty: a name with an apostrophe works.
        w->Option2->setChecked(true);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        w->MSFlexGrid1->setRow(1);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid2, 6).first(), QString("O'Brien"));
    }

    // The ellipsis buttons act on the row they stand over: a key that moves the current row takes
    // them away, and a click places them over the row it makes current.
    void summaryEllipsisFollowsTheCurrentRow()
    {
        contract("A1", "D01", "SK1", {{"合同金额", 100}});
        contract("A3", "D01", "SK1", {{"合同金额", 30}});
        contract("A2", "D02", "FK1", {{"合同金额", 50}});
        frm合同汇总统计 *w = summaryOfRunningContracts();
        w->Picture7->hide();
        grid::FlexGrid *sums = w->MSFlexGrid1;
        QCOMPARE(column(sums, 2), QStringList({"D01 合同管理部", "合计 ", "D02 财务部", "合计 "}));
        const int last = sums->Cols() - 1;
        testing_support::clickCell(sums, 1, last);
        QVERIFY(w->Command5->isVisible());
        for (int key : {Qt::Key_Down, Qt::Key_Down}) {
            QTest::keyClick(sums, Qt::Key(key));
            QVERIFY(!w->Command5->isVisible());
        }
        QCOMPARE(sums->Row(), 3);
        // A move within the row keeps the button; a click on another row's cell places it there.
        testing_support::clickCell(sums, 3, last);
        QTest::keyClick(sums, Qt::Key_Left);
        QVERIFY(w->Command5->isVisible());
        QVERIFY(testing_support::clickThroughWindow(w->Command5));
        QCOMPARE(column(w->MSFlexGrid2, 3), QStringList({"A2", ""}));

        testing_support::clickCell(sums, 1, last);
        QVERIFY(testing_support::clickThroughWindow(w->Command5));
        grid::FlexGrid *details = w->MSFlexGrid2;
        QCOMPARE(details->Rows(), 4);
        const QString second = details->TextMatrix(2, 3);
        testing_support::clickCell(details, 1, details->Cols() - 1);
        QVERIFY(w->Command7->isVisible());
        QTest::keyClick(details, Qt::Key_Down);
        QVERIFY(!w->Command7->isVisible());
        QVERIFY(m_requests.isEmpty());
        testing_support::clickCell(details, 2, details->Cols() - 1);
        QVERIFY(testing_support::clickThroughWindow(w->Command7));
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].contractNumber, second);
    }

    // The detail amounts are formatted as the totals are ("#0.00").
    void summaryDetailAmountsLikeTotals()
    {
        contract("A1", "D01", "SK1", {{"合同金额", 100}});
        contract("A2", "D01", "SK1", {{"合同金额", 50.5}});
        contract("A3", "D01", "SK1", {{"合同金额", QVariant()}});
        frm合同汇总统计 *w = summaryOfRunningContracts();
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 4), QString("150.50"));
        w->MSFlexGrid1->setRow(1);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QStringList amounts = column(w->MSFlexGrid2, 11);
        std::sort(amounts.begin(), amounts.end() - 1);
        QCOMPARE(amounts, QStringList({"0.00", "100.00", "50.50", "150.50"}));
    }

    // 合同汇总统计 over a few of the organisation's departments finds their contracts through the
    // departments' index (the department stored with a blank around it too), as the detail of a
    // department's group does; over every department it reads the table through, where the index
    // would read the contracts one by one.
    void summaryReadsAFewDepartmentsThroughTheirIndex_data()
    {
        QTest::addColumn<bool>("every");
        QTest::newRow("one department") << false;
        QTest::newRow("every department") << true;
    }
    void summaryReadsAFewDepartmentsThroughTheirIndex()
    {
        QFETCH(bool, every);
        contract("A1", "D01", "SK1", {{"合同金额", 100}});
        contract("A2", " D01 ", "SK1", {{"合同金额", 20}});
        contract("A3", "D02", "FK1", {{"合同金额", 50}});
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        if (every) {
            testing_support::clickButton(w->Check1);
        } else {
            QVERIFY(testing_support::clickItem(w->TreeView1, node(w->TreeView1, "D01")));
            QTest::keyClick(w->TreeView1, Qt::Key_Space);
            QCOMPARE(node(w->TreeView1, "D01")->checkState(0), Qt::Checked);
        }
        testing_support::clickButton(w->Check2);
        testing_support::clickButton(w->Check3);
        w->List1->item(0)->setSelected(true); // 履行中
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        // The plan of each statement of the run, and of the detail of D01's group.
        const auto plans = [](const db::StatementCounter &seen, const QString &start) {
            QStringList out;
            for (int i = 0; i < seen.statements().size(); ++i)
                if (seen.statements().at(i).startsWith(start))
                    out << TestDb::plan(seen.statements().at(i), seen.values().at(i));
            return out;
        };
        const QString byIndex = QStringLiteral("USING COVERING INDEX IX_合同信息_对应部门_流水号 (对应部门=?)");
        QStringList run;
        {
            db::StatementCounter seen;
            QTest::mouseClick(w->Command10, Qt::LeftButton);
            run = plans(seen, QStringLiteral("SELECT 职能部门new.职能部门编号"));
        }
        QCOMPARE(run.size(), 2); // a statement a category
        for (const QString &plan : run) {
            QVERIFY2(plan.contains(byIndex) != every, qPrintable(plan));
            QVERIFY2(plan.contains(QStringLiteral("SCAN 合同信息")) == every, qPrintable(plan));
        }
        QCOMPARE(column(w->MSFlexGrid1, 2).first(), QString("D01 合同管理部"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QString("2"));
        QStringList detail;
        {
            db::StatementCounter seen;
            testing_support::clickCell(w->MSFlexGrid1, 1, w->MSFlexGrid1->Cols() - 1);
            QVERIFY(testing_support::clickThroughWindow(w->Command5));
            detail = plans(seen, QStringLiteral("SELECT 合同信息.ID"));
        }
        QCOMPARE(detail.size(), 1);
        QVERIFY2(detail.first().contains(byIndex), qPrintable(detail.first()));
        QStringList listed = column(w->MSFlexGrid2, 3);
        listed.removeAll(QString());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, (QStringList{"A1", "A2"}));
    }

    // Grouped by counterparty, contracts without a counterparty and those with an empty one are
    // two groups, each with its own count and amount, and each 明细 lists its own contracts.
    void summaryNullAndEmptyCounterpartyAreTwoGroups()
    {
        contract("N1", "D01", "SK1", {{"对方单位", QVariant()}, {"合同金额", 100}});
        contract("E1", "D01", "SK1", {{"对方单位", ""}, {"合同金额", 200}});
        contract("P1", "D01", "SK1", {{"对方单位", "甲公司"}, {"合同金额", 5}});
        frm合同汇总统计 *w = summaryOfRunningContracts();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Picture7->isVisible());
        testing_support::clickButton(w->Option2);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        grid::FlexGrid *sums = w->MSFlexGrid1;
        QCOMPARE(sums->Rows(), 5); // header, three groups, 合计
        QMap<QString, QStringList> byAmount; // amount -> name, count, the numbers its 明细 lists
        for (int r = 1; r <= 3; ++r) {
            testing_support::clickCell(sums, r, sums->Cols() - 1);
            QVERIFY(testing_support::clickThroughWindow(w->Command5));
            QStringList listed = column(w->MSFlexGrid2, 3);
            listed.removeAll(QString());
            byAmount[sums->TextMatrix(r, 4)] = QStringList{sums->TextMatrix(r, 2), sums->TextMatrix(r, 3)} + listed;
            QTest::mouseClick(w->Command4, Qt::LeftButton);
        }
        QCOMPARE(byAmount.value("100.00"), (QStringList{"", "0", "N1"}));
        QCOMPARE(byAmount.value("200.00"), (QStringList{"", "1", "E1"}));
        QCOMPARE(byAmount.value("5.00"), (QStringList{"甲公司", "1", "P1"}));
        QCOMPARE((QStringList{sums->TextMatrix(4, 2), sums->TextMatrix(4, 3), sums->TextMatrix(4, 4)}),
                 (QStringList{"合计 ", "2", "305.00"}));
    }

    // The category of the post's own department and the departments of the contracts as another
    // program stored them, read as the statements read them (blanks at either end dropped, nothing
    // else): "职能部门" with blanks around it reports on every department; with a tab, a full-width
    // space or a line end after it, it is no category the windows know, and they report on the
    // post's own department alone. A contract whose department has a blank after it is its
    // department's.
    void aDepartmentCategoryIsReadAsEveryReaderReadsIt_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("everyDepartment");
        QTest::newRow("as written") << QStringLiteral("职能部门") << true;
        QTest::newRow("blanks around it") << QStringLiteral(" 职能部门  ") << true;
        QTest::newRow("a tab after it") << QStringLiteral("职能部门\t") << false;
        QTest::newRow("a full-width space after it") << QStringLiteral("职能部门\u3000") << false;
        QTest::newRow("a line end after it") << QStringLiteral("职能部门\r\n") << false;
        QTest::newRow("a line end before it") << QStringLiteral("\n职能部门") << false;
    }
    void aDepartmentCategoryIsReadAsEveryReaderReadsIt()
    {
        QFETCH(QString, category);
        QFETCH(bool, everyDepartment);
        db::execute("UPDATE 职能部门new SET app部门类别 = ? WHERE 职能部门编号 = 'D02'", {category});
        contract("R1", "D01", "SK1", {{"合同终止日期", day(3)}});
        contract("R2", "D02", "SK1", {{"合同终止日期", day(4)}});
        contract("R3", "D02 ", "SK1", {{"合同终止日期", day(5)}});
        contract("R4", " M01", "SK1", {{"合同终止日期", day(6)}});
        signIn("D02");
        shell::WindowRegistry::open("Frm合同到期提醒");
        Frm合同到期提醒 *expiry = Frm合同到期提醒::instance();
        QCOMPARE(column(expiry->MSFlexGrid2, 2), everyDepartment ? QStringList({"R4", "R1", "R2", "R3"}) : QStringList({"R2", "R3"}));

        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *summary = frm合同汇总统计::instance();
        QStringList shown;
        for (QTreeWidgetItemIterator it(summary->TreeView1); *it; ++it)
            shown << (*it)->text(0);
        if (everyDepartment)
            QVERIFY2(shown.contains("D01 合同管理部") && shown.contains("M01 东湖项目"), qPrintable(shown.join('|')));
        else
            QCOMPARE(shown, QStringList{"D02 财务部"});
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join('|')));
    }

    void summaryBranchTreeAndSearch()
    {
        signIn("B01");
        contract("A1", "D01", "SK1", {{"对方单位", "甲公司"}});
        contract("A2", "D01", "SK1", {{"对方单位", "乙公司"}});
        shell::WindowRegistry::open("frm合同汇总统计");
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        QCOMPARE(w->TreeView1->topLevelItemCount(), 1);
        QCOMPARE(w->TreeView1->topLevelItem(0)->childCount(), 2);
        w->Check4->setChecked(true);
        w->TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked); // as a click does
        QCOMPARE(w->TreeView1->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
        w->Text2->setText("甲");
        QCOMPARE(w->List2->count(), 1);
    }

    void stampDutyTervaskRuleDeclarationAndWorkbook()
    {
        TestDb::insert("职能部门new", {{"职能部门编号", "T01"}, {"职能部门名称", "Tervask中心"}});
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        contract("T2", "D01", "FK1", {{"印花税额", 2}, {"合同价", 500}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        QCOMPARE(w->Combo1->itemText(0), QString("全部合同类型"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"请勾合同印花税申报部门！"});

        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        node(w->TreeView1, "T01")->setCheckState(0, Qt::Checked);
        QCOMPARE(node(w->TreeView1, "D01")->checkState(0), Qt::Unchecked);
        node(w->TreeView1, "D02")->setCheckState(0, Qt::Checked); // undone at once
        QCOMPARE(node(w->TreeView1, "D02")->checkState(0), Qt::Unchecked);
        QCOMPARE(node(w->TreeView1, "T01")->checkState(0), Qt::Checked);
        testing_support::clickButton(w->Check1); // 全选: everything but Tervask中心, and the flag follows
        QVERIFY(!w->TervaskTicked);
        QCOMPARE(node(w->TreeView1, "T01")->checkState(0), Qt::Unchecked);
        testing_support::clickButton(w->Check1);
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QCOMPARE(node(w->TreeView1, "D01")->checkState(0), Qt::Checked);

        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 1), QString("合计"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 10), QString("5.00"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 12), QString("申报"));

        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"已申报", "已申报", ""}));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同信息 WHERE 印花税申报日期 IS NOT NULL").toInt(), 2);
        QVERIFY(w->Command1->isEnabled());

        shell::Session::setOrganisationName("测试物业");
        QTemporaryDir dir;
        platform::ScopedDialogHandler handler(chooseFile(dir.filePath("印花税")));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        XlsxReader book(dir.filePath("印花税.xlsx"));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), QStringList{"印花税明细"}); // worksheet 1, no "Sheet1"
        QCOMPARE(book.activeTab(), 0);
        const auto &s = book.sheet("印花税明细");
        QCOMPARE(s.text("A2"), QString(" 制表单位：测试物业"));
        QVERIFY(!s.has("N4")); // the hidden ID column is not written
        QCOMPARE(s.cell("K7").number(), 5.0);
        QVERIFY(!book.cellStyle("印花税明细", "B7").fill.isEmpty());
        const QStringList fonts = reportFontProblems(book, "印花税明细", 8, 13);
        QVERIFY2(fonts.isEmpty(), qPrintable(fonts.join('\n')));
    }

    // After declaring, each declared row shows its 申报日期: today's for the rows
    // declared here, the stored one for a row another workstation declared first.
    void stampDutyShowsTheDeclarationDate()
    {
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        const int t2 = contract("T2", "D01", "FK1", {{"印花税额", 2}, {"合同价", 500}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 11), QStringList({"", "", ""}));
        db::execute("UPDATE 合同信息 SET 印花税申报日期 = '2025-02-28' WHERE ID = ?", {t2}); // another workstation
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(column(w->MSFlexGrid1, 11), QStringList({today, "2025-02-28", ""}));
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"已申报", "已申报", ""}));
    }

    // 申报处理 for a post whose menu group has lost 合同印花税明细表 since the report was opened: told
    // alone, before the question, nothing declared; with nothing listed, nothing is asked.
    void stampDutyDeclarationWithoutTheRightIsToldBeforeTheQuestion()
    {
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        m_prompts->clear();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"申报", ""}));
        testing_support::HeldPost other(QStringLiteral("D09"), QStringLiteral("P99"));
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList{"您所在的岗位【P99】没有【合同印花税明细表】的权限，没有写入任何内容！"});
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同信息 WHERE 印花税申报日期 IS NOT NULL").toInt(), 0);
    }

    // A press on 退出 made while 申报处理 runs waits until the declaration is done and told on the
    // window that still shows it; then it closes the window.
    void stampDutyDeclarationIsNotClosedUnderIt()
    {
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        QPointer<frm合同印花税明细表> w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"申报", ""}));
        m_prompts->clear();
        bool shownWhenTold = true;
        m_prompts->onAsk = [&] { shownWhenTold = shownWhenTold && w && w->isVisible(); };
        m_prompts->script({PromptAnswer::Yes});
        testing_support::queueClick(w->Command3);
        testing_support::queueClick(w->Command2);
        QTRY_VERIFY(!w || !w->isVisible());
        m_prompts->onAsk = {};
        QCOMPARE(m_prompts->texts(), QStringList({"您确定要做印花税申报处理？", "印花税申报处理完毕！"}));
        QVERIFY(shownWhenTold);
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同信息 WHERE 印花税申报日期 IS NOT NULL").toInt(), 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A declaration date another program left '' (blanks, a full-width blank) is none: the contract
    // is listed among those 未申报 with 申报, and the press declares it today. One recorded in words
    // no date reader takes is a declaration: listed under 已申报 as written, and nothing is written.
    void stampDutyDeclarationDateOfAnotherProgram_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("declared");
        QTest::newRow("''") << "" << false;
        QTest::newRow("blanks") << "  " << false;
        QTest::newRow("full-width blank") << "　" << false;
        QTest::newRow("3/12/2025 9:30:00 AM") << "3/12/2025 9:30:00 AM" << true;
    }
    void stampDutyDeclarationDateOfAnotherProgram()
    {
        QFETCH(QString, stored);
        QFETCH(bool, declared);
        const int t1 = contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}, {"印花税申报日期", stored}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        if (declared) { // 已申报 ticked, 未申报 not
            testing_support::clickButton(w->Check3);
            testing_support::clickButton(w->Check2);
        }
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 11), QStringList({declared ? stored : QString(), ""}));
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({declared ? "已申报" : "申报", ""}));
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(column(w->MSFlexGrid1, 11), QStringList({declared ? stored : today, ""}));
        QCOMPARE(TestDb::value("SELECT 印花税申报日期 FROM 合同信息 WHERE ID = ?", {t1}).toString().left(10),
                 declared ? stored.left(10) : today);
    }

    // A contract that left the list after it was shown (voided, suspended or deleted on another
    // workstation), or whose row was changed there, is not declared: the others are, the user is told which one was left and why, and
    // a second press writes nothing for it either.
    void stampDutyLeavesAContractThatLeftTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("voided") << "UPDATE 合同信息 SET 合同状态 = '已作废', 作废日期 = '2026-01-05' WHERE 合同编号 = 'T2'"
                                << "合同【T2】当前状态为【已作废】，没有申报印花税。";
        QTest::newRow("suspended") << "UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'T2'"
                                   << "合同【T2】当前状态为【已中止】，没有申报印花税。";
        QTest::newRow("made open") << "UPDATE 合同信息 SET 开口合同 = 1 WHERE 合同编号 = 'T2'"
                                   << "合同【T2】已没有印花税额或已改为开口合同，没有申报印花税。";
        QTest::newRow("deleted") << "DELETE FROM 合同信息 WHERE 合同编号 = 'T2'" << "已在其他工作站被删除";
        QTest::newRow("duty changed") << "UPDATE 合同信息 SET 印花税额 = 5 WHERE 合同编号 = 'T2'"
                                      << "合同【T2】已在其他工作站被修改，没有申报印花税，请重新统计。";
        QTest::newRow("counterparty changed") << "UPDATE 合同信息 SET 对方单位 = '丙公司' WHERE 合同编号 = 'T2'"
                                              << "合同【T2】已在其他工作站被修改，没有申报印花税，请重新统计。";
    }
    void stampDutyLeavesAContractThatLeftTheList()
    {
        QFETCH(QString, change);
        QFETCH(QString, told);
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        const int t2 = contract("T2", "D01", "FK1", {{"印花税额", 2}, {"合同价", 500}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"申报", "申报", ""}));
        db::execute(change); // another workstation, after the list was shown

        for (int press = 0; press < 2; ++press) {
            m_prompts->clear();
            m_prompts->script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            const QStringList texts = m_prompts->texts();
            QCOMPARE(texts.size(), 3); // the question, what was left, the end
            QVERIFY2(texts.at(1).contains(told), qPrintable(texts.at(1)));
            QCOMPARE(texts.at(2), QString("印花税申报处理完毕！"));
            QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"已申报", "申报", ""}));
            QVERIFY(TestDb::value("SELECT 印花税申报日期 FROM 合同信息 WHERE ID = ?", {t2}).isNull());
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同信息 WHERE 印花税申报日期 IS NOT NULL").toInt(), 1);
        }
    }

    // What the report neither shows nor lists by (the end date, the clauses) may change elsewhere
    // after the list was shown: the contract is declared with the figures shown.
    void stampDutyDeclaresWhatTheReportShowed()
    {
        contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        shell::WindowRegistry::open("frm合同印花税明细表");
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        node(w->TreeView1, "D01")->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        db::execute("UPDATE 合同信息 SET 合同终止日期 = '2031-12-31', 主要条款 = '新条款' WHERE 合同编号 = 'T1'");
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(m_prompts->texts(), QStringList({"您确定要做印花税申报处理？", "印花税申报处理完毕！"}));
        QCOMPARE(column(w->MSFlexGrid1, 12), QStringList({"已申报", ""}));
        QCOMPARE(TestDb::value("SELECT 印花税结算 FROM 合同信息 WHERE 合同编号 = 'T1'").toInt(), 1);
    }

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<platform::PromptRecorder> m_prompts;
    QList<shell::ContractFormRequest> m_requests;
};

REGISTER_TEST(ReportWindowsTest);
#include "tst_windows.moc"
