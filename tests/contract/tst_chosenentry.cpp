// The record form's lists take the entry they show chosen, never one merely framed: Qt frames
// the first entry of a list that takes the focus by the keys with none chosen (opened by its
// button, by Alt+Down, refilled), and Enter there takes none.
#include "contractfixture.h"
#include "shell/plansopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing_support::TestDb;

class ChosenEntryTest : public QObject {
    Q_OBJECT
    // The list has the focus, its first entry framed and none chosen.
    static void framedNoneChosen(QListWidget *list)
    {
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->selectedItems().isEmpty());
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

private slots:
    // The type list, opened by its button, frames its first type: Enter takes no type, no stamp
    // duty rate and no plan caption; the type the keys choose is taken.
    void theTypeListTakesOnlyTheChosenType()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->Command5->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        framedNoneChosen(form->List1);
        QCOMPARE(form->List1->item(0)->text(), QStringLiteral("FK01 工程维修合同"));
        key(Qt::Key_Return);
        QVERIFY(form->List1->isVisible());
        QVERIFY(form->Text1.text(3).isEmpty());
        QVERIFY(form->Text1.text(18).isEmpty());
        QCOMPARE(form->Command7->text(), QStringLiteral("收付款计划"));
        key(Qt::Key_Space); // the framed type chosen
        key(Qt::Key_Return);
        QVERIFY(form->List1->isHidden());
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Text1.text(18), QStringLiteral("0.03"));
        QCOMPARE(form->Command7->text(), QStringLiteral("付款计划"));
    }

    // The supplement's type list alike: opened by Alt+Down in its box, Enter takes no type.
    void theSupplementTypeListTakesOnlyTheChosenType()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                           {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")},
                                           {QStringLiteral("合同终止日期"), QStringLiteral("2099-12-31")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        QVERIFY(form->Text5[5]->isVisible());
        form->Text5[5]->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Down, Qt::AltModifier);
        framedNoneChosen(form->List2);
        key(Qt::Key_Return);
        QVERIFY(form->List2->isVisible());
        QVERIFY(form->Text5[5]->text().isEmpty());
        QVERIFY(form->Label1[34]->text().isEmpty());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(form->List2->isHidden());
        QCOMPARE(form->Text5[5]->text(), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Label1[34]->text(), QStringLiteral("收款合同"));
    }

    // 名称检索 frames the first name found: Enter takes none, and the row keeps the name typed with
    // no bank, account or tax number; the name the keys choose is taken with its own.
    void theNameSearchTakesOnlyTheChosenName()
    {
        ContractFixture f;
        const int other = f.contract(QStringLiteral("C-9"));
        for (const QStringList &p : {QStringList{QStringLiteral("东方广告传媒有限公司"), QStringLiteral("建设银行"),
                                                 QStringLiteral("6217001"), QStringLiteral("91110001")},
                                     QStringList{QStringLiteral("南方物业服务有限公司"), QStringLiteral("农业银行"),
                                                 QStringLiteral("6228002"), QStringLiteral("91440002")}})
            TestDb::insert(QStringLiteral("合同相关方设置"),
                           {{QStringLiteral("合同id"), other}, {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                            {QStringLiteral("单位名称"), p[0]}, {QStringLiteral("开户行"), p[1]},
                            {QStringLiteral("银行账号"), p[2]}, {QStringLiteral("税号"), p[3]}});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 1, 2);
        QCOMPARE(QApplication::focusWidget(), form->Text8);
        testing_support::typeInto(form->Text8, QStringLiteral("公司"));
        QTest::mouseClick(form->Command38, Qt::LeftButton);
        framedNoneChosen(form->List3);
        QCOMPARE(form->List3->item(0)->text(), QStringLiteral("东方广告传媒有限公司"));
        key(Qt::Key_Return);
        QVERIFY(form->List3->isVisible());
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("公司"));
        for (int c = 4; c <= 6; ++c)
            QVERIFY(g->TextMatrix(1, c).isEmpty());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(form->List3->isHidden());
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("南方物业服务有限公司"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("农业银行"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("6228002"));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("91440002"));
    }

    // The role list on a row with no role shows none chosen, not the role chosen last for another
    // row: Enter takes none, and the first Down chooses the first role. On a row with a role it
    // shows that one chosen.
    void theRoleListOnARowWithNoRoleShowsNoneChosen()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        const QString first = form->Combo1->item(0)->text();
        const QString second = form->Combo1->item(1)->text();
        QCOMPARE(g->TextMatrix(1, 1), first); // the first role, taken as the form starts
        testing_support::clickCell(g, 1, 1);
        key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form->Combo1);
        QCOMPARE(form->Combo1->selectedItems(), QList<QListWidgetItem *>{form->Combo1->item(0)});
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), second);
        QCOMPARE(g->Rows(), 3); // the entry row below

        testing_support::clickCell(g, 2, 1);
        key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form->Combo1);
        QVERIFY(form->Combo1->selectedItems().isEmpty());
        key(Qt::Key_Return);
        QVERIFY(form->Combo1->isVisible());
        QVERIFY(g->TextMatrix(2, 1).isEmpty());
        QCOMPARE(g->Rows(), 3);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 1), first);
        QCOMPARE(g->Rows(), 4);
    }

    // 付款计划/收款计划 opens the plan of the type the form shows: not the entry the type list was
    // left on by Escape, and for a type the list does not offer, that type's own.
    void thePlanFollowsTheTypeShown_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("escapeOnAnother");
        QTest::addColumn<QString>("caption");
        QTest::newRow("list left by Escape on a receipt type")
            << QStringLiteral("FK01") << QStringList() << true << QStringLiteral("合同付款计划设置");
        QTest::newRow("a receipt type the list does not offer")
            << QStringLiteral("SK01") << QStringList{QStringLiteral("FK01")} << false << QStringLiteral("合同收款计划设置");
    }
    void thePlanFollowsTheTypeShown()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, offered);
        QFETCH(bool, escapeOnAnother);
        QFETCH(QString, caption);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同类型"), type}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"), QStringLiteral("D03"), offered);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QVERIFY(form->Text1.text(3).startsWith(type));
        if (escapeOnAnother) {
            form->Text1[3]->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Down, Qt::AltModifier);
            QVERIFY(form->List1->isVisible());
            key(Qt::Key_Down);
            QCOMPARE(form->List1->currentItem()->text(), QStringLiteral("SK01 广告位经营合同"));
            key(Qt::Key_Escape);
            QVERIFY(form->List1->isHidden());
            QVERIFY(form->Text1.text(3).startsWith(type));
        }
        std::optional<shell::PlanDialogRequest> asked;
        shell::setPlanDialogOpener([&asked](const shell::PlanDialogRequest &r) { asked = r; });
        QVERIFY(form->Command7->isEnabled());
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        QVERIFY(asked);
        QCOMPARE(asked->caption, caption);
        QCOMPARE(asked->table, caption == QStringLiteral("合同收款计划设置") ? shell::PlanDialogTable::Receipt
                                                                            : shell::PlanDialogTable::Payment);
    }
};

REGISTER_TEST(ChosenEntryTest);
#include "tst_chosenentry.moc"
