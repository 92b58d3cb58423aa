/*
 * Tests, against a test database, how a file's bytes go into a common::BlobField and out again
 * through common::SaveFileToField and common::SaveFieldToFile. They also test which posts
 * common::GetDelegatingPosts finds in force today, and common::GetServerDate with and without a
 * connection. platform::PromptRecorder captures the messages a call would show, so a test can
 * check their count, title and text.
 */
#include "common/blobfile.h"
#include "common/dataservices.h"
#include "db/query.h"
#include "platform/prompt.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using testing_support::TestDb;

class BlobFileTest : public QObject {
    Q_OBJECT
private slots:
    void piecesAndRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("pieces");
        // The field holds the data in pieces of at most 2048 bytes, with the remainder first: for
        // 5000 bytes, 5000 - 2*2048 = 904, then two full pieces.
        QTest::newRow("one full piece") << 2048 << QList<int>{2048};
        QTest::newRow("remainder first") << 2049 << QList<int>{1, 2048};
        QTest::newRow("5000 bytes") << 5000 << QList<int>{904, 2048, 2048};
        QTest::newRow("three bytes") << 3 << QList<int>{3};
    }
    void piecesAndRoundTrip()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, pieces);
        QTemporaryDir dir;
        QByteArray data(size, Qt::Uninitialized);
        // Random bytes, so every byte value may appear and must survive the round trip.
        for (int i = 0; i < size; ++i)
            data[i] = char(QRandomGenerator::global()->bounded(256));
        QFile in(dir.filePath(QStringLiteral("in.bin")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(data);
        in.close();

        TestDb tdb;
        common::BlobField field;
        QVERIFY(common::SaveFileToField(field, in.fileName()));
        QCOMPARE(field.pieces(), pieces);
        // The field's value is bound as a parameter into an attachment row, then read back below
        // with db::scalar.
        db::execute(QStringLiteral("INSERT INTO 合同信息附件 (合同ID, 名称, 附件) VALUES (1, 'a', ?)"), {field.value()});

        // An older, longer file of the same name is replaced completely.
        const QString out = dir.filePath(QStringLiteral("out.bin"));
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(size + 100, 'z'));
        old.close();
        QVERIFY(common::SaveFieldToFile(db::scalar(QStringLiteral("SELECT 附件 FROM 合同信息附件")), out));
        QFile back(out);
        QVERIFY(back.open(QIODevice::ReadOnly));
        // The whole file must equal the data, and none of the old file's 100 extra 'z' bytes may
        // remain.
        QCOMPARE(back.readAll(), data);
    }

    void emptyAndMissingContent()
    {
        platform::PromptRecorder rec;
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.bin"));
        // Opening for writing creates an empty file.
        QFile(empty).open(QIODevice::WriteOnly);
        common::BlobField field;
        QVERIFY(common::SaveFileToField(field, empty));
        // An empty file is taken without error and leaves the field null.
        QVERIFY(field.isNull());

        const QString out = dir.filePath(QStringLiteral("out.bin"));
        // A null byte-array variant and an empty QByteArray are both refused, no file is made, and
        // no message is shown.
        QVERIFY(!common::SaveFieldToFile(QVariant(QMetaType(QMetaType::QByteArray)), out));
        QVERIFY(!common::SaveFieldToFile(QByteArray(), out));
        QVERIFY(!QFile::exists(out));
        QVERIFY(rec.messages().isEmpty());

        // A missing file fails with exactly one message, under the title checked below, and the
        // field stays null.
        QVERIFY(!common::SaveFileToField(field, dir.filePath(QStringLiteral("missing.bin"))));
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("写图像数据出错!"));
        QVERIFY(field.isNull());
    }
};
REGISTER_TEST(BlobFileTest);

class DataServicesTest : public QObject {
    Q_OBJECT
private slots:
    void delegationsInForceToday()
    {
        TestDb tdb;
        const QDate today = QDate::currentDate();
        // Inserts one delegation row whose start and end are the given days at midnight.
        auto add = [](const char *post, const char *to, const char *type, QDate from, QDate until) {
            TestDb::insert(QStringLiteral("权限委托设置"),
                           {{QStringLiteral("岗位"), QString::fromUtf8(post)},
                            {QStringLiteral("受委托岗位"), QString::fromUtf8(to)},
                            {QStringLiteral("委托类型"), QString::fromUtf8(type)},
                            {QStringLiteral("委托开始日期"), QDateTime(from, QTime(0, 0))},
                            {QStringLiteral("委托结束日期"), QDateTime(until, QTime(0, 0))}});
        };
        add("A", "P1", "行政办公", today.addDays(-3), today.addDays(3));
        add("B", "P2", "行政办公", today, today.addDays(1));            // starts today: in force
        add("C", "P1", "行政办公", today.addDays(-9), today);            // ends today: over
        add("D", "P1", "财务", today.addDays(-1), today.addDays(1));     // other type
        add("E", "P9", "行政办公", today.addDays(-1), today.addDays(1)); // other post
        // A quote is part of the post code and must come back unchanged.
        add("O'F", "P2", "行政办公", today.addDays(-1), today.addDays(1)); // a quote is a code's own
        // As the OA system writes its dates: read as dates.
        TestDb::insert(QStringLiteral("权限委托设置"), {{QStringLiteral("岗位"), QStringLiteral("G")},
                                                     {QStringLiteral("受委托岗位"), QStringLiteral("P1")},
                                                     {QStringLiteral("委托类型"), QStringLiteral("行政办公")},
                                                     {QStringLiteral("委托开始日期"), today.addDays(-2).toString(QStringLiteral("yyyy/M/d 8:00"))},
                                                     {QStringLiteral("委托结束日期"), today.addDays(2).toString(QStringLiteral("yyyy/M/d"))}});
        // Of the rows above, A, B, G and O'F are in force, of this type and delegate to P1 or P2.
        QStringList delegating = common::GetDelegatingPosts(QStringLiteral("行政办公"), {QStringLiteral("P1"), QStringLiteral("P2")});
        // Sorted first, because the test does not rely on the order the rows come back in.
        delegating.sort();
        QCOMPARE(delegating, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("G"), QStringLiteral("O'F")}));
        // No posts to delegate to gives an empty list.
        QCOMPARE(common::GetDelegatingPosts(QStringLiteral("行政办公"), {}), QStringList());
        // Each quoted item is unquoted and trimmed.
        QCOMPARE(common::codesOfQuotedList(QStringLiteral("'P1', 'P2'")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    }

    void serverDateAndItsFailure()
    {
        {
            TestDb tdb;
            // With the test database open, the server's date is the same as today's local date.
            QCOMPARE(common::GetServerDate(), QDate::currentDate());
        }
        platform::PromptRecorder rec;
        // With the database closed at the end of the block above, the call returns zeroDate and
        // shows a single message whose text starts with an error number.
        QCOMPARE(common::GetServerDate(), common::zeroDate()); // no connection
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.messages().at(0).text.startsWith(QStringLiteral("错误号：")));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("提示"));
    }
};
REGISTER_TEST(DataServicesTest);

#include "tst_dataservices.moc"
