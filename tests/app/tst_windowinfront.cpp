// The window in front after an action: a child window of the main window that hides or disables
// the control holding its focus while it works (a panel closing after its 确定, buttons giving way
// to a progress bar, a tool hidden after its choice) keeps the focus among its own controls, also
// when no window is active at that moment (right after a message box or a dialog, before the
// desktop brings the main window back). Otherwise the main window, active again, hands the focus
// to its first control, which lies in another child window and brings that one to the front.
#include "listrows.h"
#include "openwindows.h"
#include "contract/frm合同信息.h"
#include "contract_list/frm合同管理.h"
#include "grid/flexgrid.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "ledger/signedinpost.h"
#include "shell/mdiform1.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QString childInFront(QMdiArea *area)
{
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

QString whereTheFocusIs()
{
    const QWidget *f = QApplication::focusWidget();
    return f ? f->objectName() + QLatin1Char('@') + f->window()->objectName() : QStringLiteral("nothing");
}

} // namespace

class WindowInFrontTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_app;
    shell::MDIForm1 *m_main = nullptr;

    bool chooseMenuItem(const QString &item)
    {
        return testing_support::chooseMenuItem(m_main->menuBar(), m_main->menuItem(item));
    }

    // The main window active again once the program waits for the user, as the desktop brings it
    // back after a box; the window that acted is still the child in front, with the focus on `focus`.
    void stillInFront(QWidget *window, QWidget *focus)
    {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));
        QCoreApplication::processEvents();
        QCOMPARE(childInFront(m_main->area()), window->objectName());
        QVERIFY2(QApplication::focusWidget() == focus, qPrintable(whereTheFocusIs()));
    }

private slots:
    void init()
    {
        m_app.start();
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        m_main = shell::MDIForm1::instance();
    }
    void cleanup() { m_app.stop(); }

    // Each action with the windows it needs open behind, played by the mouse and the keys, its boxes
    // answered by Enter; the main window comes back only once the program waits again. The window
    // that acted stays in front, the focus on the named control of it.
    void keepsItsWindowInFront_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("focus"); // the control of the acting window that has the focus after
        // The filter panel hides after the first row's message (a 签约中 row) was answered.
        QTest::newRow("合同信息 合同筛选 确定") << "list filter" << "MSFlexGrid1";
        // The status buttons are disabled with their frame while the form shows the stored row again.
        QTest::newRow("合同信息 record form 合同中止") << "suspend" << "Command6";
        // The invoice panel is disabled under the margin panel; Tab then walks the margin boxes.
        QTest::newRow("纸质发票打印 打印页边距设置") << "margins" << "Text3_1";
        // The report's buttons are disabled while it counts: back on 统计报表 after its box, not on 退出.
        QTest::newRow("合同印花税明细表 统计报表") << "stamp duty" << "Command1";
    }
    void keepsItsWindowInFront()
    {
        QFETCH(QString, action);
        QFETCH(QString, focus);
        QVERIFY(chooseMenuItem(QStringLiteral("合同生效处理")));
        QVERIFY(chooseMenuItem(QStringLiteral("合同信息")));
        auto *list = frm合同管理::instance();
        QCOMPARE(childInFront(m_main->area()), list->objectName());
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QWidget *acting = list;
        if (action == QLatin1String("list filter")) {
            QVERIFY(testing_support::clickThroughWindow(list->Command6)); // 合同筛选
            QVERIFY(list->Picture4->isVisible());
            testing_support::clickButton(list->Option6[1]); // 签约中合同
            QVERIFY(testing_support::clickThroughWindow(list->Command18)); // 确定
            QVERIFY2(prompts.messages().size() == 1, qPrintable(prompts.texts().join(QStringLiteral(" | "))));
            QVERIFY(!list->Picture4->isVisible());
        } else if (action == QLatin1String("suspend")) {
            const int row = app_test::rowOf(list->MSFlexGrid1, QStringLiteral("FW-00000101"));
            QVERIFY(row > 0);
            app_test::clickRow(list->MSFlexGrid1, row);
            QVERIFY(testing_support::clickThroughWindow(list->Command2)); // 修改/查看
            QVERIFY(Frm合同信息::exists());
            Frm合同信息 *form = Frm合同信息::instance();
            acting = form;
            QTRY_COMPARE(childInFront(m_main->area()), form->objectName());
            QVERIFY(form->Command12->isVisible() && form->Command19->isEnabled());
            QVERIFY(testing_support::clickThroughWindow(form->Command12)); // the calendar of 中止日期
            QVERIFY(testing_support::clickDay(form->MonthView1, QDate::currentDate()));
            QVERIFY(testing_support::clickThroughWindow(form->Command19)); // 合同中止, answered Yes
            QVERIFY2(prompts.texts().value(0) == QStringLiteral("确定要中止本合同履行吗？"),
                     qPrintable(prompts.texts().join(QStringLiteral(" | "))));
            QCOMPARE(form->Label2->text(), QStringLiteral("已中止"));
        } else if (action == QLatin1String("margins")) {
            QVERIFY(shell::openPaperVatInvoice(app_test::demoPaperVatRequest()));
            acting = invoicing::frm百旺增值税发票打印::instance();
            QTRY_COMPARE(childInFront(m_main->area()), acting->objectName());
            auto *open = acting->findChild<QPushButton *>(QStringLiteral("Command5"));
            QVERIFY(open && open->isEnabled());
            QVERIFY(testing_support::clickThroughWindow(open)); // 打印页边距设置
            QTest::keyClick(m_main->windowHandle(), Qt::Key_Tab);
            stillInFront(acting, acting->findChild<QWidget *>(focus));
            // 关闭: the focus is back on the button that opened the panel.
            QVERIFY(testing_support::clickThroughWindow(acting->findChild<QPushButton *>(QStringLiteral("Command7"))));
            focus = open->objectName();
        } else if (action == QLatin1String("stamp duty")) {
            QVERIFY(chooseMenuItem(QStringLiteral("合同印花税明细表")));
            acting = app_test::activeChild();
            QVERIFY(acting && acting->objectName() == QStringLiteral("frm合同印花税明细表"));
            testing_support::clickButton(acting->findChild<QCheckBox *>(QStringLiteral("Check1"))); // 全选
            QVERIFY(testing_support::clickThroughWindow(acting->findChild<QPushButton *>(QStringLiteral("Command1"))));
            QVERIFY2(prompts.texts() == QStringList{QStringLiteral("合同印花税统计完成！")},
                     qPrintable(prompts.texts().join(QStringLiteral(" | "))));
        }
        stillInFront(acting, acting->findChild<QWidget *>(focus));
    }
};
REGISTER_TEST(WindowInFrontTest);

#include "tst_windowinfront.moc"
