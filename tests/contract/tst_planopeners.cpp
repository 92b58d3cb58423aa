#include "contractfixture.h"
#include "shell/plansopener.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The record form opens the plan windows with its contract; the plan is locked unless the
// contract's life as stored allows a plan change, whatever the status label shows: an approved
// contract in signing is planned there only while its plan does not add up to its amount.
class PlanOpenersTest : public QObject {
    Q_OBJECT
private slots:
    void planWindowsGetTheContract_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<bool>("locked");
        // Approved (the route passed) with a plan of that amount; "": not approved; "none": no plan.
        QTest::addColumn<QString>("approvedPlan");
        QTest::newRow("not submitted") << "未提交" << false << false << "";
        QTest::newRow("in review") << "审批中" << true << true << "";
        QTest::newRow("approved") << "审批通过" << true << false << "";
        QTest::newRow("refused") << "审批未通过" << true << false << "";
        QTest::newRow("signing") << "签约中" << true << true << "";
        QTest::newRow("signing, approved, planned in full") << "签约中" << true << true << "1000";
        QTest::newRow("signing, approved, a plan of 600") << "签约中" << true << false << "600";
        QTest::newRow("signing, approved, no plan") << "签约中" << true << false << "none";
        QTest::newRow("in force, planned in full") << "履行中" << true << true << "1000";
        // Taken into force without a plan by an earlier build: planned there until it adds up.
        QTest::newRow("in force, no plan") << "履行中" << true << false << "";
        QTest::newRow("suspended") << "已中止" << true << false << "";
        QTest::newRow("completed") << "履行完成" << true << false << "";
        QTest::newRow("voided") << "已作废" << true << false << "";
    }
    void planWindowsGetTheContract()
    {
        QFETCH(QString, state);
        QFETCH(bool, submitted);
        QFETCH(bool, locked);
        QFETCH(QString, approvedPlan);
        testing_support::TestDb db;
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("WX-9"),
                                  {{QStringLiteral("合同状态"), state},
                                   {QStringLiteral("提交日期"), submitted ? QVariant(QStringLiteral("2025-01-05 10:00:00")) : QVariant()}});
        if (!approvedPlan.isEmpty())
            db::execute(QStringLiteral("UPDATE 合同信息 SET 流转结束日期 = '2025-01-06 10:00:00', 流转通过 = 1"));
        if (!approvedPlan.isEmpty() && approvedPlan != QStringLiteral("none"))
            db::execute(QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) VALUES ('WX-9', '2025-06-30', ?, ?, 0)"),
                        {approvedPlan, approvedPlan});
        QList<shell::PlanDialogRequest> plans;
        QList<shell::PerformancePlanRequest> performance;
        shell::setPlanDialogOpener([&plans](const shell::PlanDialogRequest &r) { plans << r; });
        shell::setPerformancePlanOpener([&performance](const shell::PerformancePlanRequest &r) { performance << r; });
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-9"));
        // The label says the opposite of the stored life: it decides nothing.
        form->Label2->setText(locked ? QStringLiteral("未提交") : QStringLiteral("履行中"));
        QVERIFY(form->Command7->isEnabled());
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        // 设置履行计划 is offered while the contract is not submitted.
        QCOMPARE(form->Command16->isEnabled(), !submitted);
        QTest::mouseClick(form->Command16, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        shell::setPerformancePlanOpener({});
        QCOMPARE(plans.size(), 1);
        const shell::PlanDialogRequest &r = plans[0];
        QCOMPARE(r.contractNumber, QStringLiteral("WX-9"));
        QCOMPARE(r.contractId, testing_support::TestDb::contractId(QStringLiteral("WX-9"))); // the row the form shows
        QCOMPARE(r.contractName, QStringLiteral("合同WX-9"));
        QCOMPARE(r.amount, QStringLiteral("1000.00"));
        QCOMPARE(r.mode, QStringLiteral("修改"));
        QCOMPARE(r.start, QDate(2025, 1, 1));
        QCOMPARE(r.end, QDate(2025, 12, 31));
        QCOMPARE(r.editingLocked, locked);
        QCOMPARE(r.caption, QStringLiteral("合同付款计划设置"));
        QCOMPARE(r.planKind, QStringLiteral("付款"));
        QCOMPARE(performance.size(), submitted ? 0 : 1);
        if (submitted)
            return;
        QCOMPARE(performance[0].contractNumber, QStringLiteral("WX-9"));
        QCOMPARE(performance[0].contractId, testing_support::TestDb::contractId(QStringLiteral("WX-9")));
        QCOMPARE(performance[0].mode, QStringLiteral("编辑"));
    }
};

REGISTER_TEST(PlanOpenersTest);
#include "tst_planopeners.moc"
