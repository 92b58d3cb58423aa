// The number commands of the ledger: a blank number claimed only from a book open to the
// department, the export numbering never moved back, a spoiled print voided on the number it
// wrote, a number-less receipt dated by its collection.
#include "receiptrows.h"
#include "support/testmain.h"

#include "db/query.h"
#include "ledger/invoicerequests.h"
#include "ledger/numbers.h"

#include <QtTest>

using namespace ledger_rows;

class NumberCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void aNumberIsClaimedOnlyFromABookOpenToTheDepartment_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("setUp"); // a statement run before the claim
        QTest::addColumn<bool>("claimed");
        QTest::newRow("own book") << "D01" << "" << true;
        QTest::newRow("another department's book") << "D02" << "" << false;
        QTest::newRow("a book shared with it") << "D02" << "INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D02', ' D01 ')" << true;
        QTest::newRow("book written off") << "D01" << "UPDATE 票据领用清单 SET 核销日期 = '2025-01-01'" << false;
        QTest::newRow("book returned") << "D01" << "UPDATE 票据领用清单 SET 归还日期 = '2025-01-01'" << false;
        QTest::newRow("number written off") << "D01" << "UPDATE 票据 SET 核销日期 = '2025-01-01'" << false;
        QTest::newRow("number taken meanwhile") << "D01" << "UPDATE 票据 SET 开票日期 = '2025-01-01'" << false;
        QTest::newRow("number voided meanwhile") << "D01" << "UPDATE 票据 SET 作废日期 = '2025-01-01'" << false;
    }
    void aNumberIsClaimedOnlyFromABookOpenToTheDepartment()
    {
        QFETCH(QString, dept);
        QFETCH(QString, setUp);
        QFETCH(bool, claimed);
        TestDb db;
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        if (!setUp.isEmpty())
            db::execute(setUp);
        const common::ReceiptNumber n{QStringLiteral("0001"), numberId(QStringLiteral("B1"), QStringLiteral("0001"))};
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        // Every claiming command: the bare claim, a print-file completion, a VAT export finish.
        {
            ledger::ContractWrite w = ledger::ContractWrite::onLock(ledger::bookLockName(QStringLiteral("B1")));
            QCOMPARE(ledger::claimBlankNumber(n, QStringLiteral("B1"), dept, {QStringLiteral("合同编号")}, {QStringLiteral("A")}), claimed);
            w.commit();
        }
        if (!claimed) {
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
            QVERIFY(!ledger::completePrintedNumber({n.id, QStringLiteral("B1"), n.number, QStringLiteral("X1")}, dept));
            QCOMPARE(ledger::finishVatInvoice(QStringLiteral("GL01"), 1, n.id, QStringLiteral("B1"), n.number, dept, QStringLiteral("张明")),
                     ledger::FinishOutcome::NumberTaken);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        }
    }

    // The next number of an office's export files never goes back, whatever the prefix.
    void theExportNumberingNeverMovesBack_data()
    {
        QTest::addColumn<QStringList>("steps"); // prefix/next/expected message ("" stored)
        QTest::newRow("below the stored number") << QStringList{"888/24/起始编号必须大于等于25", "888/25/"};
        QTest::newRow("a new prefix starts no lower") << QStringList{"777/1/起始编号必须大于等于25", "777/30/"};
        QTest::newRow("changing back does not reset") << QStringList{"777/30/", "888/1/起始编号必须大于等于30", "888/30/"};
        QTest::newRow("taken by another office") << QStringList{"555/40/[555]已经被其他项目使用，请设置另外的编号字"};
    }
    void theExportNumberingNeverMovesBack()
    {
        QFETCH(QStringList, steps);
        TestDb db;
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")}, {QStringLiteral("编号字"), 888},
                                                    {QStringLiteral("起始编号"), 25}});
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL02")}, {QStringLiteral("编号字"), 555},
                                                    {QStringLiteral("起始编号"), 3}});
        for (const QString &step : steps) {
            const QStringList p = step.split(QLatin1Char('/'));
            const QString before = TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'"));
            QCOMPARE(ledger::storeNumbering(QStringLiteral("GL01"), p[0], p[1]), p[2]);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'")),
                     p[2].isEmpty() ? p[0] + QLatin1Char('/') + p[1] : before);
        }
    }

    // A print spoiled on a numbered book: the number the window just wrote is voided, so the receipt
    // lives on the next number only.
    void aSpoiledPrintVoidsTheNumberItWrote()
    {
        TestDb db;
        book(QStringLiteral("RK01"), QStringLiteral("D01"), {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103"), QStringLiteral("0000104")});
        ledger::ReceiptHeader h;
        h.deptCode = QStringLiteral("D01");
        h.userName = QStringLiteral("张明");
        h.issueDate = h.collectionDate = QDate(2025, 5, 6);
        h.total = QStringLiteral("100");
        h.contractNumber = QStringLiteral("A");
        const std::vector<ledger::CustomReceiptLine> lines(1);
        const int first = numberId(QStringLiteral("RK01"), QStringLiteral("0000101"));
        QVERIFY(ledger::saveOnBlankNumber(first, QStringLiteral("RK01"), QStringLiteral("0000101"), h, lines).saved);
        // Another issued number is not voided as spoiled, nor one a receipt was booked on.
        const int third = numberId(QStringLiteral("RK01"), QStringLiteral("0000103"));
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-01' WHERE ID = ?"), {third});
        QVERIFY(!ledger::voidSpoiledPrint(third, first, QStringLiteral("1001"), QDateTime::currentDateTime()));
        record(1, QStringLiteral("100"), false, QStringLiteral("RK01"), QStringLiteral("0000101"));
        QVERIFY(!ledger::voidSpoiledPrint(first, first, QStringLiteral("1001"), QDateTime::currentDateTime()));
        db::execute(QStringLiteral("DELETE FROM 合同收款记录"));

        QVERIFY(ledger::voidSpoiledPrint(first, first, QStringLiteral("1001"), QDateTime::currentDateTime()));
        const int second = numberId(QStringLiteral("RK01"), QStringLiteral("0000102"));
        QVERIFY(ledger::saveOnBlankNumber(second, QStringLiteral("RK01"), QStringLiteral("0000102"), h, lines).saved);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 合同编号 = 'A' AND 作废日期 IS NULL")), QStringLiteral("0000102"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE ID = ?"), {first}).toString(), QStringLiteral("打印错误"));
        // A blank number is voided as before.
        QVERIFY(ledger::voidSpoiledPrint(numberId(QStringLiteral("RK01"), QStringLiteral("0000104")), second, QStringLiteral("1001"),
                                         QDateTime::currentDateTime()));
    }

    // A receipt on a number-less layout is collected on its collection date.
    void aNumberLessReceiptTakesItsCollectionDate()
    {
        TestDb db;
        ledger::ReceiptHeader h;
        h.deptCode = QStringLiteral("D01");
        h.userName = QStringLiteral("张明");
        h.issueDate = QDate(2025, 5, 6);
        h.collectionDate = QDate(2025, 5, 9);
        h.total = QStringLiteral("100");
        const ledger::SavedReceipt r = ledger::saveUnderNewNumber(QStringLiteral("HTSK"), h, {});
        QVERIFY(r.saved);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 开票日期, 收款日期 FROM 票据")), QStringLiteral("00000001/2025-05-06/2025-05-09"));
    }

    // The invoice requests of a department: the serial after its highest, a serial another program
    // stored without its serial number passed over; a request given up only while no invoice was
    // recorded on it, and marked voided once.
    void invoiceRequestSerials()
    {
        TestDb db;
        const int year = QDate::currentDate().year();
        const QString head = QStringLiteral("D01") + QString::number(year);
        TestDb::insert(QStringLiteral("发票请求流水号"), {{QStringLiteral("发票请求流水号"), head + QStringLiteral("00000001")},
                                                    {QStringLiteral("部门代号"), QStringLiteral("D01")}, {QStringLiteral("流水号"), 1}});
        TestDb::insert(QStringLiteral("发票请求流水号"), {{QStringLiteral("发票请求流水号"), head + QStringLiteral("00000002")},
                                                    {QStringLiteral("部门代号"), QStringLiteral("D09")}});
        TestDb::insert(QStringLiteral("发票请求流水号"), {{QStringLiteral("发票请求流水号"), QStringLiteral("D02%100000007").arg(year)},
                                                    {QStringLiteral("部门代号"), QStringLiteral("D02")}, {QStringLiteral("流水号"), 7}});
        QCOMPARE(ledger::newInvoiceRequestSerial(QStringLiteral("D01"), QStringLiteral("004"), year), head + QStringLiteral("00000003"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 部门代号, 百旺发票类型代码, 流水号, 发票请求年度 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"),
                              {head + QStringLiteral("00000003")}),
                 QStringLiteral("D01/004/3/%1").arg(year));
        QCOMPARE(ledger::newInvoiceRequestSerial(QStringLiteral("D01"), QStringLiteral("004"), year), head + QStringLiteral("00000004"));

        QVERIFY(ledger::dropUnusedInvoiceRequest(head + QStringLiteral("00000004")));
        db::execute(QStringLiteral("UPDATE 发票请求流水号 SET 发票代码 = '044001' WHERE 发票请求流水号 = ?"), {head + QStringLiteral("00000003")});
        QVERIFY(!ledger::dropUnusedInvoiceRequest(head + QStringLiteral("00000003")));
        const QDateTime at(QDate(2025, 5, 6), QTime(9, 30));
        QVERIFY(ledger::voidInvoiceRequest(head + QStringLiteral("00000003"), QStringLiteral("张明"), QStringLiteral("纸质发票打印作废"), at));
        QVERIFY(!ledger::voidInvoiceRequest(head + QStringLiteral("00000003"), QStringLiteral("李华"), QStringLiteral("再次作废"), at));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 作废人, 作废原因 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {head + QStringLiteral("00000003")}),
                 QStringLiteral("张明/纸质发票打印作废"));
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 4);
    }
};

REGISTER_TEST(NumberCommandsTest);
#include "tst_numbers.moc"
