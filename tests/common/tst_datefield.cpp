// The date box of every window, driven with typed keys: a date typed as a whole is taken as typed
// however the box got the focus; a date outside the box's range, or a text that is no date, is
// refused with a message naming the limit or the form and the box keeps its date; Tab leaves the
// box in one press, also from its calendar pop-up, which closes.
#include "common/datefield.h"
#include "platform/prompt.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>
#include <QVBoxLayout>

namespace {

struct Form {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    common::DateField *date = new common::DateField(QDate(2026, 1, 15), &window);
    QLineEdit *after = new QLineEdit(&window);
    Form()
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(before);
        l->addWidget(date);
        l->addWidget(after);
        window.show();
        window.activateWindow();
    }
    QLineEdit *text() const { return date->findChild<QLineEdit *>(); }
    // A click on the box's arrow opens its calendar.
    QCalendarWidget *openCalendar() const
    {
        date->setFocus();
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
        return date->calendarWidget();
    }
};

} // namespace

class DateFieldTest : public QObject {
    Q_OBJECT
private slots:
    void typedDateIsTakenAsTypedOrRefused_data()
    {
        QTest::addColumn<QString>("reach");   // how the box gets the focus
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("range");   // "min max", empty: the box's own
        QTest::addColumn<QString>("date");    // the box's date afterwards
        QTest::addColumn<QString>("message"); // the refusal, empty when taken
        QTest::newRow("Tab, then typed") << "tab" << "2027-06-30" << "" << "2027-06-30" << "";
        QTest::newRow("Shift+Tab, then typed") << "backtab" << "2027-06-30" << "" << "2027-06-30" << "";
        QTest::newRow("focus given by the window") << "window" << "2027-06-30" << "" << "2027-06-30" << "";
        QTest::newRow("click, select all, typed") << "click" << "2027-06-30" << "" << "2027-06-30" << "";
        QTest::newRow("edited with Backspace") << "end" << "\b\b\b\b\b06-29" << "" << "2026-06-29" << "";
        QTest::newRow("slashes") << "tab" << "2027/6/3" << "" << "2027-06-03" << "";
        QTest::newRow("Chinese form") << "tab" << "2027年6月3日" << "" << "2027-06-03" << "";
        QTest::newRow("a letter is not taken") << "tab" << "2027-0x6-30" << "" << "2027-06-30" << "";
        QTest::newRow("a day the month lacks") << "tab" << "2027-02-30" << "" << "2026-01-15"
                                               << "“2027-02-30”不是有效的日期，请按“yyyy-mm-dd”输入！";
        QTest::newRow("half a date") << "tab" << "2027-06" << "" << "2026-01-15" << "“2027-06”不是有效的日期，请按“yyyy-mm-dd”输入！";
        QTest::newRow("after the last day allowed") << "tab" << "2027-06-30" << "2020-01-01 2026-12-31" << "2026-01-15"
                                                    << "日期不能晚于2026-12-31！";
        QTest::newRow("before the first day allowed") << "tab" << "2019-12-31" << "2020-01-01 2026-12-31" << "2026-01-15"
                                                      << "日期不能早于2020-01-01！";
        QTest::newRow("the last day allowed") << "tab" << "2026-12-31" << "2020-01-01 2026-12-31" << "2026-12-31" << "";
        // Of its own, a box takes the dates every date column holds on both databases.
        QTest::newRow("before the first day a column holds") << "tab" << "1752-12-31" << "" << "2026-01-15"
                                                             << "日期不能早于1753-01-01！";
        QTest::newRow("the first day a column holds") << "tab" << "1753-01-01" << "" << "1753-01-01" << "";
        QTest::newRow("the last day a column holds") << "tab" << "9999-12-31" << "" << "9999-12-31" << "";
    }
    void typedDateIsTakenAsTypedOrRefused()
    {
        QFETCH(QString, reach);
        QFETCH(QString, typed);
        QFETCH(QString, range);
        QFETCH(QString, date);
        QFETCH(QString, message);
        platform::PromptRecorder prompts;
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        if (!range.isEmpty())
            f.date->setDateRange(QDate::fromString(range.section(' ', 0, 0), Qt::ISODate),
                                 QDate::fromString(range.section(' ', 1, 1), Qt::ISODate));
        if (reach == QLatin1String("tab")) {
            f.before->setFocus();
            QTest::keyClick(f.before, Qt::Key_Tab);
        } else if (reach == QLatin1String("backtab")) {
            f.after->setFocus();
            QTest::keyClick(f.after, Qt::Key_Backtab);
        } else if (reach == QLatin1String("window")) {
            f.date->setFocus();
        } else {
            QTest::mouseClick(f.text(), Qt::LeftButton, {}, QPoint(4, f.text()->height() / 2));
            QTest::keyClick(f.date, reach == QLatin1String("end") ? Qt::Key_End : Qt::Key_A,
                            reach == QLatin1String("end") ? Qt::NoModifier : Qt::ControlModifier);
        }
        QCOMPARE(QApplication::focusWidget(), f.date);
        for (const QChar c : typed) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(f.date, Qt::Key_Backspace);
            else // a key that types the character, Chinese ones too
                QTest::sendKeyEvent(QTest::Click, f.date, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(f.date, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.after); // one Tab leaves the box
        QCOMPARE(f.date->date().toString(Qt::ISODate), date);
        QCOMPARE(f.date->text(), date);
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Enter takes the typed date and leaves the focus in the box; a refused one is told once.
    void enterTakesTheDate()
    {
        platform::PromptRecorder prompts;
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.date->setFocus();
        QTest::keyClicks(f.date, QStringLiteral("2028-01-02"));
        QTest::keyClick(f.date, Qt::Key_Return);
        QCOMPARE(f.date->date(), QDate(2028, 1, 2));
        QCOMPARE(QApplication::focusWidget(), f.date);
        f.date->setMaximumDate(QDate(2028, 12, 31));
        QTest::keyClick(f.date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.date, QStringLiteral("2029-01-01"));
        QTest::keyClick(f.date, Qt::Key_Return);
        QCOMPARE(f.date->date(), QDate(2028, 1, 2));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("日期不能晚于2028-12-31！")});
        QTest::keyClick(f.date, Qt::Key_Tab); // the text is the kept date again: nothing more to say
        QCOMPARE(prompts.texts().size(), 1);
    }

    // Up and Down change the part of the date the cursor is in.
    void stepKeysChangeThePartAtTheCursor()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.date->setFocus();
        QTest::keyClick(f.date, Qt::Key_Home);
        QTest::keyClick(f.date, Qt::Key_Up);
        QCOMPARE(f.date->date(), QDate(2027, 1, 15));
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(f.date, Qt::Key_Right);
        QTest::keyClick(f.date, Qt::Key_Up);
        QCOMPARE(f.date->date(), QDate(2027, 2, 15));
        QTest::keyClick(f.date, Qt::Key_End);
        QTest::keyClick(f.date, Qt::Key_Down);
        QCOMPARE(f.date->date(), QDate(2027, 2, 14));
    }

    // A click anywhere on the box but its arrow changes no date and opens nothing: on its upper or
    // lower edge, a double click, or the second click of a double click made on a list laid over
    // the box that closes at the first (as a drop-down tree of a window does); nor does the wheel
    // turned over it. Each made where the mouse makes it, through the window.
    void clickOnTheBoxChangesNoDate_data()
    {
        QTest::addColumn<QString>("where"); // "top", "bottom", "left"
        QTest::addColumn<QString>("how");   // "click", "double", "through list", "wheel"
        for (const char *where : {"top", "bottom", "left"})
            for (const char *how : {"click", "double", "through list"})
                QTest::newRow(qPrintable(QStringLiteral("%1 at the %2 edge").arg(QLatin1String(how), QLatin1String(where))))
                    << QString::fromLatin1(where) << QString::fromLatin1(how);
        QTest::newRow("wheel over the box") << QStringLiteral("top") << QStringLiteral("wheel");
    }
    void clickOnTheBoxChangesNoDate()
    {
        QFETCH(QString, where);
        QFETCH(QString, how);
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        const QPoint at = where == QLatin1String("top")      ? QPoint(f.date->width() / 3, 0)
                          : where == QLatin1String("bottom") ? QPoint(f.date->width() / 3, f.date->height() - 1)
                                                             : QPoint(0, f.date->height() / 2);
        QWindow *top = f.window.windowHandle();
        const QPoint inTop = f.date->mapTo(&f.window, at);
        QCOMPARE(f.window.childAt(inTop), f.date); // the box itself lies there, not its text
        if (how == QLatin1String("through list")) {
            // A list dropped over the box, its entry on the box's edge, closing when one is clicked.
            auto *list = new QTreeWidget(&f.window);
            list->setHeaderHidden(true);
            auto *entry = new QTreeWidgetItem(list, {QStringLiteral("广告发布服务费")});
            QObject::connect(list, &QTreeWidget::itemClicked, list, &QWidget::hide);
            list->setGeometry(0, 0, f.window.width(), 80);
            list->show();
            list->raise();
            const QPoint entryAt = list->viewport()->mapTo(&f.window, list->visualItemRect(entry).center());
            list->move(inTop.x() - entryAt.x(), inTop.y() - entryAt.y());
            QCOMPARE(list->itemAt(list->viewport()->mapFrom(&f.window, inTop)), entry);
        }
        if (how == QLatin1String("wheel")) {
            const QPointF local(at);
            for (int i = 0; i < 2; ++i) {
                QWheelEvent turn(local, QPointF(f.date->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                                 Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(f.date, &turn);
            }
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(top, Qt::LeftButton, {}, inTop);
        } else {
            QTest::mouseDClick(top, Qt::LeftButton, {}, inTop);
        }
        QTest::qWait(50);
        QCOMPARE(f.date->date(), QDate(2026, 1, 15));
        QCOMPARE(f.date->text(), QStringLiteral("2026-01-15"));
        QVERIFY(!f.date->calendarWidget() || !f.date->calendarWidget()->isVisible());
    }

    // The calendar pop-up closes when Tab leaves the box from it; the date stays.
    void tabClosesTheCalendar()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QCalendarWidget *calendar = f.openCalendar();
        QTRY_VERIFY(calendar->isVisible());
        QWidget *inCalendar = QApplication::focusWidget();
        QVERIFY(inCalendar && calendar->isAncestorOf(inCalendar));
        QTest::keyClick(inCalendar, Qt::Key_Tab);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.after);
        QCOMPARE(f.date->date(), QDate(2026, 1, 15));

        // Shift+Tab goes back the other way.
        f.openCalendar();
        QTRY_VERIFY(calendar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.before);
    }

    // The calendar pop-up takes the arrow keys and Enter, and speaks Chinese however the box was
    // made (a date box made after start-up, a locale set nowhere else).
    void calendarTakesArrowsAndEnter()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QCalendarWidget *calendar = f.openCalendar();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->locale().monthName(1), QStringLiteral("一月"));
        QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        QVERIFY(calendar->grab().save(QDir::temp().filePath(QStringLiteral("datefield-calendar.png"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(f.date->date(), QDate(2026, 1, 23));
    }

    // Alt+Down opens the box's calendar (every date box has one) on the date typed so far, with
    // the focus in it: Escape closes it alone, Enter takes the day the arrows chose. A typed text
    // that is no date is refused first, and no calendar opens.
    void altDownOpensTheCalendar()
    {
        platform::PromptRecorder prompts;
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.before->setFocus();
        QTest::keyClick(f.before, Qt::Key_Tab);
        QTest::keyClicks(f.date, QStringLiteral("2027-06-30"));
        QTest::keyClick(f.date, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = f.date->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(calendar->selectedDate(), QDate(2027, 6, 30));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        QVERIFY(f.window.isVisible());
        QCOMPARE(QApplication::focusWidget(), f.date);
        QCOMPARE(f.date->date(), QDate(2027, 6, 30));

        QTest::keyClick(f.date, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(calendar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(f.date->date(), QDate(2027, 7, 1));
        QCOMPARE(QApplication::focusWidget(), f.date);

        QTest::keyClick(f.date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.date, QStringLiteral("2027-02-30"));
        QTest::keyClick(f.date, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(f.date->date(), QDate(2027, 7, 1));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("“2027-02-30”不是有效的日期，请按“yyyy-mm-dd”输入！")});
    }

    // A calendar laid over a window for typed boxes: opened by its button it has the focus, opened
    // with its box the box keeps it and Down moves into the calendar; it speaks Chinese; the
    // arrow keys choose a date and Enter takes it as a click does; Escape closes it, gives the
    // focus back to its box, and the window's Escape does not fire; Alt+Down in the box opens it
    // as the window's button does.
    void panelCalendarByTheKeys()
    {
        QDialog window;
        auto *box = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("…"), &window);
        auto *calendar = new QCalendarWidget(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        window.layout()->addWidget(button);
        calendar->hide();
        calendar->setSelectedDate(QDate(2026, 1, 15));
        int opened = 0; // the window's own opening, as its calendar button's
        common::closeCalendarOnTab(calendar, {box}, [box] { return static_cast<QWidget *>(box); }, [&](QWidget *) {
            ++opened;
            calendar->show();
        });
        QDate clicked;
        QObject::connect(calendar, &QCalendarWidget::clicked, [&](QDate d) {
            clicked = d;
            calendar->hide();
        });
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        calendar->show();
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(calendar->locale().monthName(1), QStringLiteral("一月"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked, QDate(2026, 1, 14));
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::focusWidget(), box);

        calendar->show(); // opened with its box
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QVERIFY(!calendar->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);

        // Alt+Down in the box opens it as the window opens it, with the focus in it.
        QCOMPARE(opened, 0);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(opened, 1);
        QVERIFY(calendar->isVisible());
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), box);
    }
};

REGISTER_TEST(DateFieldTest);
#include "tst_datefield.moc"
