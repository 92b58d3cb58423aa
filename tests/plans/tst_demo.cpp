/*
 * Checks the contract plan windows against the demo data, in two tests. The first opens the
 * payment plan dialog through the shell. A scoped dialog handler stands in for the user, reading
 * the grid and buttons while the modal dialog is up. It then reopens the dialog on a contract that
 * briefly looks like a draft, and presses delete after the ledger state has been put back. The
 * second builds the performance plan window directly, activates it, and clicks a row to load that
 * row's attachments and notes.
 */
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using testing_support::TestDb;

// The plan windows on the demo data, opened through the shell as the record form and the list do.
class DemoPlansTest : public QObject {
    Q_OBJECT
private slots:
    void paymentPlanOfAContractInForce()
    {
        TestDb db(true);
        // Records every prompt shown, so the refusal text can be checked at the end and the second
        // test can check that nothing was shown.
        platform::PromptRecorder prompts;
        shell::Session::signIn().setValues({QStringLiteral("1001")});
        frm合同收付款计划设置::registerOpener();
        QStringList shown;
        // Runs in place of the modal loop and returns 0 as the dialog's result. The loop skips row
        // 0 and joins columns 2 to 4 of each row.
        platform::ScopedDialogHandler handler([&shown, &prompts](QDialog &dialog) {
            auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
            grid::FlexGrid &g = *d.MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                shown << g.TextMatrix(r, 2) + QLatin1Char(' ') + g.TextMatrix(r, 3) + QLatin1Char(' ') + g.TextMatrix(r, 4);
            // A contract in force keeps its plan: the editing buttons are off.
            if (d.Command3->isEnabled() || d.Command8->isEnabled())
                shown << QStringLiteral("editable");
            return 0;
        });
        shell::PlanDialogRequest r;
        r.contractNumber = QStringLiteral("FW-00000101");
        r.contractId = TestDb::contractId(r.contractNumber);
        r.contractName = QStringLiteral("合同管理部办公区保洁服务外包合同");
        r.amount = QStringLiteral("96000.00");
        r.caption = QStringLiteral("合同付款计划设置");
        r.planKind = QStringLiteral("付款");
        r.mode = QStringLiteral("修改");
        QVERIFY(shell::openPlanDialog(r));
        // The three dated rows of 32000.00 add up to the 96000.00 in the final row, which has
        // empty first and third columns.
        QCOMPARE(shown, (QStringList{"2025-12-31 32000.00 0.00", "2026-12-31 32000.00 32000.00", "2027-12-31 32000.00 32000.00",
                                     " 96000.00 "}));

        // A dialog opened while the contract was still a draft without payments offers 计划删除;
        // pressed after another workstation put the contract in force with its payment, the
        // ledger refuses the delete.
        QVariantList paid;
        for (db::Query q = db::exec(QStringLiteral("SELECT ID FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID IN "
                                                   "(SELECT ID FROM 合同付款计划表 WHERE 合同编号 = 'FW-00000101')"));
             q.next();)
            paid << q.value(0);
        QVERIFY(!paid.isEmpty());
        const auto setPaid = [&paid](int voided) {
            for (const QVariant &id : paid)
                db::execute(QStringLiteral("UPDATE 合同付款记录 SET 作废 = ? WHERE ID = ?"), {voided, id});
        };
        // Keeps the contract's current status so the handler can put it back.
        const QVariant status = TestDb::value("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'FW-00000101'");
        // Turns the contract back into a draft with no live payments before the dialog opens, so
        // the dialog offers 计划删除.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '未提交' WHERE 合同编号 = 'FW-00000101'"));
        setPaid(1);
        bool offered = false;
        // Notes whether delete was offered when the dialog opened. It then restores the status and
        // payments before pressing delete, so the refusal must come from the state at the moment
        // of the press.
        platform::ScopedDialogHandler early([&](QDialog &dialog) {
            auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
            offered = d.Command3->isEnabled();
            db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'FW-00000101'"), {status});
            setPaid(0);
            testing_support::clickCell(d.MSFlexGrid1, 1, 2);
            QTest::mouseClick(d.Command3, Qt::LeftButton);
            return 0;
        });
        QVERIFY(shell::openPlanDialog(r));
        shell::setPlanDialogOpener({});
        QVERIFY(offered);
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同【FW-00000101】当前状态为【履行中】，不能修改计划！"));
        // All three plan rows survive the refused delete.
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'FW-00000101'").toInt(), 3);
    }

    void performancePlanOfAContractInForce()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        frm合同履行计划 w;
        w.apply({QStringLiteral("FW-00000106"), TestDb::contractId(QStringLiteral("FW-00000106")), QStringLiteral("工程部设备巡检服务外包合同"),
                 QStringLiteral("浏览"),
                 QStringLiteral("合同履行情况及检查记录")});
        // Called explicitly to fill the grid before the window is shown.
        w.Form_Activate();
        QCOMPARE(w.MSFlexGrid2->Rows(), 4);
        QCOMPARE(w.MSFlexGrid2->TextMatrix(1, 7), QStringLiteral(" 有"));
        QCOMPARE(w.MSFlexGrid2->TextMatrix(1, 6), QStringLiteral("2025-06-03"));
        w.show();
        // Clicking a row fills Cells with that row's attachments and Text5 with its note.
        testing_support::clickCell(w.MSFlexGrid2, 1, 1);
        QCOMPARE(w.Cells.size(), 2);
        QCOMPARE(w.Cells[0].name, QStringLiteral("进场交接记录.txt"));
        QCOMPARE(w.Text5->toPlainText(), QStringLiteral("已按期进场，交接完成"));
        QVERIFY(prompts.texts().isEmpty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
REGISTER_TEST(DemoPlansTest);
#include "tst_demo.moc"
