// Every date box of every window, walked by the keys alone as a keyboard user walks it: Tab into it,
// a date typed, Alt+Down opens its calendar on that date, Escape closes the calendar alone (the
// focus and the date back in the box), Alt+Down again, Right and Enter take the next day, and Tab
// in the calendar goes where Tab from the box goes. And by the mouse, every click made where the
// mouse makes it, through the window: a click into the box, a date typed, a click on its calendar
// button (the box's arrow, or the button laid over it) opens the calendar on that date, a day
// clicked is written, and the button opens the calendar again; a click or a double click on a date
// box's upper or lower edge changes no date. The windows are opened as the
// program opens them, on the demo data, in the state that offers their date boxes (the record form
// and its variants in each state that offers a date); a date box a window shows that its row does
// not walk fails the row too.
#include "app/windows.h"
#include "openwindows.h"
#include "common/datefield.h"
#include "contract/contractrecordform.h"
#include "contract/frm合同信息浏览.h"
#include "grid/flexgrid.h"
#include "contract_list/frm合同到期处理.h"
#include "db/connection.h"
#include "payments/frm合同付款处理.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/mdiform1.h"
#include "shell/oafilesopener.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>

using app_test::activeChild;
using app_test::click;
using app_test::settle;
using testing_support::TestDb;

namespace {

const QDate kTyped(2031, 5, 20);

QString shown(const QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("nothing");
}

bool focusIn(const QWidget *box)
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == box || box->isAncestorOf(f));
}

QString textOf(const QWidget *box)
{
    if (auto *d = qobject_cast<const QDateEdit *>(box))
        return d->text();
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    return {};
}

// The calendar the focus is in, or none.
QCalendarWidget *calendarWithFocus()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *c = qobject_cast<QCalendarWidget *>(w))
            return c;
    return nullptr;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// One box by the keys; what it does wrong, nothing when it behaves.
QStringList walkDateBox(QWidget *box)
{
    const QString name = box->objectName();
    if (!box->isVisible() || !box->isEnabled())
        return {name + QStringLiteral(" is not shown enabled")};
    box->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    if (focusIn(box))
        return {name + QStringLiteral(": Shift+Tab does not leave it")};
    press(Qt::Key_Tab);
    if (!focusIn(box))
        return {name + QStringLiteral(": Tab goes to ") + shown(QApplication::focusWidget()) + QStringLiteral(", not into it")};
    press(Qt::Key_Tab);
    QWidget *after = QApplication::focusWidget(); // where Tab leaves it for
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    if (!focusIn(box))
        return {name + QStringLiteral(": Shift+Tab from ") + shown(after) + QStringLiteral(" does not come back to it")};

    const QString typed = kTyped.toString(Qt::ISODate);
    testing_support::typeInto(QApplication::focusWidget(), typed);
    if (textOf(box) != typed)
        return {name + QStringLiteral(": typed ") + typed + QStringLiteral(", it shows \"") + textOf(box) + QLatin1Char('"')};

    press(Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget *calendar = calendarWithFocus();
    if (!calendar || !calendar->isVisible())
        return {name + QStringLiteral(": Alt+Down gives the focus to no calendar (it is in ") + shown(QApplication::focusWidget())
                + QStringLiteral(", the box shows \"") + textOf(box) + QStringLiteral("\")")};
    QStringList problems;
    if (calendar->selectedDate() != kTyped)
        problems << name + QStringLiteral(": the calendar opens on ") + calendar->selectedDate().toString(Qt::ISODate);
    press(Qt::Key_Escape);
    if (calendar->isVisible() || !focusIn(box) || !box->window()->isVisible() || textOf(box) != typed)
        return problems << name + QStringLiteral(": after Escape the calendar is ") + (calendar->isVisible() ? "open" : "closed")
                               + QStringLiteral(", the focus in ") + shown(QApplication::focusWidget())
                               + QStringLiteral(", the box shows \"") + textOf(box) + QLatin1Char('"');

    press(Qt::Key_Down, Qt::AltModifier);
    calendar = calendarWithFocus();
    if (!calendar)
        return problems << name + QStringLiteral(": Alt+Down does not open the calendar again");
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    const QString next = kTyped.addDays(1).toString(Qt::ISODate);
    if (calendar->isVisible() || !focusIn(box) || textOf(box) != next)
        problems << name + QStringLiteral(": after Right and Enter the calendar is ") + (calendar->isVisible() ? "open" : "closed")
                        + QStringLiteral(", the focus in ") + shown(QApplication::focusWidget())
                        + QStringLiteral(", the box shows \"") + textOf(box) + QStringLiteral("\", not ") + next;

    press(Qt::Key_Down, Qt::AltModifier);
    calendar = calendarWithFocus();
    press(Qt::Key_Tab);
    if (!calendar || calendar->isVisible() || !after || !focusIn(after))
        problems << name + QStringLiteral(": Tab in the calendar leaves the focus in ") + shown(QApplication::focusWidget())
                        + QStringLiteral(", not in ") + shown(after) + QStringLiteral(" as Tab from the box does");
    return problems;
}

// Where the mouse opens the box's calendar: the arrow of a date box, or the middle of the calendar
// button the window lays over the box's right end. No widget when the box offers neither.
std::pair<QWidget *, QPoint> calendarButtonOf(QWidget *box)
{
    if (auto *d = qobject_cast<QDateEdit *>(box)) {
        QStyleOptionComboBox arrow;
        arrow.initFrom(d);
        arrow.editable = true;
        arrow.subControls = QStyle::SC_All;
        return {d, d->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, d).center()};
    }
    const QRect over(box->mapToGlobal(QPoint(0, 0)), box->size());
    for (QToolButton *b : box->window()->findChildren<QToolButton *>())
        if (b->isVisible() && b->arrowType() == Qt::DownArrow && over.contains(b->mapToGlobal(b->rect().center())))
            return {b, b->rect().center()};
    return {nullptr, {}};
}

// The calendar shown, in the window or as a pop-up of its own, or none.
QCalendarWidget *shownCalendar()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *c = qobject_cast<QCalendarWidget *>(w); c && c->isVisible())
            return c;
    return nullptr;
}

// Clicks on a date box's upper and lower edges, one a double click, through its window: they change
// no date and open no calendar. What they do wrong, nothing when they behave.
QStringList clickDateBoxEdges(QDateEdit *box)
{
    QStringList problems;
    QWidget *top = box->window();
    for (const int y : {0, box->height() - 1})
        for (const bool twice : {false, true}) {
            const QString before = box->text();
            const QPoint at = top->windowHandle()->mapFromGlobal(box->mapToGlobal(QPoint(box->width() / 3, y)));
            if (twice)
                QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            if (box->text() != before || (box->calendarWidget() && box->calendarWidget()->isVisible()))
                problems << box->objectName() + QStringLiteral(": a %1 on its %2 edge turns %3 into %4%5")
                                                    .arg(twice ? QStringLiteral("double click") : QStringLiteral("click"),
                                                         y ? QStringLiteral("lower") : QStringLiteral("upper"), before, box->text(),
                                                         box->calendarWidget()->isVisible() ? QStringLiteral(" and opens its calendar")
                                                                                            : QString());
            if (box->calendarWidget() && box->calendarWidget()->isVisible())
                box->calendarWidget()->window()->hide();
        }
    return problems;
}

// One box by the mouse; what it does wrong, nothing when it behaves.
QStringList clickDateBox(QWidget *box)
{
    const QString name = box->objectName();
    if (!box->isVisible() || !box->isEnabled())
        return {name + QStringLiteral(" is not shown enabled")};
    if (auto *d = qobject_cast<QDateEdit *>(box))
        if (const QStringList edges = clickDateBoxEdges(d); !edges.isEmpty())
            return edges;
    if (!testing_support::clickThroughWindow(box, QPoint(8, box->height() / 2)) || !focusIn(box))
        return {name + QStringLiteral(": a click into it leaves the focus in ") + shown(QApplication::focusWidget())};
    press(Qt::Key_A, Qt::ControlModifier);
    const QString typed = kTyped.toString(Qt::ISODate);
    testing_support::typeInto(QApplication::focusWidget(), typed);
    if (textOf(box) != typed)
        return {name + QStringLiteral(": typed ") + typed + QStringLiteral(", it shows \"") + textOf(box) + QLatin1Char('"')};

    // Twice: the button opens the calendar on the date typed, then on the day clicked.
    QStringList problems;
    QDate shownDate = kTyped;
    for (const QString &which : {QString(), QStringLiteral(" again")}) {
        const auto [button, at] = calendarButtonOf(box);
        if (!button)
            return problems << name + QStringLiteral(": no calendar button offered") + which;
        if (!testing_support::clickThroughWindow(button, at))
            return problems << name + QStringLiteral(": the click on its calendar button") + which + QStringLiteral(" reaches ")
                                   + shown(button->window()->childAt(button->mapTo(button->window(), at)));
        QCalendarWidget *calendar = shownCalendar();
        if (!calendar)
            return problems << name + QStringLiteral(": a click on its calendar button") + which
                                   + QStringLiteral(" opens no calendar (the focus is in ") + shown(QApplication::focusWidget())
                                   + QStringLiteral(")");
        if (calendar->selectedDate() != shownDate)
            problems << name + QStringLiteral(": the calendar opens") + which + QStringLiteral(" on ")
                            + calendar->selectedDate().toString(Qt::ISODate) + QStringLiteral(", not ")
                            + shownDate.toString(Qt::ISODate);
        shownDate = shownDate.addDays(1);
        if (!testing_support::clickDay(calendar, shownDate))
            return problems << name + QStringLiteral(": the calendar shows no ") + shownDate.toString(Qt::ISODate);
        if (calendar->isVisible() || textOf(box) != shownDate.toString(Qt::ISODate))
            return problems << name + QStringLiteral(": after a day clicked") + which + QStringLiteral(" the calendar is ")
                                   + (calendar->isVisible() ? "open" : "closed") + QStringLiteral(", the box shows \"")
                                   + textOf(box) + QLatin1Char('"');
    }
    return problems;
}

} // namespace

class DateKeysTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

    // Opens the window the row names, brings its date boxes into reach as a user does, and hands
    // it to `walk` (a modal dialog while it runs).
    void open(const QString &window, const std::function<void(QWidget *)> &walk)
    {
        using V = shell::ContractFormVariant;
        // A dialog is walked while it runs; its preparation is the row's.
        app_test::WindowWalk walker(walk);
        const QString row = window.section(QStringLiteral(", "), 0, 0);
        const QString state = window.section(QStringLiteral(", "), 1);
        if (row == QStringLiteral("Frm合同信息") || row == QStringLiteral("Frm合同信息生效处理") || row == QStringLiteral("Frm合同信息查看")) {
            const V variant = row == QStringLiteral("Frm合同信息") ? V::Record
                              : row == QStringLiteral("Frm合同信息生效处理") ? V::Effectiveness : V::View;
            const QString number = state == QStringLiteral("new") ? QString()
                                   : state == QStringLiteral("draft") ? QStringLiteral("WX-00000001")
                                   : state == QStringLiteral("approved") ? QStringLiteral("FW-00000003")
                                                                       : QStringLiteral("FW-00000101");
            QVERIFY(shell::openContractForm(app_test::contract(variant, number.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改"),
                                                               QStringLiteral("D01"), QStringLiteral("合同管理部"), number)));
            walker.child([&](QWidget *w) {
                if (state == QStringLiteral("补充 panel"))
                    click(w, QStringLiteral("Command31"));
            });
        } else if (row == QStringLiteral("frm合同信息浏览")) {
            auto *w = new frm合同信息浏览;
            w->Text1->setText(QStringLiteral("FW-00000101"));
            w->Text10->setProperty("Tag", QStringLiteral("D01"));
            shell::ChildWindows::show(w);
            walker.child();
        } else if (row == QStringLiteral("frm合同生效处理")) {
            QVERIFY(shell::WindowRegistry::open(row));
            walker.child([&](QWidget *w) { // the option panel, the terminated contracts' date range
                click(w, QStringLiteral("Command6"));
                click(w, QStringLiteral("Option1_0"));
            });
        } else if (row == QStringLiteral("frm合同印花税明细表") || row == QStringLiteral("frm合同收付款统计")
                   || row == QStringLiteral("frm合同汇总统计")) {
            QVERIFY(shell::WindowRegistry::open(row));
            walker.child([&](QWidget *w) { // the summary's condition panel
                if (row == QStringLiteral("frm合同汇总统计"))
                    click(w, QStringLiteral("Command1"));
            });
        } else if (row == QStringLiteral("frm合同到期处理")) {
            walker.dialog();
            frm合同到期处理::openFor(QStringLiteral("FW-00000101"), testing_support::TestDb::contractId(QStringLiteral("FW-00000101")), QStringLiteral("合同管理部办公区保洁服务外包合同"));
        } else if (row == QStringLiteral("frm合同收付款计划设置")) {
            walker.dialog([state](QDialog &d) { // the generator panel, its long-term plan
                if (state == QStringLiteral("plan line"))
                    return;
                click(&d, QStringLiteral("Command5"));
                click(&d, QStringLiteral("Option4_3"));
            });
            QVERIFY(shell::openPlanDialog(app_test::demoPlanRequest()));
        } else if (row == QStringLiteral("frm合同履行计划")) {
            walker.dialog();
            QVERIFY(shell::openPerformancePlan({QStringLiteral("FW-00000106"), TestDb::contractId(QStringLiteral("FW-00000106")),
                                                QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("浏览"),
                                                QStringLiteral("合同履行情况及检查记录")}));
        } else if (row == QStringLiteral("frm合同关联文件检索")) {
            walker.dialog([](QDialog &d) { click(&d, QStringLiteral("Command2")); }); // the filter panel
            shell::searchOaFile();
        } else if (row == QStringLiteral("frm合同付款处理")) {
            walker.dialog();
            QVERIFY(shell::openPaymentWindow(app_test::demoPaymentRequest()));
        } else if (row == QStringLiteral("frm合同收款")) {
            walker.dialog([state](QDialog &d) { // a plan line ticked, 收款处理: the bill's details
                auto &w = dynamic_cast<frm合同收款 &>(d);
                testing_support::clickCell(w.MSFlexGrid1, 1, 1);
                testing_support::clickButton(w.Command5);
                settle();
                QVERIFY(w.Picture4->isVisible());
                if (state == QStringLiteral("lease")) { // an all-electronic invoice of a lease: its period
                    QVERIFY(testing_support::chooseItem(w.Combo2, w.Combo2->findText(QStringLiteral("全电发票"), Qt::MatchContains)));
                    testing_support::clickCell(w.MSFlexGrid2, 1, 1);
                    QTreeWidgetItem *lease = nullptr;
                    for (QTreeWidgetItemIterator it(w.TreeView3); *it && !lease; ++it)
                        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("X03"))
                            lease = *it;
                    QVERIFY(lease && testing_support::clickItem(w.TreeView3, lease));
                } else { // a paper receipt, not printed: its dates
                    int paper = 0;
                    while (paper < w.Combo2->count() && w.Combo2->itemText(paper).contains(QStringLiteral("全电发票")))
                        ++paper;
                    QVERIFY(testing_support::chooseItem(w.Combo2, paper));
                    testing_support::clickButton(w.Check6);
                }
                settle();
            });
            if (state == QStringLiteral("lease") && !TestDb::value(QStringLiteral("SELECT 1 FROM 税控盘收费项目设置 WHERE 管理处 = 'GL01' AND DH = '03'")).isValid())
                // The demo sets the lease item (商铺租金, a 不动产经营租赁) at another office.
                TestDb::insert(QStringLiteral("税控盘收费项目设置"), {{QStringLiteral("管理处"), QStringLiteral("GL01")},
                                                               {QStringLiteral("DH"), QStringLiteral("03")},
                                                               {QStringLiteral("应税科目"), QStringLiteral("600103")},
                                                               {QStringLiteral("SKDH"), QStringLiteral("3040502")},
                                                               {QStringLiteral("SKXM"), QStringLiteral("不动产经营租赁")},
                                                               {QStringLiteral("税率"), 5},
                                                               {QStringLiteral("特定约束类型代码"), QStringLiteral("06")}});
            QVERIFY(shell::openReceiptWindow({QStringLiteral("GG-00000102"), QStringLiteral("合同管理部大堂电子屏广告位经营合同"),
                                              QStringLiteral("D01 合同管理部"), QDate(2025, 1, 1), QDate(2027, 12, 31)}));
        } else if (row == QStringLiteral("frm票据查询")) {
            walker.dialog([](QDialog &d) { // a bill issued before its money came: its collection
                QListWidget *bills = dynamic_cast<frm票据查询 &>(d).List1;
                const QList<QListWidgetItem *> found = bills->findItems(QStringLiteral("预开"), Qt::MatchContains);
                QVERIFY(!found.isEmpty());
                bills->scrollToItem(found.first());
                QTest::mouseClick(bills->viewport(), Qt::LeftButton, {}, bills->visualItemRect(found.first()).center());
                settle();
            });
            frm票据查询 w(shell::MDIForm1::instance());
            w.Tag = QStringLiteral("GG-00000102");
            w.List1Tag = QStringLiteral("D01");
            platform::DialogRunner::exec(w);
        } else {
            QFAIL(qPrintable(QStringLiteral("no opener for ") + window));
        }
        QVERIFY2(!walker.dialogPending(), qPrintable(window + QStringLiteral(" ran no dialog")));
    }

    // The windows and their date boxes. The plan line's date lies under the plan generator's panel:
    // the keys reach it there, the mouse with the panel closed.
    static void dateBoxes(bool byMouse)
    {
        QTest::addColumn<QStringList>("boxes");
        const auto row = [](const char *window, const QStringList &boxes) { QTest::newRow(window) << boxes; };
        // The record form and its variants: the term of a contract being written, and each status
        // date where the state offers its calendar; the supplement's term in the 续签/补充 panel.
        row("Frm合同信息, new", {"Text1_5", "Text1_6"});
        row("Frm合同信息, draft", {"Text1_5", "Text1_6"});
        row("Frm合同信息, approved", {"Text1_10"});
        row("Frm合同信息, running", {"Text1_12"});
        row("Frm合同信息, 补充 panel", {"Text5_2", "Text5_3"});
        row("Frm合同信息生效处理, new", {"Text1_5", "Text1_6"});
        row("Frm合同信息生效处理, approved", {"Text1_10", "Text1_11"});
        row("Frm合同信息生效处理, running", {"Text1_12"});
        row("Frm合同信息查看, approved", {"Text1_10"});
        row("Frm合同信息查看, running", {"Text1_12"});
        // The windows whose date boxes are common::DateField.
        row("frm合同信息浏览", {"DTPicker1", "DTPicker2", "DTPicker3", "DTPicker4"});
        // (frm合同管理's date range lies on a panel that no control of the window shows.)
        row("frm合同生效处理", {"DTPicker1", "DTPicker2"});
        row("frm合同到期处理", {"DTPicker1", "DTPicker2"});
        if (byMouse) {
            row("frm合同收付款计划设置, plan line", {"DTPicker1"});
            row("frm合同收付款计划设置", {"DTPicker2", "DTPicker3", "DTPicker4"});
        } else {
            row("frm合同收付款计划设置", {"DTPicker1", "DTPicker2", "DTPicker3", "DTPicker4"});
        }
        row("frm合同履行计划", {"DTPicker1"});
        row("frm合同关联文件检索", {"DTPicker1_0", "DTPicker1_1", "DTPicker1_2", "DTPicker1_3"});
        row("frm合同付款处理", {"DTPicker1"});
        row("frm合同收款, paper receipt", {"DTPicker1", "DTPicker2"});
        row("frm合同收款, lease", {"DTPicker5", "DTPicker6"});
        row("frm票据查询", {"DTPicker1"});
        row("frm合同印花税明细表", {"DTPicker1", "DTPicker2"});
        row("frm合同收付款统计", {"DTPicker1", "DTPicker2"});
        row("frm合同汇总统计", {"DTPicker1", "DTPicker2", "DTPicker3", "DTPicker4"});
    }
    // Opens the row's window and walks each of its boxes; with everyBox, a date box the window shows
    // that the row does not name fails the row too.
    void walkRow(QStringList (*walkBox)(QWidget *), bool everyBox)
    {
        QFETCH(QStringList, boxes);
        const QString window = QString::fromUtf8(QTest::currentDataTag());
        QStringList problems;
        bool walked = false;
        open(window, [&](QWidget *w) {
            walked = true;
            for (const QString &name : boxes) {
                QWidget *box = w->findChild<QWidget *>(name);
                if (!box)
                    problems << name + QStringLiteral(" is not in the window");
                else
                    problems << walkBox(box);
            }
            for (const common::DateField *d : w->findChildren<common::DateField *>())
                if (everyBox && d->isVisible() && d->isEnabled() && !boxes.contains(d->objectName()))
                    problems << shown(d) + QStringLiteral(" is a date box the row does not walk");
        });
        QVERIFY2(walked, qPrintable(window + QStringLiteral(" was not walked")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    void everyDateBoxByTheKeys_data() { dateBoxes(false); }
    void everyDateBoxByTheKeys() { walkRow(walkDateBox, true); }

    void everyDateBoxByTheMouse_data() { dateBoxes(true); }
    void everyDateBoxByTheMouse() { walkRow(clickDateBox, false); }
};

REGISTER_TEST(DateKeysTest);
#include "tst_datekeys.moc"
