/*
 * Checks three window helpers. The first is the numeric key filter: judged one key at a time, then
 * installed on a line edit, where typing, a paste and an input method's commit must all pass the
 * same check. The second centres a window in the registered MDI area or on the screen. The third
 * fits grid columns to their text in a host widget's font. Each test records prompts in a
 * PromptRecorder, so a refusal is compared by its text and its title, icon and buttons.
 */
#include "common/windowhelpers.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "shell/childwindows.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class WindowHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Keys are character codes as ints: 8 and 13 are Backspace and Enter, 22 and 3 are the control
    // codes of Ctrl+V and Ctrl+C. A result of 0 means the key was refused, and an empty message
    // means no prompt was shown. Only the point is checked against the box's text: "12.5" already
    // holds one, so a second is refused, while a minus passes even where the text holds two.
    void numericKeyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("digit") << int('5') << QStringLiteral("12") << int('5') << QString();
        QTest::newRow("backspace") << 8 << QString() << 8 << QString();
        QTest::newRow("enter") << 13 << QString() << 13 << QString();
        QTest::newRow("point in an empty box") << int('.') << QString() << int('.') << QString();
        QTest::newRow("second point") << int('.') << QStringLiteral("12.5") << 0 << QStringLiteral("小数点已经存在");
        QTest::newRow("minus anywhere, also twice") << int('-') << QStringLiteral("-1-") << int('-') << QString();
        QTest::newRow("letter") << int('a') << QString() << 0 << QStringLiteral("只能输入数字和小数点");
        QTest::newRow("blank") << int(' ') << QString() << 0 << QStringLiteral("只能输入数字和小数点");
        QTest::newRow("paste (Ctrl+V)") << 22 << QString() << 0 << QStringLiteral("只能输入数字和小数点");
        QTest::newRow("copy (Ctrl+C)") << 3 << QString() << 0 << QStringLiteral("只能输入数字和小数点");
    }
    void numericKeyFilter()
    {
        QFETCH(int, key);
        QFETCH(QString, boxText);
        QFETCH(int, result);
        QFETCH(QString, message);
        platform::PromptRecorder rec;
        QLineEdit box(boxText);
        box.selectAll(); // the selection is not looked at: a selected point still counts
        // The filter returns the key itself when it accepts it and 0 when it refuses it.
        QCOMPARE(common::NumericKeyFilter(key, &box), result);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // A refusal must be a plain OK prompt under the application title, with no icon.
            QCOMPARE(rec.messages().at(0).title, platform::Prompt::applicationTitle());
            QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::None);
            QCOMPARE(rec.messages().at(0).buttons, platform::PromptButtons::Ok);
        }
    }

    void installedFilterSwallowsRefusedKeys()
    {
        platform::PromptRecorder rec;
        QLineEdit box;
        common::installNumericKeyFilter(&box);
        // Traced: 1 is taken, a is refused with the first message, then 2, the point and 3 are
        // taken. The second point is refused with the point message, and 4 is taken, which leaves
        // "12.34".
        QTest::keyClicks(&box, QStringLiteral("1a2.3.4"));
        QCOMPARE(box.text(), QStringLiteral("12.34"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("只能输入数字和小数点"), QStringLiteral("小数点已经存在")}));
        // Left puts the caret before 4, so Backspace removes 3 and leaves "12.4".
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("12.4"));
        QTest::keyClick(&box, Qt::Key_Home);
        testing_support::pressDelete(&box); // no character typed: it passes unjudged
        QCOMPARE(box.text(), QStringLiteral("2.4"));
        // The Delete raised no third prompt.
        QCOMPARE(rec.messages().size(), 2);
    }

    // A paste, a drop or an input method passes the same check as typing: what the keys could not
    // have typed is taken back with the key's message, the box keeps what it held.
    void pastedTextPassesTheKeyCheck_data()
    {
        // Each row gives the box's text before the paste, the clipboard text, the text expected
        // after it and the expected prompt.
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << QStringLiteral("1") << QStringLiteral("2.5") << QStringLiteral("12.5") << QString();
        QTest::newRow("percent") << QString() << QStringLiteral("13%") << QString() << QStringLiteral("只能输入数字和小数点");
        QTest::newRow("letters") << QStringLiteral("7") << QStringLiteral("abc") << QStringLiteral("7")
                                 << QStringLiteral("只能输入数字和小数点");
        QTest::newRow("second point") << QStringLiteral("1.2") << QStringLiteral(".3") << QStringLiteral("1.2")
                                      << QStringLiteral("小数点已经存在");
        QTest::newRow("full-width digits") << QString() << QStringLiteral("１３") << QString()
                                           << QStringLiteral("只能输入数字和小数点");
    }
    void pastedTextPassesTheKeyCheck()
    {
        QFETCH(QString, held);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(QString, message);
        platform::PromptRecorder rec;
        QLineEdit box;
        common::installNumericKeyFilter(&box);
        box.setText(held);
        // This moves the caret to the end without selecting, so the paste appends: "1" then "2.5"
        // gives "12.5".
        box.end(false);
        QGuiApplication::clipboard()->setText(pasted);
        box.paste();
        QCOMPARE(box.text(), text);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // An input method's text goes the same way.
        rec.clear();
        box.setText(held);
        QInputMethodEvent commit;
        commit.setCommitString(pasted);
        QCoreApplication::sendEvent(&box, &commit);
        QCOMPARE(box.text(), text);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void centreInTheMainWindowsArea_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        // In a 1000x600 area, a 400x200 window lands at ((1000-400)/2, (600-200)/2) = (300, 200).
        // For a 1200-wide window x would be -100, which is expected as 0.
        QTest::newRow("smaller") << QSize(400, 200) << QPoint(300, 200);
        QTest::newRow("wider than the area: at its left edge") << QSize(1200, 200) << QPoint(0, 200);
    }
    void centreInTheMainWindowsArea()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        QMdiArea area;
        // With no frame the viewport is the full 1000x600, so the expected positions carry no
        // frame width.
        area.setFrameShape(QFrame::NoFrame);
        area.resize(1000, 600);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The area must be registered before CenterInMDI, which finds the sub-window's area
        // through ChildWindows.
        shell::ChildWindows::setArea(&area);
        auto *child = new QWidget;
        QMdiSubWindow *sub = area.addSubWindow(child);
        sub->resize(window);
        sub->show();
        grid::CenterInMDI(child);
        QCOMPARE(sub->pos(), position);
        // A window of its own is placed at the same numbers from the screen's corner.
        QWidget dialog;
        dialog.resize(window);
        grid::CenterInMDI(&dialog);
        QCOMPARE(dialog.pos(), position);
        // Unregistering keeps the registration from pointing at this stack-allocated area once the
        // test returns.
        shell::ChildWindows::setArea(nullptr);
    }

    void fitGridColumnsMeasuresInTheHostsFont()
    {
        QWidget host;
        QFont font = host.font();
        font.setPointSize(20);
        host.setFont(font);
        grid::FlexGrid g;
        g.setRows(3);
        g.setCols(3);
        g.setTextMatrix(0, 0, QStringLiteral("序"));
        g.setTextMatrix(1, 0, QStringLiteral("一段较长的文字"));
        // These widths differ from anything fitting would give, so an untouched column is easy to
        // see.
        g.setColWidth(0, 5000);
        g.setColWidth(1, 5000);
        g.setColWidth(2, 777);
        // Nothing changes while every heading alignment is general (9).
        grid::FitGridColumns(g, &host);
        QCOMPARE(g.ColWidth(0), 5000);
        g.setFixedAlignment(0, 4);
        g.setFixedAlignment(1, 1);
        grid::FitGridColumns(g, &host);
        const QFontMetricsF fm(font);
        // A fitted width is the widest text's advance in the host's 20-point font, turned from
        // pixels to twips, plus a 120-twip margin.
        QCOMPARE(g.ColWidth(0), int(std::lround(fm.horizontalAdvance(QStringLiteral("一段较长的文字")) * platform::twipsPerPixelX() + 120)));
        QCOMPARE(g.ColWidth(1), 120); // an empty column narrows to the margin
        QCOMPARE(g.ColWidth(2), 777); // general: skipped
    }
};
REGISTER_TEST(WindowHelpersTest);

#include "tst_windowhelpers.moc"
