// The bill commands of the ledger: every change states the bill's required state, read from its
// row, and refuses or reports a bill changed elsewhere without writing anything.
#include "receiptrows.h"
#include "support/testmain.h"

#include "db/connection.h"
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
            ledger::collectBill(numberId(QStringLiteral("B1"), QStringLiteral("0001")), date, QStringLiteral("张明"), QStringLiteral("现金"));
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
            const int bill = numberId(QStringLiteral("B1"), QStringLiteral("0001"));
            if (reissue)
                ledger::reissueBill(bill);
            else
                ledger::voidBill(bill, QStringLiteral("张明"));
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
        ledger::voidBill(numberId(ledger::PcTicketBook, QStringLiteral("T-1")), QStringLiteral("张明"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
    }

    // The retry of an all-electronic issue sends only while the ticket's bill still waits for its
    // invoice and is still issued and unvoided: not for a bill put back to blank, voided, or whose
    // invoice the service accepted since.
    void aRetryNeedsTheBillStillWaiting_data()
    {
        QTest::addColumn<int>("since"); // 0 nothing, 1 reissued, 2 voided, 3 accepted
        QTest::newRow("still waiting") << 0;
        QTest::newRow("reissued since") << 1;
        QTest::newRow("voided since") << 2;
        QTest::newRow("accepted since") << 3;
    }
    void aRetryNeedsTheBillStillWaiting()
    {
        QFETCH(int, since);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        QCOMPARE(ledger::SaveAllElectricReceipt(allElectric(QStringLiteral("A"), QStringLiteral("T-1"), {QStringLiteral("300.00")},
                                                            {{line, QStringLiteral("300.00")}})),
                 QString());
        const int bill = numberId(ledger::PcTicketBook, QStringLiteral("T-1"));
        QCOMPARE(ledger::pendingInvoice(QStringLiteral("A"))->billId, bill);
        if (since == 1)
            ledger::reissueBill(bill);
        if (since == 2)
            ledger::voidBill(bill, QStringLiteral("张明"));
        if (since == 3)
            ledger::invoiceAccepted(bill);
        QCOMPARE(ledger::pendingInvoice(QStringLiteral("A")).has_value(), since == 0);
        const ledger::PendingBuyer buyer{QStringLiteral(" 新名称\r\n"), QString(), true, QStringLiteral("个人")};
        if (since == 0) {
            QCOMPARE(ledger::preparePendingRetry(bill, buyer), QStringLiteral("T-1"));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 付款人, 发票代码, PDFURL FROM 票据")), QStringLiteral("新名称/02/个人"));
        } else {
            const QString before = TestDb::rows(QStringLiteral("SELECT COALESCE(付款人, '-'), 发票代码, PDFURL FROM 票据"));
            QVERIFY_THROWS_EXCEPTION(ledger::BillChanged, ledger::preparePendingRetry(bill, buyer));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT COALESCE(付款人, '-'), 发票代码, PDFURL FROM 票据")), before);
        }
    }

    // The bill's row names its contract: reissue, void and collection act on that contract, under
    // its lock (a merged supplement's also under its main contract's, whose lines hold its records),
    // with its department as the issuing one, whatever window asked.
    void aBillIsChangedUnderItsOwnContract_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("issuedBy"); // the bill's 开票部门编号
        QTest::addColumn<QString>("locks");    // the contract locks taken, in order; empty: refused
        for (const char *action : {"reissue", "void", "collect"}) {
            QTest::addRow("%s: B's bill by B's department", action) << action << "D02" << "合同|B";
            QTest::addRow("%s: B's bill by A's department", action) << action << "D01" << "";
            QTest::addRow("%s: the merged supplement's bill", action) << action << "S" << "合同|S 合同|A";
        }
    }
    void aBillIsChangedUnderItsOwnContract()
    {
        QFETCH(QString, action);
        QFETCH(QString, issuedBy);
        QFETCH(QString, locks);
        TestDb db;
        // A of D01 with its line; B of D02 with its own; S, a supplement of A merged into A's plan.
        contract(QStringLiteral("A"));
        contract(QStringLiteral("B"));
        contract(QStringLiteral("S"), false, QStringLiteral("履行中"), QStringLiteral("A"), true);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应部门 = 'D02' WHERE 合同编号 = 'B'"));
        const int lineA = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        const int lineB = planLine(QStringLiteral("B"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        const bool supplement = issuedBy == QStringLiteral("S");
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = ?, 合同编号 = ?, 预开 = 1 WHERE 票据编号 = '0001'"),
                    {supplement ? QStringLiteral("D01") : issuedBy, supplement ? QStringLiteral("S") : QStringLiteral("B")});
        record(supplement ? lineA : lineB, QStringLiteral("300"), false, QStringLiteral("B1"), QStringLiteral("0001"));
        // A's own bill on A's line stays untouched whatever happens to the other.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = 'A' WHERE 票据编号 = '0002'"));
        record(lineA, QStringLiteral("200"), false, QStringLiteral("B1"), QStringLiteral("0002"));
        const int bill = numberId(QStringLiteral("B1"), QStringLiteral("0001"));

        const QString lockStatement = db::DbConnection::dialect().exclusiveLock();
        QStringList taken;
        bool refused = false;
        {
            db::StatementCounter counter;
            try {
                if (action == QStringLiteral("reissue"))
                    ledger::reissueBill(bill);
                else if (action == QStringLiteral("void"))
                    ledger::voidBill(bill, QStringLiteral("张明"));
                else
                    ledger::collectBill(bill, QDate(2025, 6, 1), QStringLiteral("张明"), QStringLiteral("现金"));
            } catch (const ledger::BillChanged &) {
                refused = true;
            }
            for (int i = 0; i < counter.statements().size(); ++i)
                if (counter.statements()[i] == lockStatement)
                    taken << counter.values()[i].value(0).toString();
        }
        QCOMPARE(refused, locks.isEmpty());
        if (!refused)
            QCOMPARE(taken.join(QLatin1Char(' ')), locks);
        QVERIFY(!taken.contains(QStringLiteral("合同|A")) || supplement);
        // The other contract's bill and record are as they were.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开票部门编号, 收款日期 FROM 票据 WHERE 票据编号 = '0002'")), QStringLiteral("D01/"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0002'")).toInt(), 1);
        const int left = TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0001'")).toInt();
        QCOMPARE(left, refused || action == QStringLiteral("collect") ? 1 : 0);
    }

    // A bill that is gone, or names no contract, is changed by no command.
    void aBillWithoutItsContractIsNotChanged()
    {
        TestDb db;
        issuedBill();
        const int bill = numberId(QStringLiteral("B1"), QStringLiteral("0001"));
        QVERIFY_THROWS_EXCEPTION(ledger::BillChanged, ledger::reissueBill(bill + 100));
        db::execute(QStringLiteral("UPDATE 票据 SET 合同编号 = NULL"));
        const QString before = billState();
        QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::voidBill(bill, QStringLiteral("张明")));
        QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::reissueBill(bill));
        QVERIFY_THROWS_EXCEPTION(ledger::Refused, ledger::collectBill(bill, QDate(2025, 6, 1), QStringLiteral("张明"), QString()));
        QCOMPARE(billState(), before);
    }
};

REGISTER_TEST(BillCommandsTest);
#include "tst_bills.moc"
