// Rows read value by value straight from the embedded database: each value as the driver's query
// reads it, the rows in order to their end and no further, a failure on the way told as a statement's.
#include "db/query.h"
#include "db/rowreader.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using testing_support::TestDb;

class RowReaderTest : public QObject {
    Q_OBJECT
private slots:
    void valuesAsTheQueryReadsThem_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("kind");
        using K = db::RowReader::Kind;
        QTest::newRow("null") << "NULL" << int(K::Null);
        QTest::newRow("integer") << "-9223372036854775807" << int(K::Integer);
        QTest::newRow("double") << "0.015" << int(K::Real);
        QTest::newRow("large double") << "1e20" << int(K::Real);
        QTest::newRow("text") << "' 合同A\r\n乙 '" << int(K::Text);
        QTest::newRow("empty text") << "''" << int(K::Text);
        QTest::newRow("blob") << "X'00FF41'" << int(K::Blob);
    }
    void valuesAsTheQueryReadsThem()
    {
        QFETCH(QString, expression);
        QFETCH(int, kind);
        TestDb tdb;
        const QString sql = QStringLiteral("SELECT %1, 7").arg(expression);
        QVariant asQueried;
        {
            db::Query q = db::exec(sql);
            QVERIFY(q.next());
            asQueried = q.value(0);
        }
        db::Query q = db::exec(sql);
        db::RowReader row(q);
        QVERIFY(row.next());
        QCOMPARE(int(row.kind(0)), kind);
        QCOMPARE(row.value(0).metaType(), asQueried.metaType());
        QCOMPARE(row.value(0).isNull(), asQueried.isNull());
        QCOMPARE(row.value(0), asQueried);
        QCOMPARE(row.text(0), db::textOf(asQueried));
        const db::RowReader::Stored stored = row.stored(0);
        QCOMPARE(int(stored.kind), kind);
        if (stored.kind == db::RowReader::Kind::Text || stored.kind == db::RowReader::Kind::Integer)
            QCOMPARE(stored.utf8.toByteArray(), asQueried.toString().toUtf8());
        QCOMPARE(row.integer(1), 7);
        QVERIFY(!row.next());
    }

    // Every row once, in order; after the last the statement is done with (another statement may
    // run, as SQL Server takes it) and is not run again.
    void rowsToTheirEnd_data()
    {
        QTest::addColumn<bool>("throughQuery");
        QTest::newRow("straight") << false;
        QTest::newRow("through the query") << true;
    }
    void rowsToTheirEnd()
    {
        QFETCH(bool, throughQuery);
        TestDb tdb;
        for (const char *sql : {"SELECT 1 WHERE 0", "SELECT 'a' UNION ALL SELECT 'b' UNION ALL SELECT 'c'"}) {
            db::Query q = db::exec(QString::fromLatin1(sql));
            db::RowReader row(q, throughQuery);
            QStringList read;
            while (row.next()) {
                read << row.text(0);
                if (throughQuery)
                    QCOMPARE(q.value(0).toString(), read.last());
            }
            QVERIFY(!row.next());
            QCOMPARE(read, QString::fromLatin1(sql).contains('a') ? QStringList({"a", "b", "c"}) : QStringList());
            QCOMPARE(db::scalar(QStringLiteral("SELECT 2")).toInt(), 2);
        }
    }

    // The second row fails to compute: the database's error, as a statement's, and the connection
    // goes on working.
    void aFailureOnTheWay()
    {
        TestDb tdb;
        db::Query q = db::exec(QStringLiteral("SELECT CASE WHEN x = 2 THEN abs(-9223372036854775807 - 1) ELSE x END"
                                              " FROM (SELECT 1 AS x UNION ALL SELECT 2)"));
        db::RowReader row(q);
        QVERIFY(row.next());
        QCOMPARE(row.integer(0), 1);
        try {
            row.next();
            QFAIL("the failure was not told");
        } catch (const db::DbError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("integer overflow")), qPrintable(e.description()));
        }
        QVERIFY(!row.next());
        QCOMPARE(db::scalar(QStringLiteral("SELECT 3")).toInt(), 3);
    }
};

REGISTER_TEST(RowReaderTest);
#include "tst_rowreader.moc"
