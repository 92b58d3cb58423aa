// The ledger's writes of the paper VAT invoice window: the request serial taken and given up; the
// record of an invoice the key issued (the issued number's own blank row in a book open to the
// department, marked only while blank, with its request row and buyer, all or nothing; found again
// by a reprint); the void of the invoice on its request row and on the row its issue marked.
#include "db/query.h"
#include "ledger/contractwrite.h"
#include "ledger/paperinvoice.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QtTest>

using testing_support::TestDb;

namespace {

void paperBook(const QString &batch, const QString &dept, const QStringList &numbers, const QVariant &writtenOff = {})
{
    TestDb::insert("票据领用记录", {{"票据领用记录编号", "LY-" + batch}, {"领用部门代号", dept}});
    TestDb::insert("票据领用清单", {{"领用记录编号", "LY-" + batch}, {"入库单编号", batch}, {"核销日期", writtenOff}});
    for (const QString &n : numbers)
        TestDb::insert("票据", {{"入库单编号", batch}, {"票据编号", n}});
}

ledger::PaperInvoiceIssue issue(const QString &number)
{
    ledger::PaperInvoiceIssue in;
    in.deptCode = "D10";
    in.requestSerial = "D10202600000001";
    in.invoiceCode = "1440";
    in.invoiceNumber = number;
    in.buyer = {"甲公司", "9144A", QString(), "工行 9"};
    in.lines = {{"60.00", "3.60"}, {"40", "2.4"}};
    in.totalAmountText = "100.00";
    in.totalTaxText = "6.00";
    in.issuer = "王五";
    in.at = QDateTime(QDate(2026, 12, 12), QTime(9, 0));
    return in;
}

} // namespace

class PaperInvoiceTest : public QObject {
    Q_OBJECT

private slots:
    void recordsTheIssuedNumber_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("batch"); // empty: refused
        QTest::addColumn<QString>("refusal");
        const QString used = QStringLiteral("发票号码【00000105】\n已在其他工作站开具或作废，不是空白发票！\n请重新读取发票号码！");
        const QString request = QStringLiteral("发票请求流水号【D10202600000001】不存在或已被使用");
        QTest::newRow("own book") << "own" << "RK01" << "";
        QTest::newRow("a book shared with the department") << "shared" << "RK05" << "";
        QTest::newRow("another department's book")
            << "other" << QString() << "发票号码【00000105】\n未做票据入库及领用处理！\n请先进行发票入库及领用操作！";
        QTest::newRow("a book written off") << "written off" << QString() << "发票号码【00000105】\n所在的票据簿 RK02 已核销，不是可用的空白发票！";
        QTest::newRow("a book returned") << "returned" << QString() << "发票号码【00000105】\n所在的票据簿 RK02 已归还，不是可用的空白发票！";
        QTest::newRow("a shared book written off")
            << "shared written off" << QString() << "发票号码【00000105】\n所在的票据簿 RK05 已核销，不是可用的空白发票！";
        // Neither issued nor voided in another program's form: blank, issued; its reprint finds it.
        QTest::newRow("dates ''") << "" << "RK01" << "";
        QTest::newRow("dates blanks") << "  " << "RK01" << "";
        QTest::newRow("dates a full-width blank") << "　" << "RK01" << "";
        QTest::newRow("issued already") << "issued" << QString() << used;
        QTest::newRow("voided") << "voided" << QString() << used;
        QTest::newRow("request used already") << "used" << QString() << request;
        QTest::newRow("request gone") << "gone" << QString() << request;
    }
    void recordsTheIssuedNumber()
    {
        QFETCH(QString, setup);
        QFETCH(QString, batch);
        QFETCH(QString, refusal);
        TestDb db;
        // The number the key announced stands in the own book as well; it is never the one marked.
        paperBook("RK01", "D10", {"00000101"});
        if (setup == "own")
            TestDb::insert("票据", {{"入库单编号", "RK01"}, {"票据编号", "00000105"}});
        else if (setup.trimmed().isEmpty() || setup == "　")
            TestDb::insert("票据", {{"入库单编号", "RK01"}, {"票据编号", "00000105"}, {"开票日期", setup}, {"作废日期", setup}});
        else if (setup.startsWith("shared")) {
            paperBook("RK05", "D20", {"00000105"}, setup == "shared" ? QVariant() : QVariant("2026-12-01"));
            TestDb::insert("票据共用设置", {{"共用部门编号", "D10"}, {"领用部门编号", "D20"}});
        } else if (setup == "other")
            paperBook("RK09", "D99", {"00000105"});
        else if (setup == "written off")
            paperBook("RK02", "D10", {"00000105"}, "2026-12-01");
        else if (setup == "returned") {
            paperBook("RK02", "D10", {"00000105"});
            db::execute("UPDATE 票据领用清单 SET 归还日期 = '2026-12-01' WHERE 入库单编号 = 'RK02'");
        } else
            TestDb::insert("票据", {{"入库单编号", "RK01"}, {"票据编号", "00000105"},
                                    {"开票日期", setup == "issued" ? QVariant("2026-12-01") : QVariant()},
                                    {"作废日期", setup == "voided" ? QVariant("2026-12-01") : QVariant()}});
        if (setup != "gone")
            TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"},
                                              {"发票代码", setup == "used" ? QVariant("1440") : QVariant()}});
        const int marked = TestDb::value("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt();

        if (batch.isEmpty()) {
            const ledger::Result<ledger::IssuedPaperInvoice> refused = ledger::recordPaperInvoiceIssue(issue("00000105"));
            QVERIFY(!refused);
            QCOMPARE(refused.message(), refusal);
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), marked);
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 发票请求流水号 WHERE 发票号码 = '00000105'").toInt(), 0);
            QCOMPARE(TestDb::count("发票抬头库"), 0);
            return;
        }
        const ledger::Result<ledger::IssuedPaperInvoice> recorded = ledger::recordPaperInvoiceIssue(issue("00000105"));
        QVERIFY2(recorded, qPrintable(recorded.message()));
        const ledger::IssuedPaperInvoice done = recorded.value();
        QCOMPARE(done.batchNo, batch);
        QCOMPARE(done.id, TestDb::value("SELECT ID FROM 票据 WHERE 票据编号 = '00000105'").toInt());
        QCOMPARE(TestDb::value("SELECT 开票人 FROM 票据 WHERE ID = ?", {done.id}).toString(), QStringLiteral("王五"));
        QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'").isNull());
        QCOMPARE(TestDb::value("SELECT 入库单编号 FROM 发票请求流水号").toString(), batch);
        QCOMPARE(TestDb::value("SELECT 发票号码 FROM 发票请求流水号").toString(), QStringLiteral("00000105"));
        QCOMPARE(TestDb::value("SELECT 合计税额 FROM 发票请求流水号").toDouble(), 6.0);
        QCOMPARE(TestDb::count("发票抬头库"), 1);
        // A second record of the same issue (a reprint) finds the row it marked and changes nothing
        // more; another invoice on the used request row is refused.
        const QString rows = TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号");
        const ledger::Result<ledger::IssuedPaperInvoice> reprinted = ledger::recordPaperInvoiceIssue(issue("00000105"));
        QVERIFY2(reprinted, qPrintable(reprinted.message()));
        const ledger::IssuedPaperInvoice again = reprinted.value();
        QCOMPARE(again.id, done.id);
        QCOMPARE(again.batchNo, batch);
        QCOMPARE(TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号"), rows);
        QCOMPARE(TestDb::count("发票抬头库"), 1);
        QVERIFY(!ledger::recordPaperInvoiceIssue(issue("00000101")));
        QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'").isNull());
    }

    // The number the key issued no longer blank: the refusal says it was used, not that it was
    // never booked; a number in no book open to the department says that. A reprint (the issue
    // recorded) of a bill voided or written off elsewhere meanwhile is refused as changed, each
    // press alike, and writes nothing.
    void numberUsedElsewhere()
    {
        TestDb db;
        paperBook("RK01", "D10", {"00000105", "00000106"});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"}});
        db::execute("UPDATE 票据 SET 开票日期 = '2026-12-01' WHERE 票据编号 = '00000106'");
        const ledger::Result<ledger::IssuedPaperInvoice> used = ledger::recordPaperInvoiceIssue(issue("00000106"));
        QCOMPARE(used.message(), QStringLiteral("发票号码【00000106】\n已在其他工作站开具或作废，不是空白发票！\n请重新读取发票号码！"));
        QCOMPARE(ledger::whyNoBlankPaperInvoice("00000999", "D10"),
                 QStringLiteral("发票号码【00000999】\n未做票据入库及领用处理！\n请先进行发票入库及领用操作！"));

        QVERIFY(ledger::recordPaperInvoiceIssue(issue("00000105")));
        for (const char *elsewhere : {"UPDATE 票据 SET 作废日期 = '2026-12-12' WHERE 票据编号 = '00000105'",
                                      "UPDATE 票据 SET 作废日期 = NULL, 核销日期 = '2026-12-12' WHERE 票据编号 = '00000105'"}) {
            db::execute(QString::fromUtf8(elsewhere));
            const QString before = TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号");
            for (int press = 0; press < 2; ++press) {
                const ledger::Result<ledger::IssuedPaperInvoice> reprint = ledger::recordPaperInvoiceIssue(issue("00000105"));
                QVERIFY(!reprint);
                QCOMPARE(reprint.refusal().kind, ledger::Refusal::Kind::Changed);
                QCOMPARE(reprint.message(), QStringLiteral("票据【00000105】已在其他工作站作废或核销，不能再打印！\n请选择【发票作废】操作！"));
                QCOMPARE(TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号"), before);
            }
        }
    }

    // The totals recorded are those of the lines: a total the lines do not give is refused before
    // anything is written (999 beside one line of 1.00), as is a line that is no amount.
    void totalsOfTheLines_data()
    {
        QTest::addColumn<QStringList>("lines"); // amount, tax, amount, tax, ...
        QTest::addColumn<QString>("totalAmount");
        QTest::addColumn<QString>("totalTax");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("lines and totals agree") << QStringList{"1.00", "0.06"} << "1" << "0.06" << QString();
        QTest::newRow("a blank tax total of untaxed lines") << QStringList{"1.00", ""} << "1.00" << "" << QString();
        QTest::newRow("999 beside a line of 1.00")
            << QStringList{"1.00", "0.06"} << "999" << "0.06" << "合计金额【999】与开票明细的合计【1.00】不符，不能开具发票！";
        QTest::newRow("a tax total the lines do not give")
            << QStringList{"1.00", "0.06"} << "1.00" << "0.60" << "合计税额【0.60】与开票明细的合计【0.06】不符，不能开具发票！";
        QTest::newRow("a line that is no amount") << QStringList{"12abc", "0"} << "12" << "0" << "第1行的金额【12abc】不是有效的金额，请检查！";
        QTest::newRow("no line") << QStringList{} << "0" << "0" << "发票没有开票明细，不能开具发票！";
    }
    void totalsOfTheLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, totalAmount);
        QFETCH(QString, totalTax);
        QFETCH(QString, refusal);
        TestDb db;
        paperBook("RK01", "D10", {"00000105"});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"}});
        ledger::PaperInvoiceIssue in = issue("00000105");
        in.lines.clear();
        for (int i = 0; i + 1 < lines.size(); i += 2)
            in.lines.push_back({lines[i], lines[i + 1]});
        in.totalAmountText = totalAmount;
        in.totalTaxText = totalTax;
        const ledger::Result<ledger::IssuedPaperInvoice> done = ledger::recordPaperInvoiceIssue(in);
        if (!refusal.isEmpty()) {
            QCOMPARE(done.message(), refusal);
            QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据").isNull());
            QVERIFY(TestDb::value("SELECT 发票号码 FROM 发票请求流水号").isNull());
            return;
        }
        QVERIFY2(done, qPrintable(done.message()));
        QCOMPARE(TestDb::rows("SELECT 合计金额, 合计税额 FROM 发票请求流水号").section('/', 0, 0).toDouble(), 1.0);
    }

    // Record, void and give-up run under the contract's lock: the contract named must exist, and
    // the write leaves its invariants checked at the commit.
    void underTheContractsLock()
    {
        TestDb db;
        paperBook("RK01", "D10", {"00000105"});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"}});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000002"}, {"部门代号", "D10"}});
        ledger::PaperInvoiceIssue in = issue("00000105");
        in.contractNumber = "NONE-1";
        QCOMPARE(ledger::recordPaperInvoiceIssue(in).message(), QStringLiteral("合同【NONE-1】已不存在，开票记录没有保存！"));
        QCOMPARE(ledger::dropUnusedRequestSerial("D10202600000002", "NONE-1").message(),
                 QStringLiteral("合同【NONE-1】已不存在，开票记录没有保存！"));
        QCOMPARE(TestDb::count("发票请求流水号"), 2);
        QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据").isNull());
        TestDb::insert("合同信息", {{"合同编号", "GG-1"}, {"合同状态", "履行中"}});
        in.contractNumber = "GG-1";
        QVERIFY(ledger::recordPaperInvoiceIssue(in));
        QVERIFY(ledger::dropUnusedRequestSerial("D10202600000002", "GG-1"));
        QCOMPARE(TestDb::count("发票请求流水号"), 1);
    }

    // Serials of the department: the year and the serial after its highest, one taken elsewhere
    // passed over; a row the key issued nothing for is given up, a used one stays.
    void requestSerials()
    {
        TestDb db;
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(ledger::newInvoiceRequestSerial("D10", "007").value(), "D10" + year + "00000001");
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10" + year + "00000002"}, {"部门代号", "D99"}});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D20" + year + "00000007"}, {"部门代号", "D20"}, {"流水号", 7}});
        QCOMPARE(ledger::newInvoiceRequestSerial("D10", "007").value(), "D10" + year + "00000003");
        QCOMPARE(TestDb::rows("SELECT 部门代号, 百旺发票类型代码, 流水号, 发票请求年度 FROM 发票请求流水号 WHERE 发票请求流水号 = ?",
                              {"D10" + year + "00000003"}),
                 "D10/007/3/" + year);
        QCOMPARE(ledger::newInvoiceRequestSerial("D20", "004").value(), "D20" + year + "00000008");

        db::execute("UPDATE 发票请求流水号 SET 发票代码 = '1440' WHERE 发票请求流水号 = ?", {"D10" + year + "00000001"});
        QVERIFY(!ledger::dropUnusedRequestSerial("D10" + year + "00000001"));
        QVERIFY(ledger::dropUnusedRequestSerial("D10" + year + "00000003"));
        QVERIFY(!ledger::dropUnusedRequestSerial("D10" + year + "00000003"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 发票请求流水号 WHERE 部门代号 = 'D10'").toInt(), 1);
    }

    // The void of an issued invoice: its request row and the 票据 row its issue marked, together; a
    // request whose issue was never recorded voids no 票据 row; a request gone or voided already
    // writes nothing.
    void voidReachesTheRowTheIssueMarked_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("billVoided");
        QTest::addColumn<bool>("refused");
        QTest::newRow("recorded issue") << "recorded" << true << false;
        QTest::newRow("issue never recorded") << "unrecorded" << false << false;
        QTest::newRow("bill put back to blank since") << "blank" << false << false;
        QTest::newRow("bill that took a receipt meanwhile") << "receipt" << false << false;
        QTest::newRow("request and number without a void in another program's form") << "empty" << true << false;
        QTest::newRow("request voided already") << "voided" << false << true;
        QTest::newRow("request gone") << "gone" << false << true;
    }
    void voidReachesTheRowTheIssueMarked()
    {
        QFETCH(QString, setup);
        QFETCH(bool, billVoided);
        QFETCH(bool, refused);
        TestDb db;
        paperBook("RK01", "D10", {"00000101", "00000105"});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"}});
        if (setup != "unrecorded")
            QVERIFY(ledger::recordPaperInvoiceIssue(issue("00000105")));
        if (setup == "empty") {
            db::execute("UPDATE 票据 SET 作废日期 = '　' WHERE 票据编号 = '00000105'");
            db::execute("UPDATE 发票请求流水号 SET 发票作废日期 = ''");
        }
        if (setup == "receipt")
            TestDb::insert("合同收款记录", {{"合同收款计划ID", 1}, {"收款金额", 100}, {"入库单编号", "RK01"}, {"票据编号", "00000105"}, {"作废", 0}});
        if (setup == "blank")
            db::execute("UPDATE 票据 SET 开票日期 = NULL");
        if (setup == "voided")
            db::execute("UPDATE 发票请求流水号 SET 发票作废日期 = '2026-12-12'");
        if (setup == "gone")
            db::execute("DELETE FROM 发票请求流水号");
        const QString before = TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号");
        const QDateTime at(QDate(2026, 12, 12), QTime(10, 0));
        if (refused) {
            QVERIFY(!ledger::voidPaperInvoice("D10202600000001", "王五", at));
            QCOMPARE(TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号"), before);
            return;
        }
        const ledger::Result<ledger::PaperInvoiceVoid> voided = ledger::voidPaperInvoice("D10202600000001", "王五", at);
        QVERIFY2(voided, qPrintable(voided.message()));
        const ledger::PaperInvoiceVoid done = voided.value();
        QCOMPARE(done.billTookReceipt, setup == "receipt");
        QCOMPARE(TestDb::rows("SELECT 作废人, 作废原因 FROM 发票请求流水号"), QStringLiteral("王五/纸质发票打印作废"));
        QCOMPARE(done.invoiceNumber, setup == "unrecorded" ? QString() : QStringLiteral("00000105"));
        const int id105 = TestDb::value("SELECT ID FROM 票据 WHERE 票据编号 = '00000105'").toInt();
        QCOMPARE(done.billId, billVoided ? id105 : 0);
        QCOMPARE(TestDb::rows("SELECT 票据编号, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL"),
                 billVoided ? QStringLiteral("00000105/纸质发票打印作废/王五") : QString());
    }
};

REGISTER_TEST(PaperInvoiceTest);
#include "tst_paperinvoice.moc"
