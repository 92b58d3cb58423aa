// The plan dialog's commands: save, clear and delete of a line, checked against the stored
// contract and the lines' valid records.
#include "ledger/plans.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>

using ledger::PlanRow;
using ledger::PlanTable;

namespace {

QString planSum(const PlanTable &t)
{
    return TestDb::rows(QStringLiteral("SELECT %1, 余额 FROM %2 ORDER BY ID").arg(t.amountColumn, t.table));
}

} // namespace

class PlanCommandTest : public QObject {
    Q_OBJECT
private slots:
    void save_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        for (bool receipt : {false, true}) {
            const QString k = receipt ? "收款" : "付款";
            const char *kind = receipt ? "receipt: " : "payment: ";
            QTest::newRow(qPrintable(kind + QString("as opened"))) << receipt << "" << "";
            QTest::newRow(qPrintable(kind + QString("rule 5: submitted since the dialog opened")))
                << receipt << "submitted" << QStringLiteral("合同【C1】已被提交或生效（当前状态【审批中】），不能再修改%1计划，请重新打开合同！").arg(k);
            QTest::newRow(qPrintable(kind + QString("rule 5: made effective since the dialog opened")))
                << receipt << "effective" << QStringLiteral("合同【C1】已被提交或生效（当前状态【履行中】），不能再修改%1计划，请重新打开合同！").arg(k);
            QTest::newRow(qPrintable(kind + QString("contract deleted")))
                << receipt << "deleted" << QStringLiteral("合同【C1】已不存在，不能修改%1计划！").arg(k);
            QTest::newRow(qPrintable(kind + QString("closed, stored amount not met")))
                << receipt << "amount" << QStringLiteral("%1计划表的合计金额不等于合同金额，请检查计划表！").arg(k);
            QTest::newRow(qPrintable(kind + QString("rule 6: line lowered below its records")))
                << receipt << "lowered"
                << (receipt ? QStringLiteral("【%1】的收款计划已收款300.00，计划金额不能小于已收金额！")
                            : QStringLiteral("【%1】的付款计划已付款300.00，计划金额不能小于已付金额！"))
                       .arg(LedgerFixture::thisMonth());
            QTest::newRow(qPrintable(kind + QString("a line with records deleted")))
                << receipt << "removed" << QStringLiteral("【%1】的%2计划已有%2记录，不能删除！").arg(LedgerFixture::thisMonth(), k);
        }
    }
    void save()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        LedgerFixture f;
        LedgerFixture::contract("C1", "1000", {{"合同状态", "未提交"}, {"合同类型", receipt ? "SK" : "FK"}});
        const PlanTable t = PlanTable::of(receipt);
        const int a = receipt ? LedgerFixture::receiptLine("C1", "600") : LedgerFixture::paymentLine("C1", "600");
        const int b = receipt ? LedgerFixture::receiptLine("C1", "400") : LedgerFixture::paymentLine("C1", "400");
        if (receipt)
            LedgerFixture::received(a, "300");
        else
            LedgerFixture::paid(a, "300");
        const ledger::PlanOpened opened = ledger::planOpened("C1");
        QVERIFY(opened.found);
        if (change == "submitted")
            db::execute("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2026-01-05 10:00:00'");
        if (change == "effective")
            db::execute("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2026-01-05 10:00:00'");
        if (change == "deleted")
            db::execute("DELETE FROM 合同信息");
        const QString d = LedgerFixture::thisMonth();
        QList<PlanRow> rows{{a, d, "700.00", "700.00", "首付"}, {b, d, "300.00", "300.00", "尾款"}};
        if (change == "amount")
            rows[1].amount = "200.00";
        if (change == "lowered")
            rows = {{a, d, "299.99", "", ""}, {b, d, "700.01", "", ""}};
        QSet<qint64> loaded{a, b};
        if (change == "removed")
            rows = {{b, d, "1000.00", "", ""}};
        const QString before = planSum(t);
        const ledger::PlanSaveResult r = ledger::savePlan(t, "C1", rows, loaded, "1001", opened);
        QCOMPARE(r.refusal, refusal);
        QVERIFY(!r.stale);
        if (!refusal.isEmpty()) {
            QCOMPARE(planSum(t), before);
            return;
        }
        // A payment line's 余额 follows its payments; a receipt line keeps the 余额 the dialog gives.
        QCOMPARE(planSum(t), receipt ? QStringLiteral("700/700 300/300") : QStringLiteral("700/400 300/300"));
    }

    // Clear and delete of a line refuse as save does, and write nothing then.
    void clearAndDelete()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "1000", {{"合同状态", "未提交"}});
        const PlanTable t = PlanTable::of(false);
        const int a = LedgerFixture::paymentLine("C1", "600");
        const int b = LedgerFixture::paymentLine("C1", "400");
        LedgerFixture::paid(a, "1");
        const ledger::PlanOpened opened = ledger::planOpened("C1");
        QCOMPARE(ledger::clearPlan(t, "C1", opened), ledger::referencedMessage(t, LedgerFixture::thisMonth()));
        QCOMPARE(ledger::deletePlanRow(t, "C1", a, opened), ledger::referencedMessage(t, LedgerFixture::thisMonth()));
        db::execute("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2026-01-05 10:00:00'");
        const QString refusal = QStringLiteral("合同【C1】已被提交或生效（当前状态【审批中】），不能再修改付款计划，请重新打开合同！");
        QCOMPARE(ledger::deletePlanRow(t, "C1", b, opened), refusal);
        QCOMPARE(ledger::clearPlan(t, "C1", opened), refusal);
        QCOMPARE(TestDb::count("合同付款计划表"), 2);
        // As opened again: the line without records goes, the other stays.
        const ledger::PlanOpened now = ledger::planOpened("C1");
        QCOMPARE(ledger::deletePlanRow(t, "C1", b, now), QString());
        QCOMPARE(TestDb::count("合同付款计划表"), 1);
        // Another contract's line is not deleted through this contract.
        LedgerFixture::contract("C2", "10", {{"合同状态", "未提交"}});
        const int other = LedgerFixture::paymentLine("C2", "10");
        QCOMPARE(ledger::deletePlanRow(t, "C1", other, now), QString());
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'C2'").toInt(), 1);
    }

    // The due list's condition: a receipt line received in full is no longer open, whatever its
    // stored 余额 (receipts do not lower it); void receipts do not count.
    void receiptLineStillOpen()
    {
        LedgerFixture f;
        LedgerFixture::contract("R1", "1000", {{"合同类型", "SK"}});
        const int full = LedgerFixture::receiptLine("R1", "500");
        const int part = LedgerFixture::receiptLine("R1", "500");
        LedgerFixture::received(full, "500");
        LedgerFixture::received(part, "200");
        TestDb::insert("合同收款记录", {{"合同收款计划ID", part}, {"收款金额", "300"}, {"作废", 1}});
        const QString sql = QStringLiteral("SELECT ID FROM 合同收款计划表 P WHERE ")
                            + ledger::lineStillOpen(ledger::PlanKind::Receipt, QStringLiteral("P"));
        QCOMPARE(TestDb::rows(sql), QString::number(part));
    }
};

REGISTER_TEST(PlanCommandTest);
#include "tst_plans.moc"
