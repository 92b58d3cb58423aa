#include "common/statusclock.h"
#include "support/testmain.h"
#include "support/waits.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

class StatusClockTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { common::setStatusClock({}); }

    // The panels show the clock's date and time and follow it: a new minute is shown by the next
    // tick, a clock set anew at once; a second activation adds no second clock.
    void panelsFollowTheClock()
    {
        auto now = std::make_shared<QDateTime>(QDate(2031, 5, 6), QTime(7, 8, 59));
        common::setStatusClock([now] { return *now; });
        QLabel date, time;
        common::keepStatusClock(&date, &time);
        common::keepStatusClock(&date, &time);
        QCOMPARE(time.findChildren<QTimer *>().size(), 1);
        QCOMPARE(date.text(), QStringLiteral("2031-05-06"));
        QCOMPARE(time.text(), QStringLiteral("07:08"));

        *now = QDateTime(QDate(2031, 5, 7), QTime(0, 0, 1)); // the clock runs on past midnight
        QTRY_COMPARE_WITH_TIMEOUT(time.text(), QStringLiteral("00:00"), testing_support::kAwaitedMs); // the next tick, a second on
        QCOMPARE(date.text(), QStringLiteral("2031-05-07"));

        common::setStatusClock([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59)); });
        QCOMPARE(date.text(), QStringLiteral("2031-12-31"));
        QCOMPARE(time.text(), QStringLiteral("23:59"));
    }

    // A panel without a date panel, and panels that go while the clock runs on.
    void timeAloneAndPanelsThatGo()
    {
        common::setStatusClock([] { return QDateTime(QDate(2031, 5, 6), QTime(9, 30)); });
        QLabel time;
        common::keepStatusClock(nullptr, &time);
        QCOMPARE(time.text(), QStringLiteral("09:30"));
        {
            auto date = std::make_unique<QLabel>();
            auto gone = std::make_unique<QLabel>();
            common::keepStatusClock(date.get(), gone.get());
        }
        common::setStatusClock([] { return QDateTime(QDate(2031, 5, 6), QTime(9, 31)); });
        QCOMPARE(time.text(), QStringLiteral("09:31"));
    }

    // The workstation's clock when none is set.
    void workstationClockByDefault()
    {
        QLabel date, time;
        const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        common::keepStatusClock(&date, &time);
        const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        QVERIFY2(time.text() == before || time.text() == after, qPrintable(time.text()));
        QVERIFY(date.text() == QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                || date.text() == QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    }
};
REGISTER_TEST(StatusClockTest);

#include "tst_statusclock.moc"
