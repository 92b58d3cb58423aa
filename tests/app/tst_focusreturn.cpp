// Where the focus lands in the contract lists (合同管理, the effectiveness worklist 合同生效处理, the
// query 合同查询) when the user is back in them: after every window and dialog a list opens, opened
// by a click or by Enter and closed as a user closes it (Esc, or its own close button), the grid has
// the focus on the row acted on; a list brought to the front (from the menu, or when the window in
// front of it closes) starts on its grid, never on a button that one Enter would press. The view
// form the query opens is back on the contract as stored, and on the button in use, after a dialog
// it opened closes.
#include "app/windows.h"
#include "listrows.h"
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract/view_form.h"
#include "contract_list/frm合同查询.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/locatepanel.h"
#include "grid/flexgrid.h"
#include "ledger/signedinpost.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"
#include "shell/mdiform1.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QDate>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using app_test::rowOf;
using testing_support::TestDb;

namespace {

// The three lists by the names the table uses.
QWidget *listWindow(const QString &name)
{
    if (name == QLatin1String("worklist"))
        return frm合同生效处理::instance();
    if (name == QLatin1String("query"))
        return frm合同查询::instance();
    return frm合同管理::instance();
}

// The menu item that opens the list.
QString menuItemOf(const QString &name)
{
    if (name == QLatin1String("worklist"))
        return QStringLiteral("合同生效处理");
    if (name == QLatin1String("query"))
        return QStringLiteral("合同查询报表");
    return QStringLiteral("合同信息");
}

grid::FlexGrid *gridOf(QWidget *list) { return list->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1")); }

// The child window in front of the main window's area, by name.
QString frontChild(QMdiArea *area)
{
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

} // namespace

class FocusReturnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<platform::PromptRecorder> m_prompts;
    shell::MDIForm1 *m_main = nullptr;
    QString m_closeWith;   // how the test closes a dialog: "Esc", or the objectName of its close button
    QStringList m_dialogs; // the dialogs opened, by name

    // A modal dialog as its user meets it: shown, then closed with Esc or its close button.
    int playDialog(QDialog &d)
    {
        m_dialogs << d.objectName();
        QPointer<QDialog> dialog(&d); // a window of one instance is deleted once closed
        d.show();
        if (!QTest::qWaitForWindowExposed(&d))
            return QDialog::Rejected;
        QApplication::processEvents();
        if (m_closeWith == QLatin1String("Esc")) {
            QTest::keyClick(d.windowHandle(), Qt::Key_Escape); // to the dialog's focused control
        } else if (auto *b = d.findChild<QPushButton *>(m_closeWith)) {
            QTest::mouseClick(b, Qt::LeftButton);
        }
        if (!dialog)
            return QDialog::Rejected;
        if (d.isVisible()) { // the user's way out did not close it: the test names it and hides it
            m_dialogs << QStringLiteral("still open");
            d.hide();
        }
        return d.result();
    }

    bool chooseMenuItem(const QString &item)
    {
        return testing_support::chooseMenuItem(m_main->menuBar(), m_main->menuItem(item));
    }

    // The main window in front again, as the desktop brings it back when a dialog closes; the list
    // is the child in front and its grid has the focus.
    void gridHasTheFocus(QWidget *list)
    {
        if (QApplication::activeWindow() != m_main) {
            m_main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_main));
        }
        QCOMPARE(frontChild(m_main->area()), list->objectName());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(gridOf(list)));
    }

    // Opens the list as its menu item does, showing the contract's row, and clicks that row: its
    // row number.
    int showRow(const QString &window, const QString &number)
    {
        if (!chooseMenuItem(menuItemOf(window)))
            return -1;
        QWidget *list = listWindow(window);
        grid::FlexGrid *g = gridOf(list);
        if (window == QLatin1String("list") && rowOf(g, number) < 0) {
            auto *w = static_cast<frm合同管理 *>(list);
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            testing_support::clickButton(w->Option6[8]); // 全部合同
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        }
        if (window == QLatin1String("query")) {
            auto *q = static_cast<frm合同查询 *>(list);
            QTest::mouseClick(q->Command9, Qt::LeftButton);
            testing_support::typeInto(q->Picture6->Text4, number);
            QTest::keyClick(q->Picture6->Text4, Qt::Key_Return);
        }
        auto *check = list->findChild<QCheckBox *>(QStringLiteral("Check1"));
        if (rowOf(g, number) < 0 && check && check->isEnabled() && !check->isChecked())
            testing_support::clickButton(check);
        const int row = rowOf(g, number);
        if (row > 0)
            app_test::clickRow(g, row);
        return row;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>(true);
        m_prompts = std::make_unique<platform::PromptRecorder>();
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        m_main = shell::MDIForm1::instance();
        app::registerWindows();
        m_main->resize(1366, 768);
        m_main->show();
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        m_dialogs.clear();
    }
    void cleanup()
    {
        m_main->area()->closeAllSubWindows();
        QApplication::processEvents();
        delete m_main;
        m_main = nullptr;
        shell::ChildWindows::setArea(nullptr);
        shell::Session::signIn().clear();
        m_prompts.reset();
        m_db.reset();
    }

    // Every window and dialog the lists open, opened by a click or by Enter on the row's button
    // and closed as its user closes it: the grid has the focus again, on the row acted on, and the
    // list is the child in front. A message box (删除's question answered No, the worklist's
    // 合同付款处理 that says why it moves no money) counts as a dialog too. The worklist's 新增 is
    // left by the record form's 退出 for 合同管理, which it opens (on its grid).
    void backOnTheRowActedOn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("button");    // "grid": a double click on the row
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("opens");     // the dialog or child window that opens; "prompt": a message box
        QTest::addColumn<QString>("closeWith"); // "Esc", or the close button of the dialog or child window
        QTest::addColumn<QStringList>("steps"); // the buttons of a child window pressed before it closes

        QTest::newRow("合同付款处理")
            << "list" << "FW-00000101" << "Command7" << false << "frm合同付款处理" << "Esc" << QStringList{};
        QTest::newRow("合同付款处理 by Enter, 关闭")
            << "list" << "FW-00000101" << "Command7" << true << "frm合同付款处理" << "Command2" << QStringList{};
        QTest::newRow("合同收款处理")
            << "list" << "GG-00000102" << "Command7" << true << "frm合同收款" << "Command4" << QStringList{};
        QTest::newRow("合同履行计划")
            << "list" << "FW-00000101" << "Command8" << false << "frm合同履行计划" << "Command2" << QStringList{};
        QTest::newRow("合同到期/中止处理")
            << "list" << "FW-00000101" << "Command9" << false << "frm合同到期处理" << "Esc" << QStringList{};
        QTest::newRow("合同到期/中止处理 by Enter, 退出")
            << "list" << "FW-00000101" << "Command9" << true << "frm合同到期处理" << "Command2" << QStringList{};
        QTest::newRow("修改/查看")
            << "list" << "FW-00000101" << "Command2" << true << "Frm合同信息" << "Command6" << QStringList{};
        QTest::newRow("修改/查看, the 续签/补充 panel's road")
            << "list" << "FW-00000101" << "Command2" << false << "Frm合同信息" << "Command6"
            << QStringList{"Command20", "Command28"}; // 续签, then the panel's 确定
        QTest::newRow("a double click on the row")
            << "list" << "FW-00000101" << "grid" << false << "Frm合同信息" << "Command6" << QStringList{};
        QTest::newRow("新增")
            << "list" << "FW-00000101" << "Command3" << false << "Frm合同信息" << "Command6" << QStringList{};
        QTest::newRow("删除, answered No")
            << "list" << "FW-00000202" << "Command5" << true << "prompt" << "" << QStringList{};
        QTest::newRow("输出EXCEL")
            << "list" << "FW-00000101" << "Command10" << false << "frmToExcel" << "Esc" << QStringList{};
        QTest::newRow("输出EXCEL by Enter, 关闭")
            << "list" << "FW-00000101" << "Command10" << true << "frmToExcel" << "Command3" << QStringList{};

        QTest::newRow("worklist 生效处理")
            << "worklist" << "FW-00000021" << "Command2" << true << "Frm合同信息生效处理" << "Command6" << QStringList{};
        QTest::newRow("worklist 新增")
            << "worklist" << "FW-00000021" << "Command3" << false << "Frm合同信息" << "Command6" << QStringList{};
        QTest::newRow("worklist 合同付款处理")
            << "worklist" << "FW-00000021" << "Command7" << true << "prompt" << "" << QStringList{};
        QTest::newRow("worklist 合同履行计划")
            << "worklist" << "FW-00000021" << "Command8" << true << "frm合同履行计划" << "Esc" << QStringList{};
        QTest::newRow("worklist 合同到期/中止处理")
            << "worklist" << "FW-00000021" << "Command9" << false << "frm合同到期处理" << "Command2" << QStringList{};
        QTest::newRow("worklist 输出EXCEL")
            << "worklist" << "FW-00000021" << "Command10" << true << "frmToExcel" << "Esc" << QStringList{};

        QTest::newRow("query, a double click on the row")
            << "query" << "FW-00000101" << "grid" << false << "Frm合同信息查看" << "Command6" << QStringList{};
        QTest::newRow("query 导出Excel, its file dialog cancelled")
            << "query" << "FW-00000101" << "Command7" << true << "QFileDialog" << "Esc" << QStringList{};
        QTest::newRow("query 合同查看")
            << "query" << "FW-00000101" << "Command5" << true << "Frm合同信息查看" << "Command6" << QStringList{};
    }
    void backOnTheRowActedOn()
    {
        QFETCH(QString, window);
        QFETCH(QString, contract);
        QFETCH(QString, button);
        QFETCH(bool, byEnter);
        QFETCH(QString, opens);
        QFETCH(QString, closeWith);
        QFETCH(QStringList, steps);
        const int row = showRow(window, contract);
        QVERIFY2(row > 0, qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
        QWidget *list = listWindow(window);
        grid::FlexGrid *g = gridOf(list);
        m_prompts->clear();
        if (opens == QLatin1String("prompt") && button == QLatin1String("Command5"))
            m_prompts->script({platform::PromptAnswer::No});
        auto *press = list->findChild<QPushButton *>(button);
        QVERIFY(button == QLatin1String("grid") || (press && press->isVisible() && press->isEnabled()));
        m_closeWith = closeWith;
        m_dialogs.clear();
        {
            platform::ScopedDialogHandler dialogs([this](QDialog &d) { return playDialog(d); });
            if (!press) {
                testing_support::doubleClickCell(g, row, 1);
            } else if (byEnter) {
                press->setFocus(Qt::TabFocusReason);
                QTest::keyClick(m_main->windowHandle(), Qt::Key_Return); // as the key reaches the window
            } else {
                QTest::mouseClick(press, Qt::LeftButton);
            }
            QApplication::processEvents();
        }
        if (opens == QLatin1String("prompt")) {
            QCOMPARE(m_prompts->messages().size(), 1);
        } else if (opens == QLatin1String("frmToExcel")) {
            // The export window stays open beside the list until its user closes it.
            QPointer<QWidget> excel;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == opens && top->isVisible())
                    excel = top;
            QVERIFY(excel);
            QVERIFY(QTest::qWaitForWindowActive(excel));
            if (closeWith == QLatin1String("Esc"))
                QTest::keyClick(excel->windowHandle(), Qt::Key_Escape);
            else
                QTest::mouseClick(excel->findChild<QPushButton *>(closeWith), Qt::LeftButton);
            QTRY_VERIFY(!excel || !excel->isVisible());
        } else if (opens.startsWith(QLatin1String("Frm"))) {
            QCOMPARE(frontChild(m_main->area()), opens);
            // The form is deleted as its frame closes: it is watched, not held.
            QPointer<QWidget> form = m_main->area()->activeSubWindow()->widget();
            for (const QString &step : steps) {
                QVERIFY2(form, qPrintable(step));
                auto *b = form->findChild<QPushButton *>(step);
                QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(step));
                QTest::mouseClick(b, Qt::LeftButton);
            }
            if (!steps.isEmpty()) // the road went through: the form shows the renewal it made
                QVERIFY2(m_prompts->contains(QStringLiteral("请继续补充收付款计划等续签合同的相关信息，并按[确定]保存补充的信息")),
                         qPrintable(m_prompts->texts().join(" | ")));
            QVERIFY(form);
            auto *exit = form->findChild<QPushButton *>(closeWith);
            QVERIFY(exit && exit->isVisible());
            exit->setFocus(Qt::TabFocusReason);
            // Enter goes to the focused button once the focus has settled there (a loaded machine
            // may still be activating the window).
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(exit));
            QTest::keyClick(m_main->windowHandle(), Qt::Key_Return);
            QApplication::processEvents();
            QTRY_VERIFY2(!form || !form->isVisible(),
                         qPrintable(QStringLiteral("the focus in ")
                                    + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                   : QStringLiteral("nothing"))
                                    + QStringLiteral(" | ") + m_prompts->texts().join(QStringLiteral(" | "))));
        } else {
            QVERIFY2(m_dialogs == QStringList{opens}, qPrintable(m_dialogs.join(' ') + " | " + m_prompts->texts().join(" | ")));
        }
        if (window == QLatin1String("worklist") && opens == QStringLiteral("Frm合同信息")) {
            // The record form's 退出 reloads 合同管理, opened for it while closed: that list comes
            // to the front, on its grid.
            QVERIFY(frm合同管理::exists());
            gridHasTheFocus(frm合同管理::instance());
            return;
        }
        gridHasTheFocus(list);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(g->TextMatrix(g->Row(), 1), contract);
    }

    // A list brought to the front again, from its menu item or because the window in front of it
    // closed, starts on its grid, wherever the keys had left the focus in it
    // (here Tab from the grid, as a user moves on to the buttons).
    void broughtToTheFrontStartsOnTheGrid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("inFront"); // the menu item of the window brought in front of it
        QTest::addColumn<bool>("byMenu");     // back by its own menu item, else by 关闭 of the other

        QTest::newRow("合同管理, its menu item") << "list" << "FW-00000101" << "合同生效处理" << true;
        QTest::newRow("合同管理, the window in front closed") << "list" << "FW-00000101" << "合同生效处理" << false;
        QTest::newRow("合同生效处理, its menu item") << "worklist" << "FW-00000021" << "合同信息" << true;
        QTest::newRow("合同查询, the window in front closed") << "query" << "FW-00000101" << "合同信息" << false;
    }
    void broughtToTheFrontStartsOnTheGrid()
    {
        QFETCH(QString, window);
        QFETCH(QString, contract);
        QFETCH(QString, inFront);
        QFETCH(bool, byMenu);
        const int row = showRow(window, contract);
        QVERIFY2(row > 0, qPrintable(m_prompts->texts().join(QLatin1Char('|'))));
        QWidget *list = listWindow(window);
        grid::FlexGrid *g = gridOf(list);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
        QTest::keyClick(m_main->windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != g);

        QVERIFY(chooseMenuItem(inFront));
        QPointer<QWidget> other = m_main->area()->activeSubWindow()->widget();
        QVERIFY(other != list);
        if (byMenu) {
            QVERIFY(chooseMenuItem(menuItemOf(window)));
        } else {
            auto *close = other->findChild<QPushButton *>(QStringLiteral("Command4")); // 关闭
            QVERIFY(close && close->isVisible());
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY(!other); // closed, and deleted as its frame goes
        }
        gridHasTheFocus(list);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(g->Row() >= 1); // on the row the list chose as it showed again (合同管理 reads its list anew)
    }

    // The view form that the query's 合同查看 opens shows the contract as stored whenever it is back
    // in use: when the plan dialog or the OA file viewer it opened closes (by 关闭 or Esc), the
    // focus back on the button; on a return from the query; for the query's next contract. It
    // saves nothing, so it holds no work: a 签订日期 picked from its calendar goes on each of these
    // roads, and with 退出 or the window's close, without a word. Meanwhile another workstation
    // changed the contract's 本方电话.
    void theViewFormShowsTheStoredContract_data()
    {
        QTest::addColumn<QString>("road");      // the button pressed, or "return", "next", "Ctrl+F4"
        QTest::addColumn<QString>("closeWith"); // how the dialog it opens is closed

        QTest::newRow("付款计划, its 关闭") << "Command7" << "Command4";
        QTest::newRow("付款计划, Esc") << "Command7" << "Esc";
        QTest::newRow("关联文件查看, Esc") << "Command39" << "Esc";
        QTest::newRow("back from the query by Ctrl+Tab") << "return" << "";
        QTest::newRow("the query's 合同查看 of another contract") << "next" << "";
        QTest::newRow("退出") << "Command6" << "";
        QTest::newRow("the window's close") << "Ctrl+F4" << "";
    }
    void theViewFormShowsTheStoredContract()
    {
        QFETCH(QString, road);
        QFETCH(QString, closeWith);
        const QString number = QStringLiteral("FW-00000021"); // in signing, its OA approval file linked
        QVERIFY(showRow(QStringLiteral("query"), number) > 0);
        QTest::mouseClick(frm合同查询::instance()->Command5, Qt::LeftButton); // 合同查看
        QVERIFY(Frm合同信息查看::exists());
        QPointer<Frm合同信息查看> view = Frm合同信息查看::instance(); // deleted as its frame closes
        QCOMPARE(frontChild(m_main->area()), view->objectName());
        QVERIFY(view->Command15->isVisible());
        testing_support::clickButton(view->Command15);
        QVERIFY(testing_support::clickDay(view->MonthView1, QDate(2025, 9, 15)));
        QCOMPARE(view->Text1.text(10), QStringLiteral("2025-09-15"));
        const QString failed = TestDb::runElsewhere(
            m_db->file(), QStringLiteral("UPDATE 合同信息 SET 本方电话 = '020-88886666' WHERE 合同编号 = 'FW-00000021'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        m_prompts->clear();
        m_closeWith = closeWith;
        m_dialogs.clear();
        auto *button = view->findChild<QPushButton *>(road);
        if (button) {
            QVERIFY(button->isVisible() && button->isEnabled());
            platform::ScopedDialogHandler dialogs([this](QDialog &d) { return playDialog(d); });
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
        } else if (road == QLatin1String("return")) {
            QVERIFY(testing_support::ctrlTab());
            QCOMPARE(frontChild(m_main->area()), QStringLiteral("frm合同查询"));
            QVERIFY(testing_support::ctrlTab());
        } else if (road == QLatin1String("next")) {
            QVERIFY(showRow(QStringLiteral("query"), QStringLiteral("FW-00000003")) > 0);
            QTest::mouseClick(frm合同查询::instance()->Command5, Qt::LeftButton);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_prompts->texts().isEmpty(), qPrintable(m_prompts->texts().join(QStringLiteral(" | "))));
        if (road == QLatin1String("Command6") || road == QLatin1String("Ctrl+F4")) {
            QVERIFY(!view);
            return;
        }
        QVERIFY(view);
        QCOMPARE(frontChild(m_main->area()), view->objectName());
        if (road == QLatin1String("next")) {
            QCOMPARE(view->Text1.text(1), QStringLiteral("FW-00000003"));
            QCOMPARE(view->Text1.text(0), QStringLiteral("合同管理部档案数字化外包服务合同"));
            return;
        }
        QCOMPARE(view->Text1.text(1), number);
        QCOMPARE(view->Text1.text(17), QStringLiteral("020-88886666"));
        QCOMPARE(view->Text1.text(10), QString());
        if (!button)
            return;
        QCOMPARE(m_dialogs.size(), 1);
        if (QApplication::activeWindow() != m_main) { // the main window in front again, as the desktop brings it back
            m_main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_main));
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    }
};
REGISTER_TEST(FocusReturnTest);

#include "tst_focusreturn.moc"
