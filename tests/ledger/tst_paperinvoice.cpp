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

void book(const QString &batch, const QString &dept, const QStringList &numbers, const QVariant &writtenOff = {})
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
    in.totalAmount = common::readLeadingNumber(u"100.00");
    in.totalTax = common::readLeadingNumber(u"6.00");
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
        QTest::newRow("own book") << "own" << "RK01";
        QTest::newRow("a book shared with the department") << "shared" << "RK05";
        QTest::newRow("another department's book") << "other" << QString();
        QTest::newRow("a book written off") << "written off" << QString();
        QTest::newRow("issued already") << "issued" << QString();
        QTest::newRow("voided") << "voided" << QString();
        QTest::newRow("request used already") << "used" << QString();
        QTest::newRow("request gone") << "gone" << QString();
    }
    void recordsTheIssuedNumber()
    {
        QFETCH(QString, setup);
        QFETCH(QString, batch);
        TestDb db;
        // The number the key announced stands in the own book as well; it is never the one marked.
        book("RK01", "D10", {"00000101"});
        if (setup == "own")
            TestDb::insert("票据", {{"入库单编号", "RK01"}, {"票据编号", "00000105"}});
        else if (setup == "shared") {
            book("RK05", "D20", {"00000105"});
            TestDb::insert("票据共用设置", {{"共用部门编号", "D10"}, {"领用部门编号", "D20"}});
        } else if (setup == "other")
            book("RK09", "D99", {"00000105"});
        else if (setup == "written off")
            book("RK02", "D10", {"00000105"}, "2026-12-01");
        else
            TestDb::insert("票据", {{"入库单编号", "RK01"}, {"票据编号", "00000105"},
                                    {"开票日期", setup == "issued" ? QVariant("2026-12-01") : QVariant()},
                                    {"作废日期", setup == "voided" ? QVariant("2026-12-01") : QVariant()}});
        if (setup != "gone")
            TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"},
                                              {"发票代码", setup == "used" ? QVariant("1440") : QVariant()}});
        const int marked = TestDb::value("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt();

        if (batch.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::recordPaperInvoiceIssue(issue("00000105")));
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), marked);
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 发票请求流水号 WHERE 发票号码 = '00000105'").toInt(), 0);
            QCOMPARE(TestDb::count("发票抬头库"), 0);
            return;
        }
        const ledger::IssuedPaperInvoice done = ledger::recordPaperInvoiceIssue(issue("00000105"));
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
        const ledger::IssuedPaperInvoice again = ledger::recordPaperInvoiceIssue(issue("00000105"));
        QCOMPARE(again.id, done.id);
        QCOMPARE(again.batchNo, batch);
        QCOMPARE(TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号"), rows);
        QCOMPARE(TestDb::count("发票抬头库"), 1);
        QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::recordPaperInvoiceIssue(issue("00000101")));
        QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'").isNull());
    }

    // Serials of the department: the year and the serial after its highest, one taken elsewhere
    // passed over; a row the key issued nothing for is given up, a used one stays.
    void requestSerials()
    {
        TestDb db;
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(ledger::newInvoiceRequestSerial("D10", "007"), "D10" + year + "00000001");
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10" + year + "00000002"}, {"部门代号", "D99"}});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D20" + year + "00000007"}, {"部门代号", "D20"}, {"流水号", 7}});
        QCOMPARE(ledger::newInvoiceRequestSerial("D10", "007"), "D10" + year + "00000003");
        QCOMPARE(TestDb::rows("SELECT 部门代号, 百旺发票类型代码, 流水号, 发票请求年度 FROM 发票请求流水号 WHERE 发票请求流水号 = ?",
                              {"D10" + year + "00000003"}),
                 "D10/007/3/" + year);
        QCOMPARE(ledger::newInvoiceRequestSerial("D20", "004"), "D20" + year + "00000008");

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
        QTest::newRow("request voided already") << "voided" << false << true;
        QTest::newRow("request gone") << "gone" << false << true;
    }
    void voidReachesTheRowTheIssueMarked()
    {
        QFETCH(QString, setup);
        QFETCH(bool, billVoided);
        QFETCH(bool, refused);
        TestDb db;
        book("RK01", "D10", {"00000101", "00000105"});
        TestDb::insert("发票请求流水号", {{"发票请求流水号", "D10202600000001"}, {"部门代号", "D10"}});
        if (setup != "unrecorded")
            ledger::recordPaperInvoiceIssue(issue("00000105"));
        if (setup == "blank")
            db::execute("UPDATE 票据 SET 开票日期 = NULL");
        if (setup == "voided")
            db::execute("UPDATE 发票请求流水号 SET 发票作废日期 = '2026-12-12'");
        if (setup == "gone")
            db::execute("DELETE FROM 发票请求流水号");
        const QString before = TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号");
        const QDateTime at(QDate(2026, 12, 12), QTime(10, 0));
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::voidPaperInvoice("D10202600000001", "王五", at));
            QCOMPARE(TestDb::rows("SELECT * FROM 票据") + TestDb::rows("SELECT * FROM 发票请求流水号"), before);
            return;
        }
        const ledger::PaperInvoiceVoid done = ledger::voidPaperInvoice("D10202600000001", "王五", at);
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
