#include "common/statusclock.h"
#include "support/testmain.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

class StatusClockTest : public QObject {
    Q_OBJECT
private slots:
    // The panels show the time now and keep showing it: a stale text is replaced within a second.
    void panelsFollowTheClock()
    {
        QLabel date, time;
        common::keepStatusClock(&date, &time);
        common::keepStatusClock(&date, &time); // a second activation adds no second clock
        QCOMPARE(time.findChildren<QObject *>().size(), 1);
        QCOMPARE(date.text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        date.setText(QStringLiteral("stale"));
        time.setText(QStringLiteral("stale"));
        const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        QTRY_VERIFY_WITH_TIMEOUT(time.text() != QStringLiteral("stale"), 1500);
        const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        QVERIFY2(time.text() == before || time.text() == after, qPrintable(time.text()));
        QCOMPARE(date.text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
};
REGISTER_TEST(StatusClockTest);

#include "tst_statusclock.moc"
