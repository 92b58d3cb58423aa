// The plan windows a record form opens while another workstation holds the database: the window
// tells the busy words and shows nothing. Meanwhile another workstation stored a plan line (a
// node) after the form read the contract; the form's next 删除 does not take it as shown: it is
// refused naming the plan, nothing is deleted, and the form reads the plan again, from where a
// second press deletes the contract.
#include "app/windows.h"
#include "openwindows.h"
#include "ledger/rowversions.h"
#include "support/helddatabase.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

const QString kHeldDraft = QStringLiteral("FW-00000202"); // a draft of 合同管理部, planned 9000 + 9000

} // namespace

class PlanWindowsHeldTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void init() { m_demo.start(); }
    void cleanup() { m_demo.stop(); }

    void aWindowThatShowedNothingTakesNothingAsShown_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("named");
        QTest::newRow("收付款计划") << QStringLiteral("Command7")
                                 << QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                                                   " VALUES ('%1', '2027-06-30', 500, 500, '别处加的', 0)")
                                 << QStringLiteral("付款计划");
        QTest::newRow("设置履行计划") << QStringLiteral("Command16")
                                   << QStringLiteral("INSERT INTO 合同履行计划表 (合同编号, 阶段, 时间节点) VALUES ('%1', '别处加的节点', '2026-03-01')")
                                   << QStringLiteral("履行计划、履行情况附件");
    }
    void aWindowThatShowedNothingTakesNothingAsShown()
    {
        QFETCH(QString, button);
        QFETCH(QString, elsewhere);
        QFETCH(QString, named);
        QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"),
                                                           QStringLiteral("D01"), QStringLiteral("合同管理部"), kHeldDraft)));
        app_test::settle();
        QWidget *form = app_test::activeChild();
        QVERIFY(form);
        const QString failed = TestDb::runElsewhere(m_demo.db->file(), elsewhere.arg(kHeldDraft));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        platform::PromptRecorder &prompts = *m_demo.prompts;

        // The window opens on a held database and is closed; the other workstation lets go then.
        auto held = std::make_unique<testing_support::HeldDatabase>(m_demo.db->file());
        bool opened = false;
        {
            platform::ScopedDialogHandler dialogs([&](QDialog &) {
                opened = true;
                held->release();
                return int(QDialog::Rejected);
            });
            prompts.clear();
            app_test::click(form, button);
        }
        QVERIFY(opened);
        QVERIFY2(prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(prompts.texts().join(QLatin1Char('|'))));

        const auto rows = [] { return TestDb::count(QStringLiteral("合同付款计划表")) * 1000 + TestDb::count(QStringLiteral("合同履行计划表")); };
        const int before = rows();
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        app_test::click(form, QStringLiteral("Command3")); // 删除
        QCOMPARE(prompts.texts(), QStringList{ledger::rowChangedBeforeRemovalText(
                                      QStringLiteral("合同【%1】的%2").arg(kHeldDraft, named), QStringLiteral("删除"))});
        QCOMPARE(rows(), before);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = ?"), {kHeldDraft}).toInt(), 1);

        // Read again: the second press asks and deletes the contract with what another stored.
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        app_test::click(form, QStringLiteral("Command3"));
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("确定要删除合同编号为 %1 的合同信息吗？").arg(kHeldDraft),
                                               QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = ?"), {kHeldDraft}).toInt(), 0);
        app_test::DemoMainWindow::closeWalked();
    }
};

REGISTER_TEST(PlanWindowsHeldTest);
#include "tst_planwindowsheld.moc"
