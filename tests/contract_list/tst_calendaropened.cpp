/*
 * Checks that opening a date box's calendar in 合同到期处理 and closing it by Escape, with the date
 * unchanged, counts as nothing typed, so a second Escape closes the dialog without a prompt. The
 * dialog is driven inside a scoped handler that runs when openFor shows it, and each step is
 * recorded in walked, which is checked after openFor returns.
 */
#include "listfixture.h"

#include "contract_list/frm合同到期处理.h"
#include "platform/dialogrunner.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

// A date box's calendar opened and closed again, the date as it was, is nothing typed: Escape then
// closes 合同到期/中止处理 without asking.
class CalendarOpenedTest : public QObject {
    Q_OBJECT
private slots:
    void terminationClosesByEscapeAfterACalendar()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        bool walked = false;
        platform::ScopedDialogHandler runner([&](QDialog &dialog) {
            auto &d = static_cast<frm合同到期处理 &>(dialog);
            d.show();
            d.activateWindow();
            // Key clicks go to the focus widget, so the dialog must be active first; if it never
            // is, the walk ends and walked stays false.
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            const QDate shown = d.DTPicker1->date();
            QCalendarWidget *calendar = testing_support::openCalendar(d.DTPicker1);
            if (!calendar)
                return int(QDialog::Rejected);
            // This first Escape goes to the calendar popup, so it should close only the calendar
            // and leave the dialog and its date as shown.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            walked = !calendar->isVisible() && d.isVisible() && d.DTPicker1->date() == shown;
            // Prompts raised before the second Escape are dropped, so the final check sees only
            // prompts raised by closing the dialog.
            f.prompts.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            walked = walked && d.isHidden();
            return dialog.result();
        });
        frm合同到期处理::openFor(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")), QStringLiteral("履行中的合同"));
        QVERIFY(walked);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
    }
};
REGISTER_TEST(CalendarOpenedTest);

#include "tst_calendaropened.moc"
