// A statement whose reading fails on the way through its rows, read by every kind of loop the
// program has: the failure told as a failed statement is, in the program's words for its cause, and
// the rows read before it never taken for all of them; the connection goes on, and the same reading
// then reads every row.
#include "db/connection.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>
#include <tuple>

using testing_support::TestDb;

namespace {

// fails_at(x, n, code): x, except at x = n, where the row fails with SQLite's code, as a page that
// cannot be read, a full disk, memory run out or a lock fail the step that reads it.
void failsAt(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_int(argv[0]) != sqlite3_value_int(argv[1])) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const int code = sqlite3_value_int(argv[2]);
    if (code == SQLITE_NOMEM)
        sqlite3_result_error_nomem(context);
    else
        sqlite3_result_error_code(context, code);
}

sqlite3 *connectionHandle()
{
    const QVariant handle = db::DbConnection::database().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Five rows, "第1" to "第5"; the one numbered `failing` fails with `code`.
const QString kRows = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5)"
                                     " SELECT '第' || fails_at(x, ?, ?) FROM n");

enum class Loop { OverTheQuery, RowReaderStraight, RowReaderThroughTheQuery, WholeColumn };

// Reads the rows as the loop does into `read`, as far as it gets.
void readRows(Loop loop, int failing, int code, QStringList &read)
{
    const QVariantList params{failing, code};
    if (loop == Loop::WholeColumn) {
        read = db::textColumn(kRows, params);
        return;
    }
    db::Query q = db::exec(kRows, params);
    if (loop == Loop::OverTheQuery) {
        while (q.next())
            read << q.value(0).toString();
        return;
    }
    db::RowReader row(q, loop == Loop::RowReaderThroughTheQuery);
    while (row.next())
        read << row.text(0);
}

} // namespace

class ReadLoopTest : public QObject {
    Q_OBJECT
private slots:
    void aRowThatFailsIsTold_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        const QList<QPair<const char *, Loop>> loops{
            {"a loop over the query", Loop::OverTheQuery},
            {"a row reader, straight from SQLite", Loop::RowReaderStraight},
            {"a row reader, through the query", Loop::RowReaderThroughTheQuery},
            {"a column read whole", Loop::WholeColumn},
        };
        const QList<std::tuple<const char *, int, QString>> causes{
            {"disk full", SQLITE_FULL, QStringLiteral("磁盘已满，数据库无法写入，本次没有写入任何内容。请腾出磁盘空间后再试。")},
            {"held", SQLITE_BUSY, QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。")},
            {"a page not read", SQLITE_IOERR, QStringLiteral("disk I/O error")},
            {"memory run out", SQLITE_NOMEM, QStringLiteral("out of memory")},
            {"a damaged page", SQLITE_CORRUPT, QStringLiteral("database disk image is malformed")},
        };
        for (const auto &[loopName, loop] : loops)
            for (const auto &[causeName, code, words] : causes)
                QTest::addRow("%s, %s", loopName, causeName) << int(loop) << code << words;
    }
    void aRowThatFailsIsTold()
    {
        QFETCH(int, loop);
        QFETCH(int, code);
        QFETCH(QString, words);
        TestDb tdb;
        QCOMPARE(sqlite3_create_function_v2(connectionHandle(), "fails_at", 3, SQLITE_UTF8, nullptr, failsAt, nullptr,
                                            nullptr, nullptr),
                 SQLITE_OK);

        // Qt's driver ends the rows there as it ends them after the last one, the failure left in
        // the query's lastError() alone (its first row it reads at exec(), which fails as a
        // statement does).
        {
            QSqlQuery q(db::DbConnection::database());
            q.setForwardOnly(true);
            QVERIFY(q.prepare(kRows));
            q.addBindValue(3);
            q.addBindValue(code);
            QVERIFY(q.exec());
            int rows = 0;
            while (q.next())
                ++rows;
            QCOMPARE(rows, 2);
            QCOMPARE(q.lastError().type(), QSqlError::ConnectionError);
            QCOMPARE(q.lastError().nativeErrorCode(), QString::number(code));
        }

        QStringList read;
        try {
            readRows(Loop(loop), 3, code, read);
            QFAIL(qPrintable(QStringLiteral("the rows ended without a word after: ") + read.join(QLatin1Char(' '))));
        } catch (const db::DbError &e) {
            QCOMPARE(e.description(), words);
            QCOMPARE(e.number(), QString::number(code));
        }
        // Nothing read after the failure, and a column read whole hands back nothing of it.
        QCOMPARE(read, Loop(loop) == Loop::WholeColumn ? QStringList() : QStringList({"第1", "第2"}));

        // The connection goes on, and the same reading, once the database answers, reads every row.
        read.clear();
        readRows(Loop(loop), 0, code, read);
        QCOMPARE(read, QStringList({"第1", "第2", "第3", "第4", "第5"}));
    }
};

REGISTER_TEST(ReadLoopTest);
#include "tst_readloops.moc"
