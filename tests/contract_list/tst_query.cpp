/*
 * Tests the contract query in two layers: the pure functions that check a condition and build and
 * read its statement, then the query window driven by clicks, keys and scripted dialogs. Each test
 * builds its own data through ListFixture, usually signing in and granting a right before the
 * window is first shown, because the window reads that right when it opens. Prompts are read back
 * from the fixture's recorder, and answers to them are scripted before the click that raises them.
 * The helpers found and condition shorten the table-driven cases, and queriedOneContract gives
 * window tests a one-row grid to start from.
 */
#include "listfixture.h"

#include "common/departmenttree.h"
#include "contract_list/contractquery.h"
#include "contract_list/contractqueryexport.h"
#include "contract_list/frm合同查询.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "shell/childwindows.h"
#include "support/fulldisk.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"
#include "support/xlsxreader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using contract_list::QueryCondition;
using contract_list::QueryKind;

namespace {

// Builds the statement for scope and condition, reads it, and returns the contract numbers in the
// order the rows came back, so callers compare order as well as membership.
QStringList found(const contract_list::ListScope &scope, const QueryCondition &c)
{
    QStringList n;
    const contract_list::ContractRows rows = contract_list::readList(contract_list::queryStatement(scope, c)).rows;
    for (qsizetype i = 0; i < rows.size(); ++i)
        n << rows.cell(i, contract_list::col::合同编号);
    return n;
}

QueryCondition condition(QueryKind kind, const QString &text = {}, const QStringList &values = {},
                         const QString &from = {}, const QString &to = {})
{
    // The brace order follows QueryCondition's member order, which puts values before text even
    // though the parameters take text first; reordering either side silently swaps the two lists.
    return {kind, values, text, from, to};
}

// Records the messages and the child window in front as each one is shown.
class FrontAtMessages : public platform::PromptRecorder {
public:
    // inFront is called on every prompt, so it must stay valid for as long as the recorder is in
    // use.
    explicit FrontAtMessages(std::function<QWidget *()> inFront) : m_inFront(std::move(inFront)) {}
    platform::PromptAnswer ask(const platform::PromptMessage &message) override
    {
        // The front window is taken before the base recorder handles the message, so entry i of
        // front is the window in front when message i appeared.
        front << m_inFront();
        return PromptRecorder::ask(message);
    }
    // Runs parallel to texts(): one entry per prompt asked through this recorder.
    QList<QWidget *> front;

private:
    std::function<QWidget *()> m_inFront;
};

// The query window shown, one contract found by its amount (4000 between 1000 and 5000).
frm合同查询 *queriedOneContract()
{
    // Requires a ListFixture already alive in the caller, since this only adds to its data. The
    // special right on D01 and P01 lets the window query without a handler grant.
    ListFixture::signIn();
    ListFixture::specialRight(D01, P01);
    ListFixture::contract("A", D01, "T1", "履行中", {{"合同金额", 4000}});
    shell::ChildWindows::show(frm合同查询::instance());
    frm合同查询 *w = frm合同查询::instance();
    // Index 4 of the combo is the amount-range kind, the same as kind 4 in the check and condition
    // tables below.
    if (!testing_support::chooseItem(w->Combo1, 4))
        return nullptr;
    w->Text2->setText(QStringLiteral("1000"));
    w->Text3->setText(QStringLiteral("5000"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // Two rows means the header plus exactly the one contract, so any other count, or a failed
    // choice above, hands back nullptr and the caller's QVERIFY stops the test.
    return w->MSFlexGrid1->Rows() == 2 ? w : nullptr;
}

} // namespace

class QueryTest : public QObject {
    Q_OBJECT
private slots:
    // Kind -1 stands for no choice made, and an empty message means the check lets the condition
    // through. Kinds 0 to 6 match the combo's order.
    void checks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << -1 << "" << "" << "" << "请选择查询条件！";
        QTest::newRow("no type") << 0 << "" << "" << "" << "请选择合同类型！";
        // Two blanks count as no year at all, while the condition table shows that a year with a
        // leading blank is not trimmed when the query runs.
        QTest::newRow("blank year") << 1 << "  " << "" << "" << "请输入合同年份！";
        QTest::newRow("year not a number") << 1 << "二〇二四" << "" << "" << "合同年份必须是数字！";
        QTest::newRow("no supplier") << 3 << " " << "" << "" << "请选择供方单位！";
        QTest::newRow("no start") << 4 << "" << "" << "5" << "请输入开始金额！";
        QTest::newRow("start not a number") << 4 << "" << "1a" << "5" << "开始金额必须是数字！";
        QTest::newRow("no end") << 4 << "" << "1" << "" << "请输入截止金额！";
        QTest::newRow("end not a number") << 4 << "" << "1" << "x" << "截止金额必须是数字！";
        // "1,000" is read whole as 1000, not cut at the comma to 1, so 1000 against 999.99 is
        // refused, while 1000 against 1000 passes on the next row.
        QTest::newRow("end below start, whole reading") << 4 << "" << "1,000" << "999.99" << "开始金额不能大于截止金额！";
        QTest::newRow("equal amounts pass") << 4 << "" << "1,000" << "1000" << "";
        // Payment and receipt kinds carry their label in text and need no other input, so nothing
        // is refused.
        QTest::newRow("payment needs nothing") << 5 << "付款合同" << "" << "" << "";
    }
    void checks()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        // checkQuery hands back an empty result when the condition passes, which is compared as an
        // empty string.
        const auto refusal = contract_list::checkQuery(condition(QueryKind(kind), text, {}, from, to));
        QCOMPARE(refusal ? refusal->message : QString(), message);
    }

    // The expected lists come back newest start date first: Q-3 on 2024-01-01, then Q-2 on
    // 2023-12-31, then Q-1 on 2023-01-05, as every row with more than one hit shows.
    void conditions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("types as codes") << 0 << "" << QStringList{"T2", "S1"} << "" << "" << QStringList{"Q-3", "Q-2"};
        QTest::newRow("most types ticked") << 0 << "" << QStringList{"T1", "T2", "S1"} << "" << "" << QStringList{"Q-3", "Q-2", "Q-1"};
        // The contract numbered T1' has type L1, so nothing has type T1'; an empty result shows
        // the quote was matched as part of the code, not closing the string.
        QTest::newRow("a quote in a code is a character") << 0 << "" << QStringList{"T1'"} << "" << "" << QStringList{};
        QTest::newRow("year") << 1 << "2023" << QStringList{} << "" << "" << QStringList{"Q-2", "Q-1"};
        // The year is compared as given, so " 2023" and "23" match no start date at all rather
        // than matching by part.
        QTest::newRow("year with a blank") << 1 << " 2023" << QStringList{} << "" << "" << QStringList{};
        QTest::newRow("two-digit year") << 1 << "23" << QStringList{} << "" << "" << QStringList{};
        QTest::newRow("status") << 2 << "" << QStringList{"签约中"} << "" << "" << QStringList{"Q-2"};
        QTest::newRow("supplier part") << 3 << "禾园" << QStringList{} << "" << "" << QStringList{"Q-1"};
        // Only Q-3's supplier contains a literal percent sign; if % acted as a wildcard all three
        // D01 contracts would be found.
        QTest::newRow("supplier percent matches itself") << 3 << "%" << QStringList{} << "" << "" << QStringList{"Q-3"};
        // Bounds are inclusive and read whole: 1,000 to 5,000.50 takes Q-1 at 1000 and Q-3 at
        // 5000.50 but leaves out Q-2 at 6000.
        QTest::newRow("amounts read whole") << 4 << "" << QStringList{} << "1,000" << "5,000.50" << QStringList{"Q-3", "Q-1"};
        // A lower bound of 5000.51 leaves out Q-3 at 5000.50, so the stored amount is not rounded
        // up across the bound.
        QTest::newRow("amounts compared in decimal") << 4 << "" << QStringList{} << "5000.51" << "6000" << QStringList{"Q-2"};
        QTest::newRow("payment contracts") << 5 << "付款合同" << QStringList{} << "" << "" << QStringList{"Q-2", "Q-1"};
        QTest::newRow("receipt contracts") << 6 << "收款合同" << QStringList{} << "" << "" << QStringList{"Q-3"};
    }
    void conditions()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, found);
        // The fixture is built per data row, so each row sees the same five contracts and nothing
        // left from the row before.
        ListFixture f;
        ListFixture::contract("Q-1", D01, "T1", "履行中",
                              {{"合同起始日期", "2023-01-05"}, {"合同金额", 1000}, {"对方单位", "青禾园林"}});
        ListFixture::contract("Q-2", D01, "T2", "签约中",
                              {{"合同起始日期", "2023-12-31"}, {"合同金额", 6000}, {"对方单位", "乙方"}});
        ListFixture::contract("Q-3", D01, "S1", "履行中",
                              {{"合同起始日期", "2024-01-01"}, {"合同金额", 5000.50}, {"对方单位", "100% 广告"}});
        // Q-4 is in D02 and the scope's department is D01 with allDepartments false, so no row of
        // the table expects it.
        ListFixture::contract("Q-4", D02, "T1", "履行中", {{"合同起始日期", "2023-06-01"}});
        ListFixture::contract("T1'", D01, "L1", "履行中", {{"合同起始日期", "2023-06-01"}});
        contract_list::ListScope scope{contract_list::RightsMode::AllDepartments, nullptr, false, D01};
        QueryCondition c = condition(QueryKind(kind), text, values, from, to);
        // The condition carries both the ticked and the unticked codes, as the window sends them,
        // so the query may build its filter from either side.
        if (c.kind == QueryKind::Type) // the tick list shows every type
            for (const QString &type : db::textColumn(QStringLiteral("SELECT 合同类型编号 FROM 合同类型")))
                if (!values.contains(type))
                    c.unticked << type;
        QCOMPARE(::found(scope, c), found);
    }

    // Handler rights admit exactly their granted pairs, whichever state the box is in.
    void grantedPairsOnly()
    {
        // The two grants pair D01 with T1 and D02 with T2; the four contracts cover every
        // department and type combination so that any mixing of the pairs would show.
        ListFixture f;
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, true, true, {D02}, {"T2"});
        ListFixture::contract("D01-T1", D01, "T1", "履行中");
        ListFixture::contract("D01-T2", D01, "T2", "履行中");
        ListFixture::contract("D02-T1", D02, "T1", "履行中");
        ListFixture::contract("D02-T2", D02, "T2", "履行中");
        contract_list::HandlerRights rights = contract_list::HandlerRights::load(D01, P01);
        const QueryCondition payment = condition(QueryKind::Payment, QStringLiteral("付款合同"));
        // With allDepartments false the query stays in D01, the department the scope names last.
        contract_list::ListScope scope{contract_list::RightsMode::Handler, &rights, false, D01};
        QCOMPARE(found(scope, payment), QStringList{"D01-T1"});
        // Across all departments only the granted pairs come back, never D01-T2 or D02-T1, so
        // rights act as pairs rather than as a cross product of departments and types.
        scope.allDepartments = true;
        QStringList all = found(scope, payment);
        // Sorted because this test asserts only which contracts come back, not their order.
        all.sort();
        QCOMPARE(all, (QStringList{"D01-T1", "D02-T2"}));
    }

    void windowWithoutRightRunsNothing()
    {
        ListFixture f;
        // Signed in without a special right or a handler grant, so the window refuses on show and
        // never enables 查询条件设置.
        ListFixture::signIn();
        ListFixture::contract("A", D01, "T1", "履行中");
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您没有获得【合同事务处理人】授权！")});
        QVERIFY(!w->Command8->isEnabled());
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同")); // a number before the first query
        // Index 5 is the payment kind, which needs no input, so the refusal below cannot come from
        // the condition check.
        QVERIFY(testing_support::chooseItem(w->Combo1, 5));
        // The counter starts just before the click, so a count of zero shows the refusal happens
        // before any statement reaches the database.
        db::StatementCounter counter;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(counter.count(), 0);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您没有这个部门的合同事务的处理权限！"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        delete w;
    }

    // A query whose reading fails (another workstation holds the database) leaves nothing of the
    // rows of the query before under its conditions: 合同查看 and the export have none to take.
    void aFailedQueryShowsNoRowsOfTheOneBefore()
    {
        ListFixture f;
        // The fixture must be built first, since queriedOneContract only adds to it.
        frm合同查询 *w = queriedOneContract();
        QVERIFY(w);
        QVERIFY(w->Command5->isEnabled());
        // The upper bound changes so the failed query runs under different conditions from the one
        // that filled the grid.
        w->Text3->setText(QStringLiteral("9000"));
        {
            // The database is held only inside this block; the grid is checked after the hold is
            // released, so a header-only grid cannot come from the hold still being in place.
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            // All prompts are joined into the failure text so a different error can be read from
            // the test log.
            QVERIFY2(f.prompts.texts().last().startsWith(QStringLiteral("合同查询出错！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        }
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QVERIFY(!w->Command5->isEnabled());
    }

    void queryOpenAndExport()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        // Three contracts at 12345.6, 4000 and 9000, all inside 1,000 to 20000, so the first query
        // gives a header plus three rows.
        ListFixture::contract("2024-0001", D01, "T1", "履行中",
                              {{"合同金额", 12345.6}, {"合同起始日期", "2024-02-01"}, {"合同期限", 2}});
        ListFixture::contract("B", D01, "T2", "履行中", {{"合同金额", 4000}, {"合同起始日期", "2024-01-01"}});
        ListFixture::contract("C", D01, "T2", "履行中", {{"合同金额", 9000}});
        QList<shell::ContractFormRequest> views;
        // Opening the view form is redirected into views so the test can read each request; it is
        // reset at the end because the lambda captures a local.
        shell::setContractFormOpener(shell::ContractFormVariant::View,
                                     [&](const shell::ContractFormRequest &r) { views << r; });
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QVERIFY(testing_support::chooseItem(w->Combo1, 4));
        w->Text2->setText(QStringLiteral("1,000"));
        w->Text3->setText(QStringLiteral("20000"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【3】份【满足查找条件的合同】"));
        // A query that finds nothing keeps the grid.
        w->Text2->setText(QStringLiteral("99999"));
        w->Text3->setText(QStringLiteral("99999"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("没有满足查找条件的合同，请重新查找！"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);

        // After a query its last row is the one shown chosen, whole: 合同查看 opens it in the view
        // form, mode "修改".
        QCOMPARE(testing_support::rowsShownChosen(w->MSFlexGrid1), QList<int>{w->MSFlexGrid1->Rows() - 1});
        QVERIFY(w->Command5->isEnabled());
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0].mode, QStringLiteral("修改"));
        QCOMPARE(views[0].variant, shell::ContractFormVariant::View);
        // Moved up with the keys: the press opens the row now current, shown chosen whole.
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Up);
        QCOMPARE(testing_support::rowsShownChosen(w->MSFlexGrid1), QList<int>{w->MSFlexGrid1->Rows() - 2});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(views.size(), 2);
        // Column 1 of the grid holds the contract number, so the second request must name the row
        // one above the last.
        QCOMPARE(views[1].contractNumber, w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Rows() - 2, 1));
        QVERIFY(views[1].contractNumber != views[0].contractNumber);

        // The export: the chosen name as .xlsx, the condition line of the worked example.
        w->Text2->setText(QStringLiteral("1000"));
        w->Text3->setText(QStringLiteral("5000"));
        QTemporaryDir dir;
        // The dialog is answered with a name ending in .xls, and the file is expected as .xlsx, so
        // the extension is replaced rather than appended.
        const QString chosen = dir.filePath(QStringLiteral("查询结果.xls"));
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        const QString written = dir.filePath(QStringLiteral("查询结果.xlsx"));
        QVERIFY2(QFile::exists(written), qPrintable(f.prompts.texts().join('|')));
        testing_support::XlsxReader book(written);
        QVERIFY(book.ok());
        // The workbook opens on its one sheet, no empty "Sheet1" before it.
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("合同查询表")});
        QCOMPARE(book.activeTab(), 0);
        const testing_support::XlsxSheet &s = book.sheet(QStringLiteral("合同查询表"));
        QCOMPARE(s.text("A1"), QStringLiteral("合同查询报表"));
        QCOMPARE(s.text("A3"), QStringLiteral(" 查询条件：金额范围(合同金额 从 1000.00 到 5000.00)"));
        // The title is merged across A to R, the 18 columns the sheet fills; S5 being absent
        // confirms nothing is written past R.
        QVERIFY(s.merges.contains(QStringLiteral("A1:R1")));
        QCOMPARE(s.text("B4"), QStringLiteral("合同编号"));
        // 2024-0001 looks numeric but stays text, while the amount in H5 is a true number shown
        // with format 0.00.
        QCOMPARE(s.cell("B5").isNumber(), false);
        QCOMPARE(s.text("B5"), QStringLiteral("2024-0001"));
        QVERIFY(s.cell("H5").isNumber());
        QCOMPARE(s.cell("H5").number(), 12345.6);
        QCOMPARE(book.cellStyle(QStringLiteral("合同查询表"), QStringLiteral("H5")).numberFormat, QStringLiteral("0.00"));
        QVERIFY(s.cell("A5").isNumber());
        QVERIFY(s.cell("N5").isNumber());
        QVERIFY(!s.cell("J5").isNumber());
        // R7 is the last column of the third and last data row, so its border shows the whole
        // table is framed down to its last cell.
        QVERIFY(book.cellStyle(QStringLiteral("合同查询表"), QStringLiteral("R7")).borders);
        QVERIFY(!s.has(QStringLiteral("S5")));
        // The title in 微软雅黑, bold, at the workbook's size; every other row in 微软雅黑, 9 points.
        const testing_support::XlsxStyle titleFont = book.cellStyle(QStringLiteral("合同查询表"), QStringLiteral("A1"));
        QCOMPARE(titleFont.fontName, QStringLiteral("微软雅黑"));
        QVERIFY(titleFont.bold);
        QCOMPARE(titleFont.fontSize, book.style(0).fontSize);
        // Two row styles are looked up by row index, with -1 when a row has none, and then the
        // listed cells are added; every one must be 9-point, unbold 微软雅黑.
        QList<testing_support::XlsxStyle> rows{book.style(s.rowStyles.value(2, -1)), book.style(s.rowStyles.value(8, -1))};
        for (const char *address : {"A3", "Q3", "A4", "R4", "B5", "H5", "J6", "R7"})
            rows << book.cellStyle(QStringLiteral("合同查询表"), QString::fromLatin1(address));
        for (const testing_support::XlsxStyle &row : rows) {
            QCOMPARE(row.fontName, QStringLiteral("微软雅黑"));
            QCOMPARE(row.fontSize, 9.0);
            QVERIFY(!row.bold);
        }

        // An existing file is replaced only after a Yes.
        f.prompts.script({platform::PromptAnswer::No});
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您取消了导出操作！"));

        // Replaced on a disk that cuts the new workbook short (4 KB left): told by the file chosen
        // and the cause in the program's words; the workbook exported before stays as it was.
        QByteArray earlier;
        {
            QFile before(written);
            QVERIFY(before.open(QIODevice::ReadOnly));
            earlier = before.readAll();
        }
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        {
            // The disk keeps only 4096 bytes free while the export runs, too few for the whole
            // workbook, so the write fails partway through.
            const testing_support::FullDisk full{4096};
            QTest::mouseClick(w->Command7, Qt::LeftButton);
        }
        // The error number is EFBIG and the path appears with native separators, so the message
        // reports the file chosen, not a temporary name.
        QCOMPARE(f.prompts.texts().last(),
                 QStringLiteral("导出Excel失败，有同名Excel文件打开，请先关闭！\r\n\r\n错误码: %1 错误描述: 无法保存文件“%2”："
                                "磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")
                     .arg(EFBIG)
                     .arg(QDir::toNativeSeparators(written)));
        {
            QFile after(written);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), earlier);
        }
        // A single file left in the folder shows no temporary or partly written workbook survives
        // the failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("查询结果.xlsx")});
        delete w;
        // Clears the opener so later tests do not call a lambda capturing this test's finished
        // views list.
        shell::setContractFormOpener(shell::ContractFormVariant::View, {});
    }

    // After an export the query window stays in front, with its success message over it: no other
    // child window comes forward when the bottom bar gives way to the progress bar.
    void exportKeepsTheQueryInFront()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("A", D01, "T1", "履行中", {{"合同金额", 4000}});
        f.open();
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QMdiArea *area = shell::ChildWindows::area();
        QVERIFY(QTest::qWaitForWindowActive(area));
        // Returns the widget of the active subwindow, or nullptr when none is active; it is handed
        // to FrontAtMessages to sample the front window at each prompt.
        const auto front = [area] { return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr; };
        QCOMPARE(front(), w);
        QVERIFY(testing_support::clickThroughWindow(w->Command8)); // the query conditions
        QVERIFY(testing_support::chooseItem(w->Combo1, 4));
        w->Text2->setText(QStringLiteral("1000"));
        w->Text3->setText(QStringLiteral("5000"));
        QVERIFY(testing_support::clickThroughWindow(w->Command1));
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QTemporaryDir dir;
        // The save dialog runs modally, taking the activation from the main window while it is open.
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            auto &save = static_cast<QFileDialog &>(d);
            // The Qt dialog is forced so its file name field can be found by object name and given
            // Return.
            save.setOption(QFileDialog::DontUseNativeDialog);
            save.selectFile(dir.filePath(QStringLiteral("查询结果.xlsx")));
            // Queued before exec so it runs inside the dialog's own event loop, once the dialog is
            // active, and accepts it as a user would.
            QTimer::singleShot(0, &save, [&save] {
                QVERIFY(QTest::qWaitForWindowActive(&save));
                QTest::keyClick(save.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
            });
            const int r = save.exec();
            // The desktop gives the activation back to the main window once the dialog has gone.
            QTimer::singleShot(0, area, [area] { area->activateWindow(); });
            return r;
        });
        FrontAtMessages prompts(front);
        QVERIFY(testing_support::clickThroughWindow(w->Command7));
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts().first().startsWith(QStringLiteral("合同查询表导出成功!")));
        // Exactly one prompt was asked, and the query window was in front at that moment.
        QCOMPARE(prompts.front, QList<QWidget *>{w});
        // Pending activations, including the one queued by the dialog handler, run before the
        // front window and the focus are checked.
        QCoreApplication::processEvents();
        QCOMPARE(front(), w);
        QVERIFY(w->Command7->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->MSFlexGrid1);
        delete w;
    }

    // A workbook that cannot be written where the user chose: the advice to close the file of that
    // name, then the error's number and description; the query stays as it was.
    void exportThatCannotBeWrittenSaysWhy()
    {
        ListFixture f;
        frm合同查询 *w = queriedOneContract();
        QVERIFY(w);
        QTemporaryDir dir;
        // The name is taken by something no workbook can replace.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("查询结果.xlsx/内容")));
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(dir.filePath(QStringLiteral("查询结果.xlsx")));
            return int(QDialog::Accepted);
        });
        f.prompts.script({platform::PromptAnswer::Yes}); // replace it
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        const QString told = f.prompts.texts().last();
        // Any positive error number and any description match, since these depend on the platform;
        // only the advice text before them is fixed.
        const QRegularExpression expected(QStringLiteral("^导出Excel失败，有同名Excel文件打开，请先关闭！\r\n\r\n错误码: ([1-9][0-9]*) 错误描述: (.+)$"));
        const QRegularExpressionMatch m = expected.match(told);
        QVERIFY2(m.hasMatch(), qPrintable(told));
        QVERIFY2(m.captured(2).contains(QStringLiteral("查询结果.xlsx")), qPrintable(told));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("查询结果.xlsx"))).isDir());
        // Zero files means the failed write left nothing behind beside the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0); // no half-written file left
        QVERIFY(w->Command7->isVisible());
        delete w;
    }

    // A name the file system takes, chosen in the save dialog, is the workbook's, however long:
    // 82 Chinese characters and ".xlsx", 251 bytes of the 255 a name may take here.
    void exportUnderALongNameIsWritten()
    {
        ListFixture f;
        frm合同查询 *w = queriedOneContract();
        QVERIFY(w);
        QTemporaryDir dir;
        // The name repeats one character 82 times; at three bytes each that is 246 bytes, and
        // ".xlsx" adds 5, giving the 251 checked next.
        const QString chosen = dir.filePath(QString(82, QChar(0x5408)) + QStringLiteral(".xlsx"));
        QCOMPARE(QFile::encodeName(QFileInfo(chosen).fileName()).size(), 251);
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last().startsWith(QStringLiteral("合同查询表导出成功!")), qPrintable(f.prompts.texts().last()));
        QVERIFY(testing_support::XlsxReader(chosen).ok());
        // The only file in the folder carries the long name, so it was neither shortened nor
        // written under another name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(chosen).fileName()});
        delete w;
    }

    void exportOfAHeaderOnlyGridDoesNothing()
    {
        ListFixture f;
        // No contracts are made and no query runs, so the grid holds its header row only.
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        int dialogs = 0;
        // The handler counts every dialog and cancels it, so a count of zero shows export stops
        // before the save dialog opens.
        platform::ScopedDialogHandler handler([&](QDialog &) { ++dialogs; return 0; });
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(dialogs, 0);
        QVERIFY(f.prompts.texts().isEmpty());
        delete w;
    }

    // The query window's fuzzy search leaves out the amount.
    void fuzzySearchWithoutAmount()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("F-1", D01, "T1", "履行中", {{"合同金额", 1200}});
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        // Opening the fuzzy-search panel disables the grid until a search succeeds or the panel is
        // closed.
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QVERIFY(!w->MSFlexGrid1->isEnabled());
        // "12" is part of the amount 1200 but not of the number F-1, so nothing found shows the
        // amount is not searched.
        w->SearchContracts(QStringLiteral("12"));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("没有满足模糊查找条件的合同，请重新查找！"));
        // A search that finds nothing leaves the panel open for another try.
        QVERIFY(w->Picture6->isVisible());
        w->SearchContracts(QStringLiteral("F-1"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【1】份【满足查找条件的合同】"));
        QVERIFY(!w->Picture6->isVisible());
        QVERIFY(w->MSFlexGrid1->isEnabled());
        delete w;
    }

    // The department tree and the fuzzy-search panel by the keyboard: opened, each has the focus;
    // the arrows take a department as a click does, Enter takes it and closes the tree, Enter
    // searches; Escape closes the pop-up alone, and the focus goes back to the button that opened it.
    void popupsByTheKeys()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("F-1", D02, "T1", "履行中");
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        const auto focused = [] { return QApplication::focusWidget(); };

        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY(w->TreeView1->isVisible());
        QCOMPARE(focused(), w->TreeView1);
        // Down is pressed at most ten times until the current node starts with D02, so a tree
        // without D02 fails the test rather than looping.
        for (int i = 0; i < 10 && !w->TreeView1->currentItem()->text(0).startsWith(D02); ++i)
            QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!w->TreeView1->isVisible());
        QCOMPARE(w->Text4->text(), QStringLiteral("D02 财务部"));
        QCOMPARE(focused(), w->Command6);

        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(focused(), w->TreeView1);
        // Up moves to D01 and the box changes at once, without Enter, as a click would.
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(w->Text4->text(), QStringLiteral("D01 合同管理部"));
        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!w->TreeView1->isVisible());
        QVERIFY(w->isVisible());
        // Escape closes the tree but keeps D02, the department the keys last reached, in the box.
        QCOMPARE(w->Text4->text(), QStringLiteral("D02 财务部"));
        QCOMPARE(focused(), w->Command6);

        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(focused(), w->Picture6->Text4);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!w->Picture6->isVisible());
        QVERIFY(w->isVisible() && w->MSFlexGrid1->isEnabled());
        QCOMPARE(focused(), w->Command9);
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        // F-1 was made in D02, the department left in the box by the tree steps above, and Enter
        // searches for it.
        testing_support::typeInto(focused(), QStringLiteral("F-1"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!w->Picture6->isVisible());
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(focused(), w->Command9);
        QVERIFY(f.prompts.texts().isEmpty());
        delete w;
    }

    // A department the post does not cover, clicked in the tree: refused in the window's own words,
    // the rows listed before go, 查询条件设置 waits, and the department box keeps its department. A
    // covered department is taken again.
    void uncoveredDepartmentClicked()
    {
        ListFixture f;
        ListFixture::signIn();
        // The handler covers D01 and D03 with type T1, so D02 is the uncovered department clicked
        // below.
        ListFixture::handler(D01, P01, true, true, {D01, QStringLiteral("D03")}, {T1});
        ListFixture::contract("Q-1", D01, T1, "履行中");
        ListFixture::contract("Q-2", D01, T1, "履行中");
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QVERIFY(f.prompts.texts().isEmpty());
        testing_support::clickButton(w->Command8);
        QVERIFY(testing_support::chooseItem(w->Combo1, int(QueryKind::Payment)));
        testing_support::clickButton(w->Command1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【2】份【满足查找条件的合同】"));
        // Another kind of condition empties the grid, and the count with it; the query lists again.
        testing_support::clickButton(w->Command8);
        // Choosing another kind of condition clears the grid and its count before any query runs.
        QVERIFY(testing_support::chooseItem(w->Combo1, int(QueryKind::Receipt)));
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同"));
        QVERIFY(testing_support::chooseItem(w->Combo1, int(QueryKind::Payment)));
        testing_support::clickButton(w->Command1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);

        testing_support::clickButton(w->Command6);
        QVERIFY(w->TreeView1->isVisible());
        QVERIFY(testing_support::clickItem(w->TreeView1, common::findDepartmentNode(w->TreeView1, D02)));
        // Exactly one message, so the click is refused once, not also once for each tree event.
        QCOMPARE(f.prompts.messages().size(), 1);
        const platform::PromptMessage &m = f.prompts.messages().first();
        QCOMPARE(m.text, QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息！"));
        QCOMPARE(m.title, QStringLiteral("系统提示"));
        QCOMPARE(m.icon, platform::PromptIcon::Information);
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同")); // the count goes with the rows
        QVERIFY(!w->Command8->isEnabled());
        QCOMPARE(w->Text4->text(), QStringLiteral("D01 合同管理部"));
        // Both the box text and its tag keep D01, so a later query still uses the department last
        // accepted.
        QCOMPARE(w->Text4Tag, D01);

        QVERIFY(testing_support::clickItem(w->TreeView1, common::findDepartmentNode(w->TreeView1, QStringLiteral("D03"))));
        // Still one message: a covered department is taken without any prompt.
        QCOMPARE(f.prompts.messages().size(), 1);
        QVERIFY(w->Command8->isEnabled());
        QCOMPARE(w->Text4->text(), QStringLiteral("D03 工程部"));
        QVERIFY(w->TreeView1->isVisible());

        // The keys on the uncovered department refuse it as the click does; Enter there takes
        // nothing and says nothing again, the tree staying open for another; Enter on a covered
        // one takes it and closes the tree.
        QCOMPARE(QApplication::focusWidget(), w->TreeView1);
        QTest::keyClick(w->TreeView1, Qt::Key_Up);
        // Up lands on D02, so D02 sits directly above D03 in the tree, and reaching it by keys
        // refuses it just as a click does.
        QCOMPARE(w->TreeView1->currentItem(), common::findDepartmentNode(w->TreeView1, D02));
        QCOMPARE(f.prompts.messages().size(), 2);
        QCOMPARE(w->Text4Tag, QStringLiteral("D03"));
        QTest::keyClick(w->TreeView1, Qt::Key_Return);
        // Enter on the refused D02 adds no second message and keeps the tree open.
        QCOMPARE(f.prompts.messages().size(), 2);
        QVERIFY(w->TreeView1->isVisible());
        QCOMPARE(w->Text4Tag, QStringLiteral("D03"));
        QTest::keyClick(w->TreeView1, Qt::Key_Down);
        QCOMPARE(w->Text4Tag, QStringLiteral("D03"));
        QTest::keyClick(w->TreeView1, Qt::Key_Return);
        QCOMPARE(f.prompts.messages().size(), 2);
        QVERIFY(!w->TreeView1->isVisible());
        QCOMPARE(w->Text4->text(), QStringLiteral("D03 工程部"));
        delete w;
    }

    // A click on a department puts it into the box and leaves the tree open, so that another can
    // be clicked; a double click on a department, Enter on one, or 查询条件设置 closes the tree, the
    // department last taken in the box.
    void departmentTreeClosesOnDoubleClickEnterOrConditions()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QTreeWidget *tree = w->TreeView1;
        // Finds the tree node for a department code, used to click, double-click and locate items
        // by code.
        const auto node = [tree](const QString &code) { return common::findDepartmentNode(tree, code); };
        // Opens the tree through its button and reports whether it is now visible.
        const auto open = [&] {
            testing_support::clickButton(w->Command6);
            return tree->isVisible();
        };

        QVERIFY(open());
        QVERIFY(testing_support::clickItem(tree, node(D02)));
        QCOMPARE(w->Text4->text(), QStringLiteral("D02 财务部"));
        QVERIFY(tree->isVisible());
        QVERIFY(testing_support::clickItem(tree, node(QStringLiteral("D10")))); // below D01
        QCOMPARE(w->Text4->text(), QStringLiteral("D10 东湖管理处"));
        QCOMPARE(w->Text4Tag, QStringLiteral("D10"));
        QVERIFY(tree->isVisible());
        // The double click targets the centre of D03's row, so it lands on the item itself rather
        // than on the tree's margins.
        testing_support::doubleClick(tree->viewport(), tree->visualItemRect(node(QStringLiteral("D03"))).center());
        QVERIFY(!tree->isVisible());
        QCOMPARE(w->Text4->text(), QStringLiteral("D03 工程部"));
        QCOMPARE(w->Text4Tag, QStringLiteral("D03"));
        QCOMPARE(QApplication::focusWidget(), w->Command6);

        QVERIFY(open());
        QVERIFY(testing_support::clickItem(tree, node(D01)));
        QVERIFY(tree->isVisible());
        // 查询条件设置 both closes the tree and shows the condition panel, and opening the tree again
        // hides that panel.
        testing_support::clickButton(w->Command8); // 查询条件设置
        QVERIFY(!tree->isVisible());
        QVERIFY(w->Picture5->isVisible());
        QCOMPARE(w->Text4->text(), QStringLiteral("D01 合同管理部"));

        QVERIFY(open());
        QVERIFY(!w->Picture5->isVisible());
        QVERIFY(testing_support::clickItem(tree, node(D02)));
        QVERIFY(tree->isVisible());
        // Enter goes to whichever widget holds the focus after the click, which is the tree.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!tree->isVisible());
        QCOMPARE(w->Text4Tag, D02);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
        delete w;
    }

    // 按合同类型 over a catalogue of more types than SQL Server binds in one statement: every type
    // ticked but one lists the contracts of all the others.
    void typesOfACatalogueOfManyTypes()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        // Makes 2200 types, numbered from M0001, so the unticked and ticked lists both run into
        // the thousands.
        ListFixture::manyTypes(2200);
        ListFixture::contract("m1", D01, "M0001", "履行中");
        ListFixture::contract("m2", D01, "M0002", "履行中", {{"合同起始日期", "2023-01-01"}});
        ListFixture::contract("t1", D01, "T1", "履行中", {{"合同起始日期", "2022-01-01"}});
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(w->List1->isVisible());
        // Check1 ticks every type, so the single tickItem below unticks M0002 alone.
        testing_support::clickButton(w->Check1); // every type
        int m2 = -1;
        // Stops at the first item whose text starts with "M0002 ", a code followed by a blank, so
        // M00020 and the like are not taken.
        for (int i = 0; i < w->List1->count() && m2 < 0; ++i)
            if (w->List1->item(i)->text().startsWith(QStringLiteral("M0002 ")))
                m2 = i;
        testing_support::tickItem(w->List1, m2);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // No prompt at all, so the query over so many codes ran without an error message.
        QCOMPARE(f.prompts.texts(), QStringList{});
        QStringList listed;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            listed << w->MSFlexGrid1->TextMatrix(r, contract_list::col::合同编号);
        QCOMPARE(listed, (QStringList{"m1", "t1"}));
    }

    // 按合同状态: a click on a status's text ticks it, as a click on its box does; a second click
    // unticks it. 确定 takes the ticked ones and 查询 lists their contracts.
    void aStatusTickedByItsText()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("run", D01, "T1", "履行中");
        ListFixture::contract("sign", D01, "T1", "签约中");
        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *w = frm合同查询::instance();
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("按合同状态"))));
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(w->List1->isVisible());
        const QList<QListWidgetItem *> running = w->List1->findItems(QStringLiteral("履行中"), Qt::MatchExactly);
        const QList<QListWidgetItem *> signing = w->List1->findItems(QStringLiteral("签约中"), Qt::MatchExactly);
        QVERIFY(running.size() == 1 && signing.size() == 1);
        // Clicks on the item's text, not its check box, to show that the text ticks as well.
        testing_support::clickItemText(w->List1, w->List1->row(running.first()));
        QCOMPARE(running.first()->checkState(), Qt::Checked);
        testing_support::clickItemText(w->List1, w->List1->row(signing.first()));
        testing_support::clickItemText(w->List1, w->List1->row(signing.first())); // a second click unticks it
        QCOMPARE(signing.first()->checkState(), Qt::Unchecked);
        QTest::mouseClick(w->Command2, Qt::LeftButton); // 确定
        // 确定 writes the ticked statuses into Text1 quoted, the same quoted form the condition line
        // below receives.
        QCOMPARE(w->Text1->text(), QStringLiteral("'履行中'"));
        QTest::mouseClick(w->Command1, Qt::LeftButton); // 查询
        QCOMPARE(f.prompts.texts(), QStringList{});
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, contract_list::col::合同编号), QStringLiteral("run"));
        delete w;
    }

    void conditionLine()
    {
        // The single quotes are dropped and the codes kept comma-separated inside the brackets of
        // the condition line.
        QCOMPARE(contract_list::queryConditionLine(QStringLiteral("按合同类型"), QStringLiteral("'01','03'"), {}, {}),
                 QStringLiteral(" 查询条件：按合同类型(01,03)"));
    }
};
// Registers the class with the shared test main from testmain.h, so it runs alongside the other
// test classes.
REGISTER_TEST(QueryTest);

#include "tst_query.moc"
