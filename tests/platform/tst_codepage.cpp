// GBK text: the one check every writer asks before it writes or sends, and the file writer that
// refuses what GBK cannot hold instead of writing "?".
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "support/testmain.h"

#include <QFile>
#include <QtTest>

class CodepageTest : public QObject {
    Q_OBJECT
private slots:
    // The refusal names the first field holding a character GBK lacks, the character and its code;
    // text GBK holds (Chinese, full-width punctuation, letters, line ends) gives none.
    void refusalNamesCharacterAndField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const QString tail = QStringLiteral("是GBK编码中没有的字符，没有写入！");
        QTest::newRow("GBK holds it") << QStringLiteral("东湖物业，有限公司（A-1）\r\n二、质保") << QString();
        QTest::newRow("character outside the BMP")
            << QStringLiteral("𠮷祥物业有限公司") << QStringLiteral("【购买方名称】中的字符“𠮷”（U+20BB7）") + tail;
        QTest::newRow("emoji after text GBK holds")
            << QStringLiteral("条款😀一") << QStringLiteral("【购买方名称】中的字符“😀”（U+1F600）") + tail;
        QTest::newRow("a character of the BMP GBK lacks")
            << QStringLiteral("甲\u0E01") << QStringLiteral("【购买方名称】中的字符“\u0E01”（U+0E01）") + tail;
        QTest::newRow("half of a pair at the end")
            << QStringLiteral("甲") + QChar(0xD842) << QStringLiteral("【购买方名称】中的半个字符（U+D842）") + tail;
        QTest::newRow("second half alone")
            << QString(QChar(0xDFB7)) + QStringLiteral("甲") << QStringLiteral("【购买方名称】中的半个字符（U+DFB7）") + tail;
    }
    void refusalNamesCharacterAndField()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const QList<platform::GbkField> fields{{QStringLiteral("开票人"), QStringLiteral("张三")},
                                               {QStringLiteral("购买方名称"), text},
                                               {QStringLiteral("备注"), QStringLiteral("😀")}};
        if (refusal.isEmpty()) {
            // The later field is the one named then.
            QVERIFY(platform::gbkRefusal(fields.mid(0, 2), QStringLiteral("没有写入！")).isEmpty());
            QVERIFY(platform::gbkRefusal(fields, QStringLiteral("没有写入！")).startsWith(QStringLiteral("【备注】")));
            QByteArray bytes;
            QVERIFY(platform::toGbkExact(text, &bytes));
            QCOMPARE(platform::fromGbk(bytes), text);
        } else {
            QCOMPARE(platform::gbkRefusal(fields, QStringLiteral("没有写入！")), refusal);
            QByteArray bytes = "old";
            QVERIFY(!platform::toGbkExact(text, &bytes));
            QVERIFY(bytes.isEmpty());
        }
    }

    // For the program's own logs: every character GBK lacks becomes its code, the rest stays.
    void lackingCharactersAsTheirCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("GBK holds it") << QStringLiteral("东湖物业（A-1）\r\n") << QStringLiteral("东湖物业（A-1）\r\n");
        QTest::newRow("outside the BMP, twice")
            << QStringLiteral("𠮷祥😀😀") << QStringLiteral("<U+20BB7>祥<U+1F600><U+1F600>");
        QTest::newRow("a character of the BMP") << QStringLiteral("甲\u0E01乙") << QStringLiteral("甲<U+0E01>乙");
        QTest::newRow("half of a pair alone")
            << QString(QChar(0xDFB7)) + QStringLiteral("甲") + QChar(0xD842) << QStringLiteral("<U+DFB7>甲<U+D842>");
    }
    void lackingCharactersAsTheirCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(platform::withGbkLackingAsCodes(text), written);
    }

    // A text GBK cannot hold writes nothing: an older file stays as it was, no new file appears.
    void fileWriterRefusesWhatGbkLacks()
    {
        const QString path = platform::ProgramFolder::file(QStringLiteral("codepage-test.ini"));
        QFile::remove(path);
        QVERIFY(!platform::writeGbkLines(path, {QStringLiteral("甲"), QStringLiteral("𠮷")}));
        QVERIFY(!QFile::exists(path));
        QVERIFY(platform::writeGbkLines(path, {QStringLiteral("一、工期"), QStringLiteral("二")}));
        QVERIFY(!platform::writeGbkLines(path, {QStringLiteral("条款😀")}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), platform::toGbk(QStringLiteral("一、工期\r\n二\r\n")));
        f.close();
        QFile::remove(path);
    }
};

REGISTER_TEST(CodepageTest);
#include "tst_codepage.moc"
