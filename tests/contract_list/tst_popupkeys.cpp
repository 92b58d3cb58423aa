// The contract list's pop-ups by the keyboard: the department tree beside 所属部门, 合同筛选 and
// 模糊查找.
#include "listfixture.h"

#include "grid/flexgrid.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The list of every department, open and active, over contracts of two departments and two states.
frm合同管理 *openList(ListFixture &f)
{
    ListFixture::signIn();
    ListFixture::specialRight(D01, QStringLiteral("P01"));
    ListFixture::contract("A-1", D01, "T1", "履行中", {{"对方单位", "甲公司"}});
    ListFixture::contract("A-2", D01, "T1", "签约中",
                          {{"对方单位", "乙公司"}, {"流转结束日期", "2025-01-05 10:00:00"}, {"流转通过", 1}});
    ListFixture::contract("B-1", D02, "T1", "履行中", {{"对方单位", "丙公司"}});
    frm合同管理 *w = f.open();
    w->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->window()))
        return nullptr;
    return w;
}

QWidget *focused() { return QApplication::focusWidget(); }

} // namespace

class ListPopupKeysTest : public QObject {
    Q_OBJECT
private slots:
    // Each pop-up, opened by its button, has the focus where the user goes on with the keys;
    // Escape closes the pop-up alone (the window and its list stay) and the focus is back on the
    // button (the filter's: on the grid it fills).
    void openedWithTheFocusAndEscapeGivesItBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("back");
        QTest::newRow("department tree") << "Command12" << "Picture6" << "TreeView1" << "Command12";
        QTest::newRow("合同筛选: the chosen status") << "Command6" << "Picture4" << "Option6_0" << "MSFlexGrid1";
        QTest::newRow("模糊查找: its text") << "Command19" << "Picture5" << "Text4" << "Command19";
    }
    void openedWithTheFocusAndEscapeGivesItBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QFETCH(QString, focus);
        QFETCH(QString, back);
        ListFixture f;
        frm合同管理 *w = openList(f);
        QVERIFY(w);
        auto *button = w->findChild<QAbstractButton *>(opener);
        auto *panel = w->findChild<QFrame *>(popup);
        QVERIFY(button && panel);
        const QStringList listed = f.numbers();
        QCOMPARE(listed, (QStringList{"A-1"}));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QVERIFY(focused());
        QCOMPARE(focused()->objectName(), focus);
        QVERIFY(panel->isAncestorOf(focused()));

        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QVERIFY(w->isVisible());
        QVERIFY(focused());
        QCOMPARE(focused()->objectName(), back);
        QVERIFY(w->MSFlexGrid1->isEnabled());
        QVERIFY(w->Picture1->isEnabled());
        QCOMPARE(f.numbers(), listed);
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // The arrows move in the tree and Enter takes the department, as a click does; Tab and Enter
    // on 确定 list its contracts, and the focus is back on the drop-down button.
    void departmentTreeByTheKeys()
    {
        ListFixture f;
        frm合同管理 *w = openList(f);
        QVERIFY(w);
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QCOMPARE(focused(), w->TreeView1);
        QVERIFY(w->TreeView1->currentItem()->text(0).startsWith(D01));
        for (int i = 0; i < 10 && !w->TreeView1->currentItem()->text(0).startsWith(D02); ++i)
            QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
        QVERIFY(w->Picture6->isVisible()); // as after a click: the list follows on 确定
        QCOMPARE(f.numbers(), (QStringList{"A-1"}));

        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), w->Command22);
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!w->Picture6->isVisible());
        QCOMPARE(f.numbers(), (QStringList{"B-1"}));
        QCOMPARE(focused(), w->Command12);
    }

    // 合同筛选: the arrows move between the statuses, Enter lists the one chosen as 确定 does, and the
    // grid has the focus.
    void filterPanelByTheKeys()
    {
        ListFixture f;
        frm合同管理 *w = openList(f);
        QVERIFY(w);
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(focused(), w->Option6[0]);
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(focused(), w->Option6[1]);
        QVERIFY(w->Option6[1]->isChecked());
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!w->Picture4->isVisible());
        QCOMPARE(f.numbers(), (QStringList{"A-2"}));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【1】份【签约中合同】"));
        QCOMPARE(focused(), w->MSFlexGrid1); // on the list the filter filled
        QVERIFY(w->MSFlexGrid1->isEnabled());
    }

    // 模糊查找: Enter in the text searches; a text that finds nothing keeps the panel and its text
    // for another try, one that finds contracts lists them and closes the panel.
    void fuzzySearchByTheKeys()
    {
        ListFixture f;
        frm合同管理 *w = openList(f);
        QVERIFY(w);
        QTest::mouseClick(w->Command19, Qt::LeftButton);
        QCOMPARE(focused(), w->Picture5->Text4);
        testing_support::typeInto(focused(), QStringLiteral("丁"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有满足模糊查找条件的合同，请重新查找！")});
        QVERIFY(w->Picture5->isVisible());
        QCOMPARE(focused(), w->Picture5->Text4);
        QCOMPARE(f.numbers(), (QStringList{"A-1"}));

        QTest::keyClick(focused(), Qt::Key_Backspace);
        testing_support::typeInto(focused(), QStringLiteral("乙"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!w->Picture5->isVisible());
        QCOMPARE(f.numbers(), (QStringList{"A-2"}));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【1】份【模糊条件合同】"));
        QCOMPARE(focused(), w->Command19);
        QVERIFY(w->MSFlexGrid1->isEnabled());
    }
};
REGISTER_TEST(ListPopupKeysTest);

#include "tst_popupkeys.moc"
