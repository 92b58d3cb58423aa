// The contract's life: each action allowed in the states the table names, and refused with a text
// that names the contract, its state and the action.
#include "ledger/life.h"
#include "support/testmain.h"

#include <QtTest>

using ledger::ContractAction;
using ledger::LifeState;

class LifeTableTest : public QObject {
    Q_OBJECT

private slots:
    void actionsByState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("submitted");
        // One letter per action, in this order: Edit, ChangePlan, Submit, Sign, Suspend, Terminate,
        // RecordOutcome, Void, Delete, Renew, RenewOnTermination, AddSupplement, Pay, Receive.
        // "x": allowed, ".": refused.
        QTest::addColumn<QString>("allowed");
        QTest::newRow("draft") << "未提交" << false << "xxx.....x.....";
        QTest::newRow("renewal drafted by the termination dialog") << "签约中" << false << "xxx.....x.....";
        QTest::newRow("route running") << "审批中" << true << "......x.......";
        QTest::newRow("rejected") << "审批未通过" << true << "..............";
        QTest::newRow("approved") << "审批通过" << true << "...x...x......";
        QTest::newRow("signed") << "签约完成" << true << "...x...x......";
        QTest::newRow("in force") << "履行中" << true << "....xx...xxxxx";
        QTest::newRow("in force, padded") << "履行中  " << true << "....xx...xxxxx";
        QTest::newRow("suspended") << "已中止" << true << ".....x...xx...";
        QTest::newRow("terminated") << "中止" << true << ".....x....x...";
        QTest::newRow("completed") << "履行完成" << true << ".....x....x...";
        QTest::newRow("voided") << "已作废" << true << "..............";
        QTest::newRow("Null state, never submitted") << "" << false << "........x.....";
        QTest::newRow("in force without a submission date") << "履行中" << false << "....xx...xxxxx";
    }
    void actionsByState()
    {
        QFETCH(QString, state);
        QFETCH(bool, submitted);
        QFETCH(QString, allowed);
        const ContractAction actions[] = {ContractAction::Edit,      ContractAction::ChangePlan,    ContractAction::Submit,
                                          ContractAction::Sign,      ContractAction::Suspend,       ContractAction::Terminate,
                                          ContractAction::RecordOutcome, ContractAction::Void,      ContractAction::Delete,
                                          ContractAction::Renew,     ContractAction::RenewOnTermination,
                                          ContractAction::AddSupplement, ContractAction::Pay,       ContractAction::Receive};
        QString got;
        for (ContractAction a : actions)
            got += ledger::allows(LifeState{state, submitted}, a) ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(got, allowed);
    }

    void refusalNamesWhatHappened()
    {
        QCOMPARE(ledger::refusalText("C-1", {"履行中", true}, ContractAction::ChangePlan),
                 QStringLiteral("合同【C-1】当前状态为【履行中】，不能修改计划！"));
        QCOMPARE(ledger::refusalText("C-1", {"审批中", true}, ContractAction::ChangePlan),
                 QStringLiteral("合同【C-1】已被提交（当前状态【审批中】），不能修改计划！"));
        QCOMPARE(ledger::refusalText("C-1", {"未提交", false}, ContractAction::Void),
                 QStringLiteral("合同【C-1】尚未提交审批（当前状态【未提交】），不能作废！"));
        QCOMPARE(ledger::refusalText("C-1", {"", true}, ContractAction::Pay),
                 QStringLiteral("合同【C-1】当前状态为【无】，不能付款！"));
        QVERIFY(ledger::refusalText("C-1", {"未提交", false}, ContractAction::Edit).isEmpty());
    }
};

REGISTER_TEST(LifeTableTest);
#include "tst_life.moc"
