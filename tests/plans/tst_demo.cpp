#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testing_support::TestDb;

// The plan windows on the demo data, opened through the shell as the record form and the list do.
class DemoPlansTest : public QObject {
    Q_OBJECT
private slots:
    void paymentPlanOfAContractInForce()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        shell::Session::signIn().setValues({QStringLiteral("1001")});
        frm合同收付款计划设置::registerOpener();
        QStringList shown;
        platform::ScopedDialogHandler handler([&shown, &prompts](QDialog &dialog) {
            auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
            grid::FlexGrid &g = *d.MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                shown << g.TextMatrix(r, 2) + QLatin1Char(' ') + g.TextMatrix(r, 3) + QLatin1Char(' ') + g.TextMatrix(r, 4);
            // A contract in force keeps its plan: the editing buttons are off, and the ledger
            // refuses the delete all the same.
            if (d.Command3->isEnabled() || d.Command8->isEnabled())
                shown << QStringLiteral("editable");
            g.setRow(1);
            d.Command3_Click();
            return 0;
        });
        shell::PlanDialogRequest r;
        r.contractNumber = QStringLiteral("FW-00000101");
        r.contractName = QStringLiteral("合同管理部办公区保洁服务外包合同");
        r.amount = QStringLiteral("96000.00");
        r.caption = QStringLiteral("合同付款计划设置");
        r.planKind = QStringLiteral("付款");
        r.mode = QStringLiteral("修改");
        QVERIFY(shell::openPlanDialog(r));
        shell::setPlanDialogOpener({});
        QCOMPARE(shown, (QStringList{"2025-12-31 32000.00 0.00", "2026-12-31 32000.00 32000.00", "2027-12-31 32000.00 32000.00",
                                     " 96000.00 "}));
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同【FW-00000101】当前状态为【履行中】，不能修改计划！"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'FW-00000101'").toInt(), 3);
    }

    void performancePlanOfAContractInForce()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        frm合同履行计划 w;
        w.apply({QStringLiteral("FW-00000106"), QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("浏览"),
                 QStringLiteral("合同履行情况及检查记录")});
        w.Form_Activate();
        QCOMPARE(w.MSFlexGrid2->Rows(), 4);
        QCOMPARE(w.MSFlexGrid2->TextMatrix(1, 7), QStringLiteral(" 有"));
        QCOMPARE(w.MSFlexGrid2->TextMatrix(1, 6), QStringLiteral("2025-06-03"));
        w.MSFlexGrid2->setRow(1);
        w.MSFlexGrid2_Click();
        QCOMPARE(w.Cells.size(), 2);
        QCOMPARE(w.Cells[0].name, QStringLiteral("进场交接记录.txt"));
        QCOMPARE(w.Text5->toPlainText(), QStringLiteral("已按期进场，交接完成"));
        QVERIFY(prompts.texts().isEmpty());
    }
};

REGISTER_TEST(DemoPlansTest);
#include "tst_demo.moc"
