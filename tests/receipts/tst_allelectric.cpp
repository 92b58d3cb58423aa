/*
 * Checks the all-electronic receipt pieces without the window: reading service replies, building
 * request bodies, writing failure logs, and storing a receipt through
 * ledger::SaveAllElectricReceipt. The receipt builder makes a three-line receipt worth 350 whose
 * middle line is blank, so the stored rows show how blank lines, padded buyer text and shares are
 * handled. Each storing test opens its own TestDb. init signs in as user 1001 of D01 before every
 * test, and the stored bill and plan rows carry those values.
 */
#include "receiptsfixture.h"

#include "db/query.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "receipts/allelectric.h"
#include "receipts/finishing.h"
#include "support/refusaltext.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace receipts_test;

namespace {
// A line with an empty item also gets an empty item code. Every line carries the same fixed tax,
// net and subject strings whatever its amount.
ledger::InvoiceLine electricLine(const QString &item, const QString &amount, const QString &code = {})
{
    ledger::InvoiceLine l;
    l.item = item;
    l.itemCode = item.isEmpty() ? QString() : QStringLiteral("101");
    l.quantity = QStringLiteral("1");
    l.unitPrice = l.amount = amount;
    l.rate = common::readLeadingNumber(QStringLiteral("0.13"));
    l.tax = QStringLiteral("11.50");
    l.subject = QStringLiteral("6051");
    l.netUnitPrice = QStringLiteral("88.495575");
    l.netAmount = QStringLiteral("88.50");
    l.constraintCode = code;
    return l;
}

ledger::AllElectricReceipt receipt(const QString &ticket, const std::vector<ledger::PlanShare> &plans)
{
    ledger::AllElectricReceipt r;
    r.ticket = ticket;
    r.officeCode = QStringLiteral("GL01");
    r.contractNumber = QStringLiteral("HT-1");
    r.issuer = r.payee = QStringLiteral("张明");
    r.paymentMethod = QStringLiteral("现金");
    // The buyer is padded with a blank and CR LF, and the address holds only blanks: the stored
    // bill expects 星图传媒 and an empty address.
    r.buyerName = QStringLiteral(" 星图传媒\r\n");
    r.address = QStringLiteral("   ");
    r.totalText = QStringLiteral("350.00");
    r.buyerCategory = QStringLiteral("个人");
    r.ordinary = true;
    r.mobile = QStringLiteral("139");
    // Three lines worth 300 + 0 + 50. The blank middle line is not stored, so two 票据开票数据 rows
    // result and the total stays 350.
    r.lines = {electricLine(QStringLiteral("广告"), QStringLiteral("300.00")), electricLine({}, {}), electricLine(QStringLiteral("服务"), QStringLiteral("50.00"))};
    r.plans = plans;
    r.userId = QStringLiteral("1001");
    return r;
}
} // namespace

// Each slot without a _data twin runs once; those with one run once per data row, and init runs
// before each run.
class AllElectricTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    // The rows show the rule: success only when the first member, in written order, is 0 or "0"
    // (not "00"), and the ticket is the second member when it is text. Later members are ignored,
    // and a nested first member, an array or a non-JSON body fails.
    void readsRepliesAsJson_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("number 0") << "{\"code\":0,\"data\":\"A123\"}" << true << "A123";
        QTest::newRow("text 0") << "{\"code\":\"0\",\"data\":\"A123\"}" << true << "A123";
        QTest::newRow("members in written order") << "{\"z\":0,\"a\":\"T9\"}" << true << "T9";
        QTest::newRow("first member 1, later 0.5") << "{\"code\":1,\"rate\":0.5}" << false << "";
        QTest::newRow("ticket first") << "{\"b\":\"T\",\"a\":0}" << false << "";
        QTest::newRow("third member stays out") << "{\"code\":0,\"data\":\"T1\",\"msg\":\"ok\"}" << true << "T1";
        // Names holding an escaped quote and colon, and a ticket holding a comma and a brace: the
        // reply is parsed as JSON, not split on characters.
        QTest::newRow("colon and quote in names") << "{\"c\\\":x\":0, \"d\" : \"T,1}\"}" << true << "T,1}";
        QTest::newRow("nested first") << "{\"r\":{\"code\":0},\"d\":\"T\"}" << false << "";
        QTest::newRow("no ticket") << "{\"code\":0}" << true << "";
        QTest::newRow("ticket not text") << "{\"code\":0,\"data\":5}" << true << "";
        // The text contains :0 but is not JSON, so it is no success.
        QTest::newRow("html") << "<html><body>:0 error</body></html>" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("array") << "[0,\"T\"]" << false << "";
        QTest::newRow("00") << "{\"code\":\"00\",\"data\":\"T\"}" << false << "";
    }
    void readsRepliesAsJson()
    {
        QFETCH(QString, reply);
        QFETCH(bool, success);
        QFETCH(QString, ticket);
        const receipts::ServiceReply r = receipts::readServiceReply(reply);
        QCOMPARE(r.success, success);
        QCOMPARE(r.ticket, ticket);
    }

    // The buyer loses its outer blanks and every CR and LF, while inner blanks and tabs stay.
    // ordinary gives kind 02 and otherwise 01; 个人 gives type 1, while 单位 and 其他 give 2.
    void requestBodies_data()
    {
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<bool>("ordinary");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("blanks and CR LF") << QStringLiteral("  星图 传媒 \r\n") << false << QStringLiteral("单位") << QStringLiteral("星图 传媒") << "01" << "2";
        QTest::newRow("quote and backslash") << QStringLiteral("A\"B\\C") << true << QStringLiteral("个人") << QStringLiteral("A\"B\\C") << "02" << "1";
        QTest::newRow("inner line break and tab") << QStringLiteral("甲\r乙\n丙\t丁") << true << QStringLiteral("其他") << QStringLiteral("甲乙丙\t丁") << "02" << "2";
        QTest::newRow("500 characters") << QString(500, QChar(0x5E7F)) << false << QStringLiteral("个人") << QString(500, QChar(0x5E7F)) << "01" << "1";
    }
    void requestBodies()
    {
        QFETCH(QString, buyer);
        QFETCH(bool, ordinary);
        QFETCH(QString, category);
        QFETCH(QString, sentName);
        QFETCH(QString, kind);
        QFETCH(QString, type);
        // The taxpayer number is padded too and must arrive as 9131.
        const QString body = receipts::allElectricIssueBody({QStringLiteral("T1"), buyer, QStringLiteral(" 9131\r\n"),
                                                             QStringLiteral("c&1"), ordinary, category});
        // A blank may appear only where the sent name keeps one, so the body has no blanks between
        // its parts.
        QVERIFY(!body.contains(QLatin1Char(' ')) || sentName.contains(QLatin1Char(' ')));
        // A tab may stay in the title but must appear escaped, never raw, in the body.
        QVERIFY(!body.contains(QLatin1Char('\r')) && !body.contains(QLatin1Char('\n')) && !body.contains(QLatin1Char('\t')));
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(body.toUtf8(), &e).object();
        QCOMPARE(e.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("title")).toString(), sentName);
        QCOMPARE(o.value(QStringLiteral("nsrsbh")).toString(), QStringLiteral("9131"));
        QCOMPARE(o.value(QStringLiteral("fplxdm")).toString(), kind);
        QCOMPARE(o.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(o.size(), 6);
        // The members in their order, without blanks between the parts.
        QVERIFY(body.startsWith(QStringLiteral("{\"orderNum\":\"T1\",\"title\":\"")));
        QVERIFY(body.endsWith(QStringLiteral("\",\"cid\":\"c&1\",\"fplxdm\":\"%1\",\"type\":\"%2\"}").arg(kind, type)));
        // The client id is percent-encoded from UTF-8: & becomes %26, = becomes %3D, a blank
        // becomes %20, and 中 becomes %E4%B8%AD.
        QCOMPARE(receipts::pcTicketBody(QStringLiteral("a&b=c 中")), QStringLiteral("cid=a%26b%3Dc%20%E4%B8%AD"));
    }

    void failureLogIsGbkWithCrLf()
    {
        const QDateTime when(QDate(2024, 5, 1), QTime(14, 23, 5));
        // A first log written at the same second builds the same name, prefix plus 20240501142305,
        // so the second write must replace its content instead of adding to it.
        receipts::writeInvoiceFailureLog(QStringLiteral("获取PC小票失败"), QStringLiteral("{\"code\":1,\"msg\":\"旧\"}"), when);
        const receipts::FailureLog log = receipts::writeInvoiceFailureLog(QStringLiteral("获取PC小票失败"), QStringLiteral("{\"code\":1,\"msg\":\"失败\"}"), when);
        QVERIFY(log.written);
        const QString path = log.path;
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("获取PC小票失败20240501142305.Log"));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(platform::ProgramFolder::path()).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the reply and CR LF, encoded as GBK.
        QCOMPARE(f.readAll(), platform::toGbk(QStringLiteral("{\"code\":1,\"msg\":\"失败\"}\r\n")));
        f.close();

        // A reply GBK cannot hold whole is written all the same, each character GBK lacks as its
        // code, and nothing is shown.
        platform::PromptRecorder prompts;
        const receipts::FailureLog kept = receipts::writeInvoiceFailureLog(QStringLiteral("获取PC小票失败"),
                                                                          QStringLiteral("{\"msg\":\"😀失败𠮷\"}"), when);
        QCOMPARE(kept.path, path);
        QVERIFY(kept.written);
        QVERIFY(prompts.texts().isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), platform::toGbk(QStringLiteral("{\"msg\":\"<U+1F600>失败<U+20BB7>\"}\r\n")));
    }

    void storesTheReceiptInOneTransaction()
    {
        TestDb db;
        chargeItem(QStringLiteral("101"), QStringLiteral("广告位经营费"), QStringLiteral("6051"), QStringLiteral("13"));
        contract(QStringLiteral("HT-1"));
        const int p1 = plan(QStringLiteral("HT-1"), QStringLiteral("2025-01-31"), 300);
        const int p2 = plan(QStringLiteral("HT-1"), QStringLiteral("2025-02-28"), 200);
        const int p3 = plan(QStringLiteral("HT-1"), QStringLiteral("2025-03-31"), 100);
        record(p3, 100);
        // The book made with the first receipt is entered under the receipt type named PC小票.
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("04")}, {QStringLiteral("票据类型"), QStringLiteral("定额PC小票")},
                                                   {QStringLiteral("定额"), 1}});
        // Two types whose names both hold PC小票. The book must take 05, whose name is exactly PC小票,
        // and not 04, which was inserted first.
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("05")}, {QStringLiteral("票据类型"), QStringLiteral("PC小票")},
                                                   {QStringLiteral("定额"), 0}});
        // Shares of 300 and 50 on p1 and p2, while p3, already fully received, takes none.
        ledger::AllElectricReceipt r = receipt(QStringLiteral("T-1"), {{p1, QStringLiteral("300")}, {p2, QStringLiteral("50")}});
        r.leasePeriod = std::make_pair(QDate(2025, 1, 1), QDate(2025, 12, 31));
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(r)), QString());
        const int id = numberId(QStringLiteral("PC小票"), QStringLiteral("T-1"));
        QVERIFY(id > 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 票据类型编号 FROM 票据入库单 WHERE 入库单编号 = 'PC小票'")).toString(), QStringLiteral("05"));
        const QString bill = TestDb::value(QStringLiteral(
            "SELECT 开票部门编号 || '|' || 付款人 || '|' || 金额 || '|' || 税额 || '|' || 预开 || '|' || 收款人 || '|' || 收款方式 || '|' || 管理处"
            " || '|' || 地址 || '|' || 合同编号 || '|' || 无需打印票据 || '|' || PDFURL || '|' || 不动产租赁起止日期 || '|' || 发票代码 || '|' || 手机号码"
            " FROM 票据 WHERE ID = ?"), {id}).toString();
        // Fields in order: department from sign-in, trimmed buyer, total 350, tax 40.26, not
        // pre-issued, payee, method, office, empty address, contract, printing flag, the buyer
        // category, lease period as two dates, kind 02 for ordinary, mobile.
        QCOMPARE(bill, QStringLiteral("D01|星图传媒|350|40.26|0|张明|现金|GL01||HT-1|0|个人|2025-01-01 2025-12-31|02|139"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 票据 WHERE ID = ?"), {id}).isValid());
        // The result is 'null' only when all five columns are null.
        QVERIFY(TestDb::value(QStringLiteral("SELECT COALESCE(税号, SPURL, 邮箱地址, DJ_ID, 备注, 'null') FROM 票据 WHERE ID = ?"), {id}).toString() == QStringLiteral("null"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ? AND 票据编号 = 'T-1' AND 入库单编号 = 'PC小票'"), {id}).toInt(), 2);
        // Records: one per share.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT GROUP_CONCAT(收款金额, ',') FROM (SELECT 收款金额 FROM 合同收款记录 WHERE 票据编号 = 'T-1' AND 入库单编号 = 'PC小票' ORDER BY 合同收款计划ID)")).toString(),
                 QStringLiteral("300,50"));

        // A second receipt (of an open contract): the book stays as it is; the same ticket is refused.
        contract(QStringLiteral("HT-2"), true);
        ledger::AllElectricReceipt second = receipt(QStringLiteral("T-2"), {});
        second.contractNumber = QStringLiteral("HT-2");
        second.preIssued = true;
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(second)), QString());
        // COUNT and type are joined, so 105 means one book still of type 05: the second receipt
        // neither adds a book nor retypes it.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) || 票据类型编号 FROM 票据入库单 WHERE 入库单编号 = 'PC小票'")).toString(), QStringLiteral("105"));
        // A pre-issued bill stores no receipt date, payee or method, and 预开 is 1, hence none1.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COALESCE(收款日期, 收款人, 收款方式, 'none') || 预开 FROM 票据 WHERE 票据编号 = 'T-2'")).toString(), QStringLiteral("none1"));
        const int bills = TestDb::count(QStringLiteral("票据"));
        // The same ticket stored again is refused, and the bill count proves nothing was added.
        QVERIFY(!testing_support::refusalText(ledger::SaveAllElectricReceipt(second)).isEmpty());
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills);
    }

    void aFailingStepLeavesNothing()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        const int p1 = plan(QStringLiteral("HT-1"), QStringLiteral("2025-01-31"), 300);
        record(p1, 280); // another workstation took the plan meanwhile
        // Only 20 of the plan's 300 is left, so the 300 share cannot fit.
        ledger::AllElectricReceipt r = receipt(QStringLiteral("T-1"), {{p1, QStringLiteral("300")}});
        r.lines = {electricLine(QStringLiteral("广告"), QStringLiteral("300.00"))};
        r.totalText = QStringLiteral("300.00");
        const QString message = testing_support::refusalText(ledger::SaveAllElectricReceipt(r));
        QVERIFY(!message.isEmpty());
        // The book, bill and lines written before the refused step are gone, so the whole save was
        // undone. The one record left is the 280 made above.
        QCOMPARE(TestDb::count(QStringLiteral("票据入库单")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 1);
    }

    void openContractGetsItsPlanRow()
    {
        TestDb db;
        chargeItem(QStringLiteral("101"), QStringLiteral("广告位经营费"), QStringLiteral("6051"), QStringLiteral("13"));
        contract(QStringLiteral("HT-1"), true);
        // The record is the bill's total, the sum of its lines.
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(receipt(QStringLiteral("T-1"), {}))), QString());
        // The plan row holds the 350 total with balance 0, the signed-in user 1001, and a set
        // update date.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款金额 || '|' || 余额 || '|' || CzyDH || '|' || (updatedate IS NOT NULL) FROM 合同收款计划表 WHERE 合同编号 = 'HT-1'")).toString(),
                 QStringLiteral("350|0|1001|1"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款金额 || 票据编号 FROM 合同收款记录")).toString(), QStringLiteral("350T-1"));
    }

    void leaseLines_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QStringList{"", "03"} << 0;
        QTest::newRow("one") << QStringList{"06", ""} << 1;
        // Only the exact code 06 counts: a trailing blank makes "06 " a different code, so {"06",
        // "", "06"} gives 2.
        QTest::newRow("06 with a blank does not count") << QStringList{"06", "06 "} << 1;
        QTest::newRow("two") << QStringList{"06", "", "06"} << 2;
    }
    void leaseLines()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, count);
        QCOMPARE(receipts::leaseLineCount(std::vector<QString>(codes.begin(), codes.end())), count);
    }
};

REGISTER_TEST(AllElectricTest);
#include "tst_allelectric.moc"
