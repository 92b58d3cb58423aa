/*
 * Opens 合同付款处理 through WindowFixture, drops and closes DTPicker1's calendar with Escape, then
 * checks that a second Escape closes the window and raises no prompt.
 */
#include "windowfixture.h"

#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPointer>
#include <QTest>

// A date box's calendar opened and closed again, the date as it was, is nothing typed: Escape then
// closes 合同付款处理 without asking.
class PaymentCalendarOpenedTest : public QObject {
    Q_OBJECT
private slots:
    void closesByEscapeAfterACalendar()
    {
        WindowFixture f;
        QPointer<frm合同付款处理> w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QDate shown = w->DTPicker1->date();
        QCalendarWidget *calendar = testing_support::openCalendar(w->DTPicker1);
        QVERIFY(calendar);
        // The first Escape goes to the focused calendar popup and closes only it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        QVERIFY(w->isVisible());
        QCOMPARE(w->DTPicker1->date(), shown);
        // Cleared so that only what the second Escape raises is checked.
        f.prompts.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        // The QPointer is null if closing deleted the window, so a deleted window and a hidden one
        // both pass.
        QVERIFY(!w || !w->isVisible());
    }
};
REGISTER_TEST(PaymentCalendarOpenedTest);

#include "tst_calendaropened.moc"
