/*
 * Writes the list window, the worklist, the query window and the termination window to PNG files
 * in the folder named by LIST_SCREENS, and skips when that variable is empty. Six contracts are
 * seeded through the fixture. Each window is then driven with simulated clicks, typed text and
 * combo choices, and grabbed once its state is set. The worklist and query singletons shown
 * through ChildWindows are deleted after their grabs, and the termination window is a local loaded
 * with one seeded contract.
 */
#include "listfixture.h"

#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同查询.h"
#include "grid/flexgrid.h"
#include "shell/childwindows.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The windows of this folder as users see them, written to PNG files when LIST_SCREENS names a
// folder.
class ListScreensTest : public QObject {
    Q_OBJECT
private slots:
    void grab()
    {
        const QString folder = qEnvironmentVariable("LIST_SCREENS");
        if (folder.isEmpty())
            QSKIP("LIST_SCREENS not set");
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(QStringLiteral("D01"), QStringLiteral("P01"));
        // Odd i gives type T1 and even i gives T2, i below 3 gets the first status and the rest
        // get the second. Amounts run from 1200 (i=0) to 7200 (i=5), so all six lie inside the
        // 1000 to 9000 bounds typed into the query window below.
        for (int i = 0; i < 6; ++i)
            ListFixture::contract(QStringLiteral("HT-%1").arg(i), QStringLiteral("D01"), i % 2 ? "T1" : "T2",
                                  i < 3 ? "签约中" : "履行中",
                                  {{"流转结束日期", "2025-01-05 10:00:00"}, {"流转通过", 1}, {"合同金额", 1200 * (i + 1)}});
        frm合同管理 *w = f.open();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        // The text is typed before the grab so that the locate picture shows the panel already
        // filled.
        w->Picture3->Text3->setText(QStringLiteral("青禾"));
        QVERIFY(w->grab().save(folder + QStringLiteral("/locate.png")));
        // Command15 closes the locate panel, as the panel test in tst_search.cpp asserts, so that
        // Command19 can open the fuzzy panel for the next picture.
        QTest::mouseClick(w->Picture3->Command15, Qt::LeftButton);
        QTest::mouseClick(w->Command19, Qt::LeftButton);
        QVERIFY(w->grab().save(folder + QStringLiteral("/fuzzy.png")));

        shell::ChildWindows::show(frm合同生效处理::instance());
        QVERIFY(frm合同生效处理::instance()->grab().save(folder + QStringLiteral("/worklist.png")));
        delete frm合同生效处理::instance();

        shell::ChildWindows::show(frm合同查询::instance());
        frm合同查询 *q = frm合同查询::instance();
        QTest::mouseClick(q->Command8, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(q->Combo1, 4));
        QVERIFY(q->grab().save(folder + QStringLiteral("/query.png")));
        q->Text2->setText(QStringLiteral("1000"));
        q->Text3->setText(QStringLiteral("9000"));
        QTest::mouseClick(q->Command1, Qt::LeftButton);
        QTest::mouseClick(q->Command8, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(q->Combo1, 0));
        QTest::mouseClick(q->Command12, Qt::LeftButton);
        // Lets events queued by the last click be handled before the window is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(q->grab().save(folder + QStringLiteral("/query-list.png")));
        delete q;

        frm合同到期处理 d;
        // HT-4 is i=4, so it has type T2, the second status and an amount of 6000. Its id comes
        // from the test database rather than being written in by hand.
        d.load(QStringLiteral("HT-4"), testing_support::TestDb::contractId(QStringLiteral("HT-4")), QStringLiteral("HT-4号合同"));
        d.show();
        QVERIFY(d.grab().save(folder + QStringLiteral("/termination.png")));
    }
};
REGISTER_TEST(ListScreensTest);

#include "tst_screens.moc"
