// The bill commands of the ledger: every change states the bill's required state, read from its
// row, and refuses or reports a bill changed elsewhere without writing anything.
#include "receiptrows.h"
#include "support/testmain.h"

#include "db/query.h"
#include "ledger/bills.h"

#include <QtTest>

using namespace ledger_rows;

namespace {

// Contract A with a closed line and a bill B1/0001 of 300 on it issued by D01 on 2025-05-06 and
// not yet collected; a second record of another bill.
void issuedBill()
{
    contract(QStringLiteral("A"));
    const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
    book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
    db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = 'A', 预开 = 1"
                               " WHERE 票据编号 = '0001'"));
    record(line, QStringLiteral("300"), false, QStringLiteral("B1"), QStringLiteral("0001"));
}

// What a refused command leaves: the bill as issued, its record undated by a collection.
QString billState()
{
    return TestDb::rows(QStringLiteral("SELECT COALESCE(开票部门编号, '-'), COALESCE(收款日期, '-'), COALESCE(作废原因, '-') FROM 票据"
                                       " WHERE 票据编号 = '0001'"))
        + QLatin1Char(' ') + TestDb::rows(QStringLiteral("SELECT COUNT(*), MIN(收款日期) FROM 合同收款记录"));
}

enum Outcome { Done, Changed, Refused };

} // namespace

class BillCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void collectionOnlyOfAnIssuedUncollectedBill_data()
    {
        QTest::addColumn<QString>("change"); // made on another workstation after loading
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        const QDate day(2025, 5, 6);
        QTest::newRow("pre-issued, on the issue day") << "" << day << int(Done) << "";
        QTest::newRow("pre-issued, a day later") << "" << day.addDays(1) << int(Done) << "";
        QTest::newRow("dated before the issue") << "" << day.addDays(-1) << int(Refused) << "收款日期不能小于开票日期！";
        QTest::newRow("reissued since") << "开票日期 = NULL, 开票部门编号 = NULL" << day << int(Changed) << "";
        QTest::newRow("voided since") << "作废日期 = '2025-05-07'" << day << int(Changed) << "";
        QTest::newRow("written off since") << "核销日期 = '2025-05-07'" << day << int(Refused) << "票据已核销，不能进行预开票据收款！";
        QTest::newRow("collected since") << "收款日期 = '2025-05-08'" << day << int(Changed) << "";
    }
    void collectionOnlyOfAnIssuedUncollectedBill()
    {
        QFETCH(QString, change);
        QFETCH(QDate, date);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        TestDb db;
        issuedBill();
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET ") + change + QStringLiteral(" WHERE 票据编号 = '0001'"));
        const QString before = billState();
        try {
            ledger::collectBill(QStringLiteral("A"), QStringLiteral("B1"), QStringLiteral("0001"), date, QStringLiteral("张明"),
                                QStringLiteral("现金"));
            QCOMPARE(outcome, int(Done));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款人 FROM 票据 WHERE 票据编号 = '0001'")).toString(), QStringLiteral("张明"));
            QVERIFY(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 合同收款记录")).toString().startsWith(date.toString(Qt::ISODate)));
            return;
        } catch (const ledger::BillChanged &) {
            QCOMPARE(outcome, int(Changed));
        } catch (const ledger::Refused &e) {
            QCOMPARE(outcome, int(Refused));
            QCOMPARE(e.text(), text);
        }
        QCOMPARE(billState(), before);
    }

    void reissueAndVoidReadTheBillsRow_data()
    {
        QTest::addColumn<bool>("reissue");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome");
        for (bool reissue : {true, false}) {
            const char *what = reissue ? "reissue" : "void";
            QTest::addRow("%s", what) << reissue << "" << int(Done);
            QTest::addRow("%s: written off since", what) << reissue << "核销日期 = '2025-05-07'" << int(Refused);
            QTest::addRow("%s: voided since", what) << reissue << "作废日期 = '2025-05-07'" << int(Changed);
            QTest::addRow("%s: reissued since", what) << reissue << "开票日期 = NULL, 开票部门编号 = NULL" << int(Changed);
            QTest::addRow("%s: of another department", what) << reissue << "开票部门编号 = 'D02'" << int(Changed);
        }
    }
    void reissueAndVoidReadTheBillsRow()
    {
        QFETCH(bool, reissue);
        QFETCH(QString, change);
        QFETCH(int, outcome);
        TestDb db;
        issuedBill();
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET ") + change + QStringLiteral(" WHERE 票据编号 = '0001'"));
        const QString before = billState();
        try {
            if (reissue)
                ledger::reissueBill(QStringLiteral("A"), QStringLiteral("B1"), QStringLiteral("0001"));
            else
                ledger::voidBill(QStringLiteral("A"), QStringLiteral("B1"), QStringLiteral("0001"), QStringLiteral("张明"));
            QCOMPARE(outcome, int(Done));
            QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT COALESCE(开票日期, '-'), COALESCE(作废原因, '-') FROM 票据")),
                     reissue ? QStringLiteral("-/-") : QStringLiteral("2025-05-06/信息出错"));
            return;
        } catch (const ledger::BillChanged &) {
            QCOMPARE(outcome, int(Changed));
        } catch (const ledger::Refused &e) {
            QCOMPARE(outcome, int(Refused));
            QCOMPARE(e.text(), reissue ? QStringLiteral("票据已核销，不能重开！") : QStringLiteral("票据已核销，不能作废！"));
        }
        QCOMPARE(billState(), before);
    }

    // An all-electronic bill is voided from the bill query like any other.
    void anAllElectricBillIsVoidedLikeAnyOther()
    {
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        QCOMPARE(ledger::SaveAllElectricReceipt(allElectric(QStringLiteral("A"), QStringLiteral("T-1"), {QStringLiteral("300.00")},
                                                            {{line, QStringLiteral("300.00")}})),
                 QString());
        ledger::voidBill(QStringLiteral("A"), ledger::PcTicketBook, QStringLiteral("T-1"), QStringLiteral("张明"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
    }

    // The retry of an all-electronic issue sends only while the ticket's bill is still issued and
    // unvoided: not for a bill put back to blank or voided since.
    void aRetryNeedsTheBillStillIssued_data()
    {
        QTest::addColumn<int>("since"); // 0 nothing, 1 reissued, 2 voided
        QTest::newRow("still issued") << 0;
        QTest::newRow("reissued since") << 1;
        QTest::newRow("voided since") << 2;
    }
    void aRetryNeedsTheBillStillIssued()
    {
        QFETCH(int, since);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        QCOMPARE(ledger::SaveAllElectricReceipt(allElectric(QStringLiteral("A"), QStringLiteral("T-1"), {QStringLiteral("300.00")},
                                                            {{line, QStringLiteral("300.00")}})),
                 QString());
        if (since == 1)
            ledger::reissueBill(QStringLiteral("A"), ledger::PcTicketBook, QStringLiteral("T-1"));
        if (since == 2)
            ledger::voidBill(QStringLiteral("A"), ledger::PcTicketBook, QStringLiteral("T-1"), QStringLiteral("张明"));
        const ledger::PendingBuyer buyer{QStringLiteral(" 新名称\r\n"), QString(), true, QStringLiteral("个人")};
        if (since == 0) {
            ledger::preparePendingRetry(QStringLiteral("A"), QStringLiteral("T-1"), buyer);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 付款人, 发票代码, PDFURL FROM 票据")), QStringLiteral("新名称/02/个人"));
        } else {
            QVERIFY_THROWS_EXCEPTION(ledger::BillChanged, ledger::preparePendingRetry(QStringLiteral("A"), QStringLiteral("T-1"), buyer));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据")).toString(), since == 1 ? QString() : QStringLiteral("购买方"));
        }
    }
};

REGISTER_TEST(BillCommandsTest);
#include "tst_bills.moc"
