// The device messages: golden texts of the builders, the parsers and the success test.
#include "invoicing/taxmessages.h"
#include "support/testmain.h"

#include <QtTest>

using namespace invoicing;

namespace {
// The device state shared by the message tests. Its password holds < and >, so the tests can check
// XML escaping.
DeviceState state()
{
    DeviceState s;
    s.InvoiceServerHost = QStringLiteral("10.0.0.8");
    s.InvoiceServerPort = QStringLiteral("8001");
    s.TaxKeyPassword = QStringLiteral("p<1>");
    s.TaxKeyId = QStringLiteral("KEY10");
    s.SellerTaxId = QStringLiteral("91440300TAX");
    s.SellerName = QStringLiteral("凯斯林物业");
    s.SellerAddressPhone = QStringLiteral("东湖路1号");
    s.SellerBankAccount = QStringLiteral("工行 123");
    s.CurrentRequestSerial = QStringLiteral("D10202600000001");
    return s;
}

// Builds the item grid as the invoice form lays it out: a header row, five item rows of nine
// columns whose first `filled` rows are filled and the rest empty, then a totals row. The totals
// (200.00 and 12.00) stay the same whatever `filled` is.
QList<QStringList> lineGrid(int filled)
{
    QList<QStringList> g{{QStringLiteral("项目"), {}, {}, {}, {}, {}, {}, {}, {}}};
    for (int r = 1; r <= 5; ++r) {
        QStringList row(9);
        if (r <= filled)
            row = {QStringLiteral("物业费%1").arg(r), QStringLiteral("月"), QStringLiteral("元"), QStringLiteral("1"),
                   QStringLiteral("100"), QStringLiteral("100.00"), QStringLiteral("6%"), QStringLiteral("6.00"),
                   QStringLiteral("304")};
        g << row;
    }
    g << QStringList{QStringLiteral("合计"), {}, {}, {}, {}, QStringLiteral("200.00"), {}, QStringLiteral("12.00"), {}};
    return g;
}
} // namespace

class TestTaxMessages : public QObject {
    Q_OBJECT
private slots:
    void shortMessages()
    {
        const DeviceState s = state();
        // Lines end in CRLF, and the password's < and > come out as &lt; and &gt;.
        QCOMPARE(BuildSetParametersRequest(s),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"gbk\"?>\r\n<business id=\"20001\" comment=\"参数设置\">\r\n"
                                "<body yylxdm=\"1\">\r\n  <servletip>10.0.0.8</servletip>\r\n  <servletport>8001</servletport>\r\n"
                                "  <keypwd>p&lt;1&gt;</keypwd>\r\n  <servlettype></servlettype>\r\n</body>\r\n</business>"));
        QCOMPARE(BuildPrintMarginsRequest(QStringLiteral("007"), -3, 0).section(QStringLiteral("\r\n"), 3, 5),
                 QStringLiteral("  <fplxdm>007</fplxdm>\r\n  <top>-3</top>\r\n  <left>0</left>"));
        const QString print = BuildPrintInvoiceRequest(s, QStringLiteral("004"), QStringLiteral("1440"), QStringLiteral("0101"));
        QVERIFY(print.contains(QStringLiteral("  <kpzdbs>KEY10</kpzdbs>\r\n  <fplxdm>004</fplxdm>\r\n  <fpdm>1440</fpdm>\r\n"
                                              "  <fphm>0101</fphm>\r\n  <dylx>0</dylx>\r\n  <dyfs>0</dyfs>\r\n  <printername></printername>")));
        const QString voided = BuildVoidInvoiceRequest(s, QStringLiteral("007"), QStringLiteral("1440"), QStringLiteral("0101"),
                                                       QStringLiteral("200.00"), QStringLiteral("李四"));
        QVERIFY(voided.contains(QStringLiteral("<zflx>1</zflx>\r\n  <fpdm>1440</fpdm>\r\n  <fphm>0101</fphm>\r\n"
                                               "  <hjje>200.00</hjje>\r\n  <zfr>李四</zfr>\r\n</body>")));
        QVERIFY(voided.endsWith(QStringLiteral("</business>")));
    }

    void issueMessage_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("kplx");
        QTest::addColumn<QString>("yfpdm");
        QTest::addColumn<QString>("yfphm");
        // Only a negative invoice uses the reversed tag: "1440|00000007" becomes yfpdm 1440 and
        // yfphm 00000007. Positive invoices leave both elements empty.
        QTest::newRow("two lines, positive") << 2 << false << "0" << "" << "";
        QTest::newRow("no line") << 0 << false << "0" << "" << "";
        QTest::newRow("negative") << 1 << true << "1" << "1440" << "00000007";
    }
    void issueMessage()
    {
        QFETCH(int, filled);
        QFETCH(bool, negative);
        IssueInput in;
        in.negative = negative;
        in.reversedTag = QStringLiteral("1440|00000007");
        in.buyer = {QStringLiteral("甲&乙公司"), QStringLiteral("9144X"), QStringLiteral("地址"), QStringLiteral("银行")};
        in.lines = lineGrid(filled);
        in.totalWithTax = QStringLiteral("212.00");
        in.issuer = QStringLiteral("王五");
        const QString m = BuildIssueInvoiceRequest(state(), QStringLiteral("007"), in);
        QVERIFY(m.contains(QStringLiteral("  <fpqqlsh>D10202600000001</fpqqlsh>\r\n  <kplx>")));
        // The buyer's & is escaped to &amp;.
        QVERIFY(m.contains(QStringLiteral("  <ghdwsbh>9144X</ghdwsbh>\r\n  <ghdwmc>甲&amp;乙公司</ghdwmc>")));
        // The count attribute and the number of groups both equal the filled rows. Empty grid rows
        // produce no group.
        QVERIFY(m.contains(QStringLiteral("  <fyxm count = \"%1\">").arg(filled)));
        QCOMPARE(m.count(QStringLiteral("<group xh = ")), filled);
        if (filled == 0)
            QVERIFY(m.contains(QStringLiteral("  <fyxm count = \"0\">\r\n  </fyxm>\r\n  <hjje>200.00</hjje>")));
        if (filled == 2)
            QVERIFY(m.contains(QStringLiteral("    <group xh = \"2\">\r\n      <fphxz>0</fphxz>\r\n      <spmc>物业费2</spmc>")));
        QFETCH(QString, kplx);
        QFETCH(QString, yfpdm);
        QFETCH(QString, yfphm);
        QVERIFY(m.contains(QStringLiteral("<kplx>") + kplx + QStringLiteral("</kplx>")));
        QVERIFY(m.contains(QStringLiteral("  <yfpdm>") + yfpdm + QStringLiteral("</yfpdm>\r\n  <yfphm>") + yfphm
                           + QStringLiteral("</yfphm>\r\n</body>\r\n</business>")));
        QVERIFY(m.endsWith(QStringLiteral("</business>")));
    }

    void parsers()
    {
        DeviceState s;
        const QString reply = QStringLiteral("<returnmsg>成功</returnmsg>\r\n<dqfpdm>1440</dqfpdm><dqfphm>0000009</dqfphm>");
        // The current code and number are read from dqfpdm and dqfphm.
        QVERIFY(ParseCurrentInvoiceNumber(reply, s));
        QCOMPARE(s.CurrentInvoiceCode, QStringLiteral("1440"));
        QCOMPARE(s.CurrentInvoiceNumber, QStringLiteral("0000009"));
        // "fpdm" is not read inside "dqfpdm".
        QVERIFY(!ParseIssuedInvoiceNumber(reply, s));
        QVERIFY(s.CurrentInvoiceCode.isEmpty());
        // Entities in keyno are unescaped, so &amp; reads back as &.
        QVERIFY(ParseTaxKeyNumber(QStringLiteral("<keyno>A&amp;1</keyno>"), s));
        QCOMPARE(s.QueriedTaxKeySerial, QStringLiteral("A&1"));
        QVERIFY(!ParseTaxKeyNumber(QStringLiteral("<returnmsg>成功</returnmsg>"), s));
    }

    void success_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        // Only a returnmsg that reads exactly 成功 counts as success. 开具未成功 and 不成功 contain 成功 but
        // fail, and a 成功 outside returnmsg is ignored.
        QTest::newRow("success") << QStringLiteral("<returnmsg>成功</returnmsg>") << true;
        QTest::newRow("not successful") << QStringLiteral("<returnmsg>开具未成功</returnmsg>") << false;
        QTest::newRow("not successful 2") << QStringLiteral("<returnmsg>不成功</returnmsg>") << false;
        QTest::newRow("word outside returnmsg") << QStringLiteral("<x>成功</x><returnmsg>失败</returnmsg>") << false;
        QTest::newRow("no returnmsg") << QStringLiteral("成功") << false;
        QTest::newRow("garbage") << QStringLiteral("\uFFFD\uFFFD<ret") << false;
    }
    void success()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QCOMPARE(replySucceeded(reply), ok);
    }

    void typeCodes()
    {
        QCOMPARE(deviceTypeCode(QStringLiteral("增值税普通发票")), QStringLiteral("007"));
        QCOMPARE(deviceTypeCode(QStringLiteral("增值税专用发票")), QStringLiteral("004"));
        // An unknown invoice kind has no device code, while the query code falls back to 004.
        QCOMPARE(deviceTypeCode(QStringLiteral("收据")), QString());
        QCOMPARE(queryTypeCode(QStringLiteral("收据")), QStringLiteral("004"));
        QString code, number;
        // A tag of 1440 alone, with no "|" and number part like the reversed tag's
        // "1440|00000007", cannot be split.
        QVERIFY(!splitReversedInvoice(QStringLiteral("1440"), &code, &number));
    }
};

REGISTER_TEST(TestTaxMessages);
#include "tst_taxmessages.moc"
