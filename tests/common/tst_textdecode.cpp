/*
 * Tests `common::BytesToText`, which decodes single-byte ASCII and two-byte GBK sequences and
 * throws `TextDecodeError` on a lead byte with no partner. It also tests `common::Base64Decode`,
 * which reads leniently: it stops at the first "=", counts any character outside the alphabet as
 * 63, and drops a trailing group too short to make a byte. The last slot chains the two functions.
 */
#include "common/textdecode.h"
#include "support/testmain.h"

#include <QTest>

class TextDecodeTest : public QObject {
    Q_OBJECT
private slots:
    void bytesToText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("AB") << "AB";
        QTest::newRow("GBK pair") << QByteArray("\xB0\xA1") << "啊";
        QTest::newRow("mixed") << QByteArray("A\xB0\xA1" "B\xD6\xD0") << "A啊B中";
        // 0x80 is treated as a lead byte that consumes the following "A", and the pair decodes to
        // a single replacement character.
        QTest::newRow("0x80 takes its partner") << QByteArray("\x80" "A") << QString(QChar::ReplacementCharacter);
        QTest::newRow("empty") << QByteArray() << "";
    }
    void bytesToText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(common::BytesToText(bytes), text);
    }

    void loneLeadByteFails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("alone") << QByteArray("\xB0");
        // The final lead byte has no partner, so decoding throws even though valid text comes
        // before it.
        QTest::newRow("after text") << QByteArray("AB\xB0\xA1\xB0");
    }
    void loneLeadByteFails()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(common::TextDecodeError, common::BytesToText(bytes));
    }

    void base64Decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("three bytes") << "QUJD" << QByteArray("ABC");
        QTest::newRow("one pad") << "QUI=" << QByteArray("AB");
        QTest::newRow("two pads") << "QQ==" << QByteArray("A");
        QTest::newRow("empty") << "" << QByteArray();
        // Without padding, six characters make four bytes: three from the first group and one from
        // the remaining two.
        QTest::newRow("unpadded 4k+2") << "QUJDRA" << QByteArray("ABCD");
        // The fifth character alone carries fewer than eight bits, so it is dropped.
        QTest::newRow("4k+1 drops the rest") << "QUJDR" << QByteArray("ABC");
        QTest::newRow("single character") << "Q" << QByteArray();
        // Reading stops at the first "=", and everything after it is ignored.
        QTest::newRow("text after = ignored") << "QQ==QUJD" << QByteArray("A");
        // Q, U, CR, LF, J and D count as 16, 20, 63, 63, 9 and 3. The first four give 0x41, 0x4F
        // and 0xFF, and the last two give 0x24.
        QTest::newRow("line break counts as 63") << "QU\r\nJD" << QByteArray("\x41\x4F\xFF\x24", 4);
        // Q, U, the foreign character and D count as 16, 20, 63 and 3, giving 0x41, 0x4F and 0xC3.
        QTest::newRow("foreign character is 63") << "QU中D" << QByteArray("\x41\x4F\xC3", 3);
        // "+" and "/" decode to the high bit patterns needed for binary bytes, including 0x00.
        QTest::newRow("binary") << "AP+A/w==" << QByteArray("\x00\xFF\x80\xFF", 4);
    }
    void base64Decode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(common::Base64Decode(text), bytes);
    }

    void base64ThenGbk()
    {
        const QByteArray gbk("\xB7\xA2\xC6\xB1\xB3\xC9\xB9\xA6"); // 发票成功
        // The GBK bytes are encoded with Qt's `toBase64`, decoded back, and turned into text, so
        // the two functions must agree on every byte.
        QCOMPARE(common::BytesToText(common::Base64Decode(QString::fromLatin1(gbk.toBase64()))),
                 QStringLiteral("发票成功"));
    }
};
REGISTER_TEST(TextDecodeTest);

#include "tst_textdecode.moc"
