// The keys every window answers alike: Enter presses the focused button in a child window and in a
// dialog; in a text box it presses only a default the window names; Tab leaves a multi-line box;
// no control character reaches a text box from the user; a pop-up answers Enter and Escape itself;
// a list keeps its chosen entry on a click where no entry is, and a list of ticks ticks an entry
// by a click on its text; a label shows its text as written.
#include "platform/windowkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // One Enter, one press, in a child window (no dialog) and in a dialog, as the key reaches the
    // window: Enter and the keypad's Enter on the focused button press it once, the dialog's
    // button being no default of its own (the key layer makes it so); a press that closes its
    // window presses nothing in the window the focus goes back to.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("window, Return") << false << int(Qt::Key_Return) << false;
        QTest::newRow("window, Enter") << false << int(Qt::Key_Enter) << false;
        QTest::newRow("dialog, Return") << true << int(Qt::Key_Return) << false;
        QTest::newRow("dialog, Enter") << true << int(Qt::Key_Enter) << false;
        QTest::newRow("window closed by its button") << false << int(Qt::Key_Return) << true;
        QTest::newRow("dialog closed by its button") << true << int(Qt::Key_Return) << true;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(bool, dialog);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QWidget behind; // the window the focus goes back to, its button focused there
        auto *other = new QPushButton(QStringLiteral("输出EXCEL"), &behind);
        (new QVBoxLayout(&behind))->addWidget(other);
        int otherPressed = 0;
        connect(other, &QPushButton::clicked, [&] { ++otherPressed; });
        if (closes) {
            behind.show();
            behind.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&behind));
            other->setFocus(Qt::TabFocusReason);
        }
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        auto *button = new QPushButton(QStringLiteral("统计"), window.get());
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&] {
            ++pressed;
            if (closes)
                window->close();
        });
        (new QVBoxLayout(window.get()))->addWidget(button);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(!button->autoDefault() && !button->isDefault());
        QTest::keyClick(window->windowHandle(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        QCOMPARE(pressed, 1);
        QCOMPARE(otherPressed, 0);
        QCOMPARE(window->isVisible(), !closes);
    }

    // Enter in a dialog's text box presses no button that is first or had the focus; a default
    // the dialog names is pressed.
    void enterInATextBoxPressesOnlyANamedDefault()
    {
        QDialog dialog;
        auto *path = new QLineEdit(&dialog);
        auto *browse = new QPushButton(QStringLiteral("..."), &dialog);
        auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(browse);
        layout->addWidget(path);
        layout->addWidget(ok);
        int browsed = 0, taken = 0;
        connect(browse, &QPushButton::clicked, [&] { ++browsed; });
        connect(ok, &QPushButton::clicked, [&] { ++taken; });
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        browse->setFocus(Qt::TabFocusReason);
        path->setFocus(Qt::TabFocusReason);
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(browsed, 0);
        QVERIFY(dialog.isVisible());
        ok->setDefault(true);
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(taken, 1);
        QCOMPARE(browsed, 0);
    }

    // Tab leaves a multi-line box; a tab or another control character pasted into a box becomes
    // a blank or goes; a multi-line box keeps its line breaks.
    void noControlCharacterIsTyped()
    {
        QWidget window;
        auto *notes = new QPlainTextEdit(&window);
        auto *line = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(notes);
        layout->addWidget(line);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        notes->setFocus(Qt::MouseFocusReason);
        QTest::sendKeyEvent(QTest::Click, notes, Qt::Key_unknown, QStringLiteral("首期款"), Qt::NoModifier); // typed through an input method
        QTest::keyClick(notes, Qt::Key_Tab);
        QCOMPARE(notes->toPlainText(), QStringLiteral("首期款"));
        QCOMPARE(QApplication::focusWidget(), line);
        QApplication::clipboard()->setText(QStringLiteral("合同\t期满\a\n"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("合同 期满"));
        notes->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(notes->toPlainText(), QStringLiteral("首期款合同 期满\n"));
        // What the window itself puts in is its own.
        line->setText(QStringLiteral("a\tb"));
        QCOMPARE(line->text(), QStringLiteral("a\tb"));
    }

    // A name longer than its read-only box, put in by the window, shows its start; in a box the
    // user types into, what is typed goes on at the cursor.
    void aLongNameShowsItsStart()
    {
        const QString name = QStringLiteral("东湖苑二期及西岸花园物业管理服务中心") + QString(60, QChar(0x5408)) + QStringLiteral("结尾");
        QWidget window;
        auto *typed = new QLineEdit(&window);
        auto *shown = new QLineEdit(&window);
        shown->setReadOnly(true);
        auto *filledFirst = new QLineEdit(name, &window); // filled before its window shows
        filledFirst->setReadOnly(true);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(typed);
        layout->addWidget(shown);
        layout->addWidget(filledFirst);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(filledFirst->cursorPosition(), 0);
        shown->setText(name);
        QCOMPARE(shown->text(), name);
        QCOMPARE(shown->cursorPosition(), 0);
        typed->setText(name);
        QTest::sendKeyEvent(QTest::Click, typed, Qt::Key_unknown, QStringLiteral("合同"), Qt::NoModifier);
        QCOMPARE(typed->text(), name + QStringLiteral("合同"));
    }

    void withoutControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepLineBreaks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tab") << QStringLiteral("首期款\t") << false << QStringLiteral("首期款 ");
        QTest::newRow("line breaks go") << QStringLiteral("a\r\nb") << false << QStringLiteral("ab");
        QTest::newRow("line breaks stay") << QStringLiteral("a\r\nb\x01") << true << QStringLiteral("a\r\nb");
        QTest::newRow("plain") << QStringLiteral("合同期满") << false << QStringLiteral("合同期满");
    }
    void withoutControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, keepLineBreaks);
        QFETCH(QString, expected);
        QCOMPARE(platform::withoutControlCharacters(text, keepLineBreaks), expected);
    }

    // A pop-up list in a dialog: shown, it has the focus; Enter chooses; Escape closes the list
    // (not the dialog) and the focus goes back to the button that opened it.
    void popupAnswersEnterAndEscape()
    {
        QDialog dialog;
        auto *opener = new QPushButton(QStringLiteral("…"), &dialog);
        auto *list = new QListWidget(&dialog);
        list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        list->hide();
        (new QVBoxLayout(&dialog))->addWidget(opener);
        list->setGeometry(0, 30, 100, 80);
        QString chosen;
        platform::installPopupKeys(list, {.opener = [opener] { return static_cast<QWidget *>(opener); },
                                          .choose = [&] {
                                              chosen = list->currentItem()->text();
                                              list->hide();
                                          }});
        connect(opener, &QPushButton::clicked, list, &QWidget::show);
        dialog.resize(200, 160);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen, QStringLiteral("乙"));
        QCOMPARE(QApplication::focusWidget(), opener);
        QTest::keyClick(opener, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::focusWidget(), opener);
        QTest::keyClick(opener, Qt::Key_Escape); // the dialog's own Escape
        QVERIFY(!dialog.isVisible());
    }

    // A panel of boxes that keeps its Tab: Tab and Shift+Tab walk its controls (not a hidden or
    // disabled one) and wrap around, never out to the window's controls; without keepsTab, Tab
    // leaves it as it leaves any control.
    void panelKeepsItsTab_data()
    {
        QTest::addColumn<bool>("keepsTab");
        QTest::newRow("keeps its Tab") << true;
        QTest::newRow("plain pop-up") << false;
    }
    void panelKeepsItsTab()
    {
        QFETCH(bool, keepsTab);
        QDialog dialog;
        auto *opener = new QPushButton(QStringLiteral("打开"), &dialog);
        auto *after = new QLineEdit(&dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(opener);
        layout->addWidget(after);
        auto *panel = new QFrame(&dialog);
        auto *first = new QLineEdit(panel);
        auto *hidden = new QLineEdit(panel);
        auto *disabled = new QLineEdit(panel);
        auto *second = new QLineEdit(panel);
        auto *ok = new QPushButton(QStringLiteral("确定"), panel);
        hidden->hide();
        disabled->setEnabled(false);
        (new QVBoxLayout(panel))->addWidget(first);
        for (QWidget *w : std::initializer_list<QWidget *>{disabled, second, ok})
            panel->layout()->addWidget(w);
        panel->setGeometry(0, 60, 180, 120);
        panel->hide();
        platform::installPopupKeys(panel, {.opener = [opener] { return static_cast<QWidget *>(opener); }, .keepsTab = keepsTab});
        connect(opener, &QPushButton::clicked, panel, &QWidget::show);
        dialog.resize(200, 200);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), first);
        QList<QWidget *> walked;
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        if (keepsTab) {
            QCOMPARE(walked, (QList<QWidget *>{second, ok, first}));
            QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), ok);
        } else {
            QVERIFY(!panel->isAncestorOf(walked.last()));
        }
    }

    // A pop-up inside a panel (a list or a picker panel a button of the panel drops) keeps the keys
    // as a single one does: while the focus is in it, Tab and Shift+Tab go round its own controls,
    // not to the panel's under it; Escape closes it alone, the focus back on its button; then Tab
    // goes round the panel again.
    void popupInAPanelKeepsItsTab_data()
    {
        QTest::addColumn<bool>("innerPanel");
        QTest::newRow("a list") << false;
        QTest::newRow("a panel of controls") << true;
    }
    void popupInAPanelKeepsItsTab()
    {
        QFETCH(bool, innerPanel);
        QDialog dialog;
        auto *opener = new QPushButton(QStringLiteral("打开"), &dialog);
        (new QVBoxLayout(&dialog))->addWidget(opener);
        auto *outer = new QFrame(&dialog);
        auto *box = new QLineEdit(outer);
        auto *drop = new QPushButton(QStringLiteral("…"), outer);
        auto *note = new QLineEdit(outer); // what the pop-up lies over
        auto *outerLayout = new QVBoxLayout(outer);
        for (QWidget *w : std::initializer_list<QWidget *>{box, drop, note})
            outerLayout->addWidget(w);
        QWidget *inner = innerPanel ? static_cast<QWidget *>(new QFrame(outer)) : new QListWidget(outer);
        QList<QWidget *> innerControls{inner};
        if (innerPanel) {
            innerControls = {new QListWidget(inner), new QPushButton(QStringLiteral("确定"), inner)};
            auto *innerLayout = new QHBoxLayout(inner);
            for (QWidget *w : innerControls)
                innerLayout->addWidget(w);
        }
        // The pop-up's keys are installed first, as a window builds its controls before its panels.
        platform::installPopupKeys(inner, {.opener = [drop] { return static_cast<QWidget *>(drop); }, .keepsTab = true});
        platform::installPopupKeys(outer, {.opener = [opener] { return static_cast<QWidget *>(opener); }, .keepsTab = true});
        inner->hide();
        outer->hide();
        connect(opener, &QPushButton::clicked, outer, [outer] {
            outer->setGeometry(0, 40, 200, 150);
            outer->show();
        });
        connect(drop, &QPushButton::clicked, inner, [inner, note] {
            inner->setGeometry(note->geometry().adjusted(0, 0, 0, 60));
            inner->show();
            inner->raise();
        });
        dialog.resize(220, 220);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box);
        drop->setFocus(Qt::TabFocusReason);
        QTest::keyClick(drop, Qt::Key_Return);
        QVERIFY(inner->isVisible());
        QCOMPARE(QApplication::focusWidget(), innerControls.first());
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(innerControls.contains(QApplication::focusWidget()), "Tab left the pop-up");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(innerControls.contains(QApplication::focusWidget()), "Shift+Tab left the pop-up");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!inner->isVisible());
        QVERIFY(outer->isVisible());
        QCOMPARE(QApplication::focusWidget(), drop);
        QList<QWidget *> walked;
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, (QList<QWidget *>{note, box, drop}));
    }

    // A list or a tree of the program's windows keeps its chosen entry, shown and acted on, on a
    // press that chooses nothing: a click below its entries (with either button), a right or a
    // middle click or a right double click on another entry. Each gives it the focus. A left click
    // on another entry chooses that one; a left press dragged on to a third entry chooses the
    // entry pressed, and its release is that entry's click. In a list of ticks a right click
    // ticks nothing.
    void aListKeepsItsChoiceWhereNoEntryIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<int>>("chosen"); // the entries chosen after it; the first is current
        QTest::addColumn<int>("clicked");       // the entry the window's click handler is given, or -1
        for (const char *kind : {"list", "tree"}) {
            QTest::addRow("%s: below the entries", kind) << kind << "below" << QList<int>{1} << -1;
            QTest::addRow("%s: below the entries, right button", kind) << kind << "right below" << QList<int>{1} << -1;
            QTest::addRow("%s: right click on another entry", kind) << kind << "right" << QList<int>{1} << -1;
            QTest::addRow("%s: middle click on another entry", kind) << kind << "middle" << QList<int>{1} << -1;
            QTest::addRow("%s: right double click on another entry", kind) << kind << "right double" << QList<int>{1} << -1;
            QTest::addRow("%s: another entry", kind) << kind << "other" << QList<int>{2} << 2;
            QTest::addRow("%s: a press dragged on to another entry", kind) << kind << "drag" << QList<int>{0} << 0;
        }
        QTest::addRow("ticks: right click on another entry") << "ticks" << "right" << QList<int>{1} << -1;
        QTest::addRow("ticks: another entry") << "ticks" << "other" << QList<int>{2, 1} << 2;
    }
    void aListKeepsItsChoiceWhereNoEntryIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QList<int>, chosen);
        QFETCH(int, clicked);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QLineEdit(&window);
        QAbstractItemView *view = nullptr;
        if (kind == QStringLiteral("tree")) {
            auto *t = new QTreeWidget(&window);
            t->setHeaderHidden(true);
            for (const char *text : {"甲", "乙", "丙"})
                new QTreeWidgetItem(t, QStringList{QString::fromUtf8(text)});
            view = t;
        } else {
            auto *l = new QListWidget(&window);
            l->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
            if (kind == QStringLiteral("ticks"))
                l->setSelectionMode(QAbstractItemView::MultiSelection);
            view = l;
        }
        layout->addWidget(box);
        layout->addWidget(view);
        window.resize(200, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QAbstractItemModel *model = view->model();
        view->setCurrentIndex(model->index(1, 0));
        box->setFocus();
        QSignalSpy changes(view->selectionModel(), &QItemSelectionModel::selectionChanged);
        QSignalSpy clicks(view, &QAbstractItemView::clicked), doubles(view, &QAbstractItemView::doubleClicked);
        const QPoint below = testing_support::belowEntries(view);
        QVERIFY(!below.isNull());
        const auto entry = [&](int row) { return view->visualRect(model->index(row, 0)).center(); };
        if (input == QStringLiteral("below"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
        else if (input == QStringLiteral("right below"))
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, below);
        else if (input == QStringLiteral("right"))
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, entry(2));
        else if (input == QStringLiteral("middle"))
            QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, entry(2));
        else if (input == QStringLiteral("right double"))
            testing_support::doubleClick(view->viewport(), entry(2), Qt::RightButton);
        else if (input == QStringLiteral("other"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry(2));
        else if (input == QStringLiteral("drag"))
            testing_support::drag(view->viewport(), entry(0), entry(2));
        QModelIndexList expected;
        for (const int row : chosen)
            expected << model->index(row, 0);
        QModelIndexList selected = view->selectionModel()->selectedRows();
        std::sort(selected.begin(), selected.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selected, expected);
        QCOMPARE(view->currentIndex().row(), chosen.first());
        QCOMPARE(changes.isEmpty(), chosen == QList<int>{1});
        QCOMPARE(clicks.size(), clicked < 0 ? 0 : 1);
        if (clicked >= 0)
            QCOMPARE(clicks.first().first().value<QModelIndex>().row(), clicked);
        QVERIFY(doubles.isEmpty());
        QCOMPARE(QApplication::focusWidget(), view);
    }

    // In a list with a tick box per entry a left click on an entry, on its text as on its box, ticks
    // or unticks it once: a double click is two clicks; a right or a middle press or a press below
    // the entries ticks nothing; Space ticks the current entry; a press dragged on ticks the entry
    // pressed. A tree's node is ticked on its box alone: a click on its text only chooses it.
    void aClickTicksAnEntryOfATickList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("row");           // the entry the input is given on
        QTest::addColumn<QList<int>>("ticked"); // the ticked entries after it (entry 0 before)
        QTest::addColumn<int>("changes");       // how many times a tick changed
        QTest::addColumn<int>("current");       // (a click on the box ticks without choosing, as Qt has it)
        QTest::newRow("text") << "list" << "text" << 2 << QList<int>{0, 2} << 1 << 2;
        QTest::newRow("box") << "list" << "box" << 2 << QList<int>{0, 2} << 1 << 1;
        QTest::newRow("text of a ticked entry") << "list" << "text" << 0 << QList<int>{} << 1 << 0;
        QTest::newRow("box of a ticked entry") << "list" << "box" << 0 << QList<int>{} << 1 << 1;
        QTest::newRow("text of the current entry") << "list" << "text" << 1 << QList<int>{0, 1} << 1 << 1;
        QTest::newRow("double click on the text") << "list" << "double text" << 2 << QList<int>{0} << 2 << 2;
        QTest::newRow("double click on the box") << "list" << "double box" << 2 << QList<int>{0} << 2 << 1;
        QTest::newRow("right click") << "list" << "right" << 2 << QList<int>{0} << 0 << 1;
        QTest::newRow("middle click") << "list" << "middle" << 2 << QList<int>{0} << 0 << 1;
        QTest::newRow("right double click") << "list" << "right double" << 2 << QList<int>{0} << 0 << 1;
        QTest::newRow("below the entries") << "list" << "below" << 2 << QList<int>{0} << 0 << 1;
        QTest::newRow("dragged on from the text") << "list" << "drag" << 2 << QList<int>{0, 2} << 1 << 2;
        QTest::newRow("Space") << "list" << "space" << 1 << QList<int>{0, 1} << 1 << 1;
        QTest::newRow("tree: text") << "tree" << "text" << 2 << QList<int>{0} << 0 << 2;
    }
    void aClickTicksAnEntryOfATickList()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(int, row);
        QFETCH(QList<int>, ticked);
        QFETCH(int, changes);
        QFETCH(int, current);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QAbstractItemView *view = nullptr;
        QListWidget *list = nullptr;
        const QStringList texts{QStringLiteral("履行中"), QStringLiteral("已终止"), QStringLiteral("已作废")};
        if (kind == QStringLiteral("tree")) {
            auto *t = new QTreeWidget(&window);
            t->setHeaderHidden(true);
            for (const QString &text : texts)
                (new QTreeWidgetItem(t, QStringList{text}))->setCheckState(0, Qt::Unchecked);
            view = t;
        } else {
            view = list = new QListWidget(&window);
            for (const QString &text : texts)
                (new QListWidgetItem(text, list))->setCheckState(Qt::Unchecked);
        }
        QAbstractItemModel *model = view->model();
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        layout->addWidget(view);
        window.resize(200, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setCurrentIndex(model->index(1, 0));
        view->setFocus();
        QSignalSpy ticks(model, &QAbstractItemModel::dataChanged);
        const QPoint text = list ? testing_support::entryTextPoint(list, row) : view->visualRect(model->index(row, 0)).center();
        const QPoint box = list ? testing_support::tickBoxPoint(list, row) : QPoint();
        QCOMPARE(view->indexAt(text).row(), row);
        if (list) {
            QCOMPARE(view->indexAt(box).row(), row);
            QVERIFY(text.x() > box.x() + 10); // the text, well right of the box
        }
        if (input == QStringLiteral("text"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, text);
        else if (input == QStringLiteral("box"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
        else if (input == QStringLiteral("double text"))
            testing_support::doubleClick(view->viewport(), text);
        else if (input == QStringLiteral("double box"))
            testing_support::doubleClick(view->viewport(), box);
        else if (input == QStringLiteral("right"))
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, text);
        else if (input == QStringLiteral("middle"))
            QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, text);
        else if (input == QStringLiteral("right double"))
            testing_support::doubleClick(view->viewport(), text, Qt::RightButton);
        else if (input == QStringLiteral("below"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, testing_support::belowEntries(view));
        else if (input == QStringLiteral("drag"))
            testing_support::drag(view->viewport(), text, testing_support::entryTextPoint(list, 0));
        else if (input == QStringLiteral("space"))
            QTest::keyClick(view, Qt::Key_Space);
        QList<int> nowTicked;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                nowTicked << r;
        QCOMPARE(nowTicked, ticked);
        QCOMPARE(ticks.size(), changes);
        QCOMPARE(view->currentIndex().row(), current);
    }

    // A combo box's drop-down list takes an entry by the left button alone: a right or a middle
    // click or a right double click on another entry leaves the list open on the box's choice.
    void aComboBoxListTakesTheLeftButtonAlone()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy chosen(combo, &QComboBox::activated);
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 50); // past the release Qt leaves to the opening press
        const QPoint other = list->visualRect(list->model()->index(2, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, other);
        QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, other);
        testing_support::doubleClick(list->viewport(), other, Qt::RightButton);
        QVERIFY(list->isVisible());
        QCOMPARE(combo->currentIndex(), 1);
        QVERIFY(chosen.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, other);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(chosen.size(), 1);
    }

    // A label shows what it quotes as written, also a text that looks like markup: a window's label,
    // with its first text and a later one, and a tool tip (a file's name in the performance plan);
    // a label made rich on purpose stays rich, what it quotes escaped.
    void aLabelShowsItsTextAsWritten()
    {
        const QString name = QStringLiteral("O'Neil & Co <b>");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(name, &window);
        auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(name.toHtmlEscaped()), &window);
        link->setTextFormat(Qt::RichText);
        layout->addWidget(label);
        layout->addWidget(link);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!testing_support::showsRichText(label));
        label->setText(QStringLiteral("<i>") + name);
        QVERIFY(!testing_support::showsRichText(label));
        QVERIFY(testing_support::showsRichText(link));

        QToolTip::showText(label->mapToGlobal(QPoint(2, 2)), name, label);
        QLabel *tip = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<QLabel *>(w); l && l->isVisible() && l->text() == name)
                tip = l;
        QVERIFY(tip);
        QVERIFY(!testing_support::showsRichText(tip));
        QToolTip::hideText();
    }
};

REGISTER_TEST(WindowKeysTest);
#include "tst_windowkeys.moc"
