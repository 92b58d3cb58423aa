#include "listfixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "db/storedfact.h"
#include "grid/flexgrid.h"
#include "shell/childwindows.h"
#include "platform/screenunits.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QToolButton>
#include <QColor>

#include <QSqlQuery>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using contract_list::col::合同金额;

namespace {

QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

// A handler of D01's T1 with one contract in force, F, and the list opened on it.
frm合同管理 *openOnOneContract(ListFixture &f)
{
    ListFixture::signIn();
    ListFixture::handler(D01, P01, true, true, {D01}, {T1});
    ListFixture::contract("F", D01, T1, "履行中");
    return f.open();
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

QTreeWidgetItem *node(frm合同管理 *w, const QString &code) { return common::findDepartmentNode(w->TreeView1, code); }

// A press on a header cell, as the user does it.
void pressHeader(grid::FlexGrid *g, int col)
{
    testing_support::clickCell(g, 0, col);
}

} // namespace

// The texts of a contract grid row.
class ContractRowTest : public QObject {
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << QVariant(86000) << "86000.00";
        QTest::newRow("half a cent up") << QVariant(0.015) << "0.02";
        QTest::newRow("half a cent away from zero") << QVariant(-0.005) << "-0.01";
        QTest::newRow("below half a cent, negative") << QVariant(-0.004) << "0.00";
        QTest::newRow("carry") << QVariant(99.995) << "100.00";
        QTest::newRow("one decimal") << QVariant(1234.5) << "1234.50";
        QTest::newRow("decimal text of the server") << QVariant(QStringLiteral("1234.5650")) << "1234.57";
        QTest::newRow("Null") << QVariant() << "";
    }
    void money()
    {
        QFETCH(QVariant, value);
        QTEST(contract_list::moneyText(value), "text");
    }

    void cells()
    {
        testing_support::TestDb tdb;
        ListFixture::organisation();
        ListFixture::contract(QStringLiteral(" HT-1 "), D01, T1, "签约中",
                              {{"对方单位", QStringLiteral("甲公司\r\n乙公司\r丙\n丁")},
                               {"合同签订日期", "2024-02-03"},
                               {"提交日期", "2024-02-01 09:15:00"},
                               {"流转通过", 0},
                               {"合同期限", 12},
                               {"合同名称", QStringLiteral(" 绿化养护 ")}});
        db::Query q = db::exec(QStringLiteral("SELECT ") + contract_list::contractColumns() + contract_list::contractJoins(),
                               contract_list::contractJoinParams());
        db::RowReader row(q);
        QVERIFY(row.next());
        contract_list::ContractRows rows;
        contract_list::ContractRowReader().append(row, rows);
        QCOMPARE(rows.size(), qsizetype(1));
        const QStringList expected{QString(), "HT-1", "", "绿化养护", "合同管理部", "工程维修合同", "付款合同", "1000.00",
                                   "甲公司乙公司\r丙\n丁", "2024-01-01", "2030-12-31", "2024-02-03", "", "12", "",
                                   "签约中", "", "", "2024-02-01 09:15:00", "", "False", "T1", "D01", "5401", "1"};
        for (int c = 1; c < contract_list::col::Count; ++c)
            QCOMPARE(rows.cell(0, c), expected[c]);
        QVERIFY(!rows.openEnded(0));
    }

    // A text stored again, in another row or another column, is read in each column's own form
    // (the name trimmed, the counterparty without its line breaks, a date or a date and time), and
    // a number stored as a number or as its text reads alike.
    void recurringTexts()
    {
        testing_support::TestDb tdb;
        ListFixture::organisation();
        const QString both = QStringLiteral(" 青禾园林工程有限公司\r\n乙 "); // longer than a short text
        const QString when = QStringLiteral("2024-02-03 10:00:00");
        for (const QVariant &term : {QVariant(12), QVariant(QStringLiteral("12"))})
            ListFixture::contract(QStringLiteral("HT-%1").arg(term.typeId()), D01, T1, "签约中",
                                  {{"合同名称", both}, {"对方单位", both}, {"合同签订日期", when}, {"提交日期", when}, {"合同期限", term}});
        contract_list::ListStatement s;
        s.sql = QStringLiteral("SELECT ") + contract_list::contractColumns() + contract_list::contractJoins();
        s.params = contract_list::contractJoinParams();
        const contract_list::ContractList list = contract_list::readList(s);
        QCOMPARE(list.rows.size(), qsizetype(2));
        for (qsizetype r = 0; r < 2; ++r) {
            QCOMPARE(list.rows.cell(r, contract_list::col::合同名称), QStringLiteral("青禾园林工程有限公司\r\n乙"));
            QCOMPARE(list.rows.cell(r, contract_list::col::对方单位), QStringLiteral(" 青禾园林工程有限公司乙 "));
            QCOMPARE(list.rows.cell(r, contract_list::col::合同签订日期), QStringLiteral("2024-02-03"));
            QCOMPARE(list.rows.cell(r, contract_list::col::提交日期), when);
            QCOMPARE(list.rows.cell(r, contract_list::col::合同期限), QStringLiteral("12"));
        }
    }
};
REGISTER_TEST(ContractRowTest);

class MainListTest : public QObject {
    Q_OBJECT
private slots:
    void statusOptions_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("履行中") << 0 << QStringList{"A", "A2", "A3", "H2", "H3", "H5", "H6"};
        QTest::newRow("签约中 with 审批通过 and 签约完成") << 1 << QStringList{"B", "B2", "C", "D"};
        QTest::newRow("审批中") << 2 << QStringList{"E"};
        QTest::newRow("未提交") << 3 << QStringList{"F"};
        QTest::newRow("已中止 and 中止 with a date") << 4 << QStringList{"G", "G2"};
        QTest::newRow("ended, or past the end date today") << 5 << QStringList{"H", "H2", "H5", "H6"};
        QTest::newRow("审批未通过") << 6 << QStringList{"I"};
        QTest::newRow("已作废 with a date") << 7 << QStringList{"J"};
        QTest::newRow("every status") << 8 << QStringList{"A", "A2", "A3", "A4", "B", "B2", "C", "D", "E", "F", "G", "G2", "G3", "G4",
                                                          "H", "H2", "H3", "H4", "H5", "H6", "I", "J", "J2", "J3"};
    }
    void statusOptions()
    {
        QFETCH(int, option);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const QList<QPair<QString, QString>> states{{"A", "履行中"}, {"B", "签约中"}, {"C", "审批通过"}, {"D", "签约完成"},
                                                    {"E", "审批中"}, {"F", "未提交"}, {"G3", "已中止"}, {"I", "审批未通过"},
                                                    {"J2", "已作废"}};
        for (const auto &[n, s] : states)
            ListFixture::contract(n, D01, T1, s);
        const QVariant stopped = QStringLiteral("2024-05-01");
        ListFixture::contract("G", D01, T1, "已中止", {{"合同中止日期", stopped}});
        ListFixture::contract("G2", D01, T1, "中止", {{"合同中止日期", stopped}});
        ListFixture::contract("H", D01, T1, "履行完成", {{"合同中止日期", stopped}});
        // A suspension date another program left '' is none, as the life table reads it.
        ListFixture::contract("G4", D01, T1, "已中止", {{"合同中止日期", QString("")}});
        ListFixture::contract("H4", D01, T1, "履行完成", {{"合同中止日期", QString("")}});
        ListFixture::contract("H2", D01, T1, "履行中", {{"合同终止日期", day(0)}});
        ListFixture::contract("H3", D01, T1, "履行中", {{"合同终止日期", day(1)}});
        ListFixture::contract("J", D01, T1, "已作废", {{"作废日期", stopped}});
        // A void date another program left '' is none; an end date in its own form is a date.
        ListFixture::contract("J3", D01, T1, "已作废", {{"作废日期", QString("")}});
        ListFixture::contract("H5", D01, T1, "履行中", {{"合同终止日期", QDate::currentDate().addDays(-3).toString("yyyy/M/d")}});
        ListFixture::contract("K", D01, T1, QString(), {{"合同状态", QVariant()}});
        ListFixture::contract("L", D01, QStringLiteral("L1"), "履行中"); // 租赁合同: never listed
        // Another writer's states with blanks around them are the states the life table reads; one
        // with a tab after it is no state of the list's.
        ListFixture::contract("A2", D01, T1, "履行中  ");
        ListFixture::contract("A3", D01, T1, " 履行中");
        ListFixture::contract("A4", D01, T1, "履行中\t");
        ListFixture::contract("B2", D01, T1, " 签约中 ");
        ListFixture::contract("H6", D01, T1, " 履行中", {{"合同终止日期", day(0)}});
        // The 租赁合同 type named with a blank after it.
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("L2")},
                                                 {QStringLiteral("合同类型"), QStringLiteral("租赁合同 ")},
                                                 {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
        ListFixture::contract("L2", D01, QStringLiteral("L2"), "履行中");
        ListFixture::contract("M", QStringLiteral("D02"), T1, "履行中");

        frm合同管理 *w = f.open();
        w->Option6[size_t(option)]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QFETCH(QStringList, listed);
        QCOMPARE(sorted(f.numbers()), listed);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【%1】份【%2】").arg(listed.size()).arg(w->Option6[size_t(option)]->text()));
        for (const QString &t : f.prompts.texts()) // only the signing row's status message
            QVERIFY2(t.endsWith(QStringLiteral("】在流转之中，请等待审批结果！")), qPrintable(t));
    }

    // The category refills the type list with its types, all ticked; the category and the ticked
    // types both restrict the list. No ticked type: 确定 refuses, and a list loaded from elsewhere
    // is empty with its count instead of failing.
    void categoryAndTypes()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("pay", D01, T1, "履行中");
        ListFixture::contract("get", D01, QStringLiteral("S1"), "履行中");
        frm合同管理 *w = f.open();
        QCOMPARE(sorted(f.numbers()), (QStringList{"get", "pay"}));

        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible());
        QVERIFY(!w->MSFlexGrid1->isEnabled());
        w->Combo1->setCurrentText(QStringLiteral("收款合同"));
        QCOMPARE(w->List2->count(), 2);
        QCOMPARE(w->List2->item(0)->text(), QStringLiteral("L1 收款合同\t租赁合同"));
        QCOMPARE(w->List2->item(1)->checkState(), Qt::Checked);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"get"});
        QVERIFY(!w->Picture4->isVisible());
        QVERIFY(w->MSFlexGrid1->isEnabled());

        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickButton(w->Check2); // untick every type
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请勾选合同类别！")});
        QVERIFY(w->Picture4->isVisible());
        QCOMPARE(f.numbers(), QStringList{"get"});
        QTest::mouseClick(w->Command17, Qt::LeftButton);
        QVERIFY(!w->Picture4->isVisible());
        // A department choice reaches the list without the test.
        QVERIFY(w->TreeView1->isEnabled() && w->TreeView1->topLevelItemCount() > 0);
        testing_support::doubleClick(w->TreeView1->viewport(), w->TreeView1->visualItemRect(w->TreeView1->topLevelItem(0)).center());
        QCOMPARE(f.numbers(), QStringList{});
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份【履行中合同】"));
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(!w->Command2->isEnabled());
    }

    // 合同筛选's type list ticks a type by a click on its text as by one on its box: with every type
    // unticked, a click on S1's text lists its contracts alone, and a second click unticks it.
    void aTypeTickedByItsText()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("pay", D01, T1, "履行中");
        ListFixture::contract("get", D01, QStringLiteral("S1"), "履行中");
        frm合同管理 *w = f.open();
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickButton(w->Check2); // untick every type
        const QList<QListWidgetItem *> s1 = w->List2->findItems(QStringLiteral("S1 "), Qt::MatchStartsWith);
        QCOMPARE(s1.size(), 1);
        const int row = w->List2->row(s1.first());
        testing_support::clickItemText(w->List2, row);
        QCOMPARE(s1.first()->checkState(), Qt::Checked);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"get"});
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickItemText(w->List2, row);
        QCOMPARE(s1.first()->checkState(), Qt::Unchecked);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请勾选合同类别！")});
    }

    // A catalogue of more contract types than SQL Server binds in one statement: with every type
    // ticked the list binds none of them, with a few unticked it binds those, and with a few
    // ticked those; each time it lists the contracts of the ticked types.
    void aCatalogueOfManyTypes()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::manyTypes(2200);
        ListFixture::contract("m1", D01, "M0001", "履行中");
        ListFixture::contract("m2", D01, "M0002", "履行中");
        ListFixture::contract("m2200", D01, "M2200", "履行中");
        ListFixture::contract("pay", D01, T1, "履行中");
        frm合同管理 *w = f.open();
        QCOMPARE(sorted(f.numbers()), (QStringList{"m1", "m2", "m2200", "pay"}));
        const auto rowOf = [w](const QString &code) {
            for (int i = 0; i < w->List2->count(); ++i)
                if (w->List2->item(i)->text().startsWith(code + QLatin1Char(' ')))
                    return i;
            return -1;
        };
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::tickItem(w->List2, rowOf(QStringLiteral("M0002")));
        QCOMPARE(w->List2->item(rowOf(QStringLiteral("M0002")))->checkState(), Qt::Unchecked);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(sorted(f.numbers()), (QStringList{"m1", "m2200", "pay"}));

        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickButton(w->Check2); // untick every type
        testing_support::clickButton(w->Check2); // tick every type
        testing_support::clickButton(w->Check2); // untick every type
        for (const QString &code : {QStringLiteral("M2200"), QStringLiteral("T1")})
            testing_support::tickItem(w->List2, rowOf(code));
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(sorted(f.numbers()), (QStringList{"m2200", "pay"}));
        QCOMPARE(f.prompts.texts(), QStringList{});
    }

    // The amount of an open-ended contract is its non-voided received total (receipt category) or
    // paid total (any other); the row is blue when the flag is set, not when it is Null.
    void openEndedTotals()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const QString S1 = QStringLiteral("S1");
        ListFixture::contract("R-open", D01, S1, "履行中", {{"开口合同", 1}, {"合同金额", QVariant()}, {"合同起始日期", "2024-06-01"}});
        int plan = ListFixture::receiptPlan("R-open", "2024-06-30 00:00:00", 500, 500);
        ListFixture::receipt(plan, 100);
        ListFixture::receipt(plan, 50);
        ListFixture::receipt(plan, 30, true);
        // a payment line of a receipt contract does not count as received
        ListFixture::payment(ListFixture::paymentPlan("R-open", "2024-06-30 00:00:00", 9, 9), 9);
        ListFixture::contract("R-none", D01, S1, "履行中", {{"开口合同", 1}, {"合同起始日期", "2024-05-01"}});
        ListFixture::contract("P-null", D01, T1, "履行中", {{"开口合同", QVariant()}, {"合同起始日期", "2024-04-01"}});
        plan = ListFixture::paymentPlan("P-null", "2024-06-30 00:00:00", 1000, 0);
        ListFixture::payment(plan, 200.5);
        ListFixture::payment(plan, 0.255);
        ListFixture::contract("closed", D01, T1, "履行中", {{"合同金额", 1234.5}, {"合同起始日期", "2024-03-01"}});
        // A receipt category another program stored with a blank before it: its received total,
        // and the row's money button receives, as the window reads the category.
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("S2")},
                                                 {QStringLiteral("合同类型"), QStringLiteral("停车场经营合同")},
                                                 {QStringLiteral("合同类别"), QStringLiteral(" 收款合同")}});
        ListFixture::contract("R-blank", D01, QStringLiteral("S2"), "履行中", {{"开口合同", 1}, {"合同起始日期", "2024-02-01"}});
        ListFixture::receipt(ListFixture::receiptPlan("R-blank", "2024-06-30 00:00:00", 70, 70), 70);

        frm合同管理 *w = f.open();
        grid::FlexGrid *g = f.grid();
        QCOMPARE(f.numbers(), (QStringList{"R-open", "R-none", "P-null", "closed", "R-blank"}));
        QCOMPARE(g->TextMatrix(5, 合同金额), QStringLiteral("70.00"));
        f.clickRow(5);
        QCOMPARE(w->Command7->text(), QStringLiteral("合同收款处理"));
        QCOMPARE(g->TextMatrix(1, 合同金额), QStringLiteral("150.00"));
        QCOMPARE(g->TextMatrix(2, 合同金额), QStringLiteral("0.00"));
        QCOMPARE(g->TextMatrix(3, 合同金额), QStringLiteral("200.76"));
        QCOMPARE(g->TextMatrix(4, 合同金额), QStringLiteral("1234.50"));
        const QColor blue(0, 0, 255);
        QCOMPARE(g->cellForeColor(1, 0), blue);
        QCOMPARE(g->cellForeColor(2, 17), blue);
        QVERIFY(!g->cellForeColor(1, 18).isValid());
        QVERIFY(!g->cellForeColor(3, 3).isValid());
    }

    // With every authorised department the list admits the granted pairs only, ordered by
    // department and then by start date, latest first; 新增 is not offered meanwhile.
    void allAuthorisedDepartments()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {T1});
        ListFixture::handler(D01, P01, false, true, {QStringLiteral("D02")}, {QStringLiteral("T2")});
        ListFixture::contract("D01-T1-old", D01, T1, "履行中", {{"合同起始日期", "2023-01-01"}});
        ListFixture::contract("D01-T1-new", D01, T1, "履行中", {{"合同起始日期", "2024-01-01"}});
        ListFixture::contract("D01-T2", D01, "T2", "履行中");
        ListFixture::contract("D02-T1", "D02", T1, "履行中");
        ListFixture::contract("D02-T2", "D02", "T2", "履行中");
        frm合同管理 *w = f.open();
        QCOMPARE(f.numbers(), (QStringList{"D01-T1-new", "D01-T1-old"}));
        QVERIFY(w->Command3->isEnabled());
        testing_support::clickButton(w->Check1);
        QCOMPARE(f.numbers(), (QStringList{"D01-T1-new", "D01-T1-old", "D02-T2"}));
        QVERIFY(!w->Command3->isEnabled());
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Command3->isEnabled());
    }

    // A department choice checks the department against the rights; the list follows on confirm.
    void departmentChoice()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {T1});
        ListFixture::handler(D01, P01, false, true, {QStringLiteral("D03")}, {T1});
        ListFixture::contract("D03-T1", QStringLiteral("D03"), T1, "履行中");
        frm合同管理 *w = f.open();
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(w->Picture6->isVisible());

        QVERIFY(testing_support::clickItem(w->TreeView1, node(w, QStringLiteral("D02"))));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息")});
        QCOMPARE(f.prompts.messages().first().title, platform::Prompt::applicationTitle());
        QCOMPARE(f.prompts.messages().first().icon, platform::PromptIcon::None);
        QCOMPARE(w->Text1Tag, D01);
        QVERIFY(!w->Command6->isEnabled() && !w->Command3->isEnabled() && !w->Command10->isEnabled());

        QVERIFY(testing_support::clickItem(w->TreeView1, node(w, QStringLiteral("D03"))));
        QCOMPARE(w->Text1->text(), QStringLiteral("D03 工程部"));
        QVERIFY(w->Command6->isEnabled() && w->Command10->isEnabled());
        QVERIFY(!w->Command3->isEnabled()); // viewing only there
        QTest::mouseClick(w->Command22, Qt::LeftButton);
        QVERIFY(!w->Picture6->isVisible());
        QCOMPARE(f.numbers(), QStringList{"D03-T1"});
        QVERIFY(w->Label1[2]->text().startsWith(QStringLiteral("共有【1】")));

        // The count follows the grid: a department the post does not cover empties both ...
        QVERIFY(testing_support::clickItem(w->TreeView1, node(w, QStringLiteral("D02"))));
        QCOMPARE(f.numbers(), QStringList{});
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同"));
        // ... and so does a load that fails.
        QVERIFY(testing_support::clickItem(w->TreeView1, node(w, QStringLiteral("D03"))));
        QTest::mouseClick(w->Command22, Qt::LeftButton);
        QVERIFY(w->Label1[2]->text().startsWith(QStringLiteral("共有【1】")));
        db::execute(QStringLiteral("DROP TABLE 合同类型"));
        f.prompts.clear();
        QTest::mouseClick(w->Command22, Qt::LeftButton);
        QVERIFY(!f.prompts.texts().isEmpty()); // the failure is reported
        QCOMPARE(f.numbers(), QStringList{});
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同"));
    }

    // The refresh a closing record form calls reloads the list and keeps the contract chosen, the
    // one it opened or one the user chose since, with that row's handling; one gone meanwhile
    // leaves no row chosen. Before the first activation it lists nothing.
    void refreshSelectsTheOpenedContract()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01, QStringLiteral("D10")}, {T1});
        ListFixture::contract("first", D01, T1, "履行中", {{"合同起始日期", "2024-02-01"}});
        ListFixture::contract("second", QStringLiteral("D10"), T1, "未提交", {{"合同起始日期", "2024-01-01"}});
        frm合同管理 *w = frm合同管理::instance();
        shell::refreshContractList(); // not activated yet
        QCOMPARE(f.numbers(), QStringList{});
        QVERIFY(f.prompts.texts().isEmpty());

        f.open();
        w->Option6[8]->setChecked(true);
        testing_support::clickButton(w->Check1);
        QCOMPARE(f.numbers(), (QStringList{"first", "second"}));
        f.doubleClickRow(2);
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(w->Command18Tag, QStringLiteral("second"));
        ListFixture::contract("earlier", D01, T1, "履行中", {{"合同起始日期", "2023-01-01"}});
        shell::refreshContractList();
        QCOMPARE(f.numbers(), (QStringList{"first", "earlier", "second"}));
        QCOMPARE(f.grid()->Row(), 3);
        QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{3});
        QCOMPARE(w->Text1Tag, QStringLiteral("D10"));
        QVERIFY(w->Command5->isEnabled()); // the handling ran for the selected, unsubmitted row
        QVERIFY(!w->Picture4->isVisible());

        // Another contract chosen while the form stood open: the refresh keeps it.
        f.clickRow(1);
        QVERIFY(!w->Command5->isEnabled());
        shell::refreshContractList();
        QCOMPARE(f.grid()->Row(), 1);
        QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{1});
        QCOMPARE(w->Text1Tag, D01);
        QVERIFY(!w->Command5->isEnabled());

        // The contract chosen gone meanwhile: no row is chosen, and the row actions wait for one.
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'first'"));
        shell::refreshContractList();
        QCOMPARE(f.numbers(), (QStringList{"earlier", "second"}));
        QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{});
        for (QPushButton *b : {w->Command2, w->Command5, w->Command7, w->Command8, w->Command9})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::refreshOpenContractList(); // the closed list took its refresh with it
        QVERIFY(!frm合同管理::exists());
    }

    // Whenever the list is the active window again (back from another window, or opened again from
    // the menu) it shows the list the user chose with what changed meanwhile, quietly: a contract
    // signed elsewhere shows in force, an open contract stays blue with its amount, the contract
    // chosen stays chosen; a fuzzy search is run again.
    void listStaysCurrentOnReturn()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("signing", D01, T1, "签约中", {{"合同起始日期", "2024-02-01"}});
        ListFixture::contract("open", D01, T1, "履行中", {{"合同起始日期", "2024-01-01"}, {"开口合同", 1}});
        ListFixture::payment(ListFixture::paymentPlan("open", "2024-06-30 00:00:00", 300, 0), 300);
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), (QStringList{"signing", "open"}));
        const QString label = w->Label1[2]->text();
        f.doubleClickRow(1);
        QCOMPARE(w->Command18Tag, QStringLiteral("signing"));

        auto *other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        shell::ChildWindows::show(other);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中' WHERE 合同编号 = 'signing'"));
        ListFixture::contract("new", D01, T1, "未提交", {{"合同起始日期", "2024-03-01"}});
        f.prompts.clear();
        shell::ChildWindows::show(w);
        QCOMPARE(f.numbers(), (QStringList{"new", "signing", "open"}));
        QCOMPARE(f.grid()->TextMatrix(2, contract_list::col::合同状态), QStringLiteral("履行中"));
        QCOMPARE(f.grid()->Row(), 2);
        QCOMPARE(w->Label1[2]->text(), QString(label).replace(QStringLiteral("【2】"), QStringLiteral("【3】")));
        QCOMPARE(f.grid()->TextMatrix(3, 合同金额), QStringLiteral("300.00"));
        QCOMPARE(f.grid()->cellForeColor(3, 0), QColor(0, 0, 255));
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));

        // A fuzzy search is the list chosen: it comes back, again with what changed.
        w->SearchContracts(QStringLiteral("ne"));
        QCOMPARE(f.numbers(), QStringList{"new"});
        other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        shell::ChildWindows::show(other);
        ListFixture::contract("newer", D01, T1, "未提交", {{"合同起始日期", "2024-04-01"}});
        shell::ChildWindows::show(w);
        QCOMPARE(f.numbers(), (QStringList{"newer", "new"}));
        QVERIFY(w->Label1[2]->text().contains(QStringLiteral("模糊条件合同")));
    }

    // Back in a long list, the rows in view are those the user left, the contract he chose among
    // them; chosen where the list no longer shows it there (rows added above it), it is brought
    // into view.
    void aReturnKeepsTheRowsInView()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        for (int i = 1; i <= 80; ++i)
            ListFixture::contract(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), D01, T1, "履行中",
                                  {{"合同起始日期", QDate(2024, 1, 1).addDays(-i).toString(QStringLiteral("yyyy-MM-dd"))}});
        frm合同管理 *w = f.open();
        grid::FlexGrid *g = f.grid();
        g->setTopRow(50);
        testing_support::clickCell(g, 55, 1);
        QCOMPARE(g->TopRow(), 50);
        const QString chosen = g->TextMatrix(55, 1);
        const auto awayAndBack = [w] {
            auto *other = new QWidget;
            other->setAttribute(Qt::WA_DeleteOnClose);
            shell::ChildWindows::show(other);
            shell::ChildWindows::show(w);
        };
        awayAndBack();
        QCOMPARE(g->TopRow(), 50);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{55});
        QCOMPARE(g->TextMatrix(55, 1), chosen);

        for (int i = 1; i <= 40; ++i) // started later: listed above it
            ListFixture::contract(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), D01, T1, "履行中",
                                  {{"合同起始日期", QDate(2024, 6, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"))}});
        awayAndBack();
        QCOMPARE(g->TextMatrix(95, 1), chosen);
        QVERIFY(g->RowIsVisible(95));
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{95});
    }

    // The main list starts the columns from their headers and widens them to their widest text.
    void columnWidths()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const QString party = QStringLiteral("一家名字非常非常非常非常非常长的对方单位有限责任公司");
        ListFixture::contract("HT-1", D01, T1, "履行中", {{"对方单位", party}});
        frm合同管理 *w = f.open();
        grid::FlexGrid *g = f.grid();
        const double twips = platform::twipsPerPixelX();
        const QFontMetricsF fm(w->font());
        QVERIFY(g->ColWidth(8) >= int(fm.horizontalAdvance(party) * twips + 90) - 1);
        QCOMPARE(g->ColWidth(2), 6 * 200); // 行政审批编号: empty cells, the header's six characters
        QCOMPARE(g->ColWidth(18), 0);
        QCOMPARE(g->ColWidth(24), 0);
    }

    // A press on a header sorts by that column, descending first, then alternating; the amount
    // sorts as a number; 序 is renumbered; only one header carries a marker.
    void headerSort()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("b", D01, T1, "履行中", {{"合同金额", 1000}});
        ListFixture::contract("a", D01, T1, "履行中", {{"合同金额", 200}});
        ListFixture::contract("B", D01, T1, "履行中", {{"合同金额", 30000}});
        f.open();
        grid::FlexGrid *g = f.grid();
        pressHeader(g, 合同金额);
        QCOMPARE(f.numbers(), (QStringList{"B", "b", "a"}));
        QCOMPARE(g->TextMatrix(0, 合同金额), QStringLiteral("▼合同金额"));
        pressHeader(g, 合同金额);
        QCOMPARE(f.numbers(), (QStringList{"a", "b", "B"}));
        QCOMPARE(g->TextMatrix(0, 合同金额), QStringLiteral("▲合同金额"));
        pressHeader(g, 0); // the first scrollable column in view: 合同编号
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("▼合同编号"));
        QCOMPARE(g->TextMatrix(0, 合同金额), QStringLiteral("合同金额"));
        for (int r = 1; r < g->Rows(); ++r)
            QCOMPARE(g->TextMatrix(r, 0), QString::number(r));
    }
};
REGISTER_TEST(MainListTest);

class OptionListTest : public QObject {
    Q_OBJECT
private slots:
    void lists_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("allDepartments");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("in force") << "Option3_0" << "60" << false << QStringList{"E1", "E2", "E3", "F", "G", "P1", "P2", "P3", "R1"};
        QTest::newRow("payments due in 60 days") << "Option3_1" << "60" << false << QStringList{"P1"};
        QTest::newRow("payments due, '200abc' days") << "Option3_1" << "200abc" << false << QStringList{"P1", "P2"};
        QTest::newRow("payments due, no number: today") << "Option3_1" << "" << false << QStringList{};
        QTest::newRow("receipts due, overdue line listed once") << "Option3_2" << "-1" << false << QStringList{"R1"};
        QTest::newRow("receipts due ten days back") << "Option3_2" << "-10" << false << QStringList{};
        QTest::newRow("ending within 60 days") << "Option3_3" << "60" << false << QStringList{"E1", "E2", "E3"};
        QTest::newRow("ended: 已中止 and 履行完成") << "Option1_0" << "" << false << QStringList{"K", "K3"};
        QTest::newRow("ended, every department: 中止 and 履行完成") << "Option1_0" << "" << true << QStringList{"K2", "K3", "X"};
        QTest::newRow("past the end date, today's with a time of day") << "Option1_1" << "" << false << QStringList{"E2", "E3"};
        QTest::newRow("all") << "Option2" << "" << false
                             << QStringList{"E1", "E2", "E3", "F", "G", "H", "I", "J", "K", "K2", "K3", "K4", "P1", "P2", "P3", "R1"};
        QTest::newRow("signing") << "Option4" << "" << false << QStringList{"F", "G", "H", "I", "J"};
        QTest::newRow("signing, every department, without 审批中") << "Option4" << "" << true << QStringList{"F", "G", "I", "J"};
    }
    void lists()
    {
        QFETCH(QString, choice);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        int plan = 0;
        ListFixture::contract("P1", D01, T1, "履行中", {{"开口合同", 1}, {"合同金额", 88}});
        ListFixture::paymentPlan("P1", day(10) + " 00:00:00", 100, 100);
        ListFixture::payment(ListFixture::paymentPlan("P1", day(-5) + " 00:00:00", 100, 0), 100);
        ListFixture::contract("P2", D01, T1, "履行中");
        ListFixture::paymentPlan("P2", day(100) + " 00:00:00", 100, 100);
        ListFixture::contract("P3", D01, T1, "履行中");
        plan = ListFixture::paymentPlan("P3", day(1) + " 00:00:00", 100, 100);
        db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?"), {plan});
        ListFixture::contract("R1", D01, "S1", "履行中");
        ListFixture::receiptPlan("R1", day(-1) + " 09:30:00", 50, 50);
        ListFixture::receiptPlan("R1", day(-3) + " 00:00:00", 50, 50);
        ListFixture::contract("E1", D01, "T2", "履行中", {{"合同终止日期", day(30)}});
        ListFixture::contract("E2", D01, "T2", "履行中", {{"合同终止日期", day(-1)}});
        ListFixture::contract("E3", D01, "T2", "履行中", {{"合同终止日期", day(0) + " 17:30:00"}}); // ends today
        ListFixture::contract("F", D01, T1, "未提交");
        ListFixture::contract("G", D01, T1, "签约中");
        ListFixture::contract("H", D01, T1, "审批中");
        ListFixture::contract("I", D01, T1, "审批通过");
        ListFixture::contract("J", D01, T1, "签约完成");
        ListFixture::contract("K", D01, T1, "已中止", {{"合同生效日期", "2024-03-01"}});
        ListFixture::contract("K2", D01, T1, "中止", {{"合同生效日期", "2024-03-01"}});
        ListFixture::contract("K3", D01, T1, "履行完成", {{"合同生效日期", "2024-12-31"}});
        ListFixture::contract("K4", D01, T1, "履行完成", {{"合同生效日期", "2025-01-01"}});
        ListFixture::contract("X", QStringLiteral("D02"), T1, "中止", {{"合同生效日期", "2024-01-01"}});

        frm合同管理 *w = f.open();
        testing_support::clickButton(w->findChild<QRadioButton *>(choice));
        QFETCH(QString, days);
        w->Text2->setText(days);
        w->DTPicker1->setDate(QDate(2024, 1, 1));
        w->DTPicker2->setDate(QDate(2024, 12, 31));
        QFETCH(bool, allDepartments);
        w->Check1->setChecked(allDepartments);
        w->Picture2->show();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QFETCH(QStringList, listed);
        QCOMPARE(sorted(f.numbers()), listed);
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【%1】份合同").arg(listed.size()));
        QVERIFY(!w->Picture2->isVisible());
        // The row actions wait for a row to be chosen, and no row shows chosen, also after a header
        // press sorted the list; the amount is 合同金额, in normal colour.
        for (int sort = 0; sort < 2; ++sort) {
            if (sort == 1)
                pressHeader(f.grid(), 1);
            for (QWidget *b : {w->Command2, w->Command5, w->Command7, w->Command8, w->Command9})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QCOMPARE(testing_support::rowsShownChosen(f.grid()), QList<int>{});
        }
        const int p1 = int(f.numbers().indexOf("P1")) + 1;
        if (p1 > 0) {
            QCOMPARE(f.grid()->TextMatrix(p1, 合同金额), QStringLiteral("88.00"));
            QVERIFY(!f.grid()->cellForeColor(p1, 1).isValid());
        }
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // Dates another program wrote in its own form ('2024/3/1', with a time of day) are compared as
    // dates: a contract past its end is listed as past it, and an ended contract falls in the range
    // its date is in, both bounds included. One recorded in words that cannot be read as a date
    // ('3/1/2026 9:00:00 AM', '2026年6月5日') may lie in any range: it is listed in each, never
    // dropped as if it had none.
    void datesInAnotherWritersForm_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("past the end date") << "Option1_1" << "Option5_0" << QStringList{"E4", "E6"};
        QTest::newRow("ending within 60 days") << "Option3_3" << "Option5_0" << QStringList{"E4", "E6"};
        QTest::newRow("ended, by the effective date") << "Option1_0" << "Option5_0" << QStringList{"K5", "K6", "K8"};
        QTest::newRow("ended, by the suspension date") << "Option1_0" << "Option5_2" << QStringList{"K5", "K8"};
        QTest::newRow("ended, by the end date") << "Option1_0" << "Option5_1" << QStringList{"K6"};
    }
    void datesInAnotherWritersForm()
    {
        QFETCH(QString, choice);
        QFETCH(QString, range);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const QString slashes = QStringLiteral("yyyy/M/d");
        ListFixture::contract("E4", D01, "T2", "履行中", {{"合同终止日期", QDate::currentDate().addDays(-30).toString(slashes)}});
        ListFixture::contract("E5", D01, "T2", "履行中", {{"合同终止日期", QDate::currentDate().addDays(400).toString(slashes)}});
        ListFixture::contract("K5", D01, T1, "已中止", {{"合同生效日期", "2024/3/1"}, {"合同中止日期", "2024/6/5"}});
        ListFixture::contract("K6", D01, T1, "履行完成", {{"合同生效日期", "2024-12-31 10:30:00"}, {"合同终止日期", "2024/7/9"}});
        ListFixture::contract("K7", D01, T1, "履行完成", {{"合同生效日期", "2025/1/1"}, {"合同中止日期", "2025/1/1"}});
        ListFixture::contract("E6", D01, "T2", "履行中", {{"合同终止日期", "9/1/2099"}});
        ListFixture::contract("K8", D01, T1, "已中止", {{"合同生效日期", "3/1/2026 9:00:00 AM"}, {"合同中止日期", "2026年6月5日"}});

        frm合同管理 *w = f.open();
        testing_support::clickButton(w->findChild<QRadioButton *>(choice));
        testing_support::clickButton(w->findChild<QRadioButton *>(range));
        w->Text2->setText(QStringLiteral("60"));
        w->DTPicker1->setDate(QDate(2024, 1, 1));
        w->DTPicker2->setDate(QDate(2024, 12, 31));
        w->Picture2->show();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QFETCH(QStringList, listed);
        QCOMPARE(sorted(f.numbers()), listed);
    }

    // 应收到期合同 counts what a line still takes from its valid receipts: a line received in full
    // is not due although its stored 余额 stays (receipts do not lower it).
    void receiptsDueFromRecords()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("R1", D01, "S1", "履行中");
        ListFixture::receipt(ListFixture::receiptPlan("R1", day(-1) + " 00:00:00", 50, 50), 50);
        ListFixture::contract("R2", D01, "S1", "履行中");
        const int part = ListFixture::receiptPlan("R2", day(-1) + " 00:00:00", 50, 50);
        ListFixture::receipt(part, 20);
        ListFixture::receipt(part, 30, true);
        // A line an older program dated in a form of its own falls due on that date.
        ListFixture::contract("R3", D01, "S1", "履行中");
        ListFixture::receiptPlan("R3", QDate::currentDate().addDays(-1).toString("yyyy/M/d"), 50, 50);
        frm合同管理 *w = f.open();
        testing_support::clickButton(w->findChild<QRadioButton *>("Option3_2"));
        w->Text2->setText("0");
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(sorted(f.numbers()), (QStringList{"R2", "R3"}));
    }

    // Choices not read while another workstation holds the database: the filter's category goes
    // back to the one whose types the list holds, and an option list not read leaves nothing of
    // the list shown before under the options now chosen. Once free, the same choices read.
    void choicesNotReadWhileHeld()
    {
        ListFixture f;
        frm合同管理 *w = openOnOneContract(f);
        QCOMPARE(f.numbers(), QStringList{"F"});
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("全部"));
        QCOMPARE(w->List2->count(), 4);
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            // Put back before the failure is told: the message stands over the category shown.
            QString namedAtTheMessage;
            f.prompts.onAsk = [&] { namedAtTheMessage = w->Combo1->currentText(); };
            testing_support::chooseItem(w->Combo1, 1);
            f.prompts.onAsk = nullptr;
            QCOMPARE(namedAtTheMessage, QStringLiteral("全部"));
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY(f.prompts.texts().constFirst().contains(testing_support::busyText()));
            QCOMPARE(w->Combo1->currentText(), QStringLiteral("全部"));
            QCOMPARE(w->List2->count(), 4);
            // The arrow keys choose as the mouse does: the same.
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End}) {
                f.prompts.clear();
                w->Combo1->setFocus();
                QTest::keyClick(w->Combo1, key);
                QCOMPARE(f.prompts.texts().size(), 1);
                QCOMPARE(w->Combo1->currentText(), QStringLiteral("全部"));
                QCOMPARE(w->List2->count(), 4);
            }

            f.prompts.clear();
            testing_support::clickButton(w->Option3[1]);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().size(), 1);
            QCOMPARE(f.numbers(), QStringList{});
        }
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 1));
        QCOMPARE(w->List2->count(), 2);
        testing_support::clickButton(w->Option3[0]);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"F"});
    }

    // The category's types failing half-way as another category is chosen: told, the category back
    // to the one whose types the list holds, and the list holds them all, none of the other's.
    void categoryTypesReadHalfWay()
    {
        ListFixture f;
        frm合同管理 *w = openOnOneContract(f);
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("全部"));
        QStringList shown;
        for (int i = 0; i < w->List2->count(); ++i)
            shown << w->List2->item(i)->text();
        QCOMPARE(shown.size(), 4);
        f.prompts.clear();
        {
            testing_support::FailingRead failing(QStringLiteral("FROM 合同类型 WHERE ") + db::storedFactSql(QStringLiteral("合同类别")) + QStringLiteral(" = "), 1);
            testing_support::chooseItem(w->Combo1, 1); // put back: not left chosen
            QVERIFY(failing.failed());
        }
        QCOMPARE(f.prompts.texts(), QStringList{"错误号：9\n错误描述：interrupted"});
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("全部"));
        QStringList after;
        for (int i = 0; i < w->List2->count(); ++i)
            after << w->List2->item(i)->text();
        QCOMPARE(after, shown);
    }

    void refusals()
    {
        ListFixture f;
        frm合同管理 *w = openOnOneContract(f);
        QCOMPARE(f.numbers(), QStringList{"F"});

        // A department outside the rights (reached before the rights of a tree click apply).
        w->Text1Tag = QStringLiteral("D02");
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您没有这个部门的合同事务的处理权限！")});
        QCOMPARE(f.numbers(), QStringList{"F"}); // the grid keeps its rows

        // A day count whose limit leaves the calendar changes nothing.
        w->Text1Tag = D01;
        testing_support::clickButton(w->Option3[3]);
        w->Text2->setText(QStringLiteral("99999999999"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 2);
        QCOMPARE(f.numbers(), QStringList{"F"});

        // Before the first activation nothing happens at all.
        f.prompts.clear();
        w->Tag.clear();
        testing_support::clickButton(w->Option3[0]);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());
    }
};
REGISTER_TEST(OptionListTest);

#include "tst_lists.moc"
