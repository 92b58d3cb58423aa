// The key's settings, request serials, the exchange through the simulator, the profile file and
// the disk identity.
#include "devicefixture.h"
#include "invoicing/printmargins.h"
#include "invoicing/taxkeydevice.h"
#include "platform/codepage.h"
#include "platform/diskidentity.h"
#include "platform/profilefile.h"
#include "platform/prompt.h"
#include "platform/taxdevice.h"
#include "support/promptkeys.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QDate>
#include <QtTest>

using namespace invoicing;
using testing_support::TestDb;

// Tests TaxKeyDevice and the platform helpers it relies on. The slots that read key rows or talk
// to the simulator build their own DeviceFixture, and most also record prompts so that they can
// check which boxes were shown.
class TestTaxKeyDevice : public QObject {
    Q_OBJECT
private:
    // Builds the expected request serial: the department code, the current four-digit year, and n
    // zero-padded to eight digits. For example, "D10" and 1 give "D10" + year + "00000001".
    static QString yearSerial(const QString &dept, qint64 n)
    {
        return dept + QString::number(QDate::currentDate().year()) + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    }
    // Inserts a D10 serial row whose text and 流水号 are set separately, so a test can make them
    // disagree.
    static void serialRow(const QString &serial, int n)
    {
        TestDb::insert(QStringLiteral("发票请求流水号"), {{QStringLiteral("发票请求流水号"), serial},
                                                           {QStringLiteral("部门代号"), QStringLiteral("D10")},
                                                           {QStringLiteral("流水号"), n}});
    }

private slots:
    void requestSerials()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        TaxKeyDevice d;
        d.userDeptCode = QStringLiteral("D10");
        // With an empty table the first serial is 1, and the call stores the device type code (007
        // here) in the row it adds.
        QCOMPARE(d.NewInvoiceRequestSerial(QStringLiteral("007")), yearSerial(QStringLiteral("D10"), 1));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 百旺发票类型代码 FROM 发票请求流水号")).toString(), QStringLiteral("007"));
        serialRow(QStringLiteral("D10201900000009"), 9);
        serialRow(QStringLiteral("D10201900000007"), 7);
        // Rows with 流水号 9 and 7 give 10, the highest 流水号 plus one. The 2019 in their serial text
        // does not hold the count back.
        QCOMPARE(d.NewInvoiceRequestSerial(QStringLiteral("004")), yearSerial(QStringLiteral("D10"), 10));
        // A candidate written by hand is skipped.
        serialRow(yearSerial(QStringLiteral("D10"), 12), 3);
        // The hand-written row has 流水号 3, so the maximum stays 10 and the next serial is 11.
        QCOMPARE(d.NewInvoiceRequestSerial(QStringLiteral("004")), yearSerial(QStringLiteral("D10"), 11));
        // After 11 the candidate is 12, but a row already holds that serial text, so 12 is passed
        // over and 13 is returned.
        QCOMPARE(d.NewInvoiceRequestSerial(QStringLiteral("004")), yearSerial(QStringLiteral("D10"), 13));
        serialRow(QStringLiteral("D10x"), 123456789);
        // A row whose text is not in year form still sets the maximum: 123456789 + 1 = 123456790.
        // That is nine digits, and arg's width of 8 pads but never cuts, so this serial is one
        // character longer than the others.
        QCOMPARE(d.NewInvoiceRequestSerial(QStringLiteral("004")), yearSerial(QStringLiteral("D10"), 123456790));
        // None of the serial requests above raises a prompt.
        QVERIFY(prompts.messages().isEmpty());
    }

    void keySettings()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        // A withdrawn row of the same department and office is skipped.
        DeviceFixture::keyRow(QStringLiteral("D10"), QStringLiteral("01"), QStringLiteral("AAA-OLD"), QStringLiteral("X"),
                              QStringLiteral("2020-01-01"));
        DeviceFixture::keyRow(QStringLiteral("D11"), QStringLiteral("01"), QStringLiteral("KEY11"), QStringLiteral("S-1"), {},
                              QVariant(QMetaType(QMetaType::QString)));
        TaxKeyDevice d;
        d.officeCode = QStringLiteral("01");
        d.s.InvoicingDeptCode = QStringLiteral("D10");
        // The server settings fill the address and phone first (总部地址). LoadTaxKeySettings, called
        // next, replaces them with the key row's value, so the order of these two loads decides
        // which address wins.
        QVERIFY(d.LoadInvoiceServerSettings());
        QCOMPARE(d.s.SellerAddressPhone, QStringLiteral("总部地址"));
        QVERIFY(d.LoadTaxKeySettings());
        // KEY10 and ABC123 come from the fixture's row in force, not from the withdrawn AAA-OLD
        // row of the same department and office.
        QCOMPARE(d.s.TaxKeyId, QStringLiteral("KEY10"));
        QCOMPARE(d.s.TaxKeySerial, QStringLiteral("ABC123"));
        QCOMPARE(d.s.SellerAddressPhone, QStringLiteral("东湖路1号"));
        d.s.InvoicingDeptCode = QStringLiteral("D11");
        QVERIFY(d.LoadTaxKeySettings());
        QVERIFY(d.s.SellerAddressPhone.isEmpty());
        // A row whose 删除日期 the settings program left '' is in force.
        DeviceFixture::keyRow(QStringLiteral("D12"), QStringLiteral("01"), QStringLiteral("KEY12"), QStringLiteral("S-2"), QString(""));
        d.s.InvoicingDeptCode = QStringLiteral("D12");
        QVERIFY(d.LoadTaxKeySettings());
        QCOMPARE(d.s.TaxKeyId, QStringLiteral("KEY12"));
        d.s.InvoicingDeptCode = QStringLiteral("D99");
        // A department with no key row makes the load fail, and the bank account is empty
        // afterwards.
        QVERIFY(!d.LoadTaxKeySettings());
        QVERIFY(d.s.SellerBankAccount.isEmpty());
        // Neither the withdrawn row nor the missing department raises a prompt.
        QVERIFY(prompts.messages().isEmpty());
    }

    // The key row's department and office as the settings program may store them: with blanks
    // around the codes the department's key at the office, read for the invoice, the user's device
    // and the margins alike; with a tab or a full-width space after them, or in another case or
    // width, another department's or office's.
    void keyRowsAreReadAsEveryReaderReadsTheirCodes_data()
    {
        testing_support::addStoredCodeRows({{"开票部门对应税控钥匙设置", "部门代号", "D10"}, {"开票部门对应税控钥匙设置", "管理处代号", "01"}});
    }
    // Each data row rewrites one stored code. itsCode says whether that stored form still counts
    // as D10 at office 01, and the invoice's settings, the user's device settings and the margins
    // must all answer the same way.
    void keyRowsAreReadAsEveryReaderReadsTheirCodes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        DeviceFixture f;
        platform::PromptRecorder prompts;
        // The UPDATE has no WHERE, so it rewrites that column in every row of the fixture's table.
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        TaxKeyDevice d;
        d.officeCode = QStringLiteral("01");
        d.userDeptCode = QStringLiteral("D10");
        d.s.InvoicingDeptCode = QStringLiteral("D10");
        QCOMPARE(d.LoadTaxKeySettings(), itsCode);
        QCOMPARE(d.LoadUserDeptTaxKeySettings(), itsCode);
        QCOMPARE(invoicing::readMarginRows(QStringLiteral("D10"), QStringLiteral("01")).size(), itsCode ? 1 : 0);
    }

    // The box about an incomplete key row holds no statement open: other windows go on meanwhile.
    void anIncompleteKeyRowsBoxHoldsNoStatement()
    {
        DeviceFixture f;
        testing_support::PromptsWithStatementsMeanwhile prompts;
        // D13 gets two rows, and both then lose their 税控钥匙SN, so no complete row is left for that
        // department.
        DeviceFixture::keyRow(QStringLiteral("D13"), QStringLiteral("01"), QStringLiteral("KEY13"), QStringLiteral("S-13"));
        DeviceFixture::keyRow(QStringLiteral("D13"), QStringLiteral("01"), QStringLiteral("KEY14"), QStringLiteral("S-14"));
        db::execute(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 税控钥匙SN = NULL WHERE 部门代号 = 'D13'"));
        TaxKeyDevice d;
        d.officeCode = QStringLiteral("01");
        d.s.InvoicingDeptCode = QStringLiteral("D13");
        // The load fails and shows exactly one box, which names the incomplete setting.
        QVERIFY(!d.LoadTaxKeySettings());
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts().first().contains(QStringLiteral("税控钥匙设置不完整")));
    }

    void exchangeWithSimulator()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        TaxKeyDevice d;
        d.officeCode = QStringLiteral("01");
        d.userDeptCode = QStringLiteral("D10");
        d.userDeptName = QStringLiteral("东湖管理处");
        d.s.InvoicingDeptCode = QStringLiteral("D10");
        // The steps run in this order: server settings, key settings, the key's info, the next
        // number, then margins. Each later step uses what the earlier ones put in d.s.
        QVERIFY(d.LoadInvoiceServerSettings());
        QVERIFY(d.LoadTaxKeySettings());
        QVERIFY(d.QueryTaxKeyInfo());
        QVERIFY(d.QueryNextInvoiceNumber(QStringLiteral("增值税普通发票")));
        // The code and number come from the simulator's reply to the number query.
        QCOMPARE(d.s.CurrentInvoiceCode, QStringLiteral("144031900111"));
        QCOMPARE(d.s.CurrentInvoiceNumber, QStringLiteral("00000101"));
        QVERIFY(d.SetPrintMargins(QStringLiteral("增值税普通发票")));
        QVERIFY(prompts.messages().isEmpty());

        // Another serial on the key: the mismatch is told, naming both serials.
        d.s.TaxKeySerial = QStringLiteral("ZZZ");
        // The key's queried serial (ABC123) differs from the stored one, so the check fails and
        // the message names both.
        QVERIFY(!d.QueryTaxKeyInfo());
        QVERIFY(prompts.texts().last().contains(QStringLiteral("查询的税控钥匙SN是【ABC123】")));

        // A scripted failure: the device's message under the operation's prefix; the password is
        // never shown.
        prompts.clear();
        // 20001 is the business id of the parameter-setting message, so the number query fails on
        // that message. Its error appears under the 参数设置 prefix.
        f.addState(QStringLiteral("fail.20001"), QStringLiteral("税控服务器连接失败"));
        QVERIFY(!d.QueryNextInvoiceNumber(QStringLiteral("增值税普通发票")));
        QCOMPARE(prompts.texts().first(), QStringLiteral("参数设置报文返回错误信息：\n【税控服务器连接失败】"));
        QVERIFY(prompts.texts().last().contains(QStringLiteral("税控钥匙标识是【KEY10】")));
        // No prompt text may contain the password text pw&1.
        for (const QString &t : prompts.texts())
            QVERIFY(!t.contains(QStringLiteral("pw&1")));
    }

    void exchangeFailures()
    {
        DeviceFixture f;
        QString reply, error;
        // A reply that fills the whole area without its NUL.
        f.addState(QStringLiteral("overflow"), QStringLiteral("1"));
        // With the overflow state set, the reply fills the whole area with no terminating NUL. The
        // exchange then fails and leaves the reply empty.
        QVERIFY(!platform::TaxDevice::exchange(QStringLiteral("<business id=\"20003\">"), &reply, &error));
        QVERIFY(reply.isEmpty());
        // The overflow state lasts for one exchange only, so the same request succeeds at once
        // afterwards.
        QVERIFY(platform::TaxDevice::exchange(QStringLiteral("<business id=\"20003\">"), &reply, &error));
        // A request GBK cannot carry whole is not sent (the overflow set next is still waiting
        // for the next request that reaches the library), naming the character and its element.
        f.addState(QStringLiteral("overflow"), QStringLiteral("1"));
        DeviceState s;
        s.TaxKeyId = QStringLiteral("KEY😀");
        // The emoji U+1F600 has no GBK form. The refusal names the element it sits in, kpzdbs,
        // which carries TaxKeyId.
        const ExchangeResult refused = TaxDeviceExchange(BuildNextInvoiceNumberRequest(s, QStringLiteral("007")));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error, QStringLiteral("【报文<kpzdbs>】中的字符“😀”（U+1F600）是GBK编码中没有的字符，报文没有发送给税控钥匙！"));
        // The overflow state is still pending here, which shows that the refused request never
        // reached the library.
        QVERIFY(!platform::TaxDevice::exchange(QStringLiteral("<business id=\"20003\">"), &reply, &error));
        // No library.
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("TaxDevice"), QStringLiteral("Library"),
                                          QStringLiteral("/nonexistent/libnone.so")));
        const ExchangeResult r = TaxDeviceExchange(QStringLiteral("x"));
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("无法加载")));
    }

    void margins_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("value");
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << true << false << 12;
        QTest::newRow("negative") << QStringLiteral("-3") << true << false << -3;
        QTest::newRow("empty") << QStringLiteral("  ") << true << true << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << false << false << 0;
        QTest::newRow("fraction") << QStringLiteral("1.5") << false << false << 0;
    }
    void margins()
    {
        QFETCH(QString, text);
        // Value starts at 7 so each row shows that parseMargin writes the value even on failure. A
        // blank text yields 0 with isNull, and letters or fractions yield 0 and false.
        int value = 7;
        bool isNull = false;
        QTEST(parseMargin(text, &value, &isNull), "ok");
        QTEST(isNull, "isNull");
        QTEST(value, "value");
    }

    void profileFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("开票人配置.ini"));
        // 127 copies of U+5F20, at two GBK bytes each, give 254 bytes. The test checks that a
        // value this long is read back whole.
        const QString longValue(127, QChar(0x5F20)); // 254 bytes in GBK
        QVERIFY(platform::writeGbkLines(path, {QStringLiteral("[开票人]"), QStringLiteral("收款人 = 张三"),
                                               QStringLiteral("开票人=") + longValue}));
        // Blanks around the key and the value are dropped, so 收款人 reads as 张三.
        QCOMPARE(platform::ReadIniValue(path, QStringLiteral("开票人"), QStringLiteral("收款人")), QStringLiteral("张三"));
        QCOMPARE(platform::ReadIniValue(path, QStringLiteral("开票人"), QStringLiteral("复核人")), QString());
        QCOMPARE(platform::ReadIniValue(path, QStringLiteral("开票人"), QStringLiteral("开票人")), longValue);
        QCOMPARE(platform::ReadIniValue(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("a"), QStringLiteral("b")),
                 QString());
    }

    void diskIdentity()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        // Builds a fake sysfs tree. loop0 has a device directory but no model or serial files, and
        // only sda is counted as a disk here.
        QVERIFY(root.mkpath(QStringLiteral("block/loop0/device")));
        QVERIFY(root.mkpath(QStringLiteral("block/sda/device")));
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile f(root.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // The model and serial are stored with spaces and newlines around them, and they are read
        // back trimmed.
        write(QStringLiteral("block/sda/device/model"), "WDC WD10EZEX  \n");
        write(QStringLiteral("block/sda/device/serial"), "  WD-12345\n");
        platform::DiskIdentity::setSysRoot(dir.path());
        QCOMPARE(platform::DiskIdentity::GetDiskInfo(0), 1);
        QCOMPARE(platform::DiskIdentity::GetHardDiskInfo(0, 1), QStringLiteral("WDC WD10EZEX"));
        QCOMPARE(platform::DiskIdentity::GetHardDiskInfo(0, 2), QStringLiteral("WD-12345"));
        // Selector 1 gives the model, 2 the serial, and 3 both joined by a comma.
        QCOMPARE(platform::DiskIdentity::GetHardDiskInfo(0, 3), QStringLiteral("WDC WD10EZEX,WD-12345"));
        QCOMPARE(platform::DiskIdentity::GetHDlist(), QStringLiteral("硬盘物理系列号:WD-12345"));
        // Selector 4 counts nothing, and disk index 1 does not exist, so it reads as empty.
        QCOMPARE(platform::DiskIdentity::GetDiskInfo(4), 0);
        QCOMPARE(platform::DiskIdentity::GetHardDiskInfo(1, 2), QString());
        // Clears the fake root so that later tests read the real system again.
        platform::DiskIdentity::setSysRoot({});
        // 0x00AB12 is split into a high half 0x0000 and a low half 0xAB12. These print as four
        // upper-case hex digits each, joined by a hyphen. A zero serial gives an empty string.
        QCOMPARE(platform::DiskIdentity::formatVolumeSerial(0x00AB12), QStringLiteral("0000-AB12"));
        QCOMPARE(platform::DiskIdentity::formatVolumeSerial(0), QString());
    }
};

REGISTER_TEST(TestTaxKeyDevice);
#include "tst_taxkeydevice.moc"
