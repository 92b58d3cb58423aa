// The one numbering of the program: the serial after the highest, numbers already taken passed
// over, a number another workstation takes between the look-up and the insert answered by the next.
#include "common/nextnumber.h"
#include "db/query.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QtTest>

using testing_support::TestDb;

class NextNumberTest : public QObject {
    Q_OBJECT

private slots:
    void theSerialAfterTheHighest()
    {
        TestDb db;
        QCOMPARE(common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 报销单表")), 1);
        TestDb::insert(QStringLiteral("报销单表"), {{QStringLiteral("报销单编号"), QStringLiteral("A")}, {QStringLiteral("流水号"), 41}});
        TestDb::insert(QStringLiteral("报销单表"), {{QStringLiteral("报销单编号"), QStringLiteral("B")}});
        QCOMPARE(common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 报销单表")), 42);
        QCOMPARE(common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 报销单表 WHERE 报销单编号 = ?"), {QStringLiteral("B")}), 1);
    }

    void theFirstFreeNumberIsWritten_data()
    {
        QTest::addColumn<QStringList>("before");    // numbers stored before the look-up
        QTest::addColumn<QStringList>("meanwhile"); // stored by another workstation just before our insert
        QTest::addColumn<QString>("failure");       // the insert fails for another reason: "other", or as a deadlock's victim
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("written");       // empty: the failure is thrown on
        QTest::addColumn<int>("inserts");
        QTest::newRow("free") << QStringList{} << QStringList{} << "" << 20 << "N-7" << 1;
        QTest::newRow("taken numbers passed over") << QStringList{"N-7", "N-8"} << QStringList{} << "" << 20 << "N-9" << 1;
        QTest::newRow("taken meanwhile: the next") << QStringList{} << QStringList{"N-7"} << "" << 20 << "N-8" << 2;
        QTest::newRow("taken before and meanwhile") << QStringList{"N-7"} << QStringList{"N-8", "N-10"} << "" << 20 << "N-9" << 2;
        QTest::newRow("another failure is thrown on") << QStringList{} << QStringList{} << "other" << 20 << "" << 1;
        // The server rolled the whole write back: nothing may go on in it, whoever took the number.
        QTest::newRow("a deadlock's victim is thrown on") << QStringList{} << QStringList{"N-7"} << "deadlock" << 20 << "" << 1;
        QTest::newRow("the attempts run out") << QStringList{} << QStringList{"N-7", "N-8", "N-9"} << "" << 3 << "" << 3;
    }
    void theFirstFreeNumberIsWritten()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, failure);
        QFETCH(int, attempts);
        QFETCH(QString, written);
        QFETCH(int, inserts);
        QStringList stored = before;
        int tried = 0;
        const common::Numbering numbering{[](qint64 s) { return QStringLiteral("N-%1").arg(s); },
                                          [&](const QString &n) { return stored.contains(n); }, {}, attempts};
        const auto insert = [&](const QString &number, qint64 serial) {
            ++tried;
            if (failure == QStringLiteral("other"))
                throw db::DbError(QStringLiteral("1"), QStringLiteral("disk full"));
            stored << number;
            if (failure == QStringLiteral("deadlock"))
                throw db::errorFor(QSqlError(QStringLiteral("QODBC: Unable to execute statement"),
                                             QStringLiteral("[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]Transaction (Process ID 57) was "
                                                            "deadlocked on lock resources with another process and has been chosen as the "
                                                            "deadlock victim. Rerun the transaction."),
                                             QSqlError::StatementError, QStringLiteral("1205")),
                                   db::Engine::SqlServer);
            if (meanwhile.contains(number)) // the other workstation's row: ours is refused
                throw db::DbError(QStringLiteral("2067"), QStringLiteral("UNIQUE constraint failed"));
            return QVariant(serial * 10);
        };
        if (written.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, common::insertUnderNextNumber(7, numbering, insert));
        } else {
            const common::NewNumber n = common::insertUnderNextNumber(7, numbering, insert);
            QCOMPARE(n.number, written);
            QCOMPARE(n.serial, written.mid(2).toLongLong());
            QCOMPARE(n.row.toLongLong(), n.serial * 10);
        }
        QCOMPARE(tried, inserts);
    }

    // The look-up alone (a numbering under its own lock): the first number no row bears.
    void theFirstFreeNumber()
    {
        const QStringList taken{"N-3", "N-4", "N-6"};
        const common::Numbering numbering{[](qint64 s) { return QStringLiteral("N-%1").arg(s); },
                                          [&](const QString &n) { return taken.contains(n); }};
        QCOMPARE(common::firstFreeNumber(3, numbering).number, QStringLiteral("N-5"));
        QCOMPARE(common::firstFreeNumber(3, numbering).serial, 5);
        QCOMPARE(common::firstFreeNumber(6, numbering).number, QStringLiteral("N-7"));
    }
};

REGISTER_TEST(NextNumberTest);
#include "tst_nextnumber.moc"
