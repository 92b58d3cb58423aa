// The ledger's common ground: the stored facts a command decides by and the contracts whose plan
// lines count together.
#include "common/money.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/signedinpost.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QtTest>

using testing_support::TestDb;

// Each test slot creates its own TestDb before inserting rows, and each _data slot supplies the
// columns that its matching slot reads by name through QFETCH.
class ContractWriteTest : public QObject {
    Q_OBJECT

private slots:
    // The post a refusal names as the personnel program may store its code: with blanks around it
    // the post held, named by its name; with a tab or a full-width space after it, or in another
    // case or width, another post, named by the code held.
    void aRefusalNamesThePostAsEveryReaderReadsIt_data() { testing_support::addStoredCodeRows({{"岗位信息new", "岗位代号", "P01"}}); }
    void aRefusalNamesThePostAsEveryReaderReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        testing_support::TestDb db;
        testing_support::TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), stored}, {QStringLiteral("岗位名称"), QStringLiteral("合同管理员")}});
        // The signed-in post is read back later through signedInPost(), so it is saved here and
        // restored right after the message is built; only missingHandlerRight sees D01/P01.
        const ledger::SignedInPost before = ledger::signedInPost();
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        const QString text = ledger::missingHandlerRight(QStringLiteral("A"));
        ledger::holdSignedInPost(before);
        // When itsCode is true, the refusal shows the post name taken from 岗位名称, here 合同管理员;
        // otherwise it falls back to the raw code P01.
        QCOMPARE(text, QStringLiteral("您所在的岗位【%1】没有处理合同【A】的权限").arg(itsCode ? QStringLiteral("合同管理员") : QStringLiteral("P01")));
    }

    void factsComeFromTheRows()
    {
        TestDb db;
        TestDb::insert("合同类型", {{"合同类型编号", "T1"}, {"合同类型", "服务外包合同"}, {"合同类别", "付款合同"}});
        // M-1 is closed (开口合同 0) and tax-included. Its category, 付款合同, is not stored on the
        // contract; it is read through type T1's row.
        TestDb::insert("合同信息", {{"合同编号", "M-1"}, {"合同类型", "T1"}, {"对应部门", "D01"}, {"合同状态", "履行中"},
                                    {"开口合同", 0}, {"是否含税", 1}, {"合同金额", "1000.50"}});
        // S-1 is a supplement with 收付款计划合并 set, so its plan belongs to M-1. planOwner resolves to
        // M-1, and planContracts("M-1") lists it.
        TestDb::insert("合同信息", {{"合同编号", "S-1"}, {"合同类型", "T1"}, {"对应部门", "D01"}, {"合同状态", "履行中"},
                                    {"补充", 1}, {"主合同编号", "M-1"}, {"收付款计划合并", 1}});
        // S-2 names M-1 as its main contract but does not merge its plan, so it stays the owner of
        // its own plan.
        TestDb::insert("合同信息", {{"合同编号", "S-2"}, {"合同类型", "T1"}, {"补充", 1}, {"主合同编号", "M-1"},
                                    {"收付款计划合并", 0}});

        const auto main = ledger::readContract("M-1");
        QVERIFY(main);
        QCOMPARE(main->category, QStringLiteral("付款合同"));
        QCOMPARE(main->department, QStringLiteral("D01"));
        QVERIFY(main->taxIncluded && !main->open);
        QCOMPARE(common::formatNumber(main->amount, "0.00"), QStringLiteral("1000.50"));
        QCOMPARE(main->planOwner(), QStringLiteral("M-1"));
        QCOMPARE(ledger::readContract("S-1")->planOwner(), QStringLiteral("M-1"));
        QCOMPARE(ledger::readContract("S-2")->planOwner(), QStringLiteral("S-2"));
        // An unknown contract number gives an empty result, not a contract with blank fields.
        QVERIFY(!ledger::readContract("none"));

        // The main contract comes first, then its merged supplements; S-2 is left out because it
        // does not merge.
        QCOMPARE(ledger::planContracts("M-1"), QStringList({"M-1", "S-1"}));
        QCOMPARE(ledger::planContracts("S-2"), QStringList({"S-2"}));
    }

    void recordsCountOnlyWhileValid()
    {
        TestDb db;
        // The two valid records add up to 400.10 + 400.20 = 800.30. The 99 marked 作废 is skipped.
        TestDb::insert("合同付款记录", {{"合同付款计划ID", 7}, {"付款金额", "400.10"}, {"科目代号", "6601"}});
        TestDb::insert("合同付款记录", {{"合同付款计划ID", 7}, {"付款金额", "400.20"}, {"科目代号", "6602"}});
        TestDb::insert("合同付款记录", {{"合同付款计划ID", 7}, {"付款金额", "99"}, {"作废", 1}});
        // This receipt record uses the same plan ID 7, but PlanKind picks the table, so it never
        // adds to the payment sum.
        TestDb::insert("合同收款记录", {{"合同收款计划ID", 7}, {"收款金额", "5"}});
        const auto paid = ledger::recordedOnLines(ledger::PlanKind::Payment, {7, 8});
        QCOMPARE(common::formatNumber(paid.at(7), "0.00"), QStringLiteral("800.30"));
        QVERIFY(paid.at(8).isZero());
        QCOMPARE(common::formatNumber(ledger::recordedOnLines(ledger::PlanKind::Receipt, {7}).at(7), "0.00"), QStringLiteral("5.00"));
    }

    // A line's sum is exact and spelled as adding its amounts one by one spells it, whether the
    // amounts are whole cents (summed in cents) or not.
    void aLineSumIsExact_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("sum");
        QTest::newRow("tenths that doubles do not add") << QVariantList{0.1, 0.2} << "0.3";
        QTest::newRow("whole amounts") << QVariantList{10.0, 20.0} << "30";
        // Int, qlonglong and double values are mixed here so that decimalOf is exercised on each
        // variant type.
        QTest::newRow("whole amounts kept as integers") << QVariantList{10, qlonglong(20), 0.5} << "30.5";
        QTest::newRow("cents") << QVariantList{12345678.91, 0.09, 0.5} << "12345679.50";
        QTest::newRow("back to zero") << QVariantList{-5.25, 5.25} << "0.00";
        // One amount is below a cent, so the sum is not kept in cents: 0.005 + 0.005 + 1.0 gives
        // 1.010, spelled with three places.
        QTest::newRow("below a cent") << QVariantList{0.005, 0.005, 1.0} << "1.010";
        QTest::newRow("cents and below a cent") << QVariantList{0.1, 0.001} << "0.101";
        QTest::newRow("above 10^11") << QVariantList{123456789012.34, 0.01} << "123456789012.35";
    }
    void aLineSumIsExact()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QString, sum);
        TestDb db;
        common::DecimalText added;
        for (const QVariant &a : amounts) {
            TestDb::insert("合同收款记录", {{"合同收款计划ID", 7}, {"收款金额", a}});
            // The expected text is built with common::add, amount by amount in insert order, so
            // the read sum must match it exactly.
            added = common::add(added, common::decimalOf(a));
        }
        const common::DecimalText read = ledger::recordedOnLines(ledger::PlanKind::Receipt, {7}).at(7);
        QCOMPARE(read.toString(), added.toString());
        // Both sides are formatted to three places, so the value is compared whatever the number
        // of decimals; a read of 0 and the expected "0.00" both give 0.000.
        QCOMPARE(common::formatNumber(read, "0.000"), common::formatNumber(common::readLeadingNumber(sum), "0.000"));
    }

    void aRefusalCarriesItsWords()
    {
        TestDb db;
        try {
            // A ContractWrite is still open when the refusal is thrown. The refusal's words must
            // come through the unwinding that destroys the write.
            ledger::ContractWrite w("M-1");
            throw ledger::Refused("合同已作废！");
        } catch (const ledger::Refused &r) {
            QCOMPARE(r.text(), QStringLiteral("合同已作废！"));
            // A Refused built from its text alone carries the title 系统提示.
            QCOMPARE(r.title(), QStringLiteral("系统提示"));
        }
    }
};

REGISTER_TEST(ContractWriteTest);
#include "tst_contractwrite.moc"
