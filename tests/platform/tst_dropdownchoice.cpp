// A combo box's drop-down list takes the entry it shows chosen: a box with none chosen opens its
// list with none framed, and Enter there closes it choosing none (Qt would take the first entry).
#include "support/testmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class DropDownChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void enterTakesOnlyTheEntryShownChosen_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("chosen"); // the box's entry as it opens
        QTest::addColumn<bool>("byClick"); // opened by a click on the box, else by Alt+Down
        QTest::newRow("none chosen, Alt+Down") << false << -1 << false;
        QTest::newRow("none chosen, a click") << false << -1 << true;
        QTest::newRow("editable, none chosen") << true << -1 << false;
        QTest::newRow("one chosen") << false << 1 << false;
    }
    void enterTakesOnlyTheEntryShownChosen()
    {
        QFETCH(bool, editable);
        QFETCH(int, chosen);
        QFETCH(bool, byClick);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new QComboBox(&window);
        combo->setEditable(editable);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        combo->setCurrentIndex(chosen);
        layout->addWidget(combo);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy taken(combo, &QComboBox::activated);
        QAbstractItemView *list = combo->view();
        const auto open = [&] {
            combo->setFocus(Qt::TabFocusReason);
            if (byClick)
                QTest::mouseClick(combo, Qt::LeftButton);
            else
                QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(list->isVisible());
        };
        open();
        QCOMPARE(list->currentIndex().row(), chosen);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentIndex(), chosen);
        QCOMPARE(taken.size(), chosen < 0 ? 0 : 1);
        if (chosen >= 0)
            return;
        QVERIFY(combo->currentText().isEmpty());
        // The first Down chooses the first entry, which Enter takes.
        open();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(taken.size(), 1);
    }
};

REGISTER_TEST(DropDownChoiceTest);
#include "tst_dropdownchoice.moc"
