// The list windows take the department or name their tree or list shows chosen, never one merely
// framed: Qt frames the first entry of a tree or list that takes the focus by the keys with none
// chosen, or once it is refilled.
#include "listfixture.h"

#include "common/departmenttree.h"
#include "contract_list/frm合同查询.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/locatepanel.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/listchoice.h"
#include "shell/childwindows.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The department choice of one of the three list windows, opened in the fixture's area.
struct DepartmentChoice {
    QWidget *window = nullptr;
    bool own = true; // closed by the test (合同管理 belongs to the fixture's area)
    QTreeWidget *tree = nullptr;
    QLineEdit *box = nullptr;
    QAbstractButton *opener = nullptr;
    grid::FlexGrid *grid = nullptr;

    DepartmentChoice(ListFixture &f, const QString &name)
    {
        if (name == QStringLiteral("frm合同管理")) {
            frm合同管理 *l = f.open();
            own = false;
            window = l, tree = l->TreeView1, box = l->Text1, opener = l->Command12, grid = l->MSFlexGrid1;
        } else if (name == QStringLiteral("frm合同生效处理")) {
            frm合同生效处理 *l = frm合同生效处理::instance();
            shell::ChildWindows::show(l);
            window = l, tree = l->TreeView1, box = l->Text1, opener = l->Command12, grid = l->MSFlexGrid1;
        } else {
            frm合同查询 *l = frm合同查询::instance();
            shell::ChildWindows::show(l);
            window = l, tree = l->TreeView1, box = l->Text4, opener = l->Command6, grid = l->MSFlexGrid1;
        }
        window->window()->activateWindow();
    }
    ~DepartmentChoice()
    {
        if (own)
            delete window;
    }
};

void listWindows()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("合同管理") << QStringLiteral("frm合同管理");
    QTest::newRow("合同生效处理") << QStringLiteral("frm合同生效处理");
    QTest::newRow("合同查询") << QStringLiteral("frm合同查询");
}

class ListChosenEntryTest : public QObject {
    Q_OBJECT
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void key(Qt::Key k) { QTest::keyClick(focused(), k); }

private slots:
    // The signed-in department is not in the tree (non-routine, the post without that right), so
    // the tree opens with none chosen and its first department framed: Enter takes none (the box
    // stays empty, nothing is listed, the tree stays open); the department the keys choose is
    // taken, and a click that leaves none chosen takes none.
    void enterOnTheTreeTakesOnlyTheChosenDepartment_data() { listWindows(); }
    void enterOnTheTreeTakesOnlyTheChosenDepartment()
    {
        QFETCH(QString, window);
        ListFixture f;
        db::execute(QStringLiteral("UPDATE 职能部门new SET 非日常 = 1 WHERE 职能部门编号 = 'D01'"));
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("B-1", D02, "T1", "审批通过", {{"流转结束日期", "2024-03-05 10:00:00"}, {"流转通过", 1},
                                                             {"提交日期", "2024-01-01 09:00:00"}});
        DepartmentChoice d(f, window);
        QVERIFY(QTest::qWaitForWindowActive(d.window->window()));
        QTreeWidget *tree = d.tree;
        QLineEdit *box = d.box;
        QVERIFY(box->text().isEmpty());
        const int rows = d.grid->Rows();
        QVERIFY(d.opener->isVisible());
        QTest::mouseClick(d.opener, Qt::LeftButton);
        QVERIFY(tree->isVisible());
        QCOMPARE(focused(), tree);
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(tree->selectedItems().isEmpty());
        key(Qt::Key_Return);
        QVERIFY(tree->isVisible());
        QVERIFY(box->text().isEmpty());
        QCOMPARE(d.grid->Rows(), rows);
        QVERIFY(f.prompts.texts().isEmpty());
        key(Qt::Key_Space); // the framed department chosen
        QCOMPARE(box->text(), QStringLiteral("D02 财务部"));
        key(Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("D02 财务部"));
        if (window == QStringLiteral("frm合同生效处理"))
            QCOMPARE(d.grid->TextMatrix(1, 1), QStringLiteral("B-1"));
        if (window != QStringLiteral("frm合同管理")) {
            QVERIFY(!tree->isVisible());
            QTest::mouseClick(d.opener, Qt::LeftButton);
            QCOMPARE(focused(), tree);
        }
        // A click that takes the choice away (Ctrl on the department chosen) takes none either.
        key(Qt::Key_Down);
        QTreeWidgetItem *next = tree->currentItem();
        QVERIFY(next && next->isSelected());
        const QString taken = box->text();
        QCOMPARE(taken, next->text(0)); // the keys chose it
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualItemRect(next).center());
        QVERIFY(!next->isSelected());
        QCOMPARE(box->text(), taken);
    }

    // The keys that choose a department click it, its rights check with it, as on a Windows tree:
    // a department the post handles goes into the box (the list waits for its confirmation), one
    // it does not is refused once (the box keeps its department, the grid is emptied). A key that
    // leaves the choice where it was clicks nothing, Enter among them.
    void keysClickTheDepartmentTheyChoose_data() { listWindows(); }
    void keysClickTheDepartmentTheyChoose()
    {
        QFETCH(QString, window);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01, D02}, {"T1"});
        ListFixture::contract("A-1", D01, "T1", "履行中");
        ListFixture::contract("A-2", D01, "T1", "审批通过", {{"流转结束日期", "2024-03-05 10:00:00"}, {"流转通过", 1},
                                                             {"提交日期", "2024-01-01 09:00:00"}});
        ListFixture::contract("B-1", D02, "T1", "履行中");
        DepartmentChoice d(f, window);
        QVERIFY(QTest::qWaitForWindowActive(d.window->window()));
        QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
        QVERIFY(window == QStringLiteral("frm合同查询") || d.grid->Rows() > 1);
        QTest::mouseClick(d.opener, Qt::LeftButton);
        QCOMPARE(focused(), d.tree);
        QCOMPARE(platform::chosenItem(d.tree)->text(0), QStringLiteral("D01 合同管理部"));

        key(Qt::Key_End);
        QCOMPARE(platform::chosenItem(d.tree)->text(0), QStringLiteral("D03 工程部"));
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(f.prompts.texts().constFirst().startsWith(QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息")));
        QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
        QCOMPARE(d.grid->Rows(), 1);
        QCOMPARE(focused(), d.tree);

        // Enter over the department refused, chosen by the keys or clicked again, chooses nothing
        // new: it takes nothing, says nothing again, and the tree stays open for another.
        for (const bool clicked : {false, true}) {
            f.prompts.clear();
            if (clicked) {
                QVERIFY(testing_support::clickItem(d.tree, platform::chosenItem(d.tree)));
                QCOMPARE(f.prompts.texts().size(), 1);
                f.prompts.clear();
            }
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
            QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
            QCOMPARE(d.grid->Rows(), 1);
            QVERIFY(d.tree->isVisible());
            QCOMPARE(focused(), d.tree);
        }

        f.prompts.clear();
        key(Qt::Key_Up);
        QCOMPARE(d.box->text(), QStringLiteral("D02 财务部"));
        key(Qt::Key_Home);
        QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
        key(Qt::Key_Home);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(d.grid->Rows(), 1); // listed at the confirmation only
    }

    // Enter over the department the tree shows chosen takes it, though a click took it before: a
    // row of all departments put another department into the box since.
    void enterTakesTheChosenDepartmentAfterARowTookAnother_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("state"); // one the window lists
        QTest::newRow("合同管理") << QStringLiteral("frm合同管理") << QStringLiteral("履行中");
        QTest::newRow("合同生效处理") << QStringLiteral("frm合同生效处理") << QStringLiteral("审批通过");
    }
    void enterTakesTheChosenDepartmentAfterARowTookAnother()
    {
        QFETCH(QString, window);
        QFETCH(QString, state);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01, QStringLiteral("D10")}, {"T1"});
        const Fields approved{{"流转结束日期", "2024-03-05 10:00:00"}, {"流转通过", 1}, {"提交日期", "2024-01-01 09:00:00"}};
        ListFixture::contract("A-1", D01, "T1", state, approved);
        ListFixture::contract("E-1", QStringLiteral("D10"), "T1", state, approved);
        DepartmentChoice d(f, window);
        QVERIFY(QTest::qWaitForWindowActive(d.window->window()));
        const auto numbers = [&d] {
            QStringList out;
            for (int r = 1; r < d.grid->Rows(); ++r)
                out << d.grid->TextMatrix(r, 1);
            return out;
        };
        auto *all = d.window->findChild<QCheckBox *>(QStringLiteral("Check1"));
        QVERIFY(all);
        QTest::mouseClick(d.opener, Qt::LeftButton);
        QVERIFY(testing_support::clickItem(d.tree, common::findDepartmentNode(d.tree, D01)));
        QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
        key(Qt::Key_Escape);
        QVERIFY(!d.tree->isVisible());

        testing_support::clickButton(all);
        QCOMPARE(numbers(), (QStringList{"A-1", "E-1"}));
        ListFixture::clickRow(d.grid, 2);
        QCOMPARE(d.box->text(), QStringLiteral("D10 东湖管理处"));
        testing_support::clickButton(all);
        QCOMPARE(numbers(), QStringList{"E-1"});

        QTest::mouseClick(d.opener, Qt::LeftButton);
        QCOMPARE(focused(), d.tree);
        QCOMPARE(platform::chosenItem(d.tree)->text(0), QStringLiteral("D01 合同管理部"));
        key(Qt::Key_Return);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(d.box->text(), QStringLiteral("D01 合同管理部"));
        if (window == QStringLiteral("frm合同生效处理"))
            QCOMPARE(numbers(), QStringList{"A-1"});
    }

    // 合同管理's 确定 lists the department its box shows, by the mouse or by Enter: the one kept
    // when a department was refused, and one a row of all departments put there, whatever the
    // tree shows chosen.
    void confirmListsTheDepartmentTheBoxShows()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01, QStringLiteral("D10")}, {"T1"});
        ListFixture::contract("A-1", D01, "T1", "履行中");
        ListFixture::contract("E-1", QStringLiteral("D10"), "T1", "履行中");
        frm合同管理 *w = f.open();
        QCOMPARE(f.numbers(), QStringList{"A-1"});
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(testing_support::clickItem(w->TreeView1, common::findDepartmentNode(w->TreeView1, D02)));
        QCOMPARE(f.prompts.texts().size(), 1);
        QCOMPARE(f.numbers(), QStringList{});
        f.prompts.clear();
        QTest::mouseClick(w->Command22, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(w->Text1->text(), QStringLiteral("D01 合同管理部"));
        QCOMPARE(f.numbers(), QStringList{"A-1"});
        QVERIFY(!w->Picture6->isVisible());

        testing_support::clickButton(w->Check1);
        QCOMPARE(f.numbers(), (QStringList{"A-1", "E-1"}));
        f.clickRow(2);
        QCOMPARE(w->Text1->text(), QStringLiteral("D10 东湖管理处"));
        testing_support::clickButton(w->Check1);
        QCOMPARE(f.numbers(), QStringList{"E-1"});
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QCOMPARE(focused(), w->TreeView1);
        QCOMPARE(platform::chosenItem(w->TreeView1)->text(0), QStringLiteral("D02 财务部"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), w->Command22);
        key(Qt::Key_Return);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(w->Text1->text(), QStringLiteral("D10 东湖管理处"));
        QCOMPARE(f.numbers(), QStringList{"E-1"});
    }

    // 查下一个 after the text was typed again: the list refilled shows no name chosen, and a name
    // framed by Tab is none either: the walk looks for no counterparty (as for none chosen), and
    // stops without moving the row.
    void nextAfterTypingTakesNoFramedName()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("L-1", D01, "T1", "履行中", {{"对方单位", "甲公司"}, {"合同起始日期", "2024-06-01"}});
        ListFixture::contract("L-2", D01, "T1", "履行中", {{"对方单位", "乙公司"}, {"合同起始日期", "2024-05-01"}});
        ListFixture::contract("L-3", D01, "T1", "履行中", {{"对方单位", "甲公司"}, {"合同起始日期", "2024-04-01"}});
        frm合同管理 *w = f.open();
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(f.numbers(), (QStringList{"L-1", "L-2", "L-3"}));
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        contract_list::LocatePanel *p = w->Picture3;
        QCOMPARE(focused(), p->Text3);
        testing_support::typeInto(p->Text3, QStringLiteral("甲"));
        QCOMPARE(p->List1->count(), 1);
        QTest::mouseClick(p->List1->viewport(), Qt::LeftButton, {}, p->List1->visualItemRect(p->List1->item(0)).center());
        QTest::mouseClick(p->Command14, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Row(), 1);
        QVERIFY(p->Command16->isEnabled());

        p->Text3->setFocus(Qt::MouseFocusReason);
        p->Text3->selectAll();
        testing_support::typeInto(p->Text3, QStringLiteral("乙"));
        QCOMPARE(p->List1->count(), 1);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), p->List1);
        QCOMPARE(p->List1->currentRow(), 0); // 乙公司 framed, not chosen
        QVERIFY(p->List1->selectedItems().isEmpty());
        QVERIFY(p->Command16->isEnabled());
        QTest::mouseClick(p->Command16, Qt::LeftButton);
        QVERIFY(!p->Command16->isEnabled());
        QCOMPARE(w->MSFlexGrid1->Row(), 1);
    }
};

REGISTER_TEST(ListChosenEntryTest);
#include "tst_chosenentry.moc"
