/*
 * Renders the two plan dialogs in the states users meet them and saves each as a PNG into the
 * folder PLANS_SCREENS names, skipping the test when it is unset. Each dialog gets its request
 * through apply, then Form_Activate and show, before it is grabbed.
 */
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLayout>
#include <QPushButton>
#include <QTest>

using testing_support::TestDb;

// The windows as users see them, written to PNG files when PLANS_SCREENS names a folder.
class PlanScreensTest : public QObject {
    Q_OBJECT
private slots:
    void grab()
    {
        const QString folder = qEnvironmentVariable("PLANS_SCREENS");
        if (folder.isEmpty())
            QSKIP("PLANS_SCREENS not set");
        TestDb db(true);
        platform::PromptRecorder prompts;
        frm合同收付款计划设置 d;
        const int id = TestDb::contractId(QStringLiteral("FW-00000106"));
        // Contract FW-00000106 comes from the database TestDb(true) provides; the positional
        // fields carry its name, amount, caption, plan kind, mode and a date span.
        d.apply({QStringLiteral("FW-00000106"), id, QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("72000.00"), false,
                 QStringLiteral("合同付款计划设置"), QStringLiteral("付款"), QStringLiteral("修改"), QDate(2025, 6, 1), QDate(2027, 5, 31)});
        d.Form_Activate();
        d.show();
        QVERIFY(d.grab().save(folder + QStringLiteral("/plan.png")));
        // panel.png is taken after Command5 is clicked, so it shows the dialog in the state that
        // click leaves it in.
        QTest::mouseClick(d.Command5, Qt::LeftButton);
        QVERIFY(d.grab().save(folder + QStringLiteral("/panel.png")));
        frm合同履行计划 e;
        e.apply({QStringLiteral("FW-00000106"), id, QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("编辑"), QString()});
        e.Form_Activate();
        e.show();
        QVERIFY(e.grab().save(folder + QStringLiteral("/nodes.png")));
        frm合同履行计划 b;
        b.apply({QStringLiteral("FW-00000106"), id, QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("浏览"),
                 QStringLiteral("合同履行情况及检查记录")});
        b.Form_Activate();
        b.show();
        testing_support::clickCell(b.MSFlexGrid2, 1, 1);
        // Clicking the first node row, then the first widget laid out in MSFlexGrid3, and waiting
        // 50 ms lets pending events run before checks.png is grabbed.
        QTest::mouseClick(b.MSFlexGrid3->layout()->itemAt(0)->widget(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(b.grab().save(folder + QStringLiteral("/checks.png")));
    }
};

REGISTER_TEST(PlanScreensTest);
#include "tst_screens.moc"
