/*
 * Tests the contract list search at two levels. searchContracts and counterpartyLookup are called
 * directly on contracts seeded through ListFixture. The fuzzy-search and locate panels of the list
 * window are driven by clicks. Each test builds its fixture before it seeds any rows. Results are
 * reduced to contract numbers in grid order, so every comparison checks order as well as
 * membership. Across these tests the rows come newest 合同起始日期 first.
 */
#include "listfixture.h"

#include "contract_list/contractsearch.h"
#include "contract_list/locatepanel.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "shell/contractform.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Collects column 合同编号 of each row from top to bottom, so the comparison fails on a wrong order as
// well as on a wrong set.
QStringList rowsOf(const contract_list::ContractList &l)
{
    QStringList n;
    for (qsizetype i = 0; i < l.rows.size(); ++i)
        n << l.rows.cell(i, contract_list::col::合同编号);
    return n;
}

} // namespace

// The fuzzy search statement: the seven texts, bound and matched as typed, within the rights.
class SearchStatementTest : public QObject {
    Q_OBJECT
private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // C-3, C-2, C-1 is newest start date first: March, February, January 2024.
        QTest::newRow("counterparty") << "青禾" << QStringList{"C-3", "C-2", "C-1"};
        QTest::newRow("number") << "C-2" << QStringList{"C-2"};
        QTest::newRow("name") << "维修" << QStringList{"C-1"};
        QTest::newRow("department name") << "合同管理部" << QStringList{"C-3", "C-2", "C-1"};
        QTest::newRow("status") << "签约中" << QStringList{"C-2"};
        // Only C-1 has an amount, 1200, so only C-1 holds "12". The other two have no amount and
        // give no text.
        QTest::newRow("part of an amount") << "12" << QStringList{"C-1"};
        QTest::newRow("amount with cents") << "1200.00" << QStringList{"C-1"};
        // C-2 and C-3 have no amount, which gives no text to match (SQLite's
        // printf wrote 0.00 for it).
        QTest::newRow("no amount is not 0.00") << "0.00" << QStringList{"C-1"};
        QTest::newRow("no amount is not .00") << ".00" << QStringList{"C-1"};
        // C-1 matches through 1200 and C-3 through "100%" in its name. C-2 has neither.
        QTest::newRow("no amount is not 0") << "0" << QStringList{"C-3", "C-1"}; // C-3's name holds 100%
        QTest::newRow("category") << "收款合同" << QStringList{"C-3"};
        // R-1's name also holds % and _, yet no row ever returns R-1. A lone % finds only C-3, and
        // a lone _ finds nothing, so both are matched as characters and not as wildcards.
        QTest::newRow("percent matches itself") << "%" << QStringList{"C-3"};
        QTest::newRow("underscore matches itself") << "_" << QStringList{};
        QTest::newRow("bracket matches itself") << "[a" << QStringList{};
        // The quote inside C-2's name must reach the statement as a plain character without
        // breaking it.
        QTest::newRow("a quote is a character") << "O'Neil" << QStringList{"C-2"};
        QTest::newRow("rent contracts never") << "租赁" << QStringList{};
    }
    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        ListFixture f;
        ListFixture::contract("C-1", D01, "T1", "履行中",
                              {{"合同名称", "道路维修"}, {"合同金额", 1200}, {"合同起始日期", "2024-01-01"}});
        // C-2 and C-3 have no amount.
        ListFixture::contract("C-2", D01, "T2", "签约中",
                              {{"合同名称", "O'Neil 采购"}, {"合同金额", QVariant()}, {"合同起始日期", "2024-02-01"}});
        ListFixture::contract("C-3", D01, "S1", "履行中",
                              {{"合同名称", "广告 100%"}, {"合同金额", QVariant()}, {"合同起始日期", "2024-03-01"}});
        // R-1 holds 租赁, % and _ in its name, and every row above expects it never to appear.
        ListFixture::contract("R-1", D01, "L1", "履行中", {{"合同名称", "租赁 % _"}});
        contract_list::ListScope scope;
        scope.mode = contract_list::RightsMode::AllDepartments;
        scope.deptCode = D01;
        QCOMPARE(rowsOf(contract_list::searchContracts(scope, text)), found);
    }

    // Handler rights admit exactly their granted pairs, whichever state the box is in.
    void grantedPairsOnly_data()
    {
        QTest::addColumn<bool>("allDepartments");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<bool>("noRight");
        // The granted pairs are (D01, T1) and (D02, T2). With the box clear and D01 chosen, only
        // A-T1 qualifies, because A-T2 is T2 in D01, a pair that is not granted. D03 has no pair,
        // so the result is empty with noRight set. With the box ticked, both pairs count, and B-T2
        // (May) comes before A-T1 (January).
        QTest::newRow("box clear, own department") << false << D01 << QStringList{"A-T1"} << false;
        QTest::newRow("box clear, no pair there") << false << QStringLiteral("D03") << QStringList{} << true;
        QTest::newRow("box ticked") << true << D01 << QStringList{"B-T2", "A-T1"} << false;
    }
    void grantedPairsOnly()
    {
        QFETCH(bool, allDepartments);
        QFETCH(QString, dept);
        QFETCH(QStringList, found);
        QFETCH(bool, noRight);
        ListFixture f;
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, true, true, {D02}, {"T2"});
        ListFixture::contract("A-T1", D01, "T1", "履行中", {{"合同起始日期", "2024-01-01"}});
        ListFixture::contract("A-T2", D01, "T2", "履行中"); // type granted elsewhere only
        ListFixture::contract("B-T1", D02, "T1", "履行中");
        ListFixture::contract("B-T2", D02, "T2", "履行中", {{"合同起始日期", "2024-05-01"}});
        contract_list::HandlerRights rights = contract_list::HandlerRights::load(D01, P01);
        // The scope keeps only the address of rights, so rights must stay alive as long as the
        // scope is used.
        contract_list::ListScope scope{contract_list::RightsMode::Handler, &rights, allDepartments, dept};
        const contract_list::ContractList l = contract_list::searchContracts(scope, QStringLiteral("青禾"));
        QCOMPARE(l.noRight, noRight);
        QCOMPARE(rowsOf(l), found);
        // The lookup of the locate panel keeps to the same pairs.
        QStringList expectedNames;
        // With an empty text, the lookup gives the one counterparty name when the pairs admit rows
        // and an empty list when they admit none.
        if (!found.isEmpty())
            expectedNames << QStringLiteral("青禾园林工程有限公司");
        QCOMPARE(contract_list::counterpartyLookup(scope, QString(), true), expectedNames);
    }

    void searchIsOneStatement()
    {
        ListFixture f;
        for (int i = 0; i < 30; ++i)
            ListFixture::contract(QStringLiteral("N-%1").arg(i), D01, "T1", "履行中");
        contract_list::ListScope scope{contract_list::RightsMode::AllDepartments, nullptr, true, {}};
        // The counter counts the statements run while it is alive. One statement for thirty rows
        // shows that the search runs no query per row.
        db::StatementCounter counter;
        QCOMPARE(contract_list::searchContracts(scope, QStringLiteral("N-")).rows.size(), qsizetype(30));
        QCOMPARE(counter.count(), 1);
    }
};
REGISTER_TEST(SearchStatementTest);

// The fuzzy-search and locate panels of the list window.
class SearchPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void fuzzySearchReplacesRowsAndWaitsForARow()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("X-1", D01, "T1", "履行中", {{"对方单位", "甲公司"}});
        ListFixture::contract("X-2", D01, "T1", "履行中", {{"对方单位", "乙公司"}});
        frm合同管理 *w = f.open();
        // The count label is kept so the test can check that a search that finds nothing leaves it
        // unchanged.
        const QString countBefore = w->Label1[2]->text();
        QTest::mouseClick(w->Command19, Qt::LeftButton);
        QVERIFY(w->Picture5->isVisible());
        // Opening the fuzzy panel disables Picture1 until a search succeeds or the panel closes.
        QVERIFY(!w->Picture1->isEnabled());

        // Blanks only: nothing.
        w->Picture5->Text4->setText(QStringLiteral("   "));
        QTest::mouseClick(w->Picture5->Command20, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());

        // Nothing found: the message, the panel stays and the grid stays as it was.
        const QStringList before = f.numbers();
        w->Picture5->Text4->setText(QStringLiteral("丙"));
        QTest::mouseClick(w->Picture5->Command20, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有满足模糊查找条件的合同，请重新查找！")});
        QVERIFY(w->Picture5->isVisible());
        QCOMPARE(f.numbers(), before);
        QCOMPARE(w->Label1[2]->text(), countBefore);

        w->Picture5->Text4->setText(QStringLiteral(" 乙 "));
        QTest::mouseClick(w->Picture5->Command20, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"X-2"});
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【1】份【模糊条件合同】"));
        QVERIFY(!w->Picture5->isVisible());
        QVERIFY(w->Picture1->isEnabled());
        // After a hit, Command9 and Command2 stay disabled until a row is clicked. Clicking row 1
        // enables Command9 and shows that row as chosen.
        QVERIFY(!w->Command9->isEnabled());
        QVERIFY(!w->Command2->isEnabled());
        // No row shows chosen while the buttons wait (the row chosen before the search included).
        QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{});
        f.clickRow(1);
        QVERIFY(w->Command9->isEnabled());
        QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{1});
    }

    void locateWalksTheRowsOfTheChosenCounterparty()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("L-1", D01, "T1", "履行中", {{"对方单位", "甲公司"}, {"合同起始日期", "2024-06-01"}});
        ListFixture::contract("L-2", D01, "T1", "履行中", {{"对方单位", "乙公司"}, {"合同起始日期", "2024-05-01"}});
        ListFixture::contract("L-3", D01, "T1", "履行中", {{"对方单位", "甲公司"}, {"合同起始日期", "2024-04-01"}});
        ListFixture::contract("L-4", D02, "T1", "履行中", {{"对方单位", "丁公司"}});
        ListFixture::contract("L-5", D01, "T1", "未提交", {{"对方单位", "甲公司 "}});
        frm合同管理 *w = f.open();
        // L-4 belongs to D02 and L-5 has status 未提交, so neither is shown. The other three appear
        // newest start date first.
        QCOMPARE(f.numbers(), (QStringList{"L-1", "L-2", "L-3"}));
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        contract_list::LocatePanel *p = w->Picture3;
        QVERIFY(p->isVisible());
        QVERIFY(!w->MSFlexGrid1->isEnabled());
        QCOMPARE(p->List1->count(), 0); // emptied at opening
        // Every counterparty of the department, none of another department.
        p->Text3->setText(QStringLiteral("公司"));
        QStringList names;
        for (int i = 0; i < p->List1->count(); ++i)
            names << p->List1->item(i)->text();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("乙公司"), QStringLiteral("甲公司"), QStringLiteral("甲公司 ")}));

        // Command14 with no list item chosen gives only the prompt.
        QTest::mouseClick(p->Command14, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请选择对方单位！")});

        p->Text3->clear();
        p->Text3->setText(QStringLiteral("甲"));
        QCOMPARE(p->List1->count(), 2);
        const auto exact = p->List1->findItems(QStringLiteral("甲公司"), Qt::MatchExactly);
        QCOMPARE(exact.size(), 1);
        p->List1->setCurrentItem(exact.first());
        QTest::mouseClick(p->Command14, Qt::LeftButton);
        // L-1 is the first 甲公司 row. Command16 then moves to row 3 (L-3), passing over L-2.
        QCOMPARE(w->MSFlexGrid1->Row(), 1);
        QVERIFY(p->Command16->isEnabled());
        QTest::mouseClick(p->Command16, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->Row(), 3);
        QVERIFY(p->Command16->isEnabled());
        QTest::mouseClick(p->Command16, Qt::LeftButton);
        // A third click stays on row 3, the last match, and disables Command16 instead of going
        // back to row 1.
        QCOMPARE(w->MSFlexGrid1->Row(), 3); // no wrap-around
        QVERIFY(!p->Command16->isEnabled());

        // A name with a trailing blank is not the grid's (trimmed) name.
        p->List1->setCurrentItem(p->List1->findItems(QStringLiteral("甲公司 "), Qt::MatchExactly).first());
        QTest::mouseClick(p->Command14, Qt::LeftButton);
        QVERIFY(!p->Command16->isEnabled());
        // The grid holds trimmed names, so the name with a trailing blank finds no row, leaves the
        // current row at 3 and keeps Command16 disabled.
        QCOMPARE(w->MSFlexGrid1->Row(), 3);

        // Command15 closes the panel and enables the grid and Picture1 again.
        QTest::mouseClick(p->Command15, Qt::LeftButton);
        QVERIFY(!p->isVisible());
        QVERIFY(w->MSFlexGrid1->isEnabled());
        QVERIFY(w->Picture1->isEnabled());
    }
};
REGISTER_TEST(SearchPanelsTest);

#include "tst_search.moc"
