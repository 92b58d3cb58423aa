// The plan dialog's boxes open centred over it as the program opens it (modal, over the window it
// was opened from), also a box that comes right after another one, before the desktop has made
// the dialog active again.
#include "db/query.h"
#include "grid/flexgrid.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/plansopener.h"
#include "shell/signin.h"
#include "support/promptkeys.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testing_support::TestDb;

class PlanDialogBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void boxesOpenOverTheDialog()
    {
        TestDb db(true);
        shell::Session::signIn().setValues({QStringLiteral("1001")});
        frm合同收付款计划设置::registerOpener();
        const QString contract = QStringLiteral("FW-00000202");
        db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ?"), {contract}); // planned from nothing
        // The window the dialog opens from, in a corner of the screen: a box centred on the screen
        // is not centred over the dialog.
        QWidget from;
        from.setGeometry(0, 0, 620, 460);
        from.show();
        from.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&from));

        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QPointer<frm合同收付款计划设置> dialog;
        QStringList placed; // each box: its text and how far its middle lies from the dialog's
        prompts.whileUp = [&](QMessageBox &box) {
            const QPoint off = box.frameGeometry().center() - dialog->frameGeometry().center();
            placed << QStringLiteral("%1 %2").arg(box.text(), off.manhattanLength() <= 2 ? QStringLiteral("centred")
                                                                                        : QStringLiteral("off by (%1, %2)").arg(off.x()).arg(off.y()));
        };
        QTimer::singleShot(0, [&] {
            dialog = dynamic_cast<frm合同收付款计划设置 *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            frm合同收付款计划设置 &d = *dialog;
            QCOMPARE(d.Command2->text(), QStringLiteral("取消新增"));
            testing_support::retype(d.Text1, QStringLiteral("9000"));
            QTest::mouseClick(d.Text3->viewport(), Qt::LeftButton);
            testing_support::typeInto(d.Text3, QStringLiteral("首付"));
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("9000.00"));
            // 计划保存 twice: the second box comes while no window is active yet.
            QTest::mouseClick(d.Command8, Qt::LeftButton);
            QVERIFY(!QApplication::activeWindow());
            QTest::mouseClick(d.Command8, Qt::LeftButton);
            // The line made to add up, and saved: the question, then the word that it is saved.
            testing_support::clickCell(d.MSFlexGrid1, 1, 3);
            testing_support::retype(d.Text1, QStringLiteral("18000"));
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            QTest::mouseClick(d.Command8, Qt::LeftButton);
            d.reject();
        });
        shell::PlanDialogRequest r;
        r.contractNumber = contract;
        r.contractId = TestDb::contractId(contract);
        r.contractName = QStringLiteral("合同管理部");
        r.amount = QStringLiteral("18000.00");
        r.caption = QStringLiteral("合同付款计划设置");
        r.planKind = QStringLiteral("付款");
        r.mode = QStringLiteral("修改");
        QVERIFY(shell::openPlanDialog(r));
        shell::setPlanDialogOpener({});
        const QString differs = QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！ centred");
        QCOMPARE(placed, (QStringList{differs, differs, QStringLiteral("您确定要保存本次合同的付款计划表吗？ centred"),
                                      QStringLiteral("付款计划保存成功！ centred")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表 WHERE 合同编号 = 'FW-00000202'")), 1);
    }
};
REGISTER_TEST(PlanDialogBoxesTest);

#include "tst_plandialogboxes.moc"
