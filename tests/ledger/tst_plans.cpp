// The plan dialog's commands: save, clear and delete of a line, checked against the stored
// contract (its category, its state by the life table, its amount), every stored line and the
// lines' valid records.
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "ledger/planmoney.h"
#include "ledger/plans.h"
#include "ledger/rowversions.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>
#include <algorithm>

using ledger::PlanRow;
using ledger::PlanTable;

namespace {

QString planSum(const PlanTable &t)
{
    return TestDb::rows(QStringLiteral("SELECT %1, 余额 FROM %2 ORDER BY ID").arg(t.amountColumn, t.table));
}

// The contract C1 as the plan dialog shows it.
ledger::ShownPlan shownC1() { return {QStringLiteral("C1"), TestDb::contractId(QStringLiteral("C1"))}; }

// Every plan line of both tables: "table:amount" in ID order.
QString everyLine()
{
    return TestDb::rows("SELECT '付', 付款金额 FROM 合同付款计划表 UNION ALL SELECT '收', 收款金额 FROM 合同收款计划表");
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
            QTest::newRow(qPrintable(kind + QString("a draft"))) << receipt << "" << "";
            QTest::newRow(qPrintable(kind + QString("contract deleted")))
                << receipt << "deleted" << ledger::shownContractGoneText("C1");
            QTest::newRow(qPrintable(kind + QString("closed, stored amount not met")))
                << receipt << "amount" << QStringLiteral("%1计划表的合计金额不等于合同金额，请检查计划表！").arg(k);
            // Once valid money stands on its lines the plan is the record of money moved: no line
            // changes, lowered or removed.
            const QString money = QStringLiteral("合同【C1】的收付款计划已有有效的收付款记录（当前状态【未提交】），不能修改计划！");
            QTest::newRow(qPrintable(kind + QString("a line with records lowered"))) << receipt << "lowered" << money;
            QTest::newRow(qPrintable(kind + QString("a line with records deleted"))) << receipt << "removed" << money;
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
        if (change == "lowered" || change == "removed") {
            if (receipt)
                LedgerFixture::received(a, "300");
            else
                LedgerFixture::paid(a, "300");
        }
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
        QCOMPARE(LedgerFixture::savePlan("C1", rows, loaded, "1001"), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(planSum(t), before);
            return;
        }
        QCOMPARE(planSum(t), QStringLiteral("700/700 300/300"));
    }

    // The plan follows the stored category of the contract's type, whatever plan the caller had in
    // mind: a receivable contract's lines go to 合同收款计划表 only; a type of neither category keeps
    // no plan.
    void thePlanFollowsTheStoredCategory_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("收款合同") << "SK" << "收/600 收/400" << "";
        QTest::newRow("付款合同") << "FK" << "付/600 付/400" << "";
        QTest::newRow("a type without a category") << "QT" << ""
                                                   << "合同【C1】的合同类型不是收款合同或付款合同，不能设置收付款计划！";
        QTest::newRow("no type") << "" << "" << "合同【C1】的合同类型不是收款合同或付款合同，不能设置收付款计划！";
    }
    void thePlanFollowsTheStoredCategory()
    {
        QFETCH(QString, type);
        QFETCH(QString, lines);
        QFETCH(QString, refusal);
        LedgerFixture f;
        TestDb::insert("合同类型", {{"合同类型编号", "QT"}, {"合同类型", "框架协议"}});
        LedgerFixture::contract("C1", "1000", {{"合同状态", "未提交"}, {"合同类型", type.isEmpty() ? QVariant() : QVariant(type)}});
        const QString d = LedgerFixture::thisMonth();
        QList<PlanRow> rows{{0, d, "600", "600", "首付"}, {0, d, "400", "400", "尾款"}};
        QCOMPARE(LedgerFixture::savePlan("C1", rows, {}, "1001"), refusal);
        QCOMPARE(everyLine(), lines);
        const ledger::PlanOpened opened = ledger::planOpened("C1", TestDb::contractId("C1"));
        QCOMPARE(opened.table.has_value(), refusal.isEmpty());
        if (opened.table)
            QCOMPARE(opened.table->receipt, type == "SK");
    }

    // The plan changes only in the states the life table allows, read inside each command's write:
    // not in approval, in signing or in force; save, clear and a line's delete of a contract that
    // moved on are refused in words that name its state, and write nothing.
    void planChangesFollowTheLifeTable_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("未提交") << "未提交" << false << "";
        QTest::newRow("审批不通过, never submitted") << "审批不通过" << false << "";
        QTest::newRow("审批中") << "审批中" << true << "合同【C1】已被提交（当前状态【审批中】），不能修改计划！";
        QTest::newRow("审批通过") << "审批通过" << true << "";
        QTest::newRow("签约中") << "签约中" << true << "合同【C1】已被提交（当前状态【签约中】），不能修改计划！";
        QTest::newRow("履行中, submitted") << "履行中" << true << "合同【C1】当前状态为【履行中】，不能修改计划！";
        QTest::newRow("履行中, never submitted") << "履行中" << false << "合同【C1】当前状态为【履行中】，不能修改计划！";
        QTest::newRow("已中止, nothing paid") << "已中止" << true << "";
        QTest::newRow("履行完成, nothing paid") << "履行完成" << true << "";
        QTest::newRow("已作废") << "已作废" << true << "";
        QTest::newRow("no state") << "" << false << "";
    }
    void planChangesFollowTheLifeTable()
    {
        QFETCH(QString, state);
        QFETCH(bool, submitted);
        QFETCH(QString, refusal);
        LedgerFixture f;
        // The dialog opened on a draft; the contract moved on since.
        LedgerFixture::contract("C1", "1000", {{"合同状态", "未提交"}});
        const int a = LedgerFixture::paymentLine("C1", "1000");
        QVERIFY(ledger::planOpened("C1", TestDb::contractId("C1")).refusal.isEmpty());
        db::execute("UPDATE 合同信息 SET 合同状态 = ?, 提交日期 = ?",
                    {state.isEmpty() ? QVariant() : QVariant(state), submitted ? QVariant("2026-01-05 10:00:00") : QVariant()});
        QCOMPARE(ledger::planOpened("C1", TestDb::contractId("C1")).refusal, refusal);
        const QString d = LedgerFixture::thisMonth();
        QList<PlanRow> rows{{a, d, "400", "400", "首付"}, {0, d, "600", "600", "尾款"}};
        QCOMPARE(LedgerFixture::savePlan("C1", rows, {a}, "1001"), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(everyLine(), QStringLiteral("付/1000"));
            QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", a)).message(), refusal);
            QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), refusal);
            QCOMPARE(everyLine(), QStringLiteral("付/1000"));
            return;
        }
        QCOMPARE(everyLine(), QStringLiteral("付/400 付/600"));
        QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", a)).message(), QString());
        QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), QString());
        QCOMPARE(everyLine(), QString());
        // A line deleted elsewhere first is gone as the clear asks: it does not hold the clear back.
        LedgerFixture::paymentLine("C1", "1000");
        LedgerFixture::paymentLine("C1", "1000");
        const QList<PlanRow> two = TestDb::planAsRead("C1");
        db::execute("DELETE FROM 合同付款计划表 WHERE ID = ?", {two.constFirst().id});
        QCOMPARE(ledger::clearPlan(shownC1(), two).message(), QString());
        QCOMPARE(everyLine(), QString());
    }

    // A closed contract whose plan keeps it from going forward (600 at 1000, none at all, 1200 at
    // 1000, a voided line), as an older program left it approved in 签约中, or an earlier build
    // took it into force (履行中) without a plan: its plan is changed where it stands as in 审批通过:
    // a save must bring it to its amount; 计划删除 and 清空计划 are allowed while it does not add
    // up. In force, a line paid on stays: the save adds what is missing beside it. Once it adds up
    // it is frozen again (save, delete and clear refused, nothing written); in 签约中 合同生效 takes
    // it into force, in force the new lines can be paid. A plan that adds up, and an open contract's,
    // stay frozen.
    void aPlanThatDoesNotAddUpIsMendedUntilItDoes_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("lines"); // stored; "-" before an amount: a voided line; "+" after: paid in full
        QTest::addColumn<QString>("mend");      // how it is brought to 1000: "save", "delete" (its last line),
                                                // "add" (a line beside those stored)
        for (const char *state : {"签约中", "履行中"}) {
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", state, name) << QString::fromUtf8(state); };
            row("a plan of 600") << false << QStringList{"600"} << "save";
            row("no plan") << false << QStringList{} << "save";
            row("a voided line") << false << QStringList{"-1000"} << "save";
            row("a plan of 1200, a line deleted") << false << QStringList{"1000", "200"} << "delete";
            row("a plan of 600, deleted and cleared first") << false << QStringList{"600", "100"} << "clear, then save";
            row("a plan adding up") << false << QStringList{"400", "600"} << "";
            row("an open contract without a plan") << true << QStringList{} << "";
        }
        QTest::newRow("履行中, a plan of 600 paid in full") << "履行中" << false << QStringList{"600+"} << "add";
    }
    void aPlanThatDoesNotAddUpIsMendedUntilItDoes()
    {
        QFETCH(QString, state);
        QFETCH(bool, open);
        QFETCH(QStringList, lines);
        QFETCH(QString, mend);
        LedgerFixture f;
        LedgerFixture::contract("C1", open ? "0" : "1000",
                                {{"合同状态", state}, {"开口合同", open ? 1 : 0}, {"提交日期", "2026-01-05 10:00:00"},
                                 {"流转结束日期", "2026-01-06 10:00:00"}, {"流转通过", 1}});
        const bool inForce = state == QStringLiteral("履行中");
        QSet<qint64> loaded;
        common::DecimalText paid;
        for (const QString &l : lines) {
            QString amount = l;
            amount.remove('-').remove('+');
            const int id = LedgerFixture::paymentLine("C1", amount);
            if (l.startsWith('-'))
                db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {id});
            if (l.endsWith('+')) {
                LedgerFixture::paid(id, amount);
                paid = common::add(paid, common::readLeadingNumber(amount));
            }
            loaded << id;
        }
        const QString frozen = inForce ? QStringLiteral("合同【C1】当前状态为【履行中】，不能修改计划！")
                                       : QStringLiteral("合同【C1】已被提交（当前状态【签约中】），不能修改计划！");
        const QString d = LedgerFixture::thisMonth();
        const auto refusedEverything = [&](bool mendedHere) {
            const QString before = everyLine();
            QCOMPARE(ledger::planOpened("C1", TestDb::contractId("C1")).refusal, frozen);
            QVERIFY(!ledger::allows(*ledger::readLife("C1"), ledger::ContractAction::ChangePlan));
            QList<PlanRow> rows{{0, d, "1000", "1000", "一次付清"}};
            QCOMPARE(LedgerFixture::savePlan("C1", rows, {}, "1001"), frozen);
            QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), frozen);
            QList<qint64> stored;
            for (db::Query q = db::exec("SELECT ID FROM 合同付款计划表"); q.next();)
                stored << q.value(0).toLongLong();
            for (qint64 id : stored)
                QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", id)).message(), frozen);
            if (mendedHere) {
                // A dialog that opened on the plan to mend is told that it was changed elsewhere and
                // adds up now.
                const ledger::Done done = ledger::clearPlan({QStringLiteral("C1"), TestDb::contractId("C1"), true}, TestDb::planAsRead("C1"));
                QCOMPARE(done.refusal().kind, ledger::Refusal::Kind::Changed);
                QCOMPARE(done.message(), QStringLiteral("合同【C1】的付款计划已在别处修改，合计已等于合同金额【1000.00】，计划不能再修改！"));
            }
            QCOMPARE(everyLine(), before);
        };
        // In signing it then takes effect; in force what it can still be paid is its amount less
        // what was paid (an open contract's: nothing on lines).
        const auto goesOn = [&] {
            if (inForce) {
                QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, "C1")),
                         ledger::money(open ? common::DecimalText{} : ledger::minus(common::readLeadingNumber(QStringLiteral("1000")), paid)));
                return;
            }
            QCOMPARE(ledger::signAndTakeEffect("C1", TestDb::contractId("C1"), "签约中", QDate(2026, 2, 1), QDate(2026, 2, 1), "王经理", "张明").message(), QString());
            QCOMPARE(TestDb::value("SELECT 合同状态 FROM 合同信息").toString(), QStringLiteral("履行中"));
        };
        if (mend.isEmpty()) {
            QVERIFY(!ledger::readLife("C1")->planToMend);
            refusedEverything(false);
            goesOn();
            return;
        }
        QVERIFY(ledger::readLife("C1")->planToMend);
        QCOMPARE(ledger::planOpened("C1", TestDb::contractId("C1")).refusal, QString());
        // 合同生效 is refused while the plan does not add up.
        if (!inForce)
            QVERIFY(!ledger::signAndTakeEffect("C1", TestDb::contractId("C1"), "签约中", QDate(2026, 2, 1), QDate(2026, 2, 1), "王经理", "张明"));
        // A save that leaves it short is refused in the dialog's words, as in 审批通过.
        QList<PlanRow> shortOfIt{{0, d, "300", "300", "首付"}};
        QCOMPARE(LedgerFixture::savePlan("C1", shortOfIt, loaded, "1001").section('\n', 0, 0),
                 QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！"));
        if (mend == "delete") {
            QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", *std::max_element(loaded.begin(), loaded.end()))).message(), QString());
        } else if (mend == "add") {
            // The paid line cannot go: a save without it is refused.
            QList<PlanRow> withoutIt{{0, d, "1000", "1000", "一次付清"}};
            QVERIFY(!LedgerFixture::savePlan("C1", withoutIt, loaded, "1001").isEmpty());
            QList<PlanRow> rows = TestDb::planAsRead("C1");
            rows << PlanRow{0, d, "400", "400", "尾款"};
            QCOMPARE(LedgerFixture::savePlan("C1", rows, loaded, "1001"), QString());
        } else {
            if (mend.startsWith("clear")) {
                QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", *std::max_element(loaded.begin(), loaded.end()))).message(), QString());
                QVERIFY(ledger::readLife("C1")->planToMend);
                QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), QString());
                QVERIFY(ledger::readLife("C1")->planToMend);
                loaded.clear();
            }
            QList<PlanRow> rows{{0, d, "400", "400", "首付"}, {0, d, "600", "600", "尾款"}};
            QCOMPARE(LedgerFixture::savePlan("C1", rows, loaded, "1001"), QString());
        }
        QVERIFY(!ledger::readLife("C1")->planToMend);
        refusedEverything(true);
        goesOn();
    }

    // A closed contract in force whose amount is nothing and which has no plan is complete as it
    // stands: its plan is frozen, as no line could bring it to its amount; with an amount it is
    // planned until it adds up.
    void anAmountOfNothingInForceIsNotPlanned()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "0", {{"合同状态", "履行中"}});
        LedgerFixture::contract("C2", "500", {{"合同状态", "履行中"}});
        QVERIFY(!ledger::readLife("C1")->planToMend);
        QCOMPARE(ledger::planOpened("C1", TestDb::contractId("C1")).refusal, QStringLiteral("合同【C1】当前状态为【履行中】，不能修改计划！"));
        QVERIFY(ledger::readLife("C2")->planToMend);
        QCOMPARE(ledger::planOpened("C2", TestDb::contractId("C2")).refusal, QString());
    }

    // A save sees every stored line: two dialogs opened on one closed contract of 2000 with no
    // plan; the first stores 1000 + 1000, the second's 1500 + 500 would leave 4000 planned and is
    // refused, naming the lines added meanwhile. Replacing what it loaded is not refused.
    void aSaveCountsTheLinesAnotherDialogAdded()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "2000", {{"合同状态", "未提交"}, {"合同类型", "SK"}});
        const QString d = LedgerFixture::thisMonth();
        QList<PlanRow> first{{0, d, "1000", "1000", "首付"}, {0, d, "1000", "1000", "尾款"}};
        QList<PlanRow> second{{0, d, "1500", "1500", "首付"}, {0, d, "500", "500", "尾款"}};
        QCOMPARE(LedgerFixture::savePlan("C1", first, {}, "1001"), QString());
        QCOMPARE(LedgerFixture::savePlan("C1", second, {}, "1002"),
                 QStringLiteral("收款计划表的合计金额不等于合同金额，请检查计划表！\n"
                                "另有其他用户新增的收款计划2条（合计2000.00）也计入计划表。\n"
                                "已重新读取，您输入的内容已保留，请核对后再保存。"));
        QCOMPARE(everyLine(), QStringLiteral("收/1000 收/1000"));
        // The second dialog, reopened, loads both lines and replaces them.
        const QSet<qint64> loaded{first[0].id, first[1].id};
        second = {{first[0].id, d, "1500", "1500", "首付"}, {0, d, "500", "500", "尾款"}};
        QCOMPARE(LedgerFixture::savePlan("C1", second, loaded, "1002"), QString());
        QCOMPARE(everyLine(), QStringLiteral("收/1500 收/500"));
    }

    // 清空计划 deletes only what the dialog read: a line another dialog added since, or a line
    // changed elsewhere since it was read, keeps the plan as stored and is told.
    void aClearLeavesWhatItDidNotRead()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "2000", {{"合同状态", "未提交"}});
        LedgerFixture::paymentLine("C1", "1000");
        const QList<PlanRow> read = TestDb::planAsRead("C1");
        LedgerFixture::paymentLine("C1", "1000");
        const ledger::Done added = ledger::clearPlan(shownC1(), read);
        QCOMPARE(added.refusal().kind, ledger::Refusal::Kind::Changed);
        QCOMPARE(added.message(), ledger::linesAddedBeforeRemovalText({QStringLiteral("付款计划【%1】（1000.00）").arg(read.constFirst().date)},
                                                                      QStringLiteral("清空")));
        QCOMPARE(everyLine(), QStringLiteral("付/1000 付/1000"));
        const QList<PlanRow> both = TestDb::planAsRead("C1");
        db::execute("UPDATE 合同付款计划表 SET 付款金额 = 1500 WHERE ID = ?", {both.constFirst().id});
        QCOMPARE(ledger::clearPlan(shownC1(), both).message(),
                 ledger::rowChangedBeforeRemovalText(QStringLiteral("付款计划【%1】").arg(both.constFirst().date), QStringLiteral("清空")));
        QCOMPARE(everyLine(), QStringLiteral("付/1500 付/1000"));
        QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), QString());
        QCOMPARE(everyLine(), QString());
        // A line deleted elsewhere first is gone as the clear asks: it does not hold the clear back.
        LedgerFixture::paymentLine("C1", "1000");
        LedgerFixture::paymentLine("C1", "1000");
        const QList<PlanRow> two = TestDb::planAsRead("C1");
        db::execute("DELETE FROM 合同付款计划表 WHERE ID = ?", {two.constFirst().id});
        QCOMPARE(ledger::clearPlan(shownC1(), two).message(), QString());
        QCOMPARE(everyLine(), QString());
    }

    // A plan of more lines than SQL Server binds values in one statement (2,100), as a daily plan
    // of some years makes, is regenerated whole: its removed lines are checked and deleted in
    // batches, and a record on a line of a later batch still holds the save back.
    void aPlanOfThousandsOfLinesIsRegenerated()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "2200", {{"合同状态", "未提交"}});
        db::execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2200)"
                    " INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) SELECT 'C1', ?, 1, 1, 0 FROM n",
                    {LedgerFixture::thisMonth()});
        const QList<PlanRow> read = TestDb::planAsRead("C1");
        QCOMPARE(read.size(), 2200);
        const QList<PlanRow> regenerated{{0, LedgerFixture::thisMonth(), "2200", "2200", "", ""}};
        LedgerFixture::paid(int(read.at(2150).id), "1", "6601", true); // a voided record on a line of the last batch
        QCOMPARE(ledger::savePlan(shownC1(), regenerated, read, "1001").message(),
                 ledger::referencedMessage(PlanTable::of(false), LedgerFixture::thisMonth()));
        QCOMPARE(TestDb::count("合同付款计划表"), 2200);
        db::execute("DELETE FROM 合同付款记录");
        const auto saved = ledger::savePlan(shownC1(), regenerated, read, "1001");
        QVERIFY2(saved, qPrintable(saved.message()));
        QCOMPARE(everyLine(), QStringLiteral("付/2200"));
    }

    // Every row amount is read strictly and rounded to cents before the rules, and must be above
    // zero; the refusal names the row. 余额 is read the same way, and may be 0 or empty.
    void rowAmountsAreReadStrictly_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("result");
        QTest::newRow("-100") << "-100" << "" << "第2行的付款金额【-100】必须大于零，请检查！";
        QTest::newRow("12abc") << "12abc" << "" << "第2行的付款金额【12abc】不是有效的金额，请检查！";
        QTest::newRow("0.004") << "0.004" << "" << "第2行的付款金额【0.004】必须大于零，请检查！";
        QTest::newRow("empty") << "" << "" << "第2行的付款金额【】不是有效的金额，请检查！";
        QTest::newRow("1,200") << "1,200" << "" << "第2行的付款金额【1,200】不是有效的金额，请检查！";
        QTest::newRow("a 余额 that is no amount") << "1000" << "9x" << "第2行的余额【9x】不是有效的金额，请检查！";
        QTest::newRow("a negative 余额") << "1000" << "-1" << "第2行的余额【-1】不能小于零，请检查！";
        QTest::newRow("rounded half away from zero") << "999.995" << "0" << "1/1/1000/0";
        QTest::newRow("an empty 余额") << "1000" << "" << "1/1/1000/";
    }
    void rowAmountsAreReadStrictly()
    {
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QFETCH(QString, result);
        LedgerFixture f;
        LedgerFixture::contract("C1", "1001", {{"合同状态", "未提交"}});
        const QString d = LedgerFixture::thisMonth();
        QList<PlanRow> rows{{0, d, "1", "1", "首付"}, {0, d, amount, balance, "尾款"}};
        const QString refusal = LedgerFixture::savePlan("C1", rows, {}, "1001");
        if (result.contains(QLatin1Char('/'))) {
            QCOMPARE(refusal, QString());
            QCOMPARE(TestDb::rows("SELECT 付款金额, 余额 FROM 合同付款计划表 ORDER BY ID").replace(' ', '/'), result);
            QCOMPARE(rows[1].amount, QStringLiteral("1000.00"));
        } else {
            QCOMPARE(refusal, result);
            QCOMPARE(TestDb::count("合同付款计划表"), 0);
        }
    }

    // Many rows read together (a dialog's load, a command's comparison) give each row the version
    // its reading alone gives, whatever its columns hold: Null, a blob, text beyond the Basic
    // Multilingual Plane, a real, an integer.
    void aRowsVersionIsOneWhicheverWayItIsRead()
    {
        LedgerFixture f;
        db::execute("CREATE TEMP TABLE 版本 (ID INTEGER, 文字 TEXT, 实数 REAL, 字节 BLOB, 其他)");
        db::execute("INSERT INTO 版本 VALUES (1, '𠮷条件', 1000000.5, X'00FF1E', NULL), (2, NULL, NULL, NULL, 7), (3, '', 0, X'', '')");
        const ledger::SeenVersions versions = ledger::readVersions("SELECT * FROM 版本", {}, "ID");
        QCOMPARE(versions.size(), 3);
        QStringList distinct;
        for (int id = 1; id <= 3; ++id) {
            QCOMPARE(versions.value(QString::number(id)), ledger::storedRowVersion("版本", "ID", id));
            distinct << versions.value(QString::number(id));
        }
        distinct.removeDuplicates();
        QCOMPARE(distinct.size(), 3);
    }

    // A row's 付款条件 its column cannot hold, and a date that is none or that its column cannot
    // hold, are refused naming the row before anything is written; what fits is written, a date
    // in the form it was typed in as that date.
    void rowTextsAreJudgedByTheirColumns_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("result"); // the refusal, or the second line as stored
        const QString d = LedgerFixture::thisMonth();
        const QString longest(500, QChar(u'条'));
        QTest::newRow("a condition of 500 characters") << d << longest << QStringLiteral("%1/%2").arg(d, longest);
        QTest::newRow("a condition of 501 characters")
            << d << longest + QStringLiteral("款")
            << QStringLiteral("【付款计划%1的付款条件】最多500个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有501个字符，"
                              "没有写入任何内容，请修改！")
                   .arg(d);
        QTest::newRow("no such day") << "2025-02-30" << "尾款" << "【第2行的付款日期】“2025-02-30”不是有效的日期，没有写入任何内容，请修改！";
        QTest::newRow("before the column's first day")
            << "1752-12-31" << "尾款" << "【第2行的付款日期】的日期1752-12-31不在1753-01-01至9999-12-31之间，不能保存，没有写入任何内容，请修改！";
        QTest::newRow("a year of three digits")
            << "0999-12-18" << "尾款" << "【第2行的付款日期】的日期0999-12-18不在1753-01-01至9999-12-31之间，不能保存，没有写入任何内容，请修改！";
        QTest::newRow("a date in words") << "2025年3月12日" << "尾款" << "2025-03-12/尾款";
    }
    void rowTextsAreJudgedByTheirColumns()
    {
        QFETCH(QString, date);
        QFETCH(QString, condition);
        QFETCH(QString, result);
        LedgerFixture f;
        LedgerFixture::contract("C1", "1001", {{"合同状态", "未提交"}});
        QList<PlanRow> rows{{0, LedgerFixture::thisMonth(), "1", "1", "首付"}, {0, date, "1000", "1000", condition}};
        const QString refusal = LedgerFixture::savePlan("C1", rows, {}, "1001");
        if (result.contains(QLatin1Char('/'))) {
            QCOMPARE(refusal, QString());
            QCOMPARE(TestDb::rows("SELECT substr(付款日期, 1, 10), 付款条件 FROM 合同付款计划表 WHERE 付款金额 = 1000").replace(' ', '/'),
                     result);
        } else {
            QCOMPARE(refusal, result);
            QCOMPARE(TestDb::count("合同付款计划表"), 0);
        }
    }

    // A supplement that lowers its main contract (-500), merged or not, plans lines below zero that
    // add up to its amount; a supplement above zero and an ordinary contract keep lines above zero.
    void aSupplementBelowZeroPlansLinesBelowZero_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("result"); // the stored amounts, or the refusal
        for (bool merged : {true, false}) {
            const QString m = merged ? "merged: " : "not merged: ";
            QTest::newRow(qPrintable(m + "-200 and -300")) << "-500" << true << merged << QStringList{"-200", "-300"} << "-200/-300";
            QTest::newRow(qPrintable(m + "-600 and 100"))
                << "-500" << true << merged << QStringList{"-600", "100"} << "第2行的付款金额【100】必须小于零，请检查！";
            QTest::newRow(qPrintable(m + "a line of 0"))
                << "-500" << true << merged << QStringList{"-500", "0"} << "第2行的付款金额【0】必须小于零，请检查！";
            QTest::newRow(qPrintable(m + "-400 short of -500"))
                << "-500" << true << merged << QStringList{"-400"} << "付款计划表的合计金额不等于合同金额，请检查计划表！";
        }
        QTest::newRow("a supplement above zero") << "500" << true << true << QStringList{"-100", "600"}
                                                 << "第1行的付款金额【-100】必须大于零，请检查！";
        QTest::newRow("an ordinary contract") << "500" << false << false << QStringList{"-100", "600"}
                                              << "第1行的付款金额【-100】必须大于零，请检查！";
    }
    void aSupplementBelowZeroPlansLinesBelowZero()
    {
        QFETCH(QString, amount);
        QFETCH(bool, supplement);
        QFETCH(bool, merged);
        QFETCH(QStringList, lines);
        QFETCH(QString, result);
        LedgerFixture f;
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::contract("S1", amount,
                                {{"合同状态", "未提交"}, {"补充", supplement ? 1 : 0}, {"主合同编号", supplement ? "M1" : ""},
                                 {"收付款计划合并", merged ? 1 : 0}});
        QList<PlanRow> rows;
        for (const QString &l : lines)
            rows << PlanRow{0, LedgerFixture::thisMonth(), l, QString(), "减项"};
        const QString refusal = LedgerFixture::savePlan("S1", rows, {}, "1001");
        if (result.endsWith(QStringLiteral("！"))) {
            QCOMPARE(refusal, result);
            QCOMPARE(TestDb::count("合同付款计划表"), 0);
        } else {
            QCOMPARE(refusal, QString());
            QCOMPARE(TestDb::rows("SELECT 付款金额 FROM 合同付款计划表 ORDER BY ID").replace(' ', '/'), result);
        }
    }

    // Clear and delete of a line: a line with records stays; another contract's line is not
    // deleted through this contract.
    void clearAndDelete()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "1000", {{"合同状态", "未提交"}});
        const PlanTable t = PlanTable::of(false);
        const int a = LedgerFixture::paymentLine("C1", "600");
        const int b = LedgerFixture::paymentLine("C1", "400");
        LedgerFixture::paid(a, "1");
        // Valid money on the plan: it stays whole.
        const QString money = QStringLiteral("合同【C1】的收付款计划已有有效的收付款记录（当前状态【未提交】），不能修改计划！");
        QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), money);
        QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", b)).message(), money);
        // The record voided: the line it stands on still stays.
        db::execute("UPDATE 合同付款记录 SET 作废 = 1");
        QCOMPARE(ledger::clearPlan(shownC1(), TestDb::planAsRead("C1")).message(), ledger::referencedMessage(t, LedgerFixture::thisMonth()));
        QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", a)).message(), ledger::referencedMessage(t, LedgerFixture::thisMonth()));
        QCOMPARE(TestDb::count("合同付款计划表"), 2);
        QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", b)).message(), QString());
        QCOMPARE(TestDb::count("合同付款计划表"), 1);
        LedgerFixture::contract("C2", "10", {{"合同状态", "未提交"}});
        const int other = LedgerFixture::paymentLine("C2", "10");
        QCOMPARE(ledger::deletePlanRow(shownC1(), TestDb::planLineAsRead("C1", other)).message(), QString());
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
