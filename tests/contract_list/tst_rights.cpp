#include "listfixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "shell/childwindows.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <array>

using contract_list::HandlerRight;
using contract_list::HandlerRights;

Q_DECLARE_METATYPE(std::vector<HandlerRight>)

namespace {

// The contract numbers a condition admits among one contract per (department, type) of D01, D02
// and T1, T2, numbered department + type ("D01T2").
QStringList admitted(const contract_list::SqlCondition &c)
{
    QStringList out;
    db::Query q = db::exec(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 1 = 1") + c.sql
                               + QStringLiteral(" ORDER BY 合同编号"),
                           c.params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class HandlerRightsTest : public QObject {
    Q_OBJECT
private slots:
    void pairs_data()
    {
        using R = std::vector<HandlerRight>;
        QTest::addColumn<R>("rights");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("types");      // 获取授权类型 of dept
        QTest::addColumn<QStringList>("draftTypes");
        QTest::addColumn<QStringList>("everywhere"); // the condition for every department
        QTest::addColumn<QStringList>("inDept");     // the condition for dept
        QTest::newRow("two pairs are not their cross product")
            << R{{QStringLiteral("D01"), 3, QStringLiteral("T1")}, {QStringLiteral("D02"), 1, QStringLiteral("T2")}}
            << QStringLiteral("D01") << QStringList{QStringLiteral("T1")} << QStringList{QStringLiteral("T1")}
            << QStringList{QStringLiteral("D01T1"), QStringLiteral("D02T2")} << QStringList{QStringLiteral("D01T1")};
        QTest::newRow("duplicates listed once, flags joined")
            << R{{QStringLiteral("D01"), 1, QStringLiteral("T1")}, {QStringLiteral("D01"), 2, QStringLiteral("T1")},
                 {QStringLiteral("D01"), 1, QStringLiteral("T2")}}
            << QStringLiteral("D01") << QStringList{QStringLiteral("T1"), QStringLiteral("T2")} << QStringList{QStringLiteral("T1")}
            << QStringList{QStringLiteral("D01T1"), QStringLiteral("D01T2")}
            << QStringList{QStringLiteral("D01T1"), QStringLiteral("D01T2")};
        QTest::newRow("uncovered department admits nothing")
            << R{{QStringLiteral("D02"), 3, QStringLiteral("T1")}} << QStringLiteral("D01") << QStringList{} << QStringList{}
            << QStringList{QStringLiteral("D02T1")} << QStringList{};
        QTest::newRow("no rights admit nothing") << R{} << QStringLiteral("D01") << QStringList{} << QStringList{} << QStringList{}
                                                 << QStringList{};
    }
    void pairs()
    {
        QFETCH(std::vector<HandlerRight>, rights);
        QFETCH(QString, dept);
        testing_support::TestDb tdb;
        ListFixture::organisation();
        for (const QString &d : {QStringLiteral("D01"), QStringLiteral("D02")})
            for (const QString &t : {QStringLiteral("T1"), QStringLiteral("T2")})
                ListFixture::contract(d + t, d, t, QStringLiteral("履行中"));
        for (const HandlerRight &e : rights)
            ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), e.Flags & contract_list::MayDraft,
                                 e.Flags & contract_list::MayView, {e.DeptCode}, {e.TypeCode});
        const HandlerRights r = HandlerRights::load(QStringLiteral("D01"), QStringLiteral("P01"));
        QTEST(r.typesIn(dept), "types");
        QTEST(r.draftTypesIn(dept), "draftTypes");
        QTEST(admitted(r.contractCondition()), "everywhere");
        QTEST(admitted(r.contractCondition(dept)), "inDept");
    }

    // The handler entry's post as the settings program may store it, and the post signed in as the
    // personnel program stored it: the list admits the contracts the post's rights are read to
    // grant, a code with blanks around it being the code to both, one with a tab or a full-width
    // space after it, or in another case or width, another.
    void thePostIsReadAlikeByItsRightsAndItsList_data()
    {
        testing_support::addStoredCodeRows({{"合同事务处理人", "部门", "D01"},
                                            {"合同事务处理人", "岗位", "P01"},
                                            {"", "the post's department signed in", "D01"},
                                            {"", "the post signed in", "P01"}});
    }
    void thePostIsReadAlikeByItsRightsAndItsList()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        testing_support::TestDb tdb;
        ListFixture::organisation();
        for (const QString &d : {QStringLiteral("D01"), QStringLiteral("D02")})
            ListFixture::contract(d + QStringLiteral("T1"), d, QStringLiteral("T1"), QStringLiteral("履行中"));
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), false, true, {QStringLiteral("D01")}, {QStringLiteral("T1")});
        QString dept = QStringLiteral("D01"), post = QStringLiteral("P01");
        if (!table.isEmpty())
            db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        else
            (code == dept ? dept : post) = stored;
        const HandlerRights r = HandlerRights::load(dept, post);
        QCOMPARE(r.covers(QStringLiteral("D01")), itsCode);
        const QStringList granted = itsCode ? QStringList{QStringLiteral("D01T1")} : QStringList{};
        QCOMPARE(admitted(r.contractCondition()), granted);
        QCOMPARE(admitted(r.contractCondition(QStringLiteral("D01"))), granted);
    }

    // Every handler post of the demo data, over every department and in each department it
    // covers: the condition admits exactly the contracts of the pairs the post was read to hold.
    void everyDemoPostListsItsPairs()
    {
        testing_support::TestDb tdb(true);
        struct Contract {
            QString number, dept, type;
        };
        std::vector<Contract> contracts;
        {
            db::Query q = db::exec(QStringLiteral("SELECT 合同编号, 对应部门, 合同类型 FROM 合同信息 ORDER BY 合同编号"));
            while (q.next())
                contracts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
        const auto granted = [&contracts](const HandlerRights &r, const QString &dept) {
            QStringList out;
            for (const Contract &c : contracts)
                if ((dept.isEmpty() || c.dept == dept) && r.flagsFor(c.dept, c.type) != 0)
                    out << c.number;
            return out;
        };
        int posts = 0;
        for (const QString &post : db::textColumn(QStringLiteral("SELECT DISTINCT 部门 || '/' || 岗位 FROM 合同事务处理人"))) {
            const HandlerRights r = HandlerRights::load(post.section(QLatin1Char('/'), 0, 0), post.section(QLatin1Char('/'), 1));
            QVERIFY2(!granted(r, {}).isEmpty(), qPrintable(post));
            QCOMPARE(admitted(r.contractCondition()), granted(r, {}));
            for (const contract_list::DepartmentTypes &d : r.byDepartment())
                QCOMPARE(admitted(r.contractCondition(d.deptCode)), granted(r, d.deptCode));
            ++posts;
        }
        QCOMPARE(posts, 3);
    }

    // The post's entries are read as pairs with their flags; an entry with neither flag, and
    // entries of other posts, give nothing; a code that contains another stays apart.
    void load()
    {
        testing_support::TestDb tdb;
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), true, false, {QStringLiteral("01"), QStringLiteral("101")},
                             {QStringLiteral("T1")});
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), false, false, {QStringLiteral("D03")}, {QStringLiteral("T2")});
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P02"), true, true, {QStringLiteral("D02")}, {QStringLiteral("T2")});
        ListFixture::handler(QStringLiteral("D02"), QStringLiteral("P01"), true, true, {QStringLiteral("D02")}, {QStringLiteral("T2")});
        const HandlerRights r = HandlerRights::load(QStringLiteral("D01"), QStringLiteral("P01"));
        QCOMPARE(r.entries().size(), size_t(2));
        QCOMPARE(r.flagsFor(QStringLiteral("01"), QStringLiteral("T1")), contract_list::MayDraft);
        QCOMPARE(r.flagsFor(QStringLiteral("101"), QStringLiteral("T1")), contract_list::MayDraft);
        QVERIFY(!r.covers(QStringLiteral("D03")));
        QCOMPARE(r.byDepartment().size(), size_t(2));
        QVERIFY(HandlerRights::load(QStringLiteral("D09"), QStringLiteral("P01")).isEmpty());

        ListFixture::specialRight(QStringLiteral("D01"), QStringLiteral("P01"), QStringLiteral("其他"));
        QVERIFY(!HandlerRights::hasAllDepartmentsRight(QStringLiteral("D01"), QStringLiteral("P01")));
        ListFixture::specialRight(QStringLiteral("D01"), QStringLiteral("P01"));
        QVERIFY(HandlerRights::hasAllDepartmentsRight(QStringLiteral("D01"), QStringLiteral("P01")));
        QVERIFY(!HandlerRights::hasAllDepartmentsRight(QStringLiteral("D01"), QStringLiteral("P02")));
    }
};
REGISTER_TEST(HandlerRightsTest);

// The rights decision at the first activation of the list window: which right applies, what the
// window shows and offers, and which contracts it lists.
class RightsDecisionTest : public QObject {
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checkEnabled");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("newOffered");
        const QString uncovered = QStringLiteral("您不属于您所在的部门的合同事务处理人，无法显示相关合同信息\r\n\r\n请选择合同所属部门！");
        const QString noRight = QStringLiteral("您没有获得【合同事务处理人】授权！");
        QTest::newRow("special right, with handler entries too")
            << "special+handler" << "1" << "所有部门的合同" << true << true << QString()
            << QStringList{QStringLiteral("D01-T1"), QStringLiteral("D01-T2")} << true;
        QTest::newRow("special right of another kind counts for nothing")
            << "otherkind" << "" << "所有授权部门的合同" << false << false << noRight << QStringList{} << false;
        QTest::newRow("handler covering the sign-in department, drafting")
            << "draft" << "0" << "所有授权部门的合同" << true << true << QString() << QStringList{QStringLiteral("D01-T1")} << true;
        QTest::newRow("handler covering the sign-in department, viewing only")
            << "view" << "0" << "所有授权部门的合同" << true << true << QString() << QStringList{QStringLiteral("D01-T1")} << false;
        QTest::newRow("handler for other departments only")
            << "elsewhere" << "0" << "所有授权部门的合同" << true << true << uncovered << QStringList{} << false;
        QTest::newRow("handler entry with neither right")
            << "noflags" << "" << "所有授权部门的合同" << false << false << noRight << QStringList{} << false;
        QTest::newRow("no right at all") << "none" << "" << "所有授权部门的合同" << false << false << noRight << QStringList{} << false;
    }
    void decision()
    {
        QFETCH(QString, setup);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::contract(QStringLiteral("D01-T1"), QStringLiteral("D01"), QStringLiteral("T1"), QStringLiteral("履行中"));
        ListFixture::contract(QStringLiteral("D01-T2"), QStringLiteral("D01"), QStringLiteral("T2"), QStringLiteral("履行中"),
                              {{QStringLiteral("合同起始日期"), QStringLiteral("2023-01-01")}});
        ListFixture::contract(QStringLiteral("D02-T2"), QStringLiteral("D02"), QStringLiteral("T2"), QStringLiteral("履行中"));
        const QString p = QStringLiteral("P01"), d = QStringLiteral("D01");
        if (setup == "special+handler") {
            ListFixture::specialRight(d, p);
            ListFixture::handler(d, p, false, true, {d}, {QStringLiteral("T1")});
        } else if (setup == "otherkind") {
            ListFixture::specialRight(d, p, QStringLiteral("报销管理"));
        } else if (setup == "draft") {
            ListFixture::handler(d, p, true, true, {d, QStringLiteral("D02")}, {QStringLiteral("T1")});
        } else if (setup == "view") {
            ListFixture::handler(d, p, false, true, {d}, {QStringLiteral("T1")});
        } else if (setup == "elsewhere") {
            ListFixture::handler(d, p, true, true, {QStringLiteral("D02")}, {QStringLiteral("T2")});
        } else if (setup == "noflags") {
            ListFixture::handler(d, p, false, false, {d}, {QStringLiteral("T1")});
        }
        frm合同管理 *w = f.open();
        QTEST(w->Tag, "tag");
        QTEST(w->Check1->text(), "caption");
        QTEST(w->Check1->isEnabled(), "checkEnabled");
        QVERIFY(!w->Check1->isChecked());
        QTEST(w->Command12->isVisibleTo(w), "dropDown");
        QFETCH(QString, message);
        QCOMPARE(f.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(f.prompts.messages().first().title, QStringLiteral("系统提示"));
        QTEST(f.numbers(), "listed");
        QTEST(w->Command3->isEnabled(), "newOffered");
        // The department box shows the sign-in department in every case.
        QCOMPARE(w->Text1->text(), QStringLiteral("D01 合同管理部"));
        QCOMPARE(w->Text1Tag, QStringLiteral("D01"));
        if (!message.isEmpty()) {
            for (QWidget *b : {w->Command2, w->Command5, w->Command6, w->Command7, w->Command10, w->Command13})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        }
    }

    // The post handles the contracts of another department than its own, none stored there:
    // 所有授权部门的合同 ticked lists nothing, unticked says the post has no right in its own
    // department, once; going to another window and back reloads the list without saying it again.
    void aReturnDoesNotRepeatTheRightsMessage()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), true, true, {QStringLiteral("D02")},
                             {QStringLiteral("T1")});
        ListFixture::contract(QStringLiteral("F"), QStringLiteral("D01"), QStringLiteral("T1"), QStringLiteral("履行中"));
        frm合同管理 *w = f.open();
        QCOMPARE(f.prompts.texts().size(), 1); // not a handler of its own department
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        QVERIFY(f.numbers().isEmpty());
        testing_support::clickButton(w->Check1);
        QVERIFY(!w->Check1->isChecked());
        QCOMPARE(f.prompts.texts().size(), 2);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您没有这个部门的合同事务的处理权限！"));
        QVERIFY(f.numbers().isEmpty());

        auto *other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        for (int i = 0; i < 2; ++i) {
            shell::ChildWindows::show(other);
            shell::ChildWindows::show(w);
            QCOMPARE(shell::ChildWindows::area()->activeSubWindow()->widget(), static_cast<QWidget *>(w));
        }
        QCOMPARE(f.prompts.texts().size(), 2);
        QVERIFY(f.numbers().isEmpty());
        other->close();
    }

    // A handler post over 200 departments, each granted a set of types of its own (as a regional
    // post is): ticking 所有授权部门的合同 lists the contracts of its pairs and no other, with a
    // statement SQL Server takes, whatever the number of departments and types.
    void aHandlerOverManyDepartmentsListsItsContracts()
    {
        ListFixture f;
        ListFixture::signIn();
        QStringList types{QStringLiteral("T1"), QStringLiteral("T2")};
        for (int t = 1; t <= 14; ++t) {
            types << QStringLiteral("X%1").arg(t, 2, 10, QLatin1Char('0'));
            testing_support::TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), types.last()},
                                                                        {QStringLiteral("合同类型"), types.last() + QStringLiteral("合同")},
                                                                        {QStringLiteral("合同类别"), QStringLiteral("付款合同")}});
        }
        QStringList expected{QStringLiteral("D01-T1")};
        ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), true, true, {QStringLiteral("D01")}, {QStringLiteral("T1")});
        ListFixture::contract(QStringLiteral("D01-T1"), QStringLiteral("D01"), QStringLiteral("T1"), QStringLiteral("履行中"));
        ListFixture::contract(QStringLiteral("D01-T2"), QStringLiteral("D01"), QStringLiteral("T2"), QStringLiteral("履行中"));
        int bound = 0;
        {
            db::Transaction tx;
            for (int d = 1; d <= 200; ++d) {
                const QString dept = QStringLiteral("B%1").arg(d, 3, 10, QLatin1Char('0'));
                testing_support::TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), dept},
                                                                              {QStringLiteral("职能部门名称"), dept + QStringLiteral("管理处")},
                                                                              {QStringLiteral("显示协调位置"), 100 + d}});
                // The types of the department: those whose bit is set in its number, and the last
                // eight; each set its own.
                QStringList own, others;
                for (int t = 0; t < types.size(); ++t)
                    (t >= 8 || (d >> t & 1) ? own : others) << types.at(t);
                ListFixture::handler(QStringLiteral("D01"), QStringLiteral("P01"), d % 2 == 0, true, {dept}, own);
                bound += 1 + int(own.size());
                ListFixture::contract(dept + QLatin1Char('-') + own.first(), dept, own.first(), QStringLiteral("履行中"));
                expected << dept + QLatin1Char('-') + own.first();
                if (!others.isEmpty())
                    ListFixture::contract(dept + QLatin1Char('-') + others.first(), dept, others.first(), QStringLiteral("履行中"));
            }
            tx.commit();
        }
        QVERIFY2(bound > 2100, "more departments and types than SQL Server binds in one statement");
        frm合同管理 *w = f.open();
        QCOMPARE(f.numbers(), QStringList{QStringLiteral("D01-T1")});
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        QStringList listed = f.numbers();
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        QCOMPARE(f.prompts.texts(), QStringList{});
    }

    // A handler's list over all its departments with some types ticked reads the contracts by the
    // index of the fewer: the departments where the post covers fewer of them than the types the
    // list binds (the embedded database would otherwise read every contract of those types), the
    // types where they are fewer.
    void aHandlersListReadsByItsFewerDepartmentsOrTypes_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("index");
        QTest::newRow("two departments, five types") << 5 << QStringLiteral("IX_合同信息_对应部门_流水号 (对应部门=?)");
        QTest::newRow("two departments, one type") << 1 << QStringLiteral("IX_合同信息_合同类型 (合同类型=?)");
    }
    void aHandlersListReadsByItsFewerDepartmentsOrTypes()
    {
        QFETCH(int, ticked);
        QFETCH(QString, index);
        ListFixture f;
        ListFixture::manyTypes(8);
        QStringList types;
        db::Query q = db::exec(QStringLiteral("SELECT 合同类型编号 FROM 合同类型 ORDER BY 合同类型编号"));
        while (q.next())
            types << q.value(0).toString();
        q.finish();
        ListFixture::handler(D01, P01, true, true, {D01, D02}, types);
        HandlerRights rights = HandlerRights::load(D01, P01);
        contract_list::MainListFilter filter;
        filter.scope = {contract_list::RightsMode::Handler, &rights, true, D01};
        filter.statusOption = 8;
        filter.category = QStringLiteral("全部");
        filter.typeCodes = types.mid(0, ticked);
        filter.untickedTypeCodes = types.mid(ticked);
        filter.today = QDate::currentDate();
        const contract_list::ListStatement s = contract_list::mainListStatement(filter);
        db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        // The contracts are read by the index, or their IDs found through it (the codes read as
        // every reader reads them, Dialect::trimmedIn and factIn).
        const QString reads = (steps.filter(QStringLiteral("SEARCH 合同信息 ")) + steps.filter(QStringLiteral("SEARCH found "))).join(QLatin1Char('|'));
        const QString other = index.contains(QStringLiteral("合同类型=")) ? QStringLiteral("IX_合同信息_对应部门_流水号 (对应部门=?)")
                                                                         : QStringLiteral("IX_合同信息_合同类型 (合同类型=?)");
        QVERIFY2(!reads.contains(other), qPrintable(steps.join(QLatin1Char('|'))));
        QVERIFY2(reads.contains(index), qPrintable(steps.join(QLatin1Char('|'))));
    }

    // The post's grants changed by another workstation while the list is open: the next load lists
    // by the grants as they stand, and what the window decides on a row it lists (opening it to
    // view or to draw up) follows the same reading; a department no longer granted is told as such.
    void aGrantChangedWhileTheListIsOpenListsAndOpensByOneReading()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {T1});
        ListFixture::contract(QStringLiteral("D01-T1"), D01, T1, QStringLiteral("履行中"));
        ListFixture::contract(QStringLiteral("D02-T1"), D02, T1, QStringLiteral("履行中"));
        frm合同管理 *w = f.open();
        QCOMPARE(f.numbers(), QStringList{QStringLiteral("D01-T1")});

        ListFixture::handler(D01, P01, false, true, {D02}, {T1}); // granted meanwhile, to view
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        const QStringList listed = f.numbers();
        QCOMPARE(listed.size(), 2);
        f.clickRow(int(listed.indexOf(QStringLiteral("D02-T1"))) + 1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{});
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(f.requests.at(0).contractNumber, QStringLiteral("D02-T1"));
        QCOMPARE(f.requests.at(0).mode, QStringLiteral("查看"));

        // The grant of D02 withdrawn meanwhile: the list of the row's department, D02, is refused.
        db::execute(QStringLiteral("DELETE FROM 合同事务处理人覆盖部门 WHERE 部门 = ?"), {D02});
        testing_support::clickButton(w->Check1);
        QVERIFY(!w->Check1->isChecked());
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
        QCOMPARE(f.numbers(), QStringList{});
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您没有这个部门的合同事务的处理权限！")});
    }

    // A contract's department and type, and the grants' departments and types, as another program
    // stored them: every reader (the list's statement, the rights of the row chosen) reads a code
    // with its blanks at either end dropped and nothing else, so a contract of "D01 " is listed
    // with D01's and opened with D01's right, one of "D01" with a tab after it or in lower case is
    // in no department the post is granted.
    void codesStoredWithBlanksAreReadAsEveryReaderReadsThem()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {QStringLiteral("T1 ")});
        ListFixture::handler(D01, P01, false, true, {QStringLiteral(" D02")}, {QStringLiteral("T2")});
        const QList<std::array<QString, 3>> contracts{
            {"A", "D01", "T1"},   {"B", "D01 ", "T1"}, {"C", " D01", " T1 "}, {"D", "D01\t", "T1"},  {"E", "d01", "T1"},
            {"F", "D01", "T1\t"}, {"G", "D02 ", "T2"}, {"H", "D02", "T2  "},  {"I", "D02\u3000", "T2"}, {"J", "D02", "t2"}};
        int day = 0;
        for (const auto &[number, dept, type] : contracts)
            ListFixture::contract(number, dept, type, QStringLiteral("履行中"),
                                  {{QStringLiteral("合同起始日期"), QDate(2024, 1, 1).addDays(++day).toString(Qt::ISODate)}});
        const auto listed = [&f] {
            QStringList n = f.numbers();
            n.sort();
            return n;
        };
        frm合同管理 *w = f.open();
        QCOMPARE(listed(), (QStringList{"A", "B", "C"}));
        f.clickRow(int(f.numbers().indexOf(QStringLiteral("C"))) + 1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(f.requests.at(0).contractNumber, QStringLiteral("C"));
        QCOMPARE(f.requests.at(0).mode, QStringLiteral("修改"));

        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        QCOMPARE(listed(), (QStringList{"A", "B", "C", "G", "H"}));
        f.clickRow(int(f.numbers().indexOf(QStringLiteral("G"))) + 1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 2);
        QCOMPARE(f.requests.at(1).contractNumber, QStringLiteral("G"));
        QCOMPARE(f.requests.at(1).mode, QStringLiteral("查看"));
        QCOMPARE(f.prompts.texts(), QStringList{});
    }

    // The decision is made once per opening: switching away and back neither asks nor loads
    // again; closing and opening again decides anew.
    void oncePerOpening()
    {
        ListFixture f;
        ListFixture::signIn();
        frm合同管理 *w = f.open();
        QCOMPARE(f.prompts.texts().size(), 1);
        auto *other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        shell::ChildWindows::show(other);
        shell::ChildWindows::show(w);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(shell::ChildWindows::area()->activeSubWindow()->isMaximized());

        ListFixture::specialRight(QStringLiteral("D01"), QStringLiteral("P01"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frm合同管理::exists());
        w = f.open();
        QCOMPARE(w->Tag, QStringLiteral("1"));
        QCOMPARE(f.prompts.texts().size(), 1);
    }
};
REGISTER_TEST(RightsDecisionTest);

#include "tst_rights.moc"
