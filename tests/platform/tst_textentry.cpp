// A box that selects its whole text as it is entered: by a click as by Tab, while a drag, a double
// click, a click into the box that has the focus and a return to its window keep what any box does.
#include "platform/textentry.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

namespace {

const QString kNumbers = QStringLiteral("0000098 0000102");

// A window with a box before the one that selects on entry; the focus starts in the first.
struct EntryWindow {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QLineEdit *box = new QLineEdit(kNumbers, &window);

    explicit EntryWindow(bool focusInBox = false, bool onEntry = true)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        if (onEntry)
            platform::selectWholeTextOnEntry(box);
        window.resize(300, 100);
        (focusInBox ? box : before)->setFocus();
        window.show();
        window.activateWindow();
    }
    QWindow *handle() const { return window.windowHandle(); }
    // A place of the box in its window, before the character at `position`.
    QPoint at(int position) const { return box->mapTo(&window, testing_support::textPoint(box, position)); }
};

// Another window made active and closed, the box's window active again.
void backFromAnotherWindow(EntryWindow &w)
{
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
}

// The box has the focus with `selected` selected, or nothing selected and the cursor at `cursor`,
// and what is typed next goes where the box shows it will.
void typedGoesWhereShown(EntryWindow &w, const QString &selected, int cursor)
{
    QCOMPARE(QApplication::focusWidget(), w.box);
    QCOMPARE(w.box->selectedText(), selected);
    if (cursor >= 0)
        QCOMPARE(w.box->cursorPosition(), cursor);
    testing_support::typeInto(w.box, QStringLiteral("7"));
    QString expected = kNumbers;
    if (!selected.isEmpty())
        expected.replace(kNumbers.indexOf(selected), selected.size(), QStringLiteral("7"));
    else
        expected.insert(cursor, QLatin1Char('7'));
    QCOMPARE(w.box->text(), expected);
}

} // namespace

class TextEntryTest : public QObject {
    Q_OBJECT
private slots:
    void entering_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected"); // the box's selected text afterwards
        QTest::addColumn<int>("cursor");       // where the cursor stands, with nothing selected
        // Every way in selects the whole text, so that what is typed next replaces it.
        QTest::newRow("click") << "click" << kNumbers << -1;
        QTest::newRow("Tab") << "Tab" << kNumbers << -1;
        QTest::newRow("by the program") << "program" << kNumbers << -1;
        QTest::newRow("the window opens in it") << "opens" << kNumbers << -1;
        QTest::newRow("right click") << "right click" << kNumbers << -1;
        // What a box does otherwise stays.
        QTest::newRow("drag over part") << "drag" << QStringLiteral("00098") << -1;
        QTest::newRow("double click on a word") << "double click" << QStringLiteral("0000102") << -1;
        QTest::newRow("click into the box in use") << "second click" << QString() << 4;
        QTest::newRow("back from another window") << "back" << QString() << 4;
    }
    void entering()
    {
        QFETCH(QString, how);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        EntryWindow w(how == QLatin1String("opens"));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWindow *window = w.handle();
        if (how == QLatin1String("click")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("Tab")) {
            QTest::keyClick(w.before, Qt::Key_Tab);
        } else if (how == QLatin1String("program")) {
            w.box->setFocus();
        } else if (how == QLatin1String("right click")) {
            QTest::mouseClick(window, Qt::RightButton, {}, w.at(4));
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            // Read while the box's menu is up: its paste replaces the whole text.
            QCOMPARE(w.box->selectedText(), selected);
            QApplication::activePopupWidget()->close();
        } else if (how == QLatin1String("drag")) {
            QTest::mousePress(window, Qt::LeftButton, {}, w.at(2));
            QTest::mouseMove(window, w.at(5));
            QTest::mouseMove(window, w.at(7));
            QTest::mouseRelease(window, Qt::LeftButton, {}, w.at(7));
        } else if (how == QLatin1String("double click")) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, w.at(11));
        } else if (how == QLatin1String("second click")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(1));
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("back")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(1));
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
            backFromAnotherWindow(w);
        }
        typedGoesWhereShown(w, selected, cursor);
    }

    // A text refused while the box keeps the focus is selected whole, and the first click into it
    // selects it whole again (also back from another window, as from the box that told the
    // refusal), in a box that selects on entry or not; once the user has clicked, dragged or moved
    // the cursor by a key, the box is as any box.
    void afterARefusal_data()
    {
        QTest::addColumn<bool>("onEntry");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("typed at once") << true << "typed" << kNumbers << -1;
        QTest::newRow("clicked into") << true << "click" << kNumbers << -1;
        QTest::newRow("back from another window, clicked into") << true << "back" << kNumbers << -1;
        QTest::newRow("a box selecting on entry by nothing, clicked into") << false << "click" << kNumbers << -1;
        QTest::newRow("clicked into twice") << true << "second click" << QString() << 4;
        QTest::newRow("a key first") << true << "key" << QString() << 4;
        QTest::newRow("drag over part") << true << "drag" << QStringLiteral("00098") << -1;
    }
    void afterARefusal()
    {
        QFETCH(bool, onEntry);
        QFETCH(QString, how);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        EntryWindow w(true, onEntry);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWindow *window = w.handle();
        QTest::mouseClick(window, Qt::LeftButton, {}, w.at(1));
        QTest::mouseClick(window, Qt::LeftButton, {}, w.at(3)); // the cursor placed within the text
        platform::selectRefusedText(w.box);
        QCOMPARE(w.box->selectedText(), kNumbers);
        if (how == QLatin1String("click")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("back")) {
            backFromAnotherWindow(w);
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("second click")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(1));
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("key")) {
            QTest::keyClick(w.box, Qt::Key_Home);
            QTest::mouseClick(window, Qt::LeftButton, {}, w.at(4));
        } else if (how == QLatin1String("drag")) {
            QTest::mousePress(window, Qt::LeftButton, {}, w.at(2));
            QTest::mouseMove(window, w.at(5));
            QTest::mouseMove(window, w.at(7));
            QTest::mouseRelease(window, Qt::LeftButton, {}, w.at(7));
        }
        typedGoesWhereShown(w, selected, cursor);
    }
};
REGISTER_TEST(TextEntryTest);

#include "tst_textentry.moc"
