/*
 * Tests the electronic-invoice and rent-entry code of the receipt window against a seeded demo
 * database (TestDb(true)) and a local HTTP server. The first group covers request building and
 * reply reading. The second drives frm合同收款::电子发票处理 end to end and calls
 * receipts::saveElectronicInvoice directly to check what the ledger refuses. The last two classes
 * cover receipts::税额分摊 and 处理WYZJ数据, both as free functions and as window methods. In each window
 * test, receiptOf100 runs first; database or box changes come after it; the server reply is set
 * before 电子发票处理 is called.
 */
#include "receiptsfixture.h"
#include "support/widgetinput.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/codepage.h"
#include "platform/prompt.h"
#include "receipts/einvoice.h"
#include "receipts/frm合同收款.h"
#include "receipts/rententries.h"
#include "support/httpserver.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace receipts_test;

namespace {
// Wraps a plain-text payload the way an issuing reply arrives: a message holding 成功 plus a content
// element whose text is the payload converted to GBK and then Base64-encoded. The replies test
// shows readEInvoiceReply accepts this shape.
QString replyWith(const QString &payload)
{
    return QStringLiteral("<returnMsg>开具成功</returnMsg><content>%1</content>")
        .arg(QString::fromLatin1(platform::toGbk(payload).toBase64()));
}

// Builds one invoice line of quantity 1 whose unit price and amount are both `price`. An empty
// item also leaves the item code empty; any other item gets code 101.
ledger::InvoiceLine line(const QString &item, const QString &price, const QString &net, bool picked = true)
{
    ledger::InvoiceLine l;
    l.item = item;
    l.itemCode = item.isEmpty() ? QString() : QStringLiteral("101");
    l.quantity = QStringLiteral("1");
    l.unitPrice = l.amount = price;
    l.netAmount = net;
    l.picked = picked;
    return l;
}
// The receipt window on GG-00000107 with a receipt of 100 on the line of item 101 (13 % at GL01),
// its e-invoices asked of the server.
void receiptOf100(frm合同收款 &w, const testing_support::HttpServer &server)
{
    // The window is set up, shown and activated in the same order a user would meet it, so its
    // boxes and trees are filled before anything is typed.
    w.setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
    w.show();
    w.Form_Activate();
    // Must be set before 电子发票处理 so any request goes to the local test server instead of a
    // configured address.
    w.EInvoiceUrl = server.url(QStringLiteral("/einvoice"));
    // Types the receipt of 100, then clicks Command2 and Command5 in that order before picking
    // item 101 in TreeView3. A failed pick returns from this helper only and marks the test
    // failed; the caller's own checks still run.
    w.Text3[2]->setText(QStringLiteral("100"));
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    QVERIFY(testing_support::clickItem(w.TreeView3, itemNode(w.TreeView3, QStringLiteral("101"))));
}
} // namespace

class EInvoiceTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    // Checks that &, < and > in the buyer name are escaped and its trailing CR LF does not reach
    // GMF_MC, while the remark keeps its inner line break. The list's size attribute counts both
    // lines, the blank one included.
    void requestEscapesAndEncodes()
    {
        receipts::EInvoiceData d;
        d.buyerName = QStringLiteral("A&B <公司>\r\n");
        d.remark = QStringLiteral("第一行\r\n第二行");
        d.lines = {line(QStringLiteral("广告"), QStringLiteral("101.50"), QStringLiteral("100.00")), line({}, {}, {})};
        // The rate is stored as read from "0.015" and must come back in SL as that same text.
        d.lines[0].rate = common::readLeadingNumber(QStringLiteral("0.015"));
        const QString xml = receipts::eInvoiceRequestXml(d);
        QVERIFY(xml.startsWith(QStringLiteral("<GMF_NSRSBH></GMF_NSRSBH><GMF_MC>A&amp;B &lt;公司&gt;</GMF_MC>")));
        QVERIFY(xml.contains(QStringLiteral("<BZ>第一行\r\n第二行</BZ>")));
        QVERIFY(xml.contains(QStringLiteral("</FHR> <KPLX>0</KPLX>")));
        QVERIFY(xml.contains(QStringLiteral("size='2'")));
        QVERIFY(xml.contains(QStringLiteral("<SL>0.015</SL>")));
        QVERIFY(xml.endsWith(QStringLiteral("</COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>")));
        const QString body = receipts::eInvoiceRequestBody(d);
        QVERIFY(body.startsWith(QStringLiteral("nextContent=%3CGMF_NSRSBH%3E")));
        // 12 is the length of "nextContent="; the rest of the body must percent-decode to exactly
        // the XML built above.
        QCOMPARE(QUrl::fromPercentEncoding(body.mid(12).toLatin1()), xml);
    }

    // Only the first row is issued. The others fail for a missing 成功, content that is not Base64,
    // a lone byte left over after decoding, and an invoice code given without a number.
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("issued");
        QTest::newRow("issued with CDATA address")
            << replyWith(QStringLiteral("<FPQQLSH>1</FPQQLSH><FP_DM>044001</FP_DM><FP_HM>1234</FP_HM><PDF_URL><![CDATA[http://x/a.pdf]]></PDF_URL>"))
            << true;
        QTest::newRow("no 成功") << QStringLiteral("<content>QUJD</content>") << false;
        QTest::newRow("broken Base64") << QStringLiteral("成功<content>@@@@</content>") << false;
        QTest::newRow("lone GBK byte") << QStringLiteral("成功<content>%1</content>").arg(QString::fromLatin1(QByteArray("<FP_DM>1</FP_DM>\xB0").toBase64())) << false;
        QTest::newRow("number missing") << replyWith(QStringLiteral("<FP_DM>044001</FP_DM>")) << false;
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, issued);
        const receipts::EInvoiceReply r = receipts::readEInvoiceReply(reply);
        QCOMPARE(r.issued, issued);
        // An error text is present exactly when nothing was issued, so a caller can rely on either
        // field.
        QCOMPARE(r.error.isEmpty(), issued);
        if (issued) {
            QCOMPARE(r.code, QStringLiteral("044001"));
            QCOMPARE(r.number, QStringLiteral("1234"));
            // The CDATA wrapper around the PDF address is removed; only the address itself is
            // returned.
            QCOMPARE(r.pdfUrl, QStringLiteral("http://x/a.pdf"));
        }
    }

    // The item's rate changed on another workstation after the window worked out the line: the
    // invoice is not asked for (its record would be refused once it is issued).
    void aRateChangedElsewhereIssuesNothing()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        testing_support::HttpServer server;
        frm合同收款 w;
        receiptOf100(w, server);
        // Changes the rate from the 13 % the window used to 6, after the window has already worked
        // out its line.
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 6 WHERE 管理处 = 'GL01' AND DH = '101'"));
        // A reply that would issue if asked. Zero requests below then proves the rate check runs
        // before the server is contacted.
        server.setReply(200, replyWith(QStringLiteral("<FP_DM>044001</FP_DM><FP_HM>1234</FP_HM>")).toUtf8());
        QVERIFY(!w.电子发票处理());
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("收费项目“广告位经营费”的开票设置已在其他工作站修改（税率现为6%），请重新选择收费项目！")});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = '044001'")).toInt(), 0);
    }

    // The item's invoice name changed on another workstation, its rate not: the request states the
    // stored name, as the stored line will.
    void theRequestStatesTheStoredItem()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        testing_support::HttpServer server;
        frm合同收款 w;
        receiptOf100(w, server);
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET SKXM = '新开票名称' WHERE 管理处 = 'GL01' AND DH = '101'"));
        // A failing reply keeps anything from being stored. This test only reads the body that was
        // sent.
        server.setReply(200, QByteArray("失败"));
        QVERIFY(!w.电子发票处理());
        QCOMPARE(server.requests().size(), 1);
        // Strips the form prefix by its measured length and decodes the rest back to the XML.
        const QString xml = QUrl::fromPercentEncoding(server.requests()[0].body.mid(int(qstrlen("nextContent="))));
        QVERIFY2(xml.contains(QStringLiteral("新开票名称")), qPrintable(xml.left(400)));
    }

    // Three line rows, the item picked on the first only: the request holds one line element per
    // row in grid order and says so in its size; a row without an item goes as it stands (its
    // summary, no rate), the row with one as its settings make it.
    void theRequestStatesEveryLineRow()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        testing_support::HttpServer server;
        frm合同收款 w;
        receiptOf100(w, server);
        grid::FlexGrid &g = *w.MSFlexGrid2;
        // receiptOf100 leaves one line row. Raising the count to 4 adds two empty line rows after
        // it.
        g.setRows(4); // the caption row and three line rows
        g.setTextMatrix(2, 1, QStringLiteral("第二行"));
        // Column 10 of the first line row holds the picked item's code.
        QCOMPARE(g.TextMatrix(1, 10), QStringLiteral("101"));
        server.setReply(200, QByteArray("失败"));
        QVERIFY(!w.电子发票处理());
        QCOMPARE(server.requests().size(), 1);
        const QString xml = QUrl::fromPercentEncoding(server.requests()[0].body.mid(int(qstrlen("nextContent="))));
        QVERIFY2(xml.contains(QStringLiteral("<COMMON_FPKJ_XMXXS class='COMMON_FPKJ_XMXX' size='3'>")), qPrintable(xml));
        // Takes the text between the list's opening tag and its end. Splitting on each element's
        // opening tag leaves a first piece that is only the rest of the list tag, which is dropped
        // next.
        const QString listed = xml.section(QStringLiteral("<COMMON_FPKJ_XMXXS"), 1).section(QStringLiteral("</COMMON_FPKJ_XMXXS>"), 0, 0);
        QStringList rows = listed.split(QStringLiteral("<COMMON_FPKJ_XMXX>"));
        rows.removeFirst();
        QCOMPARE(rows.size(), 3);
        const QString skxm = TestDb::value(QStringLiteral("SELECT SKXM FROM 税控盘收费项目设置 WHERE 管理处 = 'GL01' AND DH = '101'")).toString();
        const QString blanks = QStringLiteral("<ZXBM></ZXBM><YHZCBS></YHZCBS><LSLBS></LSLBS><ZZSTSGL></ZZSTSGL>");
        QVERIFY2(rows[0].contains(QStringLiteral("<XMMC>%1</XMMC>").arg(skxm)), qPrintable(rows[0]));
        QVERIFY2(rows[0].contains(QStringLiteral("<XMSL>1</XMSL>")) && rows[0].contains(QStringLiteral("<SL>0.13</SL>")), qPrintable(rows[0]));
        const QString tail = QStringLiteral("<XMSL></XMSL><XMDJ></XMDJ><XMJE></XMJE><SL></SL><SE></SE>");
        // A row without an item sends a fixed SPBM, empty name and amounts, and its column 1 text
        // as GGXH.
        QCOMPARE(rows[1], QStringLiteral("<FPHXZ>0</FPHXZ><SPBM>3070401000000000000</SPBM>") + blanks
                              + QStringLiteral("<XMMC></XMMC><GGXH>第二行</GGXH><DW></DW>") + tail
                              + QStringLiteral("<BY1></BY1><BY2></BY2><BY3></BY3><BY4></BY4><BY5></BY5><BY6></BY6></COMMON_FPKJ_XMXX>"));
        // The third row has no text at all, so it must equal the second with its text removed.
        QCOMPARE(rows[2], QString(rows[1]).replace(QStringLiteral("第二行"), QString()));
    }

    // What the ledger refuses of the record whatever the service returns is judged before the
    // invoice is asked for (the contract suspended since the window read it, a total that is not
    // its lines'): nothing is issued. A record refused once the invoice is issued (a link the
    // service returned over its column) is never reported as done: the window says the invoice
    // was issued and not stored, by its code and number.
    void aRecordTheLedgerRefusesIsNeverDone_data()
    {
        // requests is how many times the server must be asked: 0 where the refusal is judged
        // beforehand, 1 where it only shows on storing. told is the start of the one prompt
        // expected.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("told");
        QTest::newRow("suspended meanwhile") << "suspend" << 0 << "合同状态不是【履行中】，不能进行收付款操作！";
        QTest::newRow("a total not its lines'") << "total" << 0 << "开票明细的金额合计【100.00】与价税合计【150.00】不符，请核对！";
        QTest::newRow("a link over its column") << "link" << 1
                                                << "电子发票已经开具（发票代码【044001】，发票号码【1234】），但没有保存到票据中：\n"
                                                   "【电子发票的PDF地址】最多500个字符";
    }
    void aRecordTheLedgerRefusesIsNeverDone()
    {
        QFETCH(QString, change);
        QFETCH(int, requests);
        QFETCH(QString, told);
        TestDb db(true);
        platform::PromptRecorder prompts;
        testing_support::HttpServer server;
        frm合同收款 w;
        receiptOf100(w, server);
        QString payload = QStringLiteral("<FP_DM>044001</FP_DM><FP_HM>1234</FP_HM>");
        if (change == QStringLiteral("suspend"))
            db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'GG-00000107'"));
        else if (change == QStringLiteral("total"))
            w.Text1[1]->setText(QStringLiteral("150.00"));
        else
            payload += QStringLiteral("<PDF_URL>http://fp/%1</PDF_URL>").arg(QString(491, QLatin1Char('a')));
        server.setReply(200, replyWith(payload).toUtf8());
        // Drops any prompts from setting up, so exactly one prompt from 电子发票处理 is counted.
        prompts.clear();
        QVERIFY(!w.电子发票处理());
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().startsWith(told), qPrintable(prompts.texts().first()));
        // Neither the bill nor its line data may be written in any of the three cases.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = '044001'")).toInt(), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 入库单编号 = '044001'")).toInt(), 0);
    }

    void issuedInvoiceIsStoredOnce()
    {
        TestDb db(true);
        // Signed in at another department's desk: the bill is issued by the contract's department.
        signIn(QStringLiteral("D02"));
        // Adds receipt type 07 named 电子发票, so the book created for the invoice code can be looked
        // up under that name.
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("07")}, {QStringLiteral("票据类型"), QStringLiteral("电子发票")},
                                                   {QStringLiteral("定额"), 0}});
        platform::PromptRecorder prompts;
        testing_support::HttpServer server;
        frm合同收款 w;
        receiptOf100(w, server);
        // An apostrophe in the payer name must be stored as typed.
        w.Text5[0]->setText(QStringLiteral("O'Brien"));
        server.setReply(200, replyWith(QStringLiteral("<FP_DM>044001</FP_DM><FP_HM>1234</FP_HM>")).toUtf8());
        QVERIFY(w.电子发票处理());
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests()[0].body.startsWith("nextContent="));
        const int id = numberId(QStringLiteral("044001"), QStringLiteral("1234"));
        QVERIFY(id > 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("O'Brien"));
        // The buyer's address box, empty, is stored as the empty text on this bill.
        QVERIFY(w.Text5[2]->text().isEmpty());
        // quote() tells the empty text ('') apart from NULL, so this checks that an empty box is
        // stored as the empty text.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(地址) FROM 票据 WHERE ID = ?"), {id}), QStringLiteral("''"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开票部门编号, 合同编号, 金额 FROM 票据 WHERE ID = ?"), {id}),
                 QStringLiteral("D01/GG-00000107/100"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 票据ID FROM 票据开票数据 WHERE 入库单编号 = '044001'")).toInt(), id);
        // The book made for the invoice code is entered under the receipt type named 电子发票.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据类型编号 FROM 票据入库单 WHERE 入库单编号 = '044001'")), QStringLiteral("07"));
        // After a stored invoice the total box reads 0.
        QCOMPARE(w.Text1[1]->text(), QStringLiteral("0"));
        // The same number again is refused and nothing more is written.
        QVERIFY(!receipts::saveElectronicInvoice(w.eInvoiceData(), QStringLiteral("044001"), QStringLiteral("1234"), {}, {}));
        QVERIFY(!receipts::saveElectronicInvoice(w.eInvoiceData(), QString(), QStringLiteral("9"), {}, {}));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = '044001'")).toInt(), 1);
        // A contract no longer in force takes no invoice; a total that is not its lines' is refused.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'GG-00000107'"));
        QCOMPARE(receipts::saveElectronicInvoice(w.eInvoiceData(), QStringLiteral("044001"), QStringLiteral("1235"), {}, {}).message(),
                 QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中' WHERE 合同编号 = 'GG-00000107'"));
        // Rebuilds the line grid as one row of 100.00 and picks item 101 again, so the line total
        // is 100 while the total box is set to 150.
        w.MSFlexGrid2->setRows(2);
        w.MSFlexGrid2->setRow(1);
        w.MSFlexGrid2->setTextMatrix(1, 5, QStringLiteral("100.00"));
        QVERIFY(testing_support::clickItem(w.TreeView3, itemNode(w.TreeView3, QStringLiteral("101"))));
        w.Text1[1]->setText(QStringLiteral("150.00"));
        QVERIFY(receipts::saveElectronicInvoice(w.eInvoiceData(), QStringLiteral("044001"), QStringLiteral("1235"), {}, {}).message().contains(QStringLiteral("不符")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = '044001'")).toInt(), 1);
        // The bill's tax is its lines' taxes at the office's 13 %, whatever the tax box says ("6.5x"
        // read leniently was stored as 6.5).
        w.Text1[1]->setText(QStringLiteral("100.00"));
        w.Text1[3]->setText(QStringLiteral("6.5x"));
        QVERIFY(receipts::saveElectronicInvoice(w.eInvoiceData(), QStringLiteral("044001"), QStringLiteral("1235"), {}, {}));
        // Tax is derived from the lines: 100.00 including tax at 13 % gives 100 − 100/1.13 =
        // 11.50. The bill and the sum of its line taxes both read 11.5.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税额, (SELECT SUM(l.税额) FROM 票据开票数据 l WHERE l.票据ID = 票据.ID)"
                                             " FROM 票据 WHERE 票据编号 = '1235'")),
                 QStringLiteral("11.5/11.5"));
        // A link the service returned longer than its column holds is told, naming it; nothing is
        // written.
        const QString longUrl = QStringLiteral("http://fp/") + QString(491, QLatin1Char('a'));
        QCOMPARE(receipts::saveElectronicInvoice(w.eInvoiceData(), QStringLiteral("044001"), QStringLiteral("1236"), longUrl, {}).message(),
                 QStringLiteral("【电子发票的PDF地址】最多500个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有501个字符，"
                                "没有写入任何内容，请修改！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 票据编号 = '1236'")).toInt(), 0);
        // A reply without "成功" stores nothing.
        server.setReply(200, QByteArray("失败"));
        QVERIFY(!w.电子发票处理());
        QVERIFY(prompts.contains(QStringLiteral("电子发票开具失败，可能是设置参数不正确，请改用纸质发票开具")));
    }
};

class RentEntriesTest : public QObject {
    Q_OBJECT
private slots:
    void shares_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("shares");
        // Shares are rounded to cents and the remainder lands on the last one: 100.00/3 gives
        // 33.33 + 33.33, leaving 33.34 for the third.
        QTest::newRow("even") << "100.00" << 2 << QStringList{"50", "50"};
        QTest::newRow("remainder on the last") << "100.00" << 3 << QStringList{"33.33", "33.33", "33.34"};
        QTest::newRow("one") << "88.88" << 1 << QStringList{"88.88"};
    }
    void shares()
    {
        QFETCH(QString, amount);
        QFETCH(int, n);
        QFETCH(QStringList, shares);
        const std::vector<common::DecimalText> s = receipts::税额分摊(amount, n);
        QCOMPARE(int(s.size()), n);
        // Compared as numbers, so "50" and "50.00" count as equal.
        for (int i = 0; i < n; ++i)
            QCOMPARE(common::readLeadingNumber(s[size_t(i)].toString()).toDouble(), shares[i].toDouble());
    }

    void updatesPerEntry()
    {
        const std::vector<ledger::InvoiceLine> lines{line(QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("100.00")),
                                                       line(QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("50.00"))};
        // Each receivable gives a picked flag, an item, an amount and an entry id. The unpicked
        // one (id 12) must produce no update.
        std::vector<receipts::Receivable> rv{{true, QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("11")},
                                             {false, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("12")},
                                             {true, QStringLiteral("租金"), QStringLiteral("300.00"), QStringLiteral("13")}};
        receipts::RentEntryOptions o;
        o.receiptDate = o.today = QDate(2025, 3, 4);
        o.paymentMethod = QStringLiteral("现金'");
        o.payee = QStringLiteral(" 张明 ");
        o.bookNumber = QStringLiteral("B1");
        o.receiptNumber = QStringLiteral("0001");
        std::vector<ledger::InvoiceLine> one{lines[0]};
        // With one 租金 line, both picked 租金 receivables are matched; "300" and "300.00" are treated
        // alike. The result is one update each, for ids 11 and 13.
        const receipts::RentEntryResult r = receipts::处理WYZJ数据(rv, one, o);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(r.updates.size(), size_t(2));
        QVERIFY(!r.updates[0].sql.contains(QLatin1Char('\'')));
        // The entry id is the last parameter of each update.
        QCOMPARE(r.updates[0].params.last().toLongLong(), 11);
        QCOMPARE(r.updates[1].params.last().toLongLong(), 13);
        // The payee is stored trimmed.
        QCOMPARE(r.updates[0].params.at(2).toString(), QStringLiteral("张明"));
        // A picked line without receivables stops everything.
        const receipts::RentEntryResult stop = receipts::处理WYZJ数据(rv, lines, o);
        QCOMPARE(stop.message, QStringLiteral("您没有选择任何应收，不需要做收费！"));
        QVERIFY(stop.updates.empty());
        // An id that is not an integer is refused.
        rv[0].entryId = QStringLiteral("11 OR 1=1");
        QCOMPARE(receipts::处理WYZJ数据(rv, one, o).message, QStringLiteral("票据记录与所选择收费项目不符，请核对"));
        // Pre-issued: received date, method and payee stay.
        rv[0].entryId = QStringLiteral("11");
        o.preIssued = true;
        // With preIssued set, the update leaves ZJ_SKRQ out of its SQL.
        QVERIFY(!receipts::处理WYZJ数据(rv, one, o).updates[0].sql.contains(QStringLiteral("ZJ_SKRQ")));
    }
};

class RentWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowLinksEntriesToItsLines()
    {
        TestDb db(true);
        signIn();
        platform::PromptRecorder prompts;
        frm合同收款 w;
        w.setContract(QStringLiteral("GG-00000102"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
        w.Form_Activate();
        w.Text3[2]->setText(QStringLiteral("300"));
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        grid::FlexGrid &g = *w.MSFlexGrid2;
        // Makes line row 1 a 租金 line of 100.00 in column 15 with row data 1, so the three
        // receivables below link to it.
        g.setTextMatrix(1, 0, QStringLiteral("租金"));
        g.setTextMatrix(1, 15, QStringLiteral("100.00"));
        g.setRowData(1, 1);
        const std::vector<receipts::Receivable> rv{{true, QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("7")},
                                                   {true, QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("8")},
                                                   {true, QStringLiteral("租金"), QStringLiteral("300"), QStringLiteral("9")}};
        const std::vector<receipts::RentUpdate> updates = w.处理WYZJ数据(rv);
        QCOMPARE(updates.size(), size_t(3));
        // The link for line row 1 lists receivable rows 1 to 3, counted from 1.
        QCOMPARE(w.RentEntryLinks[1].receivableRows, (std::vector<int>{1, 2, 3}));
        // The third update's second-to-last parameter is that entry's share of 100.00 over three,
        // which takes the remainder: 33.34.
        QCOMPARE(updates[2].params.at(updates[2].params.size() - 2).toString(), QStringLiteral("33.34"));
        // Row 1 has linked entries, so its tax can be split; row 5 has none, so it cannot.
        QVERIFY(w.税额分摊(1));
        QVERIFY(!w.税额分摊(5));
        // A receivable for an item no line carries yields no updates and the mismatch prompt.
        QVERIFY(w.处理WYZJ数据({{true, QStringLiteral("水费"), QStringLiteral("1"), QStringLiteral("1")}}).empty());
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据记录与所选择收费项目不符，请核对"));
    }
};

// Registers all three classes of this file with the test runner.
REGISTER_TEST(EInvoiceTest);
REGISTER_TEST(RentWindowTest);
REGISTER_TEST(RentEntriesTest);
#include "tst_einvoice.moc"
