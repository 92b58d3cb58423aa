// The custom receipt: summary lines, layout loading, the window in mode "前台收款" on a
// number-less layout and on a numbered book (number, print, confirm, spoiled print, give-up).
#include "booksfixture.h"
#include "common/chineseamount.h"
#include "common/errors.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/bills.h"
#include "ledger/numbers.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "receipt_books/customlayout.h"
#include "receipt_books/frm自定义票据打印.h"
#include "receipt_books/summarylines.h"
#include "shell/invoicingopener.h"
#include "support/helddatabase.h"
#include "support/pdfreading.h"
#include "support/promptkeys.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLabel>
#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace receipt_books;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// Builds a front-desk receipt with fixed header values and lines identical item rows. Each row is
// amount 100 at rate 0.06 with tax 5.66 and net 94.34, so two rows total 200.00 with tax 11.32.
FrontDeskReceipt receipt(const QString &typeText, int lines = 2, bool preIssued = false)
{
    FrontDeskReceipt r;
    r.receiptTypeText = typeText;
    r.paymentMethod = QStringLiteral("银行转账");
    r.issueDate = QDate(2026, 12, 10);
    // The collection date differs from the issue date, so a test can tell which of the two the
    // stored 收款日期 took.
    r.collectionDate = QDate(2026, 12, 9);
    r.preIssued = preIssued;
    r.payer = QStringLiteral("星图传媒");
    r.address = QStringLiteral("东湖路18号");
    r.remark = QStringLiteral("十二月");
    // Matches the tax of the default two rows: 2 × 5.66 = 11.32.
    r.taxTotal = QStringLiteral("11.32");
    r.contractNumber = QStringLiteral("GG-1");
    // GL01 is the office for which receivingContract sets up charge item 101.
    r.officeCode = QStringLiteral("GL01");
    for (int i = 0; i < lines; ++i) {
        FrontDeskReceipt::Row row;
        // The cells by index: 0 item name, 1 month list, 2 unit, 3 quantity, 4 price, 5 amount, 6
        // rate, 7 tax, 9 account, 10 charge code 101, 11 tax subject, 15 net amount. The
        // numberCellThatIsNoNumber rows confirm indices 3, 5, 6, 7 and 15 by name.
        row.cells = {QStringLiteral("广告费%1").arg(i + 1), QStringLiteral("202301,202302,202303"), QStringLiteral("月"),
                     QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("0.06"),
                     QStringLiteral("5.66"), QString(), QStringLiteral("6051"), QStringLiteral("101"),
                     QStringLiteral("22210101"), QString(), QString(), QStringLiteral("47.17"), QStringLiteral("94.34")};
        row.data = 1;
        r.rows.push_back(row);
    }
    return r;
}

// Twips to millimetres: 1440 twips per inch over 25.4 mm per inch is about 56.69 twips per mm. So
// mm(1440) = 25.4 and mm(5669) ≈ 100.
double mm(double twips) { return twips / (1440 / 25.4); }

// The window in mode "前台收款", shown; it deletes itself when closed.
QPointer<frm自定义票据打印> openFrontDesk(const FrontDeskReceipt &r, const QString &receiptType = {})
{
    // The contract is seeded in force before the window takes the receipt. Since receivingContract
    // skips an existing contract, a test may seed or change it beforehand.
    books_test::receivingContract(r.contractNumber);
    // A QPointer turns null once the window deletes itself on close. Tests use QTRY_VERIFY(!w) to
    // see that the receipt was confirmed and the window closed.
    QPointer<frm自定义票据打印> w = new frm自定义票据打印;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setMode(QStringLiteral("前台收款"));
    // An empty type (the default) is what the number-less tests pass. Numbered tests pass "01
    // 收款收据", whose book then has to be picked.
    w->setReceiptType(receiptType);
    w->setFrontDeskReceipt(r);
    w->show();
    return w;
}

} // namespace

// Runs the receipt-window tests against a fresh TestDb each, with a HandBacks alive for the length
// of each test.
class TestCustomReceipt : public QObject {
    Q_OBJECT
    std::unique_ptr<books_test::HandBacks> m_backs;

private slots:
    void init()
    {
        // A new HandBacks per test, so every test starts signed in to D01 with no handed-back
        // texts.
        m_backs = std::make_unique<books_test::HandBacks>();
    }
    // Ends the collection and removes the hook before the next test.
    void cleanup() { m_backs.reset(); }

    // Data for summaryLines: the text, the field's width and the lines expected. Month lists
    // collapse into runs and over-wide text is cut to the width.
    void summary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        // One unit per character.
        QTest::newRow("runs") << "202301,202303,202304" << 100.0 << QStringList{"202301-202301,202303-202304"};
        // Three consecutive months collapse to first-last.
        QTest::newRow("one run") << "202301,202302,202303" << 100.0 << QStringList{"202301-202303"};
        // December followed by January of the next year still counts as consecutive.
        QTest::newRow("year end") << "202312,202401" << 100.0 << QStringList{"202312-202401"};
        // A month left alone after a run is still written as a one-month range.
        QTest::newRow("last alone") << "202301,202302,202305" << 100.0 << QStringList{"202301-202302,202305-202305"};
        // Items that are not months are kept as listed.
        QTest::newRow("plain list") << "甲,乙,丙" << 100.0 << QStringList{"甲,乙,丙"};
        // A non-month item breaks the run. Items before it stay as they are, while the trailing
        // month becomes a one-month range.
        QTest::newRow("broken run") << "202301,x,202302" << 100.0 << QStringList{"202301,x,202302-202302"};
        // The empty item after the comma is dropped, and the single month is not turned into a
        // range here.
        QTest::newRow("trailing comma") << "202301," << 100.0 << QStringList{"202301"};
        // Width 3 at one unit per character cuts seven characters into pieces of 3, 3 and 1.
        QTest::newRow("cut") << "abcdefg" << 3.0 << QStringList{"abc", "def", "g"};
        // A width narrower than any character still takes one character per line rather than
        // looping or giving none.
        QTest::newRow("narrow field") << "abc" << 0.5 << QStringList{"a", "b", "c"};
        // Empty text gives one empty line, not an empty list.
        QTest::newRow("empty") << "" << 3.0 << QStringList{""};
    }
    void summary()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        // The measure lambda makes each character one unit wide, so widths in the data rows count
        // characters.
        QCOMPARE(summaryLines(text, width, [](const QString &t) { return double(t.size()); }), lines);
    }

    // simplifyRun reads the run starting at i and leaves i on the run's last item. A caller's loop
    // increment then lands on the next item: from 0 it stops at 1, and from 2 at 3.
    void simplifyMovesIndex()
    {
        const QStringList items{"202301", "202302", "202305", "202306"};
        qsizetype i = 0;
        QCOMPARE(simplifyRun(i, items), QStringLiteral("202301-202302"));
        QCOMPARE(i, qsizetype(1));
        i = 2;
        QCOMPARE(simplifyRun(i, items), QStringLiteral("202305-202306"));
        QCOMPARE(i, qsizetype(3));
    }

    void layoutLoading()
    {
        TestDb db;
        // The layout belongs to D02 and is not managed.
        const int id = books_test::layout(QStringLiteral("收据A"), QStringLiteral("D02"), QStringLiteral("SJA"), false);
        // For D01, with the third argument false, another department's layout is not found.
        QVERIFY(!loadCustomLayout(QStringLiteral("收据A"), QStringLiteral("D01"), false));
        // With the third argument true, the same D02 layout is found by name for D01.
        const auto l = loadCustomLayout(QStringLiteral("收据A"), QStringLiteral("D01"), true);
        QVERIFY(l);
        QCOMPARE(l->lines.size(), size_t(2));
        QCOMPARE(l->lines[0].width, 2);
        QCOMPARE(l->itemLineCount(), 2);
        QCOMPARE(l->numberPrefix, QStringLiteral("SJA"));
        // A Null the layout cannot do without is refused plainly.
        db::execute(QStringLiteral("UPDATE 票据自定义格式内容 SET 字号 = NULL WHERE 格式ID = ? AND 内容 = '大写'"), {id});
        // Once the 大写 box has a null 字号, loading throws LayoutError rather than returning a
        // layout.
        QVERIFY_THROWS_EXCEPTION(LayoutError, loadCustomLayout(QStringLiteral("收据A"), QStringLiteral("D02"), false));
    }

    // A layout's department as another program may store it: with blanks around the code the
    // department's layout, as the receipt window lists it; with a tab or a full-width space after
    // it, or in another case or width, another department's.
    void aLayoutsDepartmentIsReadAsTheWindowReadsIt_data() { testing_support::addStoredCodeRows({{"票据自定义格式", "部门编号", "D01"}}); }
    void aLayoutsDepartmentIsReadAsTheWindowReadsIt()
    {
        // The stored and itsCode columns come from addStoredCodeRows. stored is written as the
        // layout's department, and itsCode says whether D01 should find it.
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        books_test::layout(QStringLiteral("收据A"), stored, QStringLiteral("SJA"), false);
        QCOMPARE(loadCustomLayout(QStringLiteral("收据A"), QStringLiteral("D01"), false).has_value(), itsCode);
    }

    // The layout's row tables as the shared database has them (kept outside, no key column): the
    // window reads them, in the order the database gives them.
    void layoutRowsWithoutKeyColumn()
    {
        // The three row tables are dropped and re-created with the shared database's column set.
        // layout() then inserts into them through insertPlain, which gives no key column.
        TestDb db;
        for (const char *create : {"票据自定义格式线 (格式ID INTEGER NOT NULL, X1 NUMERIC, Y1 NUMERIC, X2 NUMERIC, Y2 NUMERIC, W INTEGER)",
                                   "票据自定义格式文字 (格式ID INTEGER NOT NULL, 内容 TEXT, L NUMERIC, T NUMERIC, 字体 TEXT, 字号 NUMERIC,"
                                   " 粗体 INTEGER)",
                                   "票据自定义格式内容 (格式ID INTEGER NOT NULL, 内容 TEXT, L NUMERIC, T NUMERIC, W NUMERIC, 行 INTEGER,"
                                   " 字体 TEXT, 字号 NUMERIC, 粗体 INTEGER)"}) {
            // The table name is the create text up to its first blank: "票据自定义格式线 (…" gives
            // 票据自定义格式线.
            const QString table = QString::fromUtf8(create).section(QLatin1Char(' '), 0, 0);
            db::execute(QStringLiteral("DROP TABLE ") + table);
            db::execute(QStringLiteral("CREATE TABLE ") + QString::fromUtf8(create));
        }
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        // One Yes answers the question whether the receipt printed normally, so the window
        // confirms and closes.
        prompts.script({PromptAnswer::Yes});
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        // Opening raises no prompt at all; any text would show in the failure message.
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(w->lineText(FieldSet::SL, 1), QStringLiteral("2"));
        QCOMPARE(w->fieldTexts(QStringLiteral("合计金额")), QStringList{"200.00"});
        // Command1 is the print button. numberlessGiveUp shows it renamed 重新打印 after a failed
        // print.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(printer.documents().size(), 1);
        const platform::RecordedDocument &doc = printer.documents().first();
        // Both ruling lines are printed in their stored order, each with its own width.
        QCOMPARE(doc.lines().size(), 2);
        QCOMPARE(doc.lines().at(0).lineWidth, 2);
        QCOMPARE(doc.lines().at(1).lineWidth, 1);
        QVERIFY(doc.textStrings().contains(QStringLiteral("收款收据")));
    }

    void demoData()
    {
        // TestDb(true) opens the database with its demo rows, not an empty one.
        TestDb db(true);
        for (const QString &name : {QStringLiteral("合同收款单"), QStringLiteral("收款收据套打")}) {
            const auto l = loadCustomLayout(name, QStringLiteral("D01"), false);
            QVERIFY(l);
            // Each demo layout has five item lines.
            QCOMPARE(l->itemLineCount(), 5);
        }
        // The last open book of D01 for receipt type 01.
        QCOMPARE(common::openReceiptBooks(QStringLiteral("D01"), QStringLiteral("01")).back().bookNumber,
                 QStringLiteral("RK2025010"));
    }

    // A field box is the font's line height in twips divided by 48.6 millimetres high.
    void fieldBoxHeights()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        int checked = 0;
        // Checks every box except entry 0 of each set.
        for (const auto &set : w->boxes)
            for (size_t i = 1; i < set.size(); ++i) {
                QLineEdit *box = set[i];
                // The font's line height in pixels converted to twips.
                const double twips = QFontMetricsF(box->font()).height() * platform::twipsPerPixelY();
                // For example, a 16-pixel line at 15 twips per pixel is 240 twips. 240 / 48.6 ≈
                // 4.94 mm, which at 96 dpi is 18.66 pixels, rounded to 19.
                const int expected = qRound(twips / 48.6 * box->logicalDpiX() / 25.4);
                QCOMPARE(box->height(), expected);
                // A little taller than the line: 56.7 twips make a millimetre.
                QVERIFY(box->height() > QFontMetricsF(box->font()).height());
                ++checked;
            }
        // Guards against the loop passing with no box checked.
        QVERIFY(checked > 0);
        // A screenshot is saved only when CONTRACTS_SCREENSHOTS names a folder.
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("custom-receipt-preview.png"))));
        }
        // WA_DeleteOnClose makes this close delete the window.
        w->close();
    }

    void numberlessPrintConfirmed()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        // Serial 7 is the highest, but 00000008 was written without a serial.
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("HTSK")},
                                             {QStringLiteral("票据编号"), QStringLiteral("00000007")},
                                             {QStringLiteral("流水号"), 7}});
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("HTSK")},
                                             {QStringLiteral("票据编号"), QStringLiteral("00000008")}});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        prompts.script({PromptAnswer::Yes});
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        // A number-less layout needs no number picked, so 打印 is enabled at once.
        QVERIFY(w->Command1->isEnabled());
        QCOMPARE(w->lineText(FieldSet::SL, 1), QStringLiteral("2"));
        // The stored rate 0.06 is shown as a percentage.
        QCOMPARE(w->lineText(FieldSet::SLV, 2), QStringLiteral("6%"));
        QCOMPARE(w->lineText(FieldSet::SE, 1), QStringLiteral("5.66"));
        QCOMPARE(w->fieldTexts(QStringLiteral("合计金额")), QStringList{"200.00"});
        // The amount in words is the text ChineseAmount makes of the total.
        QCOMPARE(w->fieldTexts(QStringLiteral("大写")).value(0), common::ChineseAmount(QStringLiteral("200.00")));
        QCOMPARE(w->fieldTexts(QStringLiteral("收款方式")), QStringList{"银行转账"});
        // 开票方式 stays empty unless the receipt is pre-issued, as preIssued shows.
        QCOMPARE(w->fieldTexts(QStringLiteral("开票方式")), QStringList{""});
        // The number box shows a placeholder until the print is confirmed.
        QCOMPARE(w->fieldTexts(QStringLiteral("票据编号")), QStringList{"<打印完成后自动生成>"});

        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w); // confirmed: handed back and closed
        // The new number is one past the highest number written (00000008), not past the highest
        // serial 7. Its serial is stored as 9.
        const int id = books_test::numberId(QStringLiteral("HTSK"), QStringLiteral("00000009"));
        // The handed-back text is book, number and row ID. For a number-less layout the book is
        // the layout's prefix HTSK.
        QCOMPARE(m_backs->texts, QStringList{QStringLiteral("HTSK,00000009,%1").arg(id)});
        QCOMPARE(prompts.texts(), QStringList{"是否正常打印票据了？"});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 流水号 FROM 票据 WHERE ID = ?"), {id}).toInt(), 9);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("星图传媒"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID = ?"), {id}).toDouble(), 200.0);
        // Collected on the receipt's collection date, not on its issue date.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 票据 WHERE ID = ?"), {id}).toString().left(10),
                 QStringLiteral("2026-12-09"));
        // One invoice-data row per item line, tied to the bill by ID, book and number.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ? AND 入库单编号 = 'HTSK'"
                                              " AND 票据编号 = '00000009'"), {id}).toInt(), 2);

        // The paper: the number printed, amounts flush right, lines with their widths.
        QCOMPARE(printer.documents().size(), 1);
        const platform::RecordedDocument &doc = printer.documents().first();
        QVERIFY(doc.ended);
        QCOMPARE(doc.lines().size(), 2);
        QCOMPARE(doc.lines().at(0).lineWidth, 2);
        QCOMPARE(doc.lines().at(1).lineWidth, 1);
        QVERIFY(doc.textStrings().contains(QStringLiteral("00000009")));
        // The amount's left edge plus its measured width lands at 190 mm, the total box's right
        // edge, so the amount is right-aligned.
        const platform::PrintOp total = doc.text(QStringLiteral("200.00"));
        const double width = mm(platform::PrintRecorder::measure(QStringLiteral("200.00"), total.font).width());
        QVERIFY(qAbs(mm(total.from.x()) + width - 190) < 0.01);
        QVERIFY(qAbs(mm(doc.text(QStringLiteral("收款收据")).from.x()) - 90) < 0.01);
        // The device PrintRecorder reports is the one printed on.
        QCOMPARE(printer.deviceName(), QStringLiteral("记录打印机"));
    }

    // A number cell that is not a number is refused with the line and cell named: nothing is
    // printed or stored, never a 0 in its place.
    void numberCellThatIsNoNumber_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        // Even with rates shown as percentages, a rate cell with a percent sign is not taken as a
        // number.
        QTest::newRow("rate with percent") << 6 << QStringLiteral("13%") << QStringLiteral("第2行的“税率”不是数字（13%），不能打印票据！");
        QTest::newRow("amount letters") << 5 << QStringLiteral("abc") << QStringLiteral("第2行的“金额”不是数字（abc），不能打印票据！");
        QTest::newRow("tax two points") << 7 << QStringLiteral("1.2.3") << QStringLiteral("第2行的“税额”不是数字（1.2.3），不能打印票据！");
        // Full-width digits are refused too, not read as 13.
        QTest::newRow("quantity full-width") << 3 << QStringLiteral("１３") << QStringLiteral("第2行的“数量”不是数字（１３），不能打印票据！");
        QTest::newRow("net amount") << 15 << QStringLiteral("9x") << QStringLiteral("第2行的“不含税金额”不是数字（9x），不能打印票据！");
    }
    void numberCellThatIsNoNumber()
    {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        FrontDeskReceipt r = receipt(QStringLiteral("HTSK 合同收款单"));
        // rows[1] is the second line, which is why every message names 第2行.
        r.rows[1].cells[column] = cell;
        QPointer<frm自定义票据打印> w = openFrontDesk(r);
        // The refusal comes as the window opens, not on the print press.
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(!w->Command1->isEnabled());
        // The button is disabled, so this click prints and stores nothing, as the checks below
        // confirm.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(printer.documents().size(), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        w->close();
        // An empty number cell still counts as 0.
        prompts.clear();
        r.rows[1].cells[column] = QString();
        // w is re-pointed at a second window, since the first one deleted itself on close.
        w = openFrontDesk(r);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        // With the cell empty, opening raises no prompt and 打印 is enabled.
        QVERIFY(w->Command1->isEnabled());
        w->close();
    }

    // The contract was voided on another workstation after the receipt window handed the receipt
    // over: 打印 is refused with the ledger's reason, nothing is printed or stored, and a second
    // press is refused again. On a numbered book and on a number-less layout.
    void aContractThatMayNoLongerReceiveGetsNoReceipt_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::newRow("number-less layout") << false;
        QTest::newRow("numbered book") << true;
    }
    void aContractThatMayNoLongerReceiveGetsNoReceipt()
    {
        QFETCH(bool, numbered);
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), numbered);
        // A numbered layout needs a book with a blank number to pick.
        if (numbered)
            books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0000101")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w =
            openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")), numbered ? QStringLiteral("01 收款收据") : QString());
        if (numbered) {
            // Command4 shows the number picker and Command5 takes the chosen number; only then is
            // 打印 enabled.
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QTest::mouseClick(w->Command5, Qt::LeftButton);
        }
        QVERIFY(w->Command1->isEnabled());
        // The contract is voided after the window took the receipt, so only the check made on the
        // print press can see it.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'GG-1'"));
        // A snapshot of every 票据 row, compared after the presses to show nothing was written.
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        // Two presses: the refusal leaves the window ready to refuse again the same way.
        for (int press = 0; press < 2; ++press) {
            prompts.clear();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{"合同状态不是【履行中】，不能进行收付款操作！"});
        }
        QCOMPARE(printer.documents().size(), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        // Nothing is handed back for a refused print.
        QVERIFY(m_backs->texts.isEmpty());
        w->close();
    }

    // The receipt for a contract is issued under the contract's department, from its books,
    // whoever prints it: the bill can then be voided and reissued like every bill of the contract.
    void issuedUnderTheContractsDepartment_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::newRow("number-less layout") << false;
        QTest::newRow("numbered book") << true;
    }
    void issuedUnderTheContractsDepartment()
    {
        QFETCH(bool, numbered);
        TestDb db;
        books_test::signIn(QStringLiteral("D01"));
        books_test::receivingContract(QStringLiteral("GG-1"));
        // The contract now belongs to D02, while the user stays signed in to D01.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应部门 = 'D02' WHERE 合同编号 = 'GG-1'"));
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), numbered);
        if (numbered) {
            books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0000101")});
            // One book for each department; only the contract department's book RK02 is listed.
            books_test::book(QStringLiteral("RK02"), QStringLiteral("01"), QStringLiteral("D02"), {QStringLiteral("0000201")});
        }
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w =
            openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")), numbered ? QStringLiteral("01 收款收据") : QString());
        if (numbered) {
            QCOMPARE(w->Combo1->count(), 1);
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("RK02 收款收据"));
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QTest::mouseClick(w->Command5, Qt::LeftButton);
        }
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // Number-less: 00000001, since no 票据 row existed. Numbered: RK02's blank number.
        const QString number = numbered ? QStringLiteral("0000201") : QStringLiteral("00000001");
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 票据编号 = ?"), {number}).toInt();
        // The bill carries the contract's department D02, not the signed-in D01.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开票部门编号 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("D02"));
        // Voided like any bill of the contract.
        QVERIFY(ledger::voidBill(ledger::billAsStored(id), QStringLiteral("1001")).ok());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("信息出错"));
    }

    void numberlessGiveUp()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        // The user is renamed on another workstation after signing in: the receipt names the user
        // as the staff file does now.
        db::execute(QStringLiteral("UPDATE 员工档案 SET 姓名 = '王新名' WHERE 工号 = '1001'"));
        // No to the question whether it printed: the button turns into 重新打印 and the user is asked
        // to check the printer.
        prompts.script({PromptAnswer::No});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Command1->text(), QStringLiteral("重新打印"));
        QVERIFY(prompts.contains(QStringLiteral("请确认打印机处于正常,然后按[重新打印]按钮")));
        // TestDb::rows joins one row's columns with "/". Both 开票人 and 收款人 take the name the staff
        // file holds at print time, not the one at sign-in.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开票人, 收款人 FROM 票据")), QStringLiteral("王新名/王新名"));
        // A reprint takes no new number.
        prompts.clear();
        prompts.script({PromptAnswer::No});
        // The reprint prints a second document but adds no 票据 row.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(printer.documents().size(), 2);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), 1);
        // Closing while a reprint is pending asks the give-up question; No keeps the window.
        prompts.clear();
        prompts.script({PromptAnswer::No});
        // Closing is refused by the No answer, so the QPointer is still set.
        w->close();
        QVERIFY(w);
        QVERIFY(prompts.texts().value(0).startsWith(QStringLiteral("确认不再重新打印票据？")));
        // A user gone from the staff file voids nothing: told so alone, before the question, and the
        // window stays.
        db::execute(QStringLiteral("DELETE FROM 员工档案 WHERE 工号 = '1001'"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        // Command2 gives up the pending reprint. The scripted Yes goes unused, since the staff
        // check refuses before the question.
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("操作员【1001】不在员工档案中，不能作废票据！")});
        prompts.clear();
        // The refused give-up left the bill unvoided.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据")).isNull());
        // The user comes back under yet another name, and the next give-up records that name as
        // 作废人.
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("1001")}, {QStringLiteral("姓名"), QStringLiteral("王再名")}});
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // A give-up hands back one empty text, no number.
        QCOMPARE(m_backs->texts, QStringList{""});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 作废原因, 作废人 FROM 票据 WHERE 票据编号 = '00000001'")),
                 QStringLiteral("打印失败/王再名"));
        // 19 characters: a 10-character date, a blank and an 8-character time.
        const QString at = TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据 WHERE 票据编号 = '00000001'")).toString();
        QCOMPARE(at.size(), 19); // date and time
    }

    void numberedBookSpoiledPrint()
    {
        TestDb db;
        // The layout is D02's and marked managed, while the book is D01's.
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        // A numbered book opens with the picker button shown and 打印 disabled until a number is
        // taken. All three blank numbers are listed.
        QVERIFY(w->Command4->isVisible());
        QVERIFY(!w->Command1->isEnabled());
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("RK01 收款收据"));
        QCOMPARE(w->Combo2->count(), 3);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible());
        // The book chosen again while another workstation holds the database: told, and no number
        // of it stays offered to void; once free, the same choice lists them.
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QVERIFY(w->Command6->isEnabled());
        {
            // While HeldDatabase lives, the database is held elsewhere. The re-read fails with one
            // prompt, leaves no number selected and disables the void.
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            testing_support::chooseItem(w->Combo1, 0);
            QCOMPARE(prompts.texts().size(), 1);
            QCOMPARE(w->Combo2->currentIndex(), -1);
            QVERIFY(!w->Command6->isEnabled());
        }
        // With the hold released at the closing brace, the same choice lists the numbers again.
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QVERIFY(w->Command6->isEnabled());
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000101"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(w->Command1->isEnabled());
        // Spoiled: the picker comes back with the void button.
        prompts.script({PromptAnswer::No});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible());
        QVERIFY(w->Command6->isVisible() && w->Command6->isEnabled());
        QVERIFY(!w->Command1->isEnabled());
        // 0000101 now holds the receipt; the window voids it as the spoiled print it wrote, so that
        // the receipt lives on one number only.
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0000101'")).isNull());
        // The picker comes back with the number just written selected.
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000101"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY2(prompts.texts() == QStringList{"确认要作废0000101 这张单据"}, qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000101'")).toString(),
                 QStringLiteral("打印错误"));
        // After the void, the next blank number is selected.
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000102"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // The handed-back text names the second number and its row ID.
        QCOMPARE(m_backs->texts,
                 QStringList{QStringLiteral("RK01,0000102,%1").arg(books_test::numberId(QStringLiteral("RK01"), QStringLiteral("0000102")))});
        // Only 0000102 holds this receipt's payer without a void.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 付款人 = '星图传媒' AND 作废日期 IS NULL")),
                 QStringLiteral("0000102"));
    }

    // A number another program wrote off (核销日期) is never offered as blank; one written off after
    // the window listed it is refused for that reason, nothing written, and the list read again.
    void numbersWrittenOffElsewhereAreNotOffered()
    {
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103")});
        // Written off before the window opens, so 0000101 is not listed and two numbers remain.
        db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-01 09:00:00', 核销人 = '财务' WHERE 票据编号 = '0000101'"));
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QCOMPARE(w->Combo2->count(), 2);
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000102"));
        // Written off on another connection after the list was read, so the list still shows
        // 0000102.
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-12 09:00:00' WHERE 票据编号 = '0000102'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据编号 0000102 已核销，请重新选择票据编号")});
        // The refusal left the number's issue date unset.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0000102'")).isNull());
        QCOMPARE(printer.documents().size(), 0);
        // The list is read again without 0000102, and 0000103 becomes the selected number.
        QCOMPARE(w->Combo2->count(), 1);
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000103"));
        w->close();
    }

    // A print that went wrong and the same number still at the printer: 确定 on the number the window
    // just wrote and 打印 again write the receipt into that number's row once more (its lines
    // replaced, not added). A number another workstation issued meanwhile is still refused, the
    // picker showing the next number chosen, with 作废票据 on for it; 作废票据 of the number another
    // workstation voided meanwhile is refused before its question, nothing written over the other
    // void, and the list read again.
    void spoiledPrintMadeAgainOnTheSameNumber_data()
    {
        QTest::addColumn<bool>("issuedElsewhere");
        QTest::addColumn<bool>("voidedElsewhere");
        QTest::newRow("the number written here") << false << false;
        QTest::newRow("another number, issued elsewhere") << true << false;
        QTest::newRow("the number written here, voided elsewhere") << false << true;
    }
    void spoiledPrintMadeAgainOnTheSameNumber()
    {
        QFETCH(bool, issuedElsewhere);
        QFETCH(bool, voidedElsewhere);
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        // A spoiled print on 0000101 brings back the picker with 打印 disabled.
        prompts.script({PromptAnswer::No});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible() && !w->Command1->isEnabled());
        // The ID of 0000101, taken now for the checks on what it holds at the end.
        const int written = books_test::numberId(QStringLiteral("RK01"), QStringLiteral("0000101"));
        if (voidedElsewhere) {
            QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000101"));
            // Voided elsewhere while the picker offers it.
            QCOMPARE(TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 作废日期 = '2026-12-01 08:00:00', 作废原因 = '别处作废'"
                                                                    " WHERE 票据编号 = '0000101'")),
                     QString());
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            // The Yes goes unused: the refusal comes before the confirm question.
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 0000101 已经使用或作废，不能再作废")});
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000101'")).toString(),
                     QStringLiteral("别处作废"));
            // The list is read again, now starting at 0000102.
            QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000102"));
            return;
        }
        if (issuedElsewhere) {
            // Issued on the window's own connection while the list still shows 0000102, which is
            // then picked.
            db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-01', 付款人 = '别处' WHERE 票据编号 = '0000102'"));
            QVERIFY(testing_support::chooseItem(w->Combo2, 1));
        }
        // Without that change, the picker still holds the number the window wrote.
        QCOMPARE(w->Combo2->currentText(), issuedElsewhere ? QStringLiteral("0000102") : QStringLiteral("0000101"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(w->Command1->isEnabled());
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (issuedElsewhere) {
            // The other workstation's payer stays, and the picker moves on to 0000103 with the
            // void on for it.
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据编号 0000102 已经使用或作废，请重新选择票据编号")});
            QVERIFY(w);
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE 票据编号 = '0000102'")).toString(), QStringLiteral("别处"));
            QVERIFY(w->Picture4->isVisible() && !w->Command1->isEnabled());
            QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000103"));
            QVERIFY(w->Command6->isVisible() && w->Command6->isEnabled());
            return;
        }
        // The same number is written again and confirmed, closing the window.
        QTRY_VERIFY(!w);
        QVERIFY2(prompts.texts() == QStringList{"是否正常打印票据了？"}, qPrintable(prompts.texts().join('|')));
        QCOMPARE(m_backs->texts, QStringList{QStringLiteral("RK01,0000101,%1").arg(written)});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 付款人 FROM 票据 WHERE 开票日期 IS NOT NULL AND 作废日期 IS NULL")),
                 QStringLiteral("0000101/星图传媒"));
        // Two invoice-data rows for that ID, not four: the second write replaced its lines.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据ID, COUNT(*) FROM 票据开票数据 GROUP BY 票据ID")), QStringLiteral("%1/2").arg(written));
        // One document for the spoiled print and one for the reprint.
        QCOMPARE(printer.documents().size(), 2);
    }

    // 作废票据 refused for what is no matter of the number (the post's right taken away before the
    // press or while its question is up, the database held by another workstation): the number
    // chosen stays chosen, 作废票据 on for it, and the next press voids it. The number voided
    // elsewhere while the question is up is refused, and the numbers are read again without it.
    void aVoidRefusedForTheRightKeepsTheNumberChosen_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QStringList>("told");
        const QString question = QStringLiteral("确认要作废0000103 这张单据");
        const QString noRight = QStringLiteral("您所在的岗位【P99】没有【合同信息】的权限，没有写入任何内容！");
        // Taken before the press: only the refusal, with no question asked.
        QTest::newRow("the right taken before the press") << "before" << QStringList{noRight};
        // Taken while the question is up: the question and then the refusal.
        QTest::newRow("the right taken at the question") << "question" << QStringList{question, noRight};
        // Held: the question comes first, then the held database's own words, which the test does
        // not spell out.
        QTest::newRow("the database held") << "held" << QStringList{question};
        QTest::newRow("the number voided elsewhere at the question")
            << "voided" << QStringList{question, QStringLiteral("票据 0000103 已经使用或作废，不能再作废")};
    }
    void aVoidRefusedForTheRightKeepsTheNumberChosen()
    {
        QFETCH(QString, when);
        QFETCH(QStringList, told);
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prompts.script({PromptAnswer::No}); // spoiled: the picker comes back with 作废票据
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Command6->isVisible());
        QVERIFY(testing_support::chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("0000103"))));
        {
            // Both are scoped to the braces, so the right and the database are back before the
            // second press below.
            std::optional<testing_support::HeldPost> without;
            std::optional<testing_support::HeldDatabase> held;
            if (when == QStringLiteral("before"))
                without.emplace(QStringLiteral("D02"), QStringLiteral("P99"));
            if (when == QStringLiteral("held"))
                held.emplace(db.file());
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            bool asked = false;
            // onAsk runs when the question is shown. std::exchange makes the other workstation's
            // void run on the first question only.
            prompts.onAsk = [&] {
                if (when == QStringLiteral("question") && !without)
                    without.emplace(QStringLiteral("D02"), QStringLiteral("P99"));
                if (when == QStringLiteral("voided") && !std::exchange(asked, true))
                    QCOMPARE(TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 作废日期 = '2026-12-01 08:00:00',"
                                                                            " 作废原因 = '别处作废' WHERE 票据编号 = '0000103'")),
                             QString());
            };
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            // Cleared so that later prompts run nothing.
            prompts.onAsk = nullptr;
            if (held)
                QCOMPARE(prompts.texts().mid(0, 1), told); // then the held database's words
            else
                QCOMPARE(prompts.texts(), told);
            // One text when refused before the question, two otherwise.
            QCOMPARE(prompts.texts().size(), when == QStringLiteral("before") ? 1 : 2);
        }
        if (when == QStringLiteral("voided")) {
            QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000102"));
            // The voided number is no longer offered at all.
            QCOMPARE(w->Combo2->findText(QStringLiteral("0000103")), -1);
            w->close();
            return;
        }
        // Every other refusal keeps 0000103 selected, and the next press voids it.
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000103"));
        QVERIFY(w->Command6->isEnabled());
        QVERIFY(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000103'")).isNull());
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("确认要作废0000103 这张单据")});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000103'")).toString(),
                 QStringLiteral("打印错误"));
        w->close();
    }

    // 作废票据 on the book's last number, its box answered by Enter: no number is left to void, and
    // the focus goes on to the book list, to choose another book, not out of the picker.
    void voidingTheLastNumberLeavesTheFocusInThePicker()
    {
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0000101")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        // The window must be active for the focus check at the end to mean anything.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.data()));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prompts.script({PromptAnswer::No});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible() && w->Command6->isEnabled());
        // Answers the confirm box with Return instead of a scripted answer.
        testing_support::PromptsAnsweredByKey enter(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(enter.texts(), QStringList{QStringLiteral("确认要作废0000101 这张单据")});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000101'")).toString(),
                 QStringLiteral("打印错误"));
        // No number is left, so the void button is off.
        QCOMPARE(w->Combo2->count(), 0);
        QVERIFY(!w->Command6->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.data()));
        QWidget *focus = QApplication::focusWidget();
        // The failure message names the widget that holds focus instead.
        QVERIFY2(focus == w->Combo1, qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
    }

    // 作废票据 stored, and the database failing as the book's blank numbers are read again: told as
    // stored, the number named, never in the bare words of the failure (as if nothing was voided);
    // no number is offered then.
    void voidedThenNotReadAgain()
    {
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D02"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102")});
        platform::PromptRecorder prompts;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        // Choosing the book lists its numbers and enables the void without taking a number.
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QVERIFY(w->Command6->isEnabled());
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000101"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        {
            // The database fails right after the void's write, within these braces.
            testing_support::FailingAfterWrite failing;
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            // Confirms the failure actually took effect during the void.
            QVERIFY(failing.failing());
        }
        // The confirm question and the stored-but-not-read message.
        QCOMPARE(prompts.texts().size(), 2);
        QVERIFY2(prompts.texts().last().startsWith(common::storedNotReadText(QStringLiteral("票据 0000101 已作废。"), QStringLiteral("空白票据号码"))),
                 qPrintable(prompts.texts().last()));
        // The void itself was stored despite the failure that followed.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000101'")).toString(), QStringLiteral("打印错误"));
        QCOMPARE(w->Combo2->count(), 0);
        QVERIFY(!w->Command6->isEnabled());
    }

    // A void that finds the connection lost opens it again and voids; a number issued meanwhile
    // is not voided.
    void voidAfterLostConnection()
    {
        TestDb db;
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102")});
        platform::PromptRecorder prompts;
        // Used without a mode and not shown; the steps are called directly.
        frm自定义票据打印 w;
        w.setReceiptType(QStringLiteral("01 收款收据"));
        // Lists the books and selects the first blank number, 0000101.
        w.票据簿列表();
        // The connection is closed before the void, so the void must open it again.
        db::DbConnection::close();
        w.票据作废();
        QVERIFY(db::DbConnection::isOpen());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0000101'")).toString(),
                 QStringLiteral("打印错误"));
        // Reads the blank numbers again, leaving 0000102 selected.
        w.ListBlankReceiptNumbers();
        // Issued on the same connection after the list was read.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-01' WHERE 票据编号 = '0000102'"));
        prompts.clear();
        w.票据作废();
        // Not voided, and the first prompt names the number.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据 WHERE 票据编号 = '0000102'")).isNull());
        QVERIFY(prompts.texts().value(0).contains(QStringLiteral("0000102")));
    }

    void takenNumberPrintsNothing()
    {
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D01"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102")});
        books_test::receivingContract(QStringLiteral("GG-1"));
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        // A stack window; it is never shown through openFrontDesk, so the contract is seeded just
        // above.
        frm自定义票据打印 w;
        w.setMode(QStringLiteral("前台收款"));
        w.setReceiptType(QStringLiteral("01 收款收据"));
        w.setFrontDeskReceipt(receipt(QStringLiteral("TYSK 通用收款凭证")));
        w.show();
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        // Another workstation issues 0000101 meanwhile.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-01' WHERE 票据编号 = '0000101'"));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(printer.documents().isEmpty());
        QVERIFY2(prompts.texts().value(0).contains(QStringLiteral("0000101")), qPrintable(prompts.texts().join('|')));
        // The picker moves on to the next blank number.
        QCOMPARE(w.Combo2->currentText(), QStringLiteral("0000102"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据")).toInt(), 0);
    }

    // The chosen number's book written off or returned on another workstation after the window
    // listed it: 打印 prints and writes nothing, and says that the book was written off or returned,
    // naming it (not that the number was used or voided), alone, before the question of the chosen
    // printer that is gone; each press alike.
    void bookClosedElsewherePrintsNothing_data()
    {
        books_test::closedElsewhereRows(QStringLiteral("票据编号 0000101 所在的票据簿 RK01 %1，请重新选择票据簿"));
    }
    void bookClosedElsewherePrintsNothing()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestDb db;
        books_test::layout(QStringLiteral("通用收款凭证"), QStringLiteral("D01"), QStringLiteral("TYSK"), true);
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"),
                         {QStringLiteral("0000101"), QStringLiteral("0000102")});
        // A second open book, so the picker still has one once RK01 is closed.
        books_test::book(QStringLiteral("RK02"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0000201")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("TYSK 通用收款凭证")), QStringLiteral("01 收款收据"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(w->Combo1->count(), 2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000101"));
        QVERIFY(w->Command1->isEnabled());
        // date is the 核销日期 or 归还日期 column from the data row.
        const QString failed = books_test::closeElsewhere(db.file(), QStringLiteral("RK01"), date);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        // A chosen printer this machine lacks. Its question must not come before the book refusal.
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("旧打印机")));
        // The guard clears the chosen printer even when a check fails, so later tests start
        // without one.
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        prompts.clear();
        // The Yes is never used: the book refusal is the only prompt.
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        // The picker comes back without the closed book: the other book and its number.
        QVERIFY(!w->Command1->isEnabled());
        QVERIFY(w->Picture4->isVisible());
        // The book list is read again without RK01.
        QCOMPARE(w->Combo1->count(), 1);
        QVERIFY(w->Combo1->currentText().startsWith(QStringLiteral("RK02 ")));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("0000201"));
        QVERIFY(printer.documents().isEmpty());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        QVERIFY(m_backs->texts.isEmpty());
        w->close();
    }

    // The receipt goes on the paper the printer holds; a job the printer's queue does not take is a
    // failed print: told, no question whether it printed, and the window offers 重新打印.
    void printersQueueTakesOrRefuses_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("Destination \"前台\" is not accepting jobs.");
    }
    void printersQueueTakesOrRefuses()
    {
        QFETCH(QString, refusal);
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::StagedPrintSystem printers;
        // The only printer, added as the default, holds A5 landscape paper. The last field is the
        // refusal its queue gives, empty when it takes the job.
        printers.add({QStringLiteral("前台"), {QPageSize(QPageSize::A5), QPageLayout::Landscape}, {}, {}, refusal}, true);
        prompts.script({PromptAnswer::Yes});
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QTRY_VERIFY(!w);
            QCOMPARE(prompts.texts(), QStringList{"是否正常打印票据了？"});
            QCOMPARE(printers.jobs().size(), 1);
            // The job takes the paper the printer holds.
            QVERIFY(printers.jobs().first().layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
            QCOMPARE(printers.jobs().first().layout.orientation(), QPageLayout::Landscape);
            return;
        }
        // The refusal is told with the printer named, then the reprint prompt. No printed-normally
        // question is asked.
        QCOMPARE(prompts.texts(), QStringList({"打印机【前台】没有接受打印作业：" + refusal, "请确认打印机处于正常,然后按[重新打印]按钮"}));
        // A refused job is not recorded.
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(w->Command1->text(), QStringLiteral("重新打印"));
        w->close();
    }

    // A payer, an item, a summary and a layout's fixed text with stored line breaks print as the
    // canvas shows them: a blank for each carriage return and line feed in a field, the fixed text's
    // lines one below the other; never the box of a missing character. The payer is stored as it
    // was given.
    void storedLineBreaksPrintAsTheCanvasShowsThem()
    {
        if (!testing_support::hasPoppler())
            QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
        TestDb db;
        const int layout = books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        // The fixed title now holds a CR LF pair between its two parts.
        db::execute(QStringLiteral("UPDATE 票据自定义格式文字 SET 内容 = ? WHERE 格式ID = ?"), {QStringLiteral("收款\r\n收据"), layout});
        platform::PromptRecorder prompts;
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("前台"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}}, true);
        prompts.script({PromptAnswer::Yes});
        FrontDeskReceipt r = receipt(QStringLiteral("HTSK 合同收款单"), 1);
        // The three fields hold CR LF, LF alone and CR alone.
        r.payer = QStringLiteral("星图传媒\r\n广告部");
        r.rows[0].cells[0] = QStringLiteral("广告费\n一");
        r.rows[0].cells[1] = QStringLiteral("甲\r乙");
        QPointer<frm自定义票据打印> w = openFrontDesk(r);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(printers.jobs().size(), 1);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("receipt.pdf"));
        {
            QFile f(file);
            // The printed job's PDF bytes written to a temporary file for pdfWords to read.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(printers.jobs().first().pdf) > 0);
        }
        const QList<testing_support::PdfWord> words = testing_support::pdfWords(file);
        QStringList read;
        for (const testing_support::PdfWord &word : words)
            read << word.text;
        // Each field's text on its line, its parts next to each other.
        for (const QStringList &parts : {QStringList{"星图传媒", "广告部"}, QStringList{"广告费", "一"}, QStringList{"甲", "乙"}}) {
            // The first part is found, and the next word read is the second part.
            const qsizetype at = read.indexOf(parts.first());
            QVERIFY2(at >= 0 && read.mid(at, 2) == parts, qPrintable(read.join('|')));
            // Same top: the break became a blank on one line, not a new line.
            QCOMPARE(words.at(at + 1).box.top(), words.at(at).box.top());
            // The gap is small, only the blank; the units are those of pdfWords' boxes.
            QVERIFY(words.at(at + 1).box.left() - words.at(at).box.right() < 10); // the blanks, no more
        }
        // The fixed text's second line under its first.
        const qsizetype first = read.indexOf(QStringLiteral("收款")), second = read.indexOf(QStringLiteral("收据"));
        QVERIFY2(first >= 0 && second >= 0, qPrintable(read.join('|')));
        // The fixed text's second line keeps the first line's left edge.
        QCOMPARE(words.at(second).box.left(), words.at(first).box.left());
        // The second line starts below the middle of the first, so it is a new line and not
        // overlap.
        QVERIFY(words.at(second).box.top() > words.at(first).box.center().y());
        // The payer is stored with its CR LF unchanged.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE 入库单编号 = 'HTSK'")).toString(), r.payer);
    }

    // A printer chosen in the print setup that this machine no longer has: the window names the
    // printer a print goes to, and 打印 asks first, naming both; No saves and prints nothing, Yes
    // prints on the default printer.
    void aChosenPrinterGoneIsAskedBeforeAnythingIsWritten()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("财务室"), {}, {}, {}, {}});
        // The second argument marks 前台 as the default printer.
        printers.add({QStringLiteral("前台"), {}, {}, {}, {}}, true);
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("旧打印机")));
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")));
        // The chosen printer is gone, so the label names the default one, which a print goes to.
        QCOMPARE(w->Label2->text(), QStringLiteral("所选打印机：前台"));
        prompts.clear();
        prompts.script({PromptAnswer::No});
        // No: one question naming both printers. No job is printed and 票据 is unchanged, while the
        // window stays open.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().contains(QStringLiteral("【旧打印机】")) && prompts.texts().first().contains(QStringLiteral("【前台】")),
                 qPrintable(prompts.texts().first()));
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QVERIFY(w);

        prompts.clear();
        // Yes to the printer question, then Yes to the printed-normally question.
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(prompts.texts().size(), 2);
        QCOMPARE(prompts.texts().last(), QStringLiteral("是否正常打印票据了？"));
        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.jobs().first().printer, QStringLiteral("前台"));
    }

    void blockedPrinting_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("message");
        // The type text names no layout that was seeded.
        QTest::newRow("no layout") << "X 没有这个格式" << 1 << "没有找到自定义票据格式设置";
        // Three receipt lines, while the seeded layout has two item lines.
        QTest::newRow("too few lines") << "HTSK 合同收款单" << 3
                                       << "您所选择的自定义票据格式的行数少于应打票据的行数，请重新选择自定义票据格式";
    }
    void blockedPrinting()
    {
        QFETCH(QString, typeText);
        QFETCH(int, lines);
        QFETCH(QString, message);
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        // Opened with no receipt type; the refusal comes when the window is shown.
        frm自定义票据打印 w;
        w.setMode(QStringLiteral("前台收款"));
        w.setFrontDeskReceipt(receipt(typeText, lines));
        w.show();
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(!w.Command1->isEnabled());
    }

    void preIssued()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        prompts.script({PromptAnswer::Yes});
        // One line, pre-issued.
        QPointer<frm自定义票据打印> w = openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单"), 1, true));
        QCOMPARE(w->fieldTexts(QStringLiteral("收款方式")), QStringList{""});
        // A pre-issued receipt leaves 收款方式 blank and shows 预开 as 开票方式.
        QCOMPARE(w->fieldTexts(QStringLiteral("开票方式")), QStringList{"预开"});
        // Records the statements run while the print is written. untypedNulls must find none among
        // them.
        db::StatementCounter written;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(TestDb::untypedNulls(written), QStringList{});
        // A pre-issued receipt stores no collection date and sets 预开 to 1.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 票据")).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 预开 FROM 票据")).toInt(), 1);
    }

    // The front desk's lines name their charge item: what the receipt stores of the item (account,
    // rate, tax subject, tax and net figures) is the office's setting as it stands when the receipt
    // is written; a rate changed or an item ended on another workstation since the receipt window
    // read it is refused, and nothing is written or printed.
    void frontDeskLinesTakeTheOfficesSettings_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("result"); // the refusal, or the stored lines
        // Each line as 科目代号/应税科目/税率/税额/不含税金额, with the two lines separated by a blank.
        QTest::newRow("as the window read them") << "" << "6051/22210101/0.06/5.66/94.34 6051/22210101/0.06/5.66/94.34";
        QTest::newRow("accounts changed elsewhere")
            << "UPDATE SETUPSFXM SET 对应科目 = '6099'; UPDATE 税控盘收费项目设置 SET 应税科目 = '22210199'"
            << "6099/22210199/0.06/5.66/94.34 6099/22210199/0.06/5.66/94.34";
        // A line that carries a code but no item's name is no invoice line: it is stored as it stands.
        QTest::newRow("accounts changed elsewhere, the second line without its item's name")
            << "UPDATE SETUPSFXM SET 对应科目 = '6099'; UPDATE 税控盘收费项目设置 SET 应税科目 = '22210199'; NAMELESS"
            << "6099/22210199/0.06/5.66/94.34 6051/22210101/0.06/5.66/94.34";
        // The stored 9 is shown as 9% in the refusal.
        QTest::newRow("rate changed elsewhere") << "UPDATE 税控盘收费项目设置 SET 税率 = 9"
                                                << "收费项目“广告费1”的开票设置已在其他工作站修改（税率现为9%），请重新选择收费项目！";
        QTest::newRow("item ended elsewhere") << "UPDATE SETUPSFXM SET 终止日期 = '2026-01-01'"
                                              << "收费项目“广告费1”已在其他工作站停用，请重新选择收费项目！";
    }
    void frontDeskLinesTakeTheOfficesSettings()
    {
        QFETCH(QString, change);
        QFETCH(QString, result);
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        FrontDeskReceipt r = receipt(QStringLiteral("HTSK 合同收款单"));
        // NAMELESS is a marker, not SQL. It clears the second line's item name before the window
        // opens.
        if (change.endsWith(QStringLiteral("NAMELESS")))
            r.rows[1].cells[0].clear();
        QPointer<frm自定义票据打印> w = openFrontDesk(r);
        // The change runs after the window has read the settings. The statements are split on "; "
        // and the marker is skipped.
        for (const QString &statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            if (statement != QStringLiteral("NAMELESS"))
                db::execute(statement);
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Refusals end in a full-width exclamation mark; stored-line results do not.
        if (result.endsWith(QStringLiteral("！"))) {
            QVERIFY2(prompts.texts().contains(result), qPrintable(prompts.texts().join('|')));
            QCOMPARE(TestDb::count(QStringLiteral("票据")), 0);
            QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
            QVERIFY(printer.documents().isEmpty());
            return;
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 科目代号, 应税科目, 税率, 税额, 不含税金额 FROM 票据开票数据 ORDER BY ID")), result);
        // The bill's amount and tax are the receipt's totals, 2 × 100 and 2 × 5.66.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 金额, 税额 FROM 票据")), QStringLiteral("200/11.32"));
    }

    // The address and remark a receipt stores: on a blank number of a book, the layout's boxes as
    // the user left them; under a number the window makes, the receipt window's own address
    // whatever the box says, and no remark.
    void addressAndRemarkByTheNumbering_data()
    {
        QTest::addColumn<bool>("managed");
        QTest::addColumn<QString>("stored"); // 地址/备注 of the receipt's row
        // A book's blank number stores the box text typed below and the layout's remark.
        QTest::newRow("blank number of a book") << true << "'West Rd 1'/'十二月'";
        // A number the window makes stores the receipt's own address, with the remark left NULL.
        QTest::newRow("number made for the layout") << false << "'东湖路18号'/NULL";
    }
    void addressAndRemarkByTheNumbering()
    {
        QFETCH(bool, managed);
        QFETCH(QString, stored);
        TestDb db;
        const int layoutId = books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), managed);
        for (const auto &[key, top] : {std::pair{QStringLiteral("地址"), 20}, std::pair{QStringLiteral("备注"), 76}})
            db::insertPlain(QStringLiteral("票据自定义格式内容"),
                            {QStringLiteral("格式ID"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("W"),
                             QStringLiteral("行"), QStringLiteral("字体"), QStringLiteral("字号")},
                            {layoutId, key, 30, top, 60, 0, QStringLiteral("宋体"), 10});
        if (managed)
            books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0000101")});
        platform::PromptRecorder prompts;
        platform::PrintRecorder printer;
        QPointer<frm自定义票据打印> w =
            openFrontDesk(receipt(QStringLiteral("HTSK 合同收款单")), managed ? QStringLiteral("01 收款收据") : QString());
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        // Both boxes open with the receipt's address and remark.
        QCOMPARE(w->fieldTexts(QStringLiteral("地址")), QStringList{"东湖路18号"});
        QCOMPARE(w->fieldTexts(QStringLiteral("备注")), QStringList{"十二月"});
        if (managed) {
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QTest::mouseClick(w->Command5, Qt::LeftButton);
        }
        // The user writes another address into the layout's box.
        QLineEdit *address = nullptr;
        // Single fields are in the Text1 set. The address box is the one whose tag property is 地址.
        for (QLineEdit *b : w->boxes[size_t(FieldSet::Text1)])
            if (b->property("tag").toString() == QStringLiteral("地址"))
                address = b;
        QVERIFY(address);
        QTest::mouseClick(address, Qt::LeftButton);
        QTRY_VERIFY(address->hasFocus());
        // Ctrl+A selects the box's text, so the typing replaces it.
        QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(address, QStringLiteral("West Rd 1"));
        QCOMPARE(address->text(), QStringLiteral("West Rd 1"));
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // quote() shows a text value in quotes and a null as NULL.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(地址), quote(备注) FROM 票据 WHERE 开票日期 IS NOT NULL")), stored);
    }

    void otherModes()
    {
        TestDb db;
        books_test::layout(QStringLiteral("合同收款单"), QStringLiteral("D01"), QStringLiteral("HTSK"), false);
        platform::PromptRecorder prompts;
        frm自定义票据打印 w;
        // Mode 调换票处理 takes its data from a row of cells, not from a FrontDeskReceipt.
        w.setMode(QStringLiteral("调换票处理"));
        // A list of 33 empty strings. Only cells 0, 9, 14, 17 and 22 are filled.
        QStringList row(33);
        row[0] = QStringLiteral("合同收款单");
        // Cells 9 and 14 carry the first line's item and amount; cells 17 and 22 carry the second
        // line's.
        row[9] = QStringLiteral("甲");
        row[14] = QStringLiteral("10");
        row[17] = QStringLiteral("乙");
        row[22] = QStringLiteral("5.5");
        w.获取调换票处理数据(row, QStringLiteral("付款单位"));
        QCOMPARE(w.lineText(FieldSet::XM, 1), QStringLiteral("甲"));
        QCOMPARE(w.lineText(FieldSet::XM, 2), QStringLiteral("乙"));
        // The total is the sum of the two amounts: 10 + 5.5 = 15.50.
        QCOMPARE(w.fieldTexts(QStringLiteral("合计金额")), QStringList{"15.50"});
        // This mode's placeholder differs from the front desk's.
        QCOMPARE(w.fieldTexts(QStringLiteral("票据编号")), QStringList{"<打印时自动生成>"});
        QVERIFY(prompts.messages().isEmpty());
    }

    void bookLists()
    {
        TestDb db;
        // RK02 has one number, RK01 none, and RK03 is written off; RK09 belongs to D09 and has
        // three numbers.
        books_test::book(QStringLiteral("RK02"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("1")});
        books_test::book(QStringLiteral("RK01"), QStringLiteral("01"), QStringLiteral("D01"), {});
        books_test::book(QStringLiteral("RK03"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("1")}, true);
        books_test::book(QStringLiteral("RK09"), QStringLiteral("01"), QStringLiteral("D09"),
                         {QStringLiteral("00000101"), QStringLiteral("00000105"), QStringLiteral("00000120")});
        // D01 shares D09's books. The department is stored with blanks around it and still
        // matches.
        TestDb::insert(QStringLiteral("票据共用设置"), {{QStringLiteral("共用部门编号"), QStringLiteral("D01")},
                                                     {QStringLiteral("领用部门编号"), QStringLiteral(" D09 ")}});
        const auto books = common::openReceiptBooks(QStringLiteral("D01"), QStringLiteral("01"), true);
        QStringList names;
        QList<int> counts;
        for (const auto &b : books) {
            names << b.bookNumber;
            counts << b.blankCount;
        }
        // Sorted by book number whatever the insert order, with RK03 left out as written off and
        // RK09 brought in by the sharing row.
        QCOMPARE(names, (QStringList{"RK01", "RK02", "RK09"}));
        QCOMPARE(counts, (QList<int>{0, 1, 3}));
        // On these rows the numbers up to the given one: 00000120 gives 101, 105 and 120, while
        // 00000110 gives 101 and 105.
        QCOMPARE(common::blankReceiptNumbers(QStringLiteral("RK09"), QStringLiteral("00000120")).size(), size_t(3));
        QCOMPARE(common::blankReceiptNumbers(QStringLiteral("RK09"), QStringLiteral("00000110")).size(), size_t(2));
        // A number that is not itself blank is not located.
        const int id = books_test::numberId(QStringLiteral("RK09"), QStringLiteral("00000105"));
        // Voids 00000105 as a blank number, with the reason 打印错误.
        QVERIFY(ledger::voidBlankNumbers({id}, QStringLiteral("D01"), QStringLiteral("打印错误"), QStringLiteral("1001"),
                                         QDateTime::currentDateTime()));
        QVERIFY(common::locateBlankNumber(QStringLiteral("00000105"), {QStringLiteral("RK09")}).empty());
        // Of the two books, only RK09 holds the number.
        QCOMPARE(common::locateBlankNumber(QStringLiteral("00000120"), {QStringLiteral("RK02"), QStringLiteral("RK09")})
                     .front()
                     .bookNumber,
                 QStringLiteral("RK09"));
        // Among more books than one statement binds, the book that holds the number.
        QStringList many;
        for (int i = 0; i < 2200; ++i)
            many << QStringLiteral("RX%1").arg(i);
        many << QStringLiteral("RK09");
        // 2200 other names plus RK09; the number is still found once, in RK09.
        const std::vector<common::LocatedNumber> found = common::locateBlankNumber(QStringLiteral("00000120"), many);
        QCOMPARE(int(found.size()), 1);
        QCOMPARE(found.front().bookNumber, QStringLiteral("RK09"));
    }
};

REGISTER_TEST(TestCustomReceipt);
#include "tst_customreceipt.moc"
