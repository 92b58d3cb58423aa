// The small RTF reader behind the OA viewer's rich-text body.
#include "platform/rtfreader.h"
#include "support/testmain.h"

#include <QTest>

// Data-driven checks of rtfToPlainText, plus one check that rtfToHtml turns formatting toggles and
// groups into tags.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void plainText_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("paragraphs and tab") << QStringLiteral("{\\rtf1\\ansi a\\par b\\tab c\\par}") << QStringLiteral("a\nb\tc");
        // Destination groups are dropped with their contents, so font names, colours and the title
        // never reach the text.
        QTest::newRow("tables and info skipped")
            << QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\stylesheet{x}}{\\info{\\title T}}Body}")
            << QStringLiteral("Body");
        QTest::newRow("star destination and pict skipped")
            << QStringLiteral("{\\rtf1{\\*\\generator Riched;}{\\pict\\pngblip 89504e47}x}") << QStringLiteral("x");
        // "请" in GBK is C7 EB; the document says code page 936.
        QTest::newRow("hex bytes in the code page") << QStringLiteral("{\\rtf1\\ansi\\ansicpg936 \\'c7\\'eb}") << QStringLiteral("请");
        QTest::newRow("hex bytes in 1252") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}") << QStringLiteral("café");
        QTest::newRow("unicode with its replacement skipped")
            << QStringLiteral("{\\rtf1\\uc1\\u35831?\\u25209?}") << QStringLiteral("请批");
        QTest::newRow("unicode with a hex replacement")
            << QStringLiteral("{\\rtf1\\uc2\\u35831\\'c7\\'eb!}") << QStringLiteral("请!");
        QTest::newRow("escaped braces") << QStringLiteral("{\\rtf1 a\\{b\\}c\\\\}") << QStringLiteral("a{b}c\\");
        // Stray closing braces are ignored and reading carries on, so "b" after them still counts
        // as text.
        QTest::newRow("unbalanced closing") << QStringLiteral("{\\rtf1 a}}}b") << QStringLiteral("ab");
        QTest::newRow("cut off") << QStringLiteral("{\\rtf1 a{\\b b\\") << QStringLiteral("ab");
        // A hex escape cut after one digit yields nothing rather than a partial byte.
        QTest::newRow("cut-off hex") << QStringLiteral("{\\rtf1 a\\'c") << QStringLiteral("a");
        QTest::newRow("not rtf at all") << QStringLiteral("just text") << QStringLiteral("just text");
    }
    void plainText()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        QCOMPARE(platform::rtfToPlainText(rtf), text);
    }

    void boldAndItalicRuns()
    {
        // \b0 and the end of a {\b} group both close bold, and the literal angle brackets must
        // come out escaped.
        const QString html = platform::rtfToHtml(QStringLiteral("{\\rtf1 n\\b B\\b0\\i I\\i0{\\b G}<x>\\par}"));
        QVERIFY(html.contains(QStringLiteral("n<b>B</b><i>I</i><b>G</b>&lt;x&gt;")));
        // The single \par yields exactly one paragraph element.
        QCOMPARE(html.count(QStringLiteral("<p ")), 1);
    }
};

REGISTER_TEST(TestRtfReader);
#include "tst_rtfreader.moc"
