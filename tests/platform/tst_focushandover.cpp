// Where the focus goes when a child window hides or disables the control holding it while no window
// is active (right after a box closed): it stays in that child window, which stays in front when
// the main window is active again, never going on to the next child window.
#include "platform/focushandover.h"
#include "platform/windowkeys.h"
#include "support/testmain.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The main window's area with the acting child window (a box, a bar of two buttons, a panel with
// its 确定) and another child window.
struct TwoChildren {
    QMdiArea area;
    QWidget *acting = new QWidget;
    QLineEdit *box = new QLineEdit(acting);
    QFrame *bar = new QFrame(acting);
    QPushButton *act = new QPushButton(QStringLiteral("统计"), bar);
    QPushButton *exit = new QPushButton(QStringLiteral("退出"), bar);
    QFrame *panel = new QFrame(acting);
    QPushButton *ok = new QPushButton(QStringLiteral("确定"), panel);
    QWidget *other = new QWidget;
    QMdiSubWindow *actingFrame = nullptr;
    QMdiSubWindow *otherFrame = nullptr;
    QWidget elsewhere; // the box's window, active while the box is up

    TwoChildren()
    {
        auto *layout = new QVBoxLayout(acting);
        layout->addWidget(box);
        (new QVBoxLayout(bar))->addWidget(act);
        bar->layout()->addWidget(exit);
        layout->addWidget(bar);
        (new QVBoxLayout(panel))->addWidget(ok);
        layout->addWidget(panel);
        (new QVBoxLayout(other))->addWidget(new QPushButton(QStringLiteral("合同生效处理"), other));
        // The other child window comes first in the main window's order of controls.
        otherFrame = area.addSubWindow(other);
        actingFrame = area.addSubWindow(acting);
        area.resize(800, 600);
        area.show();
        area.setActiveSubWindow(actingFrame);
    }
    // The main window active, as the desktop brings it back after the box.
    bool backInFront()
    {
        area.activateWindow();
        return QTest::qWaitForWindowActive(&area);
    }
    // A box comes up: no window of the main window is active until it goes.
    bool boxUp()
    {
        elsewhere.show();
        elsewhere.activateWindow();
        return QTest::qWaitForWindowActive(&elsewhere);
    }
};

} // namespace

class FocusHandOverTest : public QObject {
    Q_OBJECT
private slots:
    void staysInTheChildWindow_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("focus"); // where the focus is once the main window is active again
        // A panel hidden with no word of where the focus goes: its window's next control takes it.
        QTest::newRow("a panel hidden") << "hide" << "box";
        // A pop-up hidden: its opener, as when its window is active.
        QTest::newRow("a pop-up hidden") << "popup" << "act";
        // The window hands the focus over before it disables the bar the focus is in.
        QTest::newRow("a bar disabled, the focus handed over") << "disable" << "box";
        // A reload: the focus waits on 退出 and is back on the button once it is enabled again.
        QTest::newRow("a reload, the focus parked") << "reload" << "act";
    }
    void staysInTheChildWindow()
    {
        QFETCH(QString, work);
        QFETCH(QString, focus);
        TwoChildren w;
        if (work == QLatin1String("popup"))
            platform::installPopupKeys(w.panel, {.opener = [&w] { return static_cast<QWidget *>(w.act); }});
        QVERIFY(QTest::qWaitForWindowActive(&w.area));
        QCOMPARE(w.area.activeSubWindow(), w.actingFrame);
        QPushButton *pressed = work == QLatin1String("disable") || work == QLatin1String("reload") ? w.act : w.ok;
        pressed->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pressed));
        QVERIFY(w.boxUp());
        if (work == QLatin1String("disable")) {
            platform::handFocusOver({w.bar}, w.box);
            w.bar->setEnabled(false);
        } else if (work == QLatin1String("reload")) {
            const platform::FocusParked parked({w.act}, w.exit);
            w.act->setEnabled(false);
            w.act->setEnabled(true);
        } else {
            w.panel->hide();
        }
        QVERIFY(w.backInFront());
        QCoreApplication::processEvents();
        QCOMPARE(w.area.activeSubWindow(), w.actingFrame);
        QWidget *expected = focus == QLatin1String("box") ? static_cast<QWidget *>(w.box) : w.act;
        QCOMPARE(QApplication::focusWidget(), expected);
    }
};
REGISTER_TEST(FocusHandOverTest);

#include "tst_focushandover.moc"
