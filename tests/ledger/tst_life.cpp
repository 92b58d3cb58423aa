// The contract's life: each action allowed in the states the table names, and refused with a text
// that names the contract, its state and the action.
#include "ledger/life.h"
#include "ledger/renewallink.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>

using ledger::ContractAction;
using ledger::LifeState;

namespace {

// The life of a row from its state and its facts, one letter each (actionsByState names them).
LifeState lifeOfFacts(const QString &state, const QString &facts)
{
    LifeState life{state,
                   facts.contains('s'),
                   facts.contains('a'),
                   facts.contains('g'),
                   facts.contains('r'),
                   facts.contains('m'),
                   facts.contains('p'),
                   facts.contains('e'),
                   facts.contains('d')};
    life.routeEnded = facts.contains('o');
    life.moneyOnceRecorded = facts.contains('m') || facts.contains('v');
    life.forceRecorded = facts.contains('f');
    return life;
}

} // namespace

class LifeTableTest : public QObject {
    Q_OBJECT

private slots:
    void actionsByState_data()
    {
        QTest::addColumn<QString>("state");
        // The row's facts besides its state, one letter each: s submitted, a approved (流转通过 1
        // with 流转结束日期), g signed (合同签订日期), r names the contract it renews, m valid money
        // on its plan lines, p its plan keeps it from taking effect (read in signing only), e
        // effective (合同生效日期), d a suspension date (合同中止日期), o its route ended (流转结束日期,
        // with a: passed), v a payment or receipt record on its lines, voided since, f this
        // program's record that it was in force (taken into force, or seen in force as it was
        // suspended or ended, here).
        QTest::addColumn<QString>("facts");
        // One letter per action, in this order: Edit, ChangePlan, Submit, Sign, TakeEffect, Suspend,
        // Terminate, RecordOutcome, Void, Delete, DeleteBeforeSigning, Renew, RenewOnTermination,
        // AddSupplement, Pay, Receive, ChangePerformancePlan, CheckPerformance. "x": allowed, ".":
        // refused. The performance plan's nodes change where the record forms draft the contract
        // (with Edit); their checks and files are recorded in every state.
        QTest::addColumn<QString>("allowed");
        // The termination dialog ends (and renews at its end) a contract in every state but a
        // voided one: one stuck in approval, refused, or signed and never taking effect too.
        QTest::newRow("draft") << "未提交" << "" << "xxx...x.xxx.x...xx";
        QTest::newRow("draft with money on its plan") << "未提交" << "m" << "x.x...x..xx.x...xx";
        // Its plan is built while it waits (it never went through drafting), until money moves.
        // Neither the list nor the record forms delete it, signed or waiting for its signing.
        QTest::newRow("renewal made by the termination dialog") << "签约中" << "gre" << "xxx.x.x.x...x...xx";
        QTest::newRow("the renewal without its signing date") << "签约中" << "r" << "xxxxx.x.x...x...xx";
        QTest::newRow("the renewal with money on its plan") << "签约中" << "grm" << "x.x.x.x.....x...xx";
        QTest::newRow("in signing, never submitted, no renewal") << "签约中" << "" << "x.x...x.x...x...xx";
        QTest::newRow("a draft signed by another program") << "未提交" << "g" << "xxx...x.x...x...xx";
        // The renewal made at termination, submitted and approved: signed and effective as it was
        // made, it is suspended beside the suspension date until one is stored.
        QTest::newRow("the renewal approved") << "审批通过" << "sagre" << ".x..xxx.....x....x";
        QTest::newRow("the renewal approved, a suspension date stored") << "审批通过" << "sagred" << ".x..x.x.....x....x";
        QTest::newRow("the renewal approved, in signing") << "签约中" << "sagre" << "....xxx.....x....x";
        // Ended before it was ever submitted: corrected as a draft, its end stands against a
        // submission; deleted or voided as a draft.
        QTest::newRow("a draft ended") << "中止" << "d" << "xx....x.xxx.x...xx";
        QTest::newRow("a draft completed") << "履行完成" << "d" << "xx....x.xxx.x...xx";
        // Ended once it had been in force (money moved on its lines, or this program took it into
        // force or saw it in force as it ended it), never submitted: ended in performance, never a
        // draft again.
        QTest::newRow("the renewal taken into force, paid and ended") << "中止" << "gredmf" << ".x....x.....x....x";
        QTest::newRow("the renewal taken into force and ended") << "中止" << "gredf" << ".x....x.....x....x";
        QTest::newRow("in force without a submission date, ended") << "中止" << "gdf" << ".x....x.....x....x";
        QTest::newRow("a draft ended with money on its plan") << "中止" << "dm" << ".x....x.....x....x";
        QTest::newRow("ended, its only payment voided since") << "履行完成" << "gdv" << ".x....x.....x....x";
        // Its dates tell nothing: the renewal made at termination is written with them, ended in
        // signing it never took effect; nor does an older program's draft carrying them. Ended
        // drafts: corrected and voided (deleted unless signed), no renewal counts by them.
        QTest::newRow("the renewal ended in signing") << "履行完成" << "gred" << "xx....x.x...x...xx";
        QTest::newRow("a draft with an effective date, ended") << "中止" << "ed" << "xx....x.xxx.x...xx";
        // Approved and ended without a signature: deleted or voided as while it waited; not once in
        // force.
        QTest::newRow("approved, ended unsigned") << "中止" << "saod" << ".x....x.x.x.x....x";
        QTest::newRow("approved, completed unsigned") << "履行完成" << "saod" << ".x....x.x.x.x....x";
        QTest::newRow("approved, ended unsigned once in force") << "中止" << "saodf" << ".x....x.....x....x";
        QTest::newRow("approved, ended after taking effect") << "中止" << "saoged" << ".x....x.....x....x";
        QTest::newRow("route running") << "审批中" << "s" << "......xx....x....x";
        QTest::newRow("rejected") << "审批未通过" << "s" << ".x....x.....x....x";
        QTest::newRow("approved") << "审批通过" << "sa" << ".x.xx.x.x.x.x....x";
        QTest::newRow("approved state, route not passed") << "审批通过" << "s" << ".x....x.....x....x";
        QTest::newRow("approved with money on its plan") << "审批通过" << "sam" << "...xx.x...x.x....x";
        QTest::newRow("in signing, approved") << "签约中" << "sa" << "...xx.x.x.x.x....x";
        QTest::newRow("in signing, route not passed") << "签约中" << "s" << "......x.....x....x";
        // An older program's row: approved and waiting in signing with a plan that does not add
        // up to its amount. Its plan is changed there until it does.
        QTest::newRow("in signing, approved, its plan to mend") << "签约中" << "sap" << ".x.xx.x.x.x.x....x";
        QTest::newRow("in signing, approved and signed, its plan to mend") << "签约中" << "sagp" << ".x..x.x.....x....x";
        QTest::newRow("in signing, its plan to mend, money on it") << "签约中" << "sapm" << "...xx.x...x.x....x";
        QTest::newRow("in signing, route not passed, its plan to mend") << "签约中" << "sp" << "......x.....x....x";
        QTest::newRow("in approval, its plan to mend") << "审批中" << "sp" << "......xx....x....x";
        // In force with a plan that does not add up (an earlier build took it into force without
        // a plan): its plan is changed there until it does, whatever moved on it.
        QTest::newRow("in force, its plan to mend") << "履行中" << "sagp" << ".x...xx....xxxxx.x";
        QTest::newRow("in force, its plan to mend, money on it") << "履行中" << "sagpm" << ".x...xx....xxxxx.x";
        QTest::newRow("signed") << "签约完成" << "sag" << ".x..x.x.....x....x";
        // Its approval recorded by another writer who left the state: read as in 审批通过.
        QTest::newRow("approved, left in approval") << "审批中" << "sao" << ".x.xx.x.x.x.x....x";
        QTest::newRow("in force") << "履行中" << "sag" << ".....xx....xxxxx.x";
        QTest::newRow("in force, padded") << "履行中  " << "sagm" << ".....xx....xxxxx.x";
        QTest::newRow("in force without a submission date") << "履行中" << "" << ".....xx....xxxxx.x";
        QTest::newRow("suspended") << "已中止" << "sag" << ".x....x....xx....x";
        QTest::newRow("suspended after payments") << "已中止" << "sagm" << ".x....x....xx....x";
        QTest::newRow("terminated") << "中止" << "sag" << ".x....x.....x....x";
        QTest::newRow("terminated after payments") << "中止" << "sagm" << ".x....x.....x....x";
        QTest::newRow("completed after payments") << "履行完成" << "sagm" << ".x....x.....x....x";
        QTest::newRow("voided") << "已作废" << "s" << ".x...............x";
        QTest::newRow("Null state, never submitted") << "" << "" << ".x....x..xx.x....x";
    }
    void actionsByState()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        QFETCH(QString, allowed);
        const LifeState life = lifeOfFacts(state, facts);
        const ContractAction actions[] = {
            ContractAction::Edit,          ContractAction::ChangePlan, ContractAction::Submit,
            ContractAction::Sign,          ContractAction::TakeEffect, ContractAction::Suspend,
            ContractAction::Terminate,     ContractAction::RecordOutcome, ContractAction::Void,
            ContractAction::Delete,        ContractAction::DeleteBeforeSigning, ContractAction::Renew,
            ContractAction::RenewOnTermination,
            ContractAction::AddSupplement, ContractAction::Pay,        ContractAction::Receive,
            ContractAction::ChangePerformancePlan, ContractAction::CheckPerformance};
        QString got;
        for (ContractAction a : actions)
            got += ledger::allows(life, a) ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(got, allowed);
        // An action the row alone decides (a long list reads the row alone for it) is decided alike
        // whatever money, record of force, supplement or plan to mend stands on the contract.
        LifeState none = life, all = life;
        none.moneyRecorded = none.moneyOnceRecorded = none.forceRecorded = none.supplemented = none.planToMend = false;
        all.moneyRecorded = all.moneyOnceRecorded = all.forceRecorded = all.supplemented = all.planToMend = true;
        for (ContractAction a : actions)
            if (ledger::rowDecides(a)) {
                QCOMPARE(ledger::allows(none, a), ledger::allows(life, a));
                QCOMPARE(ledger::allows(all, a), ledger::allows(life, a));
            }
    }

    // A contract linked as a renewal counts (its contract is renewed once) when it took effect or
    // can still, by the facts the table reads; its dates tell nothing.
    void renewalCountsByItsLife_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("facts"); // as in actionsByState
        QTest::addColumn<bool>("counts");
        QTest::newRow("a draft") << "未提交" << "" << true;
        QTest::newRow("the renewal made at termination") << "签约中" << "gre" << true;
        QTest::newRow("in approval") << "审批中" << "s" << true;
        QTest::newRow("approved") << "审批通过" << "sao" << true;
        QTest::newRow("route ended not passed") << "签约中" << "so" << false;
        QTest::newRow("refused") << "审批未通过" << "so" << false;
        QTest::newRow("voided") << "已作废" << "gre" << false;
        QTest::newRow("in force") << "履行中" << "" << true;
        QTest::newRow("suspended") << "已中止" << "saog" << true;
        QTest::newRow("the renewal ended in signing") << "履行完成" << "gred" << false;
        QTest::newRow("ended in approval") << "中止" << "sd" << false;
        QTest::newRow("ended, taken into force here") << "中止" << "gredf" << true;
        QTest::newRow("ended with valid money") << "履行完成" << "dm" << true;
        QTest::newRow("ended, its payment voided") << "履行完成" << "dv" << true;
        QTest::newRow("Null state") << "" << "ge" << false;
        QTest::newRow("Null state, money on it") << "" << "m" << true;
    }
    void renewalCountsByItsLife()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        QFETCH(bool, counts);
        QCOMPARE(ledger::countsAsRenewal(lifeOfFacts(state, facts)), counts);
    }

    void payOrReceiveByCategory()
    {
        QCOMPARE(ledger::moneyKindOf("付款合同"), std::optional{ledger::PlanKind::Payment});
        QCOMPARE(ledger::moneyKindOf("收款合同 "), std::optional{ledger::PlanKind::Receipt});
        QVERIFY(!ledger::moneyKindOf("").has_value());
        QVERIFY(!ledger::moneyKindOf("其他").has_value());
    }

    void refusalNamesWhatHappened()
    {
        QCOMPARE(ledger::refusalText("C-1", {"履行中", true}, ContractAction::ChangePlan),
                 QStringLiteral("合同【C-1】当前状态为【履行中】，不能修改计划！"));
        QCOMPARE(ledger::refusalText("C-1", {"审批中", true}, ContractAction::ChangePlan),
                 QStringLiteral("合同【C-1】已被提交（当前状态【审批中】），不能修改计划！"));
        QCOMPARE(ledger::refusalText("C-1", {"未提交", false}, ContractAction::Sign),
                 QStringLiteral("合同【C-1】尚未提交审批（当前状态【未提交】），不能签订！"));
        // The effect of a contract never signed signs it: the refusal says so.
        QCOMPARE(ledger::refusalText("C-1", {"审批通过", true, false}, ContractAction::TakeEffect),
                 QStringLiteral("合同【C-1】的审批尚未通过（当前状态【审批通过】），不能签订！"));
        QCOMPARE(ledger::refusalText("C-1", {"签约完成", true, false, true}, ContractAction::TakeEffect),
                 QStringLiteral("合同【C-1】的审批尚未通过（当前状态【签约完成】），不能生效！"));
        QCOMPARE(ledger::refusalText("C-1", {"签约完成", true, true, true}, ContractAction::Sign),
                 QStringLiteral("合同【C-1】已经签订（当前状态【签约完成】），不能再次签订！"));
        QCOMPARE(ledger::refusalText("C-1", {"审批通过", true, true, false, false, true}, ContractAction::ChangePlan),
                 QStringLiteral("合同【C-1】的收付款计划已有有效的收付款记录（当前状态【审批通过】），不能修改计划！"));
        // A suspended or ended contract's plan stays open after payments: only its paid lines are
        // kept (by the plan commands).
        QVERIFY(ledger::refusalText("C-1", {"已中止", true, true, true, false, true}, ContractAction::ChangePlan).isEmpty());
        // A voided contract is not ended nor renewed at its end, in words that say why.
        QCOMPARE(ledger::refusalText("C-1", {"已作废", true}, ContractAction::Terminate),
                 QStringLiteral("合同【C-1】已作废，作废的合同不能再终止！"));
        QCOMPARE(ledger::refusalText("C-1", {"已作废", true}, ContractAction::RenewOnTermination),
                 QStringLiteral("合同【C-1】已作废，作废的合同不能再续签！"));
        QCOMPARE(ledger::refusalText("C-1", {"", true}, ContractAction::Pay),
                 QStringLiteral("合同【C-1】当前状态为【无】，不能付款！"));
        QVERIFY(ledger::refusalText("C-1", {"未提交", false}, ContractAction::Edit).isEmpty());
        QCOMPARE(ledger::refusalText("C-1", {"审批中", true}, ContractAction::ChangePerformancePlan),
                 QStringLiteral("合同【C-1】已被提交（当前状态【审批中】），不能修改履行计划！"));
        QCOMPARE(ledger::refusalText("C-1", {"履行中", true, true, true}, ContractAction::ChangePerformancePlan),
                 QStringLiteral("合同【C-1】当前状态为【履行中】，不能修改履行计划！"));
        // The record forms' delete names why a submitted contract stays: not approved, signed, or
        // past its approval.
        QCOMPARE(ledger::refusalText("C-1", {"审批未通过", true}, ContractAction::DeleteBeforeSigning),
                 QStringLiteral("合同【C-1】已被提交，审批尚未通过（当前状态【审批未通过】），不能删除！"));
        QCOMPARE(ledger::refusalText("C-1", {"签约完成", true, true, true}, ContractAction::DeleteBeforeSigning),
                 QStringLiteral("合同【C-1】已经签订（当前状态【签约完成】），不能删除！"));
        QCOMPARE(ledger::refusalText("C-1", {"签约中", true, true, true}, ContractAction::DeleteBeforeSigning),
                 QStringLiteral("合同【C-1】已经签订（当前状态【签约中】），不能删除！"));
        QCOMPARE(ledger::refusalText("C-1", {"签约中", true}, ContractAction::DeleteBeforeSigning),
                 QStringLiteral("合同【C-1】已被提交，审批尚未通过（当前状态【签约中】），不能删除！"));
        // Its route ended not passed (a refusal recorded, whatever the state says): said as refused.
        LifeState refused{"签约完成", true, false, true};
        refused.routeEnded = true;
        QCOMPARE(ledger::refusalText("C-1", refused, ContractAction::TakeEffect),
                 QStringLiteral("合同【C-1】的审批没有通过（当前状态【签约完成】），不能生效！"));
        QCOMPARE(ledger::refusalText("C-1", refused, ContractAction::DeleteBeforeSigning),
                 QStringLiteral("合同【C-1】已被提交，审批没有通过（当前状态【签约完成】），不能删除！"));
        QCOMPARE(ledger::refusalText("C-1", refused, ContractAction::Void),
                 QStringLiteral("合同【C-1】的审批没有通过（当前状态【签约完成】），不能作废！"));
        refused.state = QStringLiteral("审批通过");
        refused.signedBefore = false;
        QCOMPARE(ledger::refusalText("C-1", refused, ContractAction::Sign),
                 QStringLiteral("合同【C-1】的审批没有通过（当前状态【审批通过】），不能签订！"));
        for (const char *state : {"审批通过", "签约中", "签约完成", "中止", "履行完成"})
            QVERIFY(ledger::refusalText("C-1", {state, true, true}, ContractAction::DeleteBeforeSigning).isEmpty());
        // A draft ended before its submission: its end stands.
        QCOMPARE(ledger::refusalText("C-1", {"中止", false}, ContractAction::Submit),
                 QStringLiteral("合同【C-1】在提交审批前已终止（当前状态【中止】），终止的合同不能再提交审批！"));
        // 作废 never over valid money.
        QCOMPARE(ledger::refusalText("C-1", {"审批通过", true, true, false, false, true}, ContractAction::Void),
                 QStringLiteral("合同【C-1】已有有效的收付款记录（当前状态【审批通过】），不能作废！"));
        // The list's delete of a signed contract never submitted (the renewal made at termination).
        QCOMPARE(ledger::refusalText("C-1", {"签约中", false, false, true, true}, ContractAction::Delete),
                 QStringLiteral("合同【C-1】已经签订（当前状态【签约中】），不能删除！"));
    }
};

REGISTER_TEST(LifeTableTest);

// The life table and the one-renewal rule read a stored row with one reader: an empty text in a date
// column is no date for either, so that a renewal the record forms draft, void or delete is never
// one that keeps its contract from being renewed, and one that keeps it is never a draft.
class LifeReadingTest : public QObject {
    Q_OBJECT

private slots:
    void oneReadingOfTheRow_data()
    {
        QTest::addColumn<Fields>("row");    // the renewal's columns besides its state
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("seen");  // "f": this program's record of its force; "v": a voided payment
        QTest::addColumn<bool>("draft");    // corrected in the record forms (Edit)
        QTest::addColumn<bool>("counts");   // keeps the contract it renews from another renewal
        const Fields blankRoute{{"提交日期", ""}, {"流转结束日期", ""}, {"流转通过", 0}};
        QTest::newRow("a draft, its route dates ''") << blankRoute << "未提交" << "" << true << true;
        QTest::newRow("waiting for its effect never submitted, its route end ''") << Fields{{"流转结束日期", ""}, {"流转通过", 0}}
                                                                                  << "签约中" << "" << true << true;
        QTest::newRow("ended, its effective date ''") << Fields{{"合同生效日期", ""}} << "中止" << "" << true << false;
        QTest::newRow("ended with an effective date, its route dates ''")
            << (Fields(blankRoute) << QPair<QString, QVariant>{"合同生效日期", "2025-01-01"}) << "中止" << "" << true << false;
        QTest::newRow("the renewal made at termination, ended in signing")
            << Fields{{"合同签订日期", "2025-01-01"}, {"合同生效日期", "2025-01-01"}} << "履行完成" << "" << true << false;
        QTest::newRow("ended in force here, its dates ''") << Fields{{"合同签订日期", ""}, {"合同生效日期", ""}} << "中止" << "f"
                                                           << false << true;
        QTest::newRow("ended, its only payment voided") << Fields{} << "履行完成" << "v" << false << true;
        QTest::newRow("refused, its submission date ''")
            << Fields{{"提交日期", ""}, {"流转结束日期", "2025-01-05 09:00:00"}, {"流转通过", 0}} << "审批未通过" << "" << false
            << false;
    }
    void oneReadingOfTheRow()
    {
        QFETCH(Fields, row);
        QFETCH(QString, state);
        QFETCH(QString, seen);
        QFETCH(bool, draft);
        QFETCH(bool, counts);
        LedgerFixture f;
        LedgerFixture::contract(QStringLiteral("O"), QStringLiteral("1000"), {{"合同签订日期", "2024-01-01"}});
        LedgerFixture::contract(QStringLiteral("R"), QStringLiteral("1000"),
                                Fields(row) << QPair<QString, QVariant>{"合同状态", state}
                                            << QPair<QString, QVariant>{"对应续约合同编号", "O"});
        if (seen.contains('f'))
            TestDb::insert("合同生效记录", {{"合同ID", TestDb::contractId(QStringLiteral("R"))}, {"记录方式", "合同终止"}});
        if (seen.contains('v'))
            LedgerFixture::paid(LedgerFixture::paymentLine(QStringLiteral("R"), QStringLiteral("1000")), QStringLiteral("1000"),
                                QStringLiteral("6601"), true);
        const std::optional<LifeState> life = ledger::readLife(QStringLiteral("R"));
        QVERIFY(life);
        QCOMPARE(ledger::allows(*life, ContractAction::Edit), draft);
        QCOMPARE(ledger::allows(*life, ContractAction::Void), draft);
        QCOMPARE(ledger::hasRenewal(QStringLiteral("O")), counts);
        QCOMPARE(ledger::countsAsRenewal(*life), counts);
    }

    // A row whose dates and state or approval flag disagree (a date another writer left Null or '')
    // is read the way that neither blocks it for good nor drafts, deletes or voids as a draft one its
    // state shows submitted: submitted by its state, approved by its flag with a state that only
    // an approval leads to.
    void datesAgainstTheStateAndFlag_data()
    {
        QTest::addColumn<Fields>("row");
        // One letter per action, in this order: Edit, Submit, Sign, TakeEffect, Void, Delete,
        // DeleteBeforeSigning. "x": allowed, ".": refused.
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("counts"); // as a renewal
        const QPair<QString, QVariant> submittedAt{"提交日期", "2025-03-01 09:00:00"};
        QTest::newRow("审批通过, passed, its end date ''")
            << Fields{{"合同状态", "审批通过"}, submittedAt, {"流转结束日期", ""}, {"流转通过", 1}} << "..xxx.x" << true;
        QTest::newRow("审批通过, passed, its end date Null")
            << Fields{{"合同状态", "审批通过"}, submittedAt, {"流转通过", 1}} << "..xxx.x" << true;
        QTest::newRow("签约中, passed, its dates ''")
            << Fields{{"合同状态", "签约中"}, {"提交日期", ""}, {"流转结束日期", ""}, {"流转通过", 1}} << "..xxx.x" << true;
        QTest::newRow("审批通过, the flag not passed, its end date ''")
            << Fields{{"合同状态", "审批通过"}, submittedAt, {"流转结束日期", ""}, {"流转通过", 0}} << "......." << true;
        QTest::newRow("审批中, its submission date ''") << Fields{{"合同状态", "审批中"}, {"提交日期", ""}} << "......." << true;
        QTest::newRow("审批未通过, its dates ''")
            << Fields{{"合同状态", "审批未通过"}, {"提交日期", ""}, {"流转结束日期", ""}, {"流转通过", 0}} << "......." << false;
        // 签约完成 is read as signed after an approval where nothing else was recorded; a refusal
        // recorded (流转通过 0 with its end date) outweighs it, as it does every state.
        const QPair<QString, QVariant> endedAt{"流转结束日期", "2025-03-10 16:30:00"};
        QTest::newRow("签约完成, a refusal recorded")
            << Fields{{"合同状态", "签约完成"}, submittedAt, endedAt, {"流转通过", 0}} << "......." << false;
        QTest::newRow("签约中, a refusal recorded")
            << Fields{{"合同状态", "签约中"}, submittedAt, endedAt, {"流转通过", 0}} << "......." << false;
        QTest::newRow("签约完成, the flag Null, its dates Null") << Fields{{"合同状态", "签约完成"}} << "...x..." << true;
        QTest::newRow("签约完成, the flag 0, no end date") << Fields{{"合同状态", "签约完成"}, submittedAt, {"流转通过", 0}}
                                                      << "...x..." << true;
        QTest::newRow("未提交 with a submission date") << Fields{{"合同状态", "未提交"}, submittedAt} << "......." << true;
        QTest::newRow("未提交, its dates ''") << Fields{{"合同状态", "未提交"}, {"提交日期", ""}, {"流转结束日期", ""}} << "xx..xxx"
                                          << true;
    }
    void datesAgainstTheStateAndFlag()
    {
        QFETCH(Fields, row);
        QFETCH(QString, allowed);
        QFETCH(bool, counts);
        LedgerFixture f;
        LedgerFixture::contract(QStringLiteral("R"), QStringLiteral("1000"), row);
        const std::optional<LifeState> life = ledger::readLife(QStringLiteral("R"));
        QVERIFY(life);
        QString got;
        for (ContractAction a : {ContractAction::Edit, ContractAction::Submit, ContractAction::Sign, ContractAction::TakeEffect,
                                 ContractAction::Void, ContractAction::Delete, ContractAction::DeleteBeforeSigning})
            got += ledger::allows(*life, a) ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(got, allowed);
        QCOMPARE(ledger::countsAsRenewal(*life), counts);
        // The commands read the row as the table does.
        const std::optional<ledger::ContractFacts> facts = ledger::readContract(QStringLiteral("R"));
        QVERIFY(facts);
        QCOMPARE(facts->submitted, life->submitted);
    }
};

REGISTER_TEST(LifeReadingTest);
#include "tst_life.moc"
