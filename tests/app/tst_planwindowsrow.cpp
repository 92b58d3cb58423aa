// The plan windows a record form opens work on the contract's row the form shows: a draft shown,
// then deleted on another workstation and another contract saved under its number, the plan
// dialog and the performance plan opened from the form afterwards show nothing of the other
// contract and write nothing into it.
#include "app/windows.h"
#include "openwindows.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/contractform.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using platform::PromptAnswer;

namespace {

const QString kShown = QStringLiteral("FW-00000202"); // a draft of 合同管理部, planned 9000 + 9000

// The rows stored under the number, one text each.
QString planLinesOfTheNumber()
{
    return testing_support::TestDb::rows(QStringLiteral("SELECT 付款金额, 付款条件 FROM 合同付款计划表 WHERE 合同编号 = ? ORDER BY ID"),
                                         {kShown});
}
QString nodesOfTheNumber()
{
    return testing_support::TestDb::rows(QStringLiteral("SELECT 阶段 FROM 合同履行计划表 WHERE 合同编号 = ? ORDER BY ID"), {kShown});
}

} // namespace

class PlanWindowsRowTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }

    // 收付款计划 and 设置履行计划 of the record form, pressed after the swap: the windows are headed
    // with the contract the form shows and list none of the other contract's lines or nodes; 1000
    // 首付 typed and 计划保存 (which would bring the other contract's plan to its amount), or the
    // node 进场验收 typed and 确定, are refused in the words every window uses for a contract gone,
    // and nothing is stored; the plan dialog then edits no more (清空计划 clears nothing).
    void thePlanWindowsOfASwappedNumberWriteNothing()
    {
        QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"),
                                                           QStringLiteral("D01"), QStringLiteral("合同管理部"), kShown)));
        app_test::settle();
        QWidget *form = app_test::activeChild();
        QVERIFY(form);
        const QString failed = testing_support::TestDb::runElsewhere(
            m_demo.db->file(),
            QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = '%1';"
                           "DELETE FROM 合同履行计划表 WHERE 合同编号 = '%1';"
                           "DELETE FROM 合同信息 WHERE 合同编号 = '%1';"
                           "INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 合同金额, 开口合同)"
                           " VALUES ('%1', '别人的合同', 'FK03', 'D01', '未提交', 6000, 0);"
                           "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                           " VALUES ('%1', '2026-03-01', 5000, 5000, '别人的计划', 0);"
                           "INSERT INTO 合同履行计划表 (合同编号, 阶段, 时间节点) VALUES ('%1', '别人的节点', '2026-03-01')")
                .arg(kShown));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString otherRow = testing_support::TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {kShown});
        const QString otherPlan = planLinesOfTheNumber();
        const QString otherNodes = nodesOfTheNumber();
        platform::PromptRecorder &prompts = *m_demo.prompts;

        QStringList seen; // what each window showed and said
        platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
            dialog.show();
            dialog.activateWindow();
            if (!QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            prompts.clear();
            if (auto *d = dynamic_cast<frm合同收付款计划设置 *>(&dialog)) {
                seen << d->Label1->text() + QLatin1Char(' ') + d->Label8->text() << QString::number(d->MSFlexGrid1->Rows() - 1);
                if (d->Command2->text() == QStringLiteral("新增计划")) // a new line, whatever the grid lists
                    QTest::mouseClick(d->Command2, Qt::LeftButton);
                testing_support::retype(d->Text1, QStringLiteral("1000"));
                QTest::mouseClick(d->Text3->viewport(), Qt::LeftButton);
                testing_support::typeInto(d->Text3, QStringLiteral("首付"));
                QTest::mouseClick(d->Command1, Qt::LeftButton);
                prompts.script({PromptAnswer::Yes});
                QTest::mouseClick(d->Command8, Qt::LeftButton);
                seen << prompts.texts().join(QLatin1Char('|'));
                // A second press of either writing button says nothing more and writes nothing.
                prompts.clear();
                prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
                QTest::mouseClick(d->Command8, Qt::LeftButton);
                QTest::mouseClick(d->Command9, Qt::LeftButton);
                seen << prompts.texts().join(QLatin1Char('|'));
            } else if (auto *p = dynamic_cast<frm合同履行计划 *>(&dialog)) {
                seen << p->Text4[0]->text() + QLatin1Char(' ') + p->Text4[1]->text() << QString::number(p->MSFlexGrid1->Rows() - 1);
                testing_support::retype(p->Text1, QStringLiteral("进场验收"));
                testing_support::retype(p->Text3, QStringLiteral("2026-03-15"));
                QTest::mouseClick(p->Command1, Qt::LeftButton);
                seen << prompts.texts().join(QLatin1Char('|'));
            }
            dialog.hide();
            return int(QDialog::Rejected);
        });
        const QString gone = ledger::shownContractGoneText(kShown);
        const QString header = kShown + QStringLiteral(" 合同管理部办公区绿植租摆服务外包合同");

        app_test::click(form, QStringLiteral("Command7")); // 付款计划
        // Told before the question: there is nothing its 是 could do.
        QCOMPARE(seen, (QStringList{header, QStringLiteral("0"), gone, QString()}));
        QCOMPARE(planLinesOfTheNumber(), otherPlan);

        seen.clear();
        app_test::click(form, QStringLiteral("Command16")); // 设置履行计划
        QCOMPARE(seen, (QStringList{header, QStringLiteral("0"), gone}));
        QCOMPARE(nodesOfTheNumber(), otherNodes);
        QCOMPARE(testing_support::TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {kShown}), otherRow);
        app_test::DemoMainWindow::closeWalked();
    }
};

REGISTER_TEST(PlanWindowsRowTest);
#include "tst_planwindowsrow.moc"
