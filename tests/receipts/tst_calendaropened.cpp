#include "receiptsfixture.h"

#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace receipts_test;

// The receipt panel's date boxes: a calendar opened and closed again, the date as it was, is
// nothing typed. After a receipt the window stands as recorded, its panel open for the next one:
// Escape closes it without asking, whether a calendar was opened since or not.
class ReceiptCalendarOpenedTest : public QObject {
    Q_OBJECT
private slots:
    void closesByEscapeAfterACalendar_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("no calendar") << "";
        QTest::newRow("收款日期") << "DTPicker1";
        QTest::newRow("开票日期") << "DTPicker2";
    }
    void closesByEscapeAfterACalendar()
    {
        QFETCH(QString, box);
        TestDb db(true);
        platform::PromptRecorder prompts;
        std::unique_ptr<frm合同收款> shown = openShown(QStringLiteral("GG-00000107"));
        frm合同收款 &w = *shown;
        testing_support::clickCell(w.MSFlexGrid1, 1, 1);
        QVERIFY(w.isTicked(1));
        press(Qt::Key_Return);
        confirm(w, prompts);
        QVERIFY(w.Picture4->isVisible());
        if (!box.isEmpty()) {
            auto *date = w.findChild<QDateEdit *>(box);
            QVERIFY(date);
            const QDate shown = date->date();
            QCalendarWidget *calendar = testing_support::openCalendar(date);
            QVERIFY(calendar);
            press(Qt::Key_Escape);
            QVERIFY(!calendar->isVisible());
            QCOMPARE(date->date(), shown);
        }
        prompts.clear();
        w.Combo3->setFocus(); // outside the panel, whose own Escape closes the panel alone
        press(Qt::Key_Escape);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(w.isHidden());
    }
};
REGISTER_TEST(ReceiptCalendarOpenedTest);

#include "tst_calendaropened.moc"
