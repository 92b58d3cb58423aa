// The record form's save of a closed contract's amount against the money moved on its plan lines:
// by its size for a supplement that lowers its main contract, whose lines and records are below
// zero; as it stands for every other contract.
#include "ledger/contractrecord.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>

class RecordSaveTest : public QObject {
    Q_OBJECT

private slots:
    // A draft S of the stored amount with one plan line and what an older program's rows moved
    // on it, saved with the amount typed; a refusal writes nothing.
    void theAmountHoldsWhatMoved_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("below zero, -100 moved, unchanged") << true << "-300" << "-300" << "-100" << "-300" << "";
        QTest::newRow("below zero, all of it moved, unchanged") << true << "-300" << "-300" << "-300" << "-300" << "";
        QTest::newRow("below zero, -400 moved on a line of -300")
            << true << "-300" << "-300" << "-400" << "-300"
            << "合同【S】已付款-400.00，合同金额【-300.00】的绝对值不能小于已付款金额的绝对值，本次修改没有保存！";
        QTest::newRow("below zero, raised past its plan") << true << "-300" << "-300" << "-100" << "-100" << "不能小于计划合计";
        QTest::newRow("a supplement above zero, 100 moved") << true << "300" << "300" << "100" << "300" << "";
        QTest::newRow("a supplement above zero, 400 moved on a line of 300")
            << true << "300" << "300" << "400" << "300" << "合同【S】已付款400.00，合同金额【300.00】不能小于已付款的金额，本次修改没有保存！";
        QTest::newRow("a contract, 800 moved on a line of 300, lowered to 400")
            << false << "1000" << "300" << "800" << "400" << "合同【S】已付款800.00，合同金额【400.00】不能小于已付款的金额，本次修改没有保存！";
        QTest::newRow("a contract, 800 moved, kept at 1000") << false << "1000" << "300" << "800" << "1000" << "";
    }
    void theAmountHoldsWhatMoved()
    {
        QFETCH(bool, supplement);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        QFETCH(QString, moved);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        LedgerFixture f;
        Fields more{{"合同状态", "未提交"}};
        if (supplement) {
            LedgerFixture::contract("M", "96000");
            more += Fields{{"补充", 1}, {"主合同编号", "M"}, {"收付款计划合并", 1}};
        }
        LedgerFixture::contract("S", stored, more);
        LedgerFixture::paid(LedgerFixture::paymentLine("S", line), moved);
        const QString row = TestDb::rows("SELECT * FROM 合同信息 WHERE 合同编号 = 'S'");

        ledger::RecordSave save;
        save.number = "S";
        save.fields.name = "保洁服务合同";
        save.fields.typeCode = "FK";
        save.fields.amount = typed;
        save.fields.includesTax = true;
        save.fields.withStampDuty = false;
        save.userId = "1001";
        save.loadedVersion = ledger::storedVersion("S");
        const ledger::Result<ledger::SavedRecord> saved = ledger::saveContractRecord(save);
        if (refusal.isEmpty()) {
            QVERIFY2(saved.ok(), qPrintable(saved.message()));
            QCOMPARE(TestDb::value("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'S'").toDouble(), typed.toDouble());
            return;
        }
        QVERIFY2(saved.message().contains(refusal), qPrintable(saved.message()));
        QCOMPARE(TestDb::rows("SELECT * FROM 合同信息 WHERE 合同编号 = 'S'"), row);
    }
};

REGISTER_TEST(RecordSaveTest);
#include "tst_recordsave.moc"
