// A multi-line box given a stored text gives it back byte for byte until the person changes it,
// and then stores its line breaks as CR LF pairs; typed work and a column's bound count alike.
#include "platform/storedtext.h"
#include "platform/typedwork.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The lines a box shows, one per text block.
QStringList linesShown(const QTextDocument *doc)
{
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// A window holding the box, the focus in it at the end of its text.
template <class Box>
struct BoxWindow {
    QWidget window;
    Box *box = new Box(&window);
    BoxWindow()
    {
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
        window.activateWindow();
    }
    void enterAtEnd()
    {
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    }
};

template <class Box>
void storedTextComesBackUntilChanged(const QString &stored, const QStringList &lines, const QString &changed)
{
    BoxWindow<Box> w;
    platform::showStoredText(w.box, stored);
    platform::TypedWork work({w.box});
    work.markSaved();
    QCOMPARE(linesShown(w.box->document()), lines);
    QCOMPARE(platform::storedTextOf(w.box), stored);
    QVERIFY(!platform::storedTextChanged(w.box));

    w.enterAtEnd();
    testing_support::typeInto(w.box, QStringLiteral("X"));
    QCOMPARE(platform::storedTextOf(w.box), changed);
    QVERIFY(platform::storedTextChanged(w.box));
    QVERIFY(work.typed());

    // Typed and taken back: the box shows the stored text again, which it gives back as stored.
    QTest::keyClick(w.box, Qt::Key_Backspace);
    QCOMPARE(platform::storedTextOf(w.box), stored);
    QVERIFY(!work.typed());
}

template <class Box>
void typeKeys(const QString &stored, const QString &keys, const QString &expected)
{
    BoxWindow<Box> w;
    platform::showStoredText(w.box, stored);
    w.enterAtEnd();
    for (const QChar k : keys) {
        switch (k.unicode()) {
        case u'<': QTest::keyClick(w.box, Qt::Key_Left); break;
        case u'>': QTest::keyClick(w.box, Qt::Key_Right); break;
        case u'«': QTest::keyClick(w.box, Qt::Key_Left, Qt::ShiftModifier); break;
        case u'⌫': QTest::keyClick(w.box, Qt::Key_Backspace); break;
        case u'↶': QTest::keyClick(w.box, Qt::Key_Z, Qt::ControlModifier); break;
        case u'↷': QTest::keyClick(w.box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
        case u'⤓': QTest::keyClick(w.box, Qt::Key_End, Qt::ControlModifier); break;
        case u'⤒': QTest::keyClick(w.box, Qt::Key_Home, Qt::ControlModifier); break;
        case u'©': QTest::keyClick(w.box, Qt::Key_C, Qt::ControlModifier); break;
        case u'⎘': QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier); break;
        case u'↵': QTest::keyClick(w.box, Qt::Key_Return); break;
        default: testing_support::typeInto(w.box, QString(k));
        }
    }
    QCOMPARE(platform::storedTextOf(w.box), expected);
}

} // namespace

class StoredTextTest : public QObject {
    Q_OBJECT

private slots:
    void aStoredTextComesBackUntilChanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");   // as the box shows them
        QTest::addColumn<QString>("changed");     // stored after an X typed at its end
        const QString cr(platform::kLoneCarriageReturn);
        QTest::newRow("CR LF") << QStringLiteral("一、工期三十天\r\n二、质保一年")
                               << QStringList{QStringLiteral("一、工期三十天"), QStringLiteral("二、质保一年")}
                               << QStringLiteral("一、工期三十天\r\n二、质保一年X");
        QTest::newRow("line feeds alone") << QStringLiteral("一、工期三十天\n二、质保一年")
                                          << QStringList{QStringLiteral("一、工期三十天"), QStringLiteral("二、质保一年")}
                                          << QStringLiteral("一、工期三十天\r\n二、质保一年X");
        QTest::newRow("mixed, ending in a line break")
            << QStringLiteral("a\r\nb\nc\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}
            << QStringLiteral("a\r\nb\r\nc\r\nX");
        // A text box shows a carriage return alone as no line break: it stays one, in its line.
        QTest::newRow("a carriage return alone") << QStringLiteral("a\rb\r\r\nc")
                                                 << QStringList{QStringLiteral("a") + cr + QStringLiteral("b") + cr, QStringLiteral("c")}
                                                 << QStringLiteral("a\rb\r\r\ncX");
        // A ␍ another program stored is the character it is, not the mark of a carriage return.
        QTest::newRow("a ␍ stored as itself") << QStringLiteral("a") + cr + QStringLiteral("b\r")
                                              << QStringList{QStringLiteral("a") + cr + QStringLiteral("b") + cr}
                                              << QStringLiteral("a") + cr + QStringLiteral("b\rX");
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("一\u2028二\u2029三") << QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}
            << QStringLiteral("一\r\n二\r\n三X");
        // Characters a text document would take for a line break: kept, each shown as �.
        QTest::newRow("a text document's frame marks")
            << QStringLiteral("a\uFDD0b\uFDD1") << QStringList{QStringLiteral("a\uFFFDb\uFFFD")} << QStringLiteral("a\uFDD0b\uFDD1X");
        QTest::newRow("other characters as stored")
            << QStringLiteral("\t\u000B\u000C\u0085\uFEFF\uFFFC\U00020000") << QStringList{QStringLiteral("\t\u000B\u000C\u0085\uFEFF\uFFFC\U00020000")}
            << QStringLiteral("\t\u000B\u000C\u0085\uFEFF\uFFFC\U00020000X");
        QTest::newRow("a blank the line breaks do not touch")
            << QStringLiteral("甲\u00A0乙\n") << QStringList{QStringLiteral("甲\u00A0乙"), QString()} << QStringLiteral("甲\u00A0乙\r\nX");
        QTest::newRow("empty") << QString() << QStringList{QString()} << QStringLiteral("X");
    }
    void aStoredTextComesBackUntilChanged()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        QFETCH(QString, changed);
        storedTextComesBackUntilChanged<QPlainTextEdit>(stored, lines, changed);
        storedTextComesBackUntilChanged<QTextEdit>(stored, lines, changed);
    }

    // A ␍ the person types or pastes is stored as the ␍ it is, also beside the mark of a stored
    // carriage return, which is stored as the carriage return after any edit that leaves it (an
    // undo puts it back). Keys: < Left, > Right, « Shift+Left, ⌫ Backspace, ↶ Ctrl+Z,
    // ↷ Ctrl+Shift+Z, ⤓ Ctrl+End, ⤒ Ctrl+Home, © Ctrl+C, ⎘ Ctrl+V; any other character is typed.
    void aTypedMarkIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const QString cr(platform::kLoneCarriageReturn);
        QTest::newRow("typed") << QStringLiteral("甲") << cr << QStringLiteral("甲") + cr;
        QTest::newRow("typed after a stored carriage return") << QStringLiteral("a\r") << cr << QStringLiteral("a\r") + cr;
        QTest::newRow("typed before it") << QStringLiteral("a\rb") << QStringLiteral("<<") + cr << QStringLiteral("a") + cr + QStringLiteral("\rb");
        QTest::newRow("typed over it") << QStringLiteral("a\rb") << QStringLiteral("<«") + cr << QStringLiteral("a") + cr + QStringLiteral("b");
        QTest::newRow("typed, then X after it") << QStringLiteral("a\r") << cr + QStringLiteral("X") << QStringLiteral("a\r") + cr + QStringLiteral("X");
        QTest::newRow("the stored one deleted and taken back")
            << QStringLiteral("a\rb") << QStringLiteral("<⌫↶⤓X") << QStringLiteral("a\rbX");
        // The clipboard holds what the box shows: pasted, the mark is a ␍ put in by the person.
        QTest::newRow("the stored one copied and pasted")
            << QStringLiteral("a\rb") << QStringLiteral("<«©⤓⎘") << QStringLiteral("a\rb") + cr;
        // Pasted beside the mark, a ␍ takes the mark's look and format: still the ␍ it is, and an
        // undo takes the paste back whole.
        QTest::newRow("pasted after the stored one")
            << QStringLiteral("a\r") << QStringLiteral("«©⤓⎘⎘") << QStringLiteral("a\r") + cr + cr;
        QTest::newRow("lines pasted after it")
            << QStringLiteral("b\r\n\r") << QStringLiteral("«««©⤓⎘") << QStringLiteral("b\r\n\rb\r\n") + cr;
        QTest::newRow("pasted on a new line after it")
            << QStringLiteral("a\r") << QStringLiteral("«©⤓↵⎘") << QStringLiteral("a\r\r\n") + cr;
        QTest::newRow("pasted after it at a line's start")
            << QStringLiteral("\r") << QStringLiteral("«©⤓⎘") << QStringLiteral("\r") + cr;
        QTest::newRow("pasted before it at a line's start")
            << QStringLiteral("\ra") << QStringLiteral("<«©⤒⎘") << cr + QStringLiteral("\ra");
        QTest::newRow("lines pasted before it at a line's start")
            << QStringLiteral("c\r\n\rb") << QStringLiteral("<«««©<>>⎘") << QStringLiteral("c\r\nc\r\n") + cr + QStringLiteral("\rb");
        QTest::newRow("pasted after it and taken back")
            << QStringLiteral("a\r") << QStringLiteral("«©⤓⎘↶X") << QStringLiteral("a\rX");
        QTest::newRow("pasted after it, taken back and done again")
            << QStringLiteral("a\r") << QStringLiteral("«©⤓⎘↶↷X") << QStringLiteral("a\r") + cr + QStringLiteral("X");
        QTest::newRow("stored ones side by side, one deleted and taken back")
            << QStringLiteral("a\r\r") << QStringLiteral("⌫↶⤓X") << QStringLiteral("a\r\rX");
    }
    void aTypedMarkIsStoredAsTyped()
    {
        QFETCH(QString, stored);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        typeKeys<QPlainTextEdit>(stored, keys, expected);
        typeKeys<QTextEdit>(stored, keys, expected);
    }

    // Typed work put back after a reread (or a template's lines added) is shown as typed: a
    // carriage return alone in it is the mark again, stored as the carriage return, a ␍ stays ␍.
    void typedWorkPutBackKeepsItsCharacters()
    {
        BoxWindow<QPlainTextEdit> w;
        platform::showStoredText(w.box, QStringLiteral("旧"));
        const QString typed = QStringLiteral("a\rb") + QChar(platform::kLoneCarriageReturn) + QStringLiteral("\nc");
        platform::showTypedText(w.box, typed);
        QCOMPARE(linesShown(w.box->document()),
                 (QStringList{QStringLiteral("a") + QChar(platform::kLoneCarriageReturn) + QStringLiteral("b") + QChar(platform::kLoneCarriageReturn), QStringLiteral("c")}));
        QCOMPARE(platform::storedTextOf(w.box), QStringLiteral("a\rb") + QChar(platform::kLoneCarriageReturn) + QStringLiteral("\r\nc"));
        QVERIFY(platform::storedTextChanged(w.box));
    }

    // Enter and Shift+Enter make a line break, stored as CR LF.
    void typedLineBreaksAreCrLf()
    {
        BoxWindow<QPlainTextEdit> w;
        platform::showStoredText(w.box, QStringLiteral("一\n二"));
        w.enterAtEnd();
        QTest::keyClick(w.box, Qt::Key_Return);
        testing_support::typeInto(w.box, QStringLiteral("三"));
        QTest::keyClick(w.box, Qt::Key_Return, Qt::ShiftModifier);
        testing_support::typeInto(w.box, QStringLiteral("四"));
        QCOMPARE(platform::storedTextOf(w.box), QStringLiteral("一\r\n二\r\n三\r\n四"));
    }

    // A bound counts the text as it is stored: a line break takes two. A stored text of line feeds
    // alone that fits is shown whole, and what is typed into it past the bound is left out, never
    // what it held.
    void theBoundCountsTheStoredText()
    {
        BoxWindow<QPlainTextEdit> w;
        platform::boundStoredLength(w.box, 5);
        w.enterAtEnd();
        testing_support::typeInto(w.box, QStringLiteral("ab"));
        QTest::keyClick(w.box, Qt::Key_Return);
        testing_support::typeInto(w.box, QStringLiteral("cd"));
        QCOMPARE(platform::storedTextOf(w.box), QStringLiteral("ab\r\nc"));

        platform::showStoredText(w.box, QStringLiteral("a\nb\nc"));
        QCOMPARE(linesShown(w.box->document()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        w.enterAtEnd();
        testing_support::typeInto(w.box, QStringLiteral("X"));
        QCOMPARE(platform::storedTextOf(w.box), QStringLiteral("a\nb\nc"));

        // A bound given again is the one that holds, also after a box first given none.
        BoxWindow<QPlainTextEdit> again;
        platform::boundStoredLength(again.box, 0);
        platform::boundStoredLength(again.box, 3);
        again.enterAtEnd();
        testing_support::typeInto(again.box, QStringLiteral("abcd"));
        QCOMPARE(platform::storedTextOf(again.box), QStringLiteral("abc"));
    }

    // A paste far past the bound (a document pasted into a remark of 500) is cut in one edit, not a
    // character at a time, which stalled the window for seconds on every thousand characters.
    void aLongPasteIsCutInOneEdit()
    {
        BoxWindow<QPlainTextEdit> w;
        platform::boundStoredLength(w.box, 500);
        w.enterAtEnd();
        QString pasted;
        for (int i = 0; i < 300; ++i)
            pasted += QStringLiteral("一二三四五六七八九十");
        pasted += QStringLiteral("\n尾");
        QApplication::clipboard()->setText(pasted);
        int edits = 0;
        connect(w.box->document(), &QTextDocument::contentsChange, w.box, [&edits] { ++edits; });
        QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(platform::storedTextOf(w.box), pasted.left(500));
        QCOMPARE(edits, 2); // the paste, and what passed the bound left out
    }
};

REGISTER_TEST(StoredTextTest);
#include "tst_storedtext.moc"
