#include "contractfixture.h"
#include "shell/plansopener.h"
#include "support/testmain.h"

// The record form opens the plan windows with its contract; the states that lock the plan are
// the profile's.
class PlanOpenersTest : public QObject {
    Q_OBJECT
private slots:
    void planWindowsGetTheContract_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("locked");
        QTest::newRow("not submitted") << "未提交" << false;
        QTest::newRow("in force") << "履行中" << true;
        QTest::newRow("signing") << "签约中" << true;
    }
    void planWindowsGetTheContract()
    {
        QFETCH(QString, state);
        QFETCH(bool, locked);
        testing_support::TestDb db;
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("WX-9"), {{QStringLiteral("合同状态"), state}});
        QList<shell::PlanDialogRequest> plans;
        QList<shell::PerformancePlanRequest> performance;
        shell::setPlanDialogOpener([&plans](const shell::PlanDialogRequest &r) { plans << r; });
        shell::setPerformancePlanOpener([&performance](const shell::PerformancePlanRequest &r) { performance << r; });
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-9"));
        form->Command7_Click();
        form->Command16_Click();
        shell::setPlanDialogOpener({});
        shell::setPerformancePlanOpener({});
        QCOMPARE(plans.size(), 1);
        const shell::PlanDialogRequest &r = plans[0];
        QCOMPARE(r.contractNumber, QStringLiteral("WX-9"));
        QCOMPARE(r.contractName, QStringLiteral("合同WX-9"));
        QCOMPARE(r.amount, QStringLiteral("1000.00"));
        QCOMPARE(r.mode, QStringLiteral("修改"));
        QCOMPARE(r.start, QDate(2025, 1, 1));
        QCOMPARE(r.end, QDate(2025, 12, 31));
        QCOMPARE(r.editingLocked, locked);
        QCOMPARE(r.caption, QStringLiteral("合同付款计划设置"));
        QCOMPARE(r.planKind, QStringLiteral("付款"));
        QCOMPARE(performance.size(), 1);
        QCOMPARE(performance[0].contractNumber, QStringLiteral("WX-9"));
        QCOMPARE(performance[0].mode, QStringLiteral("编辑"));
    }
};

REGISTER_TEST(PlanOpenersTest);
#include "tst_planopeners.moc"
