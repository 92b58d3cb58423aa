// The contract a person chose in a list is the one the list's buttons act on: it stays chosen while
// he looks at another window and comes back, and while the list is read again after a form or a
// dialog closes; one changed elsewhere meanwhile stays chosen as it is now, one gone leaves no row
// chosen. A list just filled shows chosen the row its buttons act on, or none.
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract/view_form.h"
#include "contract_list/frm合同查询.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/locatepanel.h"
#include "grid/flexgrid.h"
#include "listrows.h"
#include "openwindows.h"
#include "plans/frm合同履行计划.h"
#include "reports/frm合同到期提醒.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using app_test::rowOf;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

bool chooseMenuItem(const QString &item)
{
    shell::MDIForm1 *main = shell::MDIForm1::instance();
    const bool chosen = testing_support::chooseMenuItem(main->menuBar(), main->menuItem(item));
    app_test::settle();
    return chosen;
}

// Ctrl+Tab and the Ctrl key let go, as the keyboard switches the main window's child windows.
void ctrlTab()
{
    QVERIFY(testing_support::ctrlTab());
    app_test::settle();
}

// The contract the grid shows chosen, by its number; empty while it shows none or more than one.
QString shownChosen(grid::FlexGrid *g)
{
    QCoreApplication::processEvents();
    const QList<int> rows = testing_support::rowsShownChosen(g);
    return rows.size() == 1 ? g->TextMatrix(rows.first(), 1) : QString();
}

} // namespace

class ChosenKeptTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_main;

    // 合同管理 from the menu, its list of every state (全部合同) shown.
    static frm合同管理 *everyContract()
    {
        if (!chooseMenuItem(QStringLiteral("合同信息")))
            return nullptr;
        frm合同管理 *list = frm合同管理::instance();
        QTest::mouseClick(list->Command6, Qt::LeftButton);
        testing_support::clickButton(list->Option6[8]);
        QTest::mouseClick(list->Command18, Qt::LeftButton);
        return list;
    }

    // 合同到期提醒 from the menu, its payable contracts due within 3650 days shown (设置提醒).
    static Frm合同到期提醒 *payablesDueInTenYears()
    {
        if (!chooseMenuItem(QStringLiteral("合同到期提醒")))
            return nullptr;
        Frm合同到期提醒 *w = Frm合同到期提醒::instance();
        QTabBar *tabs = w->SSTab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        testing_support::retype(w->Text1, QStringLiteral("3650"));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        return w;
    }

    // Chooses the contract's row by the mouse, or by the keys from the row next to it.
    static void choose(grid::FlexGrid *g, const QString &number, bool byKeys)
    {
        const int row = rowOf(g, number);
        QVERIFY2(row > 0 && g->Rows() > 2, qPrintable(number));
        if (!byKeys) {
            app_test::clickRow(g, row);
        } else {
            app_test::clickRow(g, row > 1 ? row - 1 : row + 1);
            QTest::keyClick(g, row > 1 ? Qt::Key_Down : Qt::Key_Up);
        }
        QCOMPARE(shownChosen(g), number);
    }

    // Another child window in front and the list back, as the user goes: through the menu (合同生效处理,
    // then the list's own item) or by Ctrl+Tab there and back.
    static void awayAndBack(QWidget *list, const QString &listItem, const QString &way)
    {
        QMdiArea *area = shell::ChildWindows::area();
        if (way == QLatin1String("menu")) {
            QVERIFY(chooseMenuItem(QStringLiteral("合同生效处理")));
            QVERIFY(app_test::activeChild() != list);
            QVERIFY(chooseMenuItem(listItem));
        } else {
            if (area->subWindowList().size() < 2) { // a second child window to go to
                QVERIFY(chooseMenuItem(QStringLiteral("合同到期提醒")));
                QVERIFY(chooseMenuItem(listItem));
            }
            QCOMPARE(app_test::activeChild(), list);
            ctrlTab();
            QVERIFY(app_test::activeChild() != list);
            ctrlTab();
        }
        QCOMPARE(app_test::activeChild(), list);
    }

    // What the list's button acted on: the contract of the payment window, the record form or the
    // performance plan it opened (the window closed again), or of its words after 删除 answered Yes.
    QString pressed(QWidget *list, const QString &button)
    {
        QString opened;
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            if (auto *p = dynamic_cast<frm合同付款处理 *>(&d))
                opened = p->Text3[0]->text();
            else if (auto *p = dynamic_cast<frm合同履行计划 *>(&d))
                opened = p->Text4[0]->text();
            return int(QDialog::Rejected);
        });
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        auto *b = list->findChild<QPushButton *>(button);
        if (!b || !b->isEnabled())
            return QStringLiteral("(%1 disabled)").arg(button);
        QTest::mouseClick(b, Qt::LeftButton);
        app_test::settle();
        if (button == QLatin1String("Command2") && Frm合同信息::exists() && Frm合同信息::instance()->isVisible()) {
            opened = Frm合同信息::instance()->Text1.text(1);
            QTest::mouseClick(Frm合同信息::instance()->Command6, Qt::LeftButton); // 退出
            app_test::settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop does
        }
        if (button == QLatin1String("Command5"))
            opened = m_main.prompts->texts().join(QLatin1Char('|'));
        return opened;
    }

private slots:
    void init()
    {
        m_main.start();
        frm合同付款处理::registerOpener();
    }
    void cleanup() { m_main.stop(); }

    // 合同管理: FW-00000101 opened by 修改/查看 and its form closed, then WX-00000070 chosen; after a
    // look at another window the buttons act on WX-00000070, not on the contract opened last nor on
    // row 1.
    void aReturnKeepsTheContractChosen_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("button");
        QTest::newRow("clicked, the menu, 合同付款处理") << false << "menu" << "Command7";
        QTest::newRow("by the keys, the menu, 修改/查看") << true << "menu" << "Command2";
        QTest::newRow("clicked, Ctrl+Tab, 合同履行计划") << false << "Ctrl+Tab" << "Command8";
        QTest::newRow("by the keys, Ctrl+Tab, 合同付款处理") << true << "Ctrl+Tab" << "Command7";
    }
    void aReturnKeepsTheContractChosen()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, way);
        QFETCH(QString, button);
        QVERIFY(chooseMenuItem(QStringLiteral("合同信息")));
        frm合同管理 *list = frm合同管理::instance();
        grid::FlexGrid *g = list->MSFlexGrid1;
        app_test::clickRow(g, rowOf(g, QStringLiteral("FW-00000101")));
        QCOMPARE(pressed(list, QStringLiteral("Command2")), QStringLiteral("FW-00000101"));
        QCOMPARE(shownChosen(g), QStringLiteral("FW-00000101"));

        choose(g, QStringLiteral("WX-00000070"), byKeys);
        awayAndBack(list, QStringLiteral("合同信息"), way);
        QCOMPARE(shownChosen(g), QStringLiteral("WX-00000070"));
        QCOMPARE(pressed(list, button), QStringLiteral("WX-00000070"));
    }

    // 合同管理's 全部合同 with FW-00000202 (未提交) chosen, after FW-00000101 was opened by
    // 修改/查看; meanwhile another workstation submits it, or deletes it. Submitted, it stays chosen as it stands now: 删除 is no longer offered, 修改/查看
    // opens it. Deleted, no row is chosen and no button acts until the user chooses a row. Left as
    // it was, 删除 removes it and says so.
    void aContractChangedOrGoneMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("way");
        QTest::newRow("left as it was") << "" << "menu";
        QTest::newRow("submitted elsewhere") << "UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2026-12-01 09:00:00'"
                                                " WHERE 合同编号 = 'FW-00000202'" << "Ctrl+Tab";
        QTest::newRow("deleted elsewhere") << "DELETE FROM 合同信息 WHERE 合同编号 = 'FW-00000202'" << "menu";
    }
    void aContractChangedOrGoneMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, way);
        const QString number = QStringLiteral("FW-00000202");
        frm合同管理 *list = everyContract();
        QVERIFY(list);
        grid::FlexGrid *g = list->MSFlexGrid1;
        choose(g, QStringLiteral("FW-00000101"), false);
        QCOMPARE(pressed(list, QStringLiteral("Command2")), QStringLiteral("FW-00000101"));
        choose(g, number, false);
        QVERIFY(list->Command5->isEnabled());
        const int id = TestDb::contractId(number);
        if (!meanwhile.isEmpty())
            QCOMPARE(TestDb::runElsewhere(m_main.db->file(), meanwhile), QString());
        awayAndBack(list, QStringLiteral("合同信息"), way);

        if (meanwhile.startsWith(QLatin1String("DELETE"))) {
            QCOMPARE(rowOf(g, number), -1);
            QCOMPARE(shownChosen(g), QString());
            for (const char *b : {"Command2", "Command5", "Command7", "Command8", "Command9"})
                QCOMPARE(pressed(list, QLatin1String(b)), QStringLiteral("(%1 disabled)").arg(QLatin1String(b)));
            QVERIFY(!Frm合同信息::exists() || !Frm合同信息::instance()->isVisible());
            // A row chosen again: the buttons act on it.
            choose(g, QStringLiteral("FW-00000101"), true);
            QCOMPARE(pressed(list, QStringLiteral("Command7")), QStringLiteral("FW-00000101"));
            return;
        }
        QCOMPARE(shownChosen(g), number);
        if (meanwhile.isEmpty()) {
            QCOMPARE(pressed(list, QStringLiteral("Command5")),
                     QStringLiteral("您确定要删除该合同吗？|合同【%1】已删除！").arg(number));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE ID = ?"), {id}).toInt(), 0);
            return;
        }
        QCOMPARE(g->TextMatrix(rowOf(g, number), contract_list::col::合同状态), QStringLiteral("审批中"));
        QCOMPARE(pressed(list, QStringLiteral("Command5")), QStringLiteral("(Command5 disabled)"));
        QCOMPARE(pressed(list, QStringLiteral("Command2")), number);
        QCOMPARE(shownChosen(g), number); // the record form's close reads the list again
    }

    // 合同生效处理: FW-00000021 opened by 生效处理; back in the worklist FW-00000003 is chosen, and
    // the form is then closed. The worklist read again keeps FW-00000003 chosen, and its buttons
    // act on it; signed elsewhere meanwhile, it leaves the list and no row is chosen.
    void theWorklistKeepsItsChoiceWhenTheFormCloses_data()
    {
        QTest::addColumn<bool>("signedElsewhere");
        QTest::newRow("still waiting") << false;
        QTest::newRow("signed elsewhere") << true;
    }
    void theWorklistKeepsItsChoiceWhenTheFormCloses()
    {
        QFETCH(bool, signedElsewhere);
        QVERIFY(chooseMenuItem(QStringLiteral("合同生效处理")));
        frm合同生效处理 *worklist = frm合同生效处理::instance();
        grid::FlexGrid *g = worklist->MSFlexGrid1;
        QVERIFY(rowOf(g, QStringLiteral("FW-00000003")) > 0);
        app_test::clickRow(g, rowOf(g, QStringLiteral("FW-00000021")));
        m_main.prompts->clear();
        QTest::mouseClick(worklist->Command2, Qt::LeftButton); // 生效处理
        app_test::settle();
        QVERIFY(Frm合同信息生效处理::exists());
        QPointer<Frm合同信息生效处理> form = Frm合同信息生效处理::instance();
        QCOMPARE(app_test::activeChild(), form.data());

        ctrlTab();
        QCOMPARE(app_test::activeChild(), worklist);
        app_test::clickRow(g, rowOf(g, QStringLiteral("FW-00000003")));
        QCOMPARE(shownChosen(g), QStringLiteral("FW-00000003"));
        if (signedElsewhere)
            QCOMPARE(TestDb::runElsewhere(m_main.db->file(), QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中'"
                                                                            " WHERE 合同编号 = 'FW-00000003'")),
                     QString());
        ctrlTab();
        QCOMPARE(app_test::activeChild(), form.data());
        QTest::mouseClick(form->Command6, Qt::LeftButton); // 退出
        app_test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form || !form->isVisible());
        QVERIFY(!frm合同管理::exists()); // the form's own list is the worklist

        if (signedElsewhere) {
            QCOMPARE(rowOf(g, QStringLiteral("FW-00000003")), -1);
            QCOMPARE(shownChosen(g), QString());
            QCOMPARE(pressed(worklist, QStringLiteral("Command8")), QStringLiteral("(Command8 disabled)"));
            return;
        }
        QCOMPARE(shownChosen(g), QStringLiteral("FW-00000003"));
        QCOMPARE(pressed(worklist, QStringLiteral("Command8")), QStringLiteral("FW-00000003"));
    }

    // The record form's 退出 in any mode but 查看 with 合同管理 closed opens the list and loads it,
    // whichever window opened the form: the worklist's 新增, or the list itself closed since (修改,
    // a rejected contract rebuilt); 查看 (from 合同到期提醒) opens no list.
    void theFormsExitOpensTheClosedList_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("新增 from the worklist") << QStringLiteral("新增");
        QTest::newRow("修改") << QStringLiteral("修改");
        QTest::newRow("重建合同") << QStringLiteral("重建合同");
        QTest::newRow("查看 from the reminder") << QStringLiteral("查看");
    }
    void theFormsExitOpensTheClosedList()
    {
        QFETCH(QString, mode);
        if (mode == QStringLiteral("新增")) {
            QVERIFY(chooseMenuItem(QStringLiteral("合同生效处理")));
            QTest::mouseClick(frm合同生效处理::instance()->Command3, Qt::LeftButton); // 新增
        } else if (mode == QStringLiteral("查看")) {
            Frm合同到期提醒 *w = payablesDueInTenYears();
            QVERIFY(w && w->MSFlexGrid3->Rows() > 2);
            testing_support::clickCell(w->MSFlexGrid3, 2, 2);
        } else {
            frm合同管理 *list = everyContract();
            QVERIFY(list);
            testing_support::clickButton(list->Check1); // 所有部门的合同: the rejected one is 东湖管理处's
            choose(list->MSFlexGrid1, mode == QStringLiteral("修改") ? QStringLiteral("FW-00000101") : QStringLiteral("TC-00000005"), false);
            QTest::mouseClick(list->Command2, Qt::LeftButton); // 修改/查看
        }
        app_test::settle();
        QVERIFY(Frm合同信息::exists());
        Frm合同信息 *form = Frm合同信息::instance();
        QCOMPARE(app_test::activeChild(), form);
        if (mode == QStringLiteral("重建合同")) {
            QTest::mouseClick(form->Command9, Qt::LeftButton); // 流转情况
            QVERIFY(form->Command43->isVisible());
            QTest::mouseClick(form->Command43, Qt::LeftButton); // 重建合同
        }
        QCOMPARE(form->Tag, mode);
        if (frm合同管理::exists()) { // closed by its own 退出
            ctrlTab();
            QCOMPARE(app_test::activeChild(), frm合同管理::instance());
            QTest::mouseClick(frm合同管理::instance()->Command4, Qt::LeftButton);
            app_test::settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!frm合同管理::exists());
            QCOMPARE(app_test::activeChild(), form);
        }

        m_main.prompts->clear();
        QTest::mouseClick(form->Command6, Qt::LeftButton); // 退出
        app_test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Frm合同信息::exists());
        QCOMPARE(m_main.prompts->texts(), QStringList());
        if (mode == QStringLiteral("查看")) {
            QVERIFY(!frm合同管理::exists());
            return;
        }
        QVERIFY(frm合同管理::exists());
        frm合同管理 *list = frm合同管理::instance();
        QCOMPARE(app_test::activeChild(), list);
        QVERIFY(list->MSFlexGrid1->Rows() > 2);
        QVERIFY2(list->Label1[2]->text().startsWith(QStringLiteral("共有【")), qPrintable(list->Label1[2]->text()));
    }

    // 合同查询 after 查询 (a condition, or the fuzzy 查询条件) shows no row chosen, and 合同查看 opens
    // nothing until the user chooses a row: then it opens that row, chosen by a click or the keys.
    void aQueryShowsTheRowItsButtonOpens_data()
    {
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("condition, a click") << false << false;
        QTest::newRow("condition, the keys") << false << true;
        QTest::newRow("fuzzy, a click") << true << false;
        QTest::newRow("fuzzy, the keys") << true << true;
    }
    void aQueryShowsTheRowItsButtonOpens()
    {
        QFETCH(bool, fuzzy);
        QFETCH(bool, byKeys);
        QVERIFY(chooseMenuItem(QStringLiteral("合同查询报表")));
        frm合同查询 *query = frm合同查询::instance();
        grid::FlexGrid *g = query->MSFlexGrid1;
        if (fuzzy) {
            QTest::mouseClick(query->Command9, Qt::LeftButton);
            testing_support::typeInto(query->Picture6->Text4, QStringLiteral("合同"));
            QTest::keyClick(query->Picture6->Text4, Qt::Key_Return);
        } else {
            QVERIFY(testing_support::chooseItem(query->Combo1, 5)); // 按付款合同
            QTest::mouseClick(query->Command1, Qt::LeftButton);     // 查询
        }
        app_test::settle();
        QVERIFY2(g->Rows() > 3, qPrintable(m_main.prompts->texts().join(QLatin1Char('|'))));
        // The query's last row is shown chosen, whole and in view, and 合同查看 opens it.
        const QString last = g->TextMatrix(g->Rows() - 1, 1);
        QCOMPARE(shownChosen(g), last);
        QVERIFY(g->RowIsVisible(g->Rows() - 1));
        QVERIFY(query->Command5->isEnabled());
        QTest::mouseClick(query->Command5, Qt::LeftButton);
        app_test::settle();
        QVERIFY(Frm合同信息查看::exists());
        QCOMPARE(Frm合同信息查看::instance()->Text1.text(1), last);
        Frm合同信息查看::instance()->close();
        app_test::settle();
        QVERIFY(chooseMenuItem(QStringLiteral("合同查询报表")));

        const QString number = g->TextMatrix(2, 1);
        choose(g, number, byKeys);
        QVERIFY(query->Command5->isEnabled());
        QTest::mouseClick(query->Command5, Qt::LeftButton);
        app_test::settle();
        QVERIFY(Frm合同信息查看::exists());
        QCOMPARE(Frm合同信息查看::instance()->Text1.text(1), number);
    }

    // 合同到期提醒 read again by 设置提醒 (another day count), after another workstation stored a
    // contract that comes first: the contract chosen in the payable list, and the type chosen and
    // marked in its count list, stay so where the new lists put them.
    void theReminderKeepsItsChoiceAfterASetting()
    {
        Frm合同到期提醒 *w = payablesDueInTenYears();
        QVERIFY(w);
        grid::FlexGrid *counts = w->MSFlexGrid4, *detail = w->MSFlexGrid3;
        const auto rowWith = [](grid::FlexGrid *g, int col, const QString &text) {
            for (int r = 1; r < g->Rows(); ++r)
                if (g->TextMatrix(r, col) == text)
                    return r;
            return -1;
        };
        const QString type = QStringLiteral("物资采购合同");
        QVERIFY(rowWith(counts, 1, type) > 0);
        testing_support::clickCell(counts, rowWith(counts, 1, type), 1);
        const QString number = QStringLiteral("CG-00000105");
        const int before = rowWith(detail, 2, number);
        QVERIFY(before > 1);
        detail->setFocus();
        QTest::keyClick(detail, Qt::Key_Down); // from row 1, where the type's mark put the list
        for (int r = 2; r < before; ++r)
            QTest::keyClick(detail, Qt::Key_Down);
        QCOMPARE(testing_support::rowsShownChosen(detail), QList<int>{before});

        QCOMPARE(TestDb::runElsewhere(m_main.db->file(),
                                      QStringLiteral("INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 合同金额,"
                                                     " 合同起始日期, 合同终止日期) VALUES ('WX-00000069', '合同管理部会议室空调维修合同',"
                                                     " 'FK01', 'D01', '履行中', 6000, '2025-01-01', '2026-01-31')")),
                 QString());
        testing_support::retype(w->Text1, QStringLiteral("3000"));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(detail->TextMatrix(1, 2), QStringLiteral("WX-00000069"));
        const int after = rowWith(detail, 2, number);
        QCOMPARE(after, before + 1);
        QCOMPARE(testing_support::rowsShownChosen(detail), QList<int>{after});
        QCOMPARE(counts->TextMatrix(counts->Row(), 1), type);
        QCOMPARE(testing_support::rowsShownChosen(counts), QList<int>{rowWith(counts, 1, type)});
        QCOMPARE(detail->cellBackColor(after, 5), QColor(100, 255, 255)); // marked
        QCOMPARE(detail->cellBackColor(1, 5), QColor(Qt::white));
    }
};

REGISTER_TEST(ChosenKeptTest);
#include "tst_chosenkept.moc"
