#include "common/contractterm.h"
#include "support/testmain.h"

#include <QTest>

class ContractTermTest : public QObject {
    Q_OBJECT
private slots:
    // The end date a form shows, against the day: compared as digits, so an empty date has come.
    void shownEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("reached");
        QTest::newRow("the day") << "2026-12-13" << true;
        QTest::newRow("the day before") << "2026-12-12" << true;
        QTest::newRow("the day after") << "2026-12-14" << false;
        QTest::newRow("next year") << "2027-01-01" << false;
        QTest::newRow("empty") << "" << true;
    }
    void shownEnd()
    {
        QFETCH(QString, end);
        QTEST(common::shownEndReached(end, QDate(2026, 12, 13)), "reached");
    }
};
REGISTER_TEST(ContractTermTest);

#include "tst_contractterm.moc"
