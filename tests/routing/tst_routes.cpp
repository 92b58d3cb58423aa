// Route look-ups, the circulation mode both roads read, the own road and the approval without a
// route, each written only while the contract is unsubmitted and on the route stored for its type
// and department when it is written.
#include "db/query.h"
#include "ledger/contractwrite.h"
#include "routing/routes.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QSqlRecord>
#include <QTest>

using namespace routing;
using testing_support::TestDb;

namespace {

// Inserts an unsubmitted contract (合同状态 未提交). An empty type or department is written as Null
// rather than as an empty string, so a contract made with only a number carries neither.
void routedContract(const QString &number, const QString &type = {}, const QString &dept = {})
{
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("合同状态"), QStringLiteral("未提交")},
                                            {QStringLiteral("合同类型"), type.isEmpty() ? QVariant() : QVariant(type)},
                                            {QStringLiteral("对应部门"), dept.isEmpty() ? QVariant() : QVariant(dept)}});
}

// Writes a route header and one coverage row tying the route to one department. `ended` defaults
// to an invalid QVariant, which is a Null 终止日期; a date is passed only to build an ended route, as
// lookUps does with R0.
void route(const QString &number, const QString &type, QVariant singleLevel, QVariant head, const QString &dept,
           QVariant ended = {})
{
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), number},
                                                    {QStringLiteral("合同类型编号"), type},
                                                    {QStringLiteral("单级流转"), singleLevel},
                                                    {QStringLiteral("主管"), head},
                                                    {QStringLiteral("终止日期"), ended}});
    TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), number}, {QStringLiteral("部门编号"), dept}});
}

// Writes one step of a route. `order` goes into 环节序号, the column lookUps shows the steps being
// sorted by. `decides` may be an invalid QVariant to store a Null decision right.
void step(const QString &route, int order, const QString &dept, const QString &post, QVariant decides)
{
    TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("路径编号"), route},
                                                       {QStringLiteral("部门编号"), dept},
                                                       {QStringLiteral("岗位编号"), post},
                                                       {QStringLiteral("决策权"), decides},
                                                       {QStringLiteral("环节序号"), order}});
}

// HT-1 of FK01 in D03, served by R1 (single-level): the department head first when `head`, then
// P51 and P61 when `withSteps`; P30 is D03's head post when `headPost`.
void servedContract(bool head, bool withSteps, bool headPost)
{
    // The contract's type FK01 and department D03 are the keys routeInForce and submissionRoute
    // look up.
    routedContract(QStringLiteral("HT-1"), QStringLiteral("FK01"), QStringLiteral("D03"));
    // 单级流转 is 1 here, so the route reads as not notSingleLevel. 主管 is 1 only when the head's step
    // is asked for.
    route(QStringLiteral("R1"), QStringLiteral("FK01"), 1, head ? 1 : 0, QStringLiteral("D03"));
    if (withSteps) {
        step(QStringLiteral("R1"), 1, QStringLiteral("D05"), QStringLiteral("P51"), 1);
        step(QStringLiteral("R1"), 2, QStringLiteral("D06"), QStringLiteral("P61"), 0);
    }
    // The head post row has no 终止日期, so it is an open head post of D03.
    if (headPost)
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P30")}, {QStringLiteral("职能部门代号"), QStringLiteral("D03")},
                                                     {QStringLiteral("部门主管"), 1}});
}


// Four steps: the head's post P30 at order 0, then three more at orders 1 to 3. P61 alone has no
// decision right (0), which lets the circulating rows in ownRoad show that 决策权 is carried over per
// step.
const RouteSteps kSteps{{0, QStringLiteral("D03"), QStringLiteral("P30"), 1},
                        {1, QStringLiteral("D05"), QStringLiteral("P51"), 1},
                        {2, QStringLiteral("D06"), QStringLiteral("P61"), 0},
                        {3, QStringLiteral("D07"), QStringLiteral("P71"), 1}};

} // namespace

class TestRoutes : public QObject {
    Q_OBJECT

private slots:
    // The same stored flag gives opposite behaviour on the two roads, so each flag value appears
    // once per road.
    void circulationMode_data()
    {
        QTest::addColumn<bool>("notSingleLevel");
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("allAtOnce");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<int>("actualSingleLevel");
        QTest::addColumn<QString>("flowType");
        QTest::addColumn<int>("due");
        // 单级流转 0 or Null: own road all at once, OA road one step at a time ("多级").
        QTest::newRow("0/own") << true << int(Road::Own) << true << "0 0 0 0" << 1 << "单级" << 4;
        // OA road with the same flag: orders 0 1 2 3 stay as stored, and only 1 step (the first)
        // is due.
        QTest::newRow("0/oa") << true << int(Road::Oa) << false << "0 1 2 3" << 0 << "多级" << 1;
        // 单级流转 1: own road one step at a time, OA road all at once ("单级").
        QTest::newRow("1/own") << false << int(Road::Own) << false << "0 1 2 3" << 0 << "多级" << 1;
        QTest::newRow("1/oa") << false << int(Road::Oa) << true << "0 0 0 0" << 1 << "单级" << 4;
    }
    // Maps each of kSteps through order() and joins the results with blanks. "0 1 2 3" keeps the
    // stored sequence; "0 0 0 0" puts every step at the first position. dueSteps counts the steps
    // that are opened right away.
    void circulationMode()
    {
        QFETCH(bool, notSingleLevel);
        QFETCH(int, road);
        const Circulation c = routing::circulationMode(notSingleLevel, Road(road));
        QTEST(c.allAtOnce, "allAtOnce");
        QStringList orders;
        for (const RouteStep &s : kSteps)
            orders << QString::number(c.order(s));
        QTEST(orders.join(QLatin1Char(' ')), "orders");
        QTEST(c.actualSingleLevel(), "actualSingleLevel");
        QTEST(c.oaFlowType(), "flowType");
        QTEST(int(c.dueSteps(kSteps)), "due");
    }

    // codeOf keeps what comes before the first blank, as in "FK01 工程维修合同" giving FK01. An entry
    // without a blank comes back whole, and an empty entry comes back empty.
    void codeOf_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::newRow("code and name") << "FK01 工程维修合同" << "FK01";
        QTest::newRow("no blank") << "D03" << "D03";
        QTest::newRow("empty") << "" << "";
    }
    void codeOf()
    {
        QFETCH(QString, entry);
        QTEST(routing::codeOf(entry), "code");
    }

    // A route's number as the settings program may store it in its coverage and its steps: with
    // blanks around it the same route to the submission as to every reader, with a tab or a
    // full-width space after it, or in another case or width, another.
    void theRouteIsFoundByItsNumberAsEveryReaderReadsIt_data()
    {
        // Each generated row supplies a table, a column, a stored spelling of R1 and `itsCode`,
        // which says whether that spelling must still read as R1.
        testing_support::addStoredCodeRows({{"合同会签路径覆盖范围", "合同会签路径编号", "R1"}, {"合同类型流转路径设置", "路径编号", "R1"}});
    }
    void theRouteIsFoundByItsNumberAsEveryReaderReadsIt()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        servedContract(false, true, false);
        // Overwrites the column in every row of one table only, so the other table and the route
        // header keep plain R1.
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        const ledger::SubmissionRoute s = ledger::submissionRoute(QStringLiteral("FK01"), QStringLiteral("D03"));
        // The route is found from the header and coverage. A foreign spelling in the step table
        // alone still finds the route, but it loses the steps. A foreign spelling in the coverage
        // loses the route itself.
        QCOMPARE(s.route.found, itsCode || table == QStringLiteral("合同类型流转路径设置"));
        // Both of R1's steps, P51 and P61, are read only when the spelling reads as R1.
        QCOMPARE(int(s.steps.size()), itsCode ? 2 : 0);
    }

    // A route's number and its file rule's code as the settings program may store them: with blanks
    // around them the route's rule; with a tab or a full-width space after them, or in another case
    // or width, another's.
    void theFileRuleIsFoundAsEveryReaderReadsTheCodes_data()
    {
        testing_support::addStoredCodeRows({{"合同会签路径设置", "路径编号", "R1"}, {"编码规则", "编号", "HTSP"}});
    }
    void theFileRuleIsFoundAsEveryReaderReadsTheCodes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        route(QStringLiteral("R1"), QStringLiteral("FK01"), 1, 0, QStringLiteral("D03"));
        // Ties R1 to the rule HTSP. fileNumberRule follows this column from the route to 编码规则.
        db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 对应行政文件编号 = 'HTSP'"));
        TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")}});
        // Respells either the route's number in its header or the rule's own code. Either side
        // breaks the link when the spelling is foreign.
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        QCOMPARE(fileNumberRule(QStringLiteral("R1")).found, itsCode);
    }

    void lookUps()
    {
        TestDb db;
        // Two routes serve FK01 in D03: the lower number wins; an ended route is never used.
        route(QStringLiteral("R2"), QStringLiteral("FK01"), 1, 0, QStringLiteral("D03"));
        // R1 has a Null 单级流转 and asks for the head.
        route(QStringLiteral("R1"), QStringLiteral("FK01"), QVariant(), 1, QStringLiteral("D03"));
        // R0 is the lowest number but has an end date, so R1 is expected to beat R2 and R0 is
        // skipped.
        route(QStringLiteral("R0"), QStringLiteral("FK01"), 1, 1, QStringLiteral("D03"), QStringLiteral("2020-01-01"));
        const ledger::RouteInForce r = ledger::routeInForce(QStringLiteral("FK01"), QStringLiteral("D03"));
        QVERIFY(r.found);
        QCOMPARE(r.routeNumber, QStringLiteral("R1"));
        // A Null 单级流转 reads as notSingleLevel, the same as 0.
        QVERIFY(r.notSingleLevel); // a Null 单级流转
        QVERIFY(r.head);
        // D09 has no coverage row for any route, so nothing is found.
        QVERIFY(!ledger::routeInForce(QStringLiteral("FK01"), QStringLiteral("D09")).found);

        // Steps are inserted out of order (2 before 1). definedSteps returns them by 环节序号, so P51
        // comes first.
        step(QStringLiteral("R1"), 2, QStringLiteral("D06"), QStringLiteral("P61"), QVariant());
        step(QStringLiteral("R1"), 1, QStringLiteral("D05"), QStringLiteral("P51"), 1);
        const std::vector<ledger::RouteRow> steps = ledger::definedSteps(QStringLiteral("R1"));
        QCOMPARE(int(steps.size()), 2);
        QCOMPARE(steps[0].post, QStringLiteral("P51"));
        QCOMPARE(steps[0].decides, 1);
        // The step inserted with a Null 决策权 reads back as 0.
        QCOMPARE(steps[1].decides, 0); // Null reads as 0

        // Four posts in D03. P39 is a head post but ended. P32 is an open head post. P31 is not a
        // head post. P33 is an open head post inserted after P32.
        for (const auto &[post, head, ended] : {std::tuple{"P39", 1, "2020-01-01"}, std::tuple{"P32", 1, ""}, std::tuple{"P31", 0, ""},
                                                std::tuple{"P33", 1, ""}})
            TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QString::fromUtf8(post)},
                                                         {QStringLiteral("职能部门代号"), QStringLiteral("D03")},
                                                         {QStringLiteral("部门主管"), head},
                                                         {QStringLiteral("终止日期"), *ended ? QVariant(QString::fromUtf8(ended)) : QVariant()}});
        // The ended post and the non-head post are passed over. Of the two open head posts, P32 is
        // expected.
        QCOMPARE(ledger::departmentHeadPost(QStringLiteral("D03")), QStringLiteral("P32"));
        // A department without any head post gives an empty QString, not an error.
        QCOMPARE(ledger::departmentHeadPost(QStringLiteral("D04")), QString());

        TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                                {QStringLiteral("是否部门简称"), 1}, {QStringLiteral("是否含年"), 1},
                                                {QStringLiteral("是否含月"), 0}, {QStringLiteral("流水号位数"), 4}});
        db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 对应行政文件编号 = 'HTSP' WHERE 路径编号 = 'R1'"));
        const FileNumberRule rule = fileNumberRule(QStringLiteral("R1"));
        QVERIFY(rule.found);
        QCOMPARE(rule.head, QStringLiteral("HT"));
        QCOMPARE(rule.kind, QStringLiteral("HTSP"));
        // The 1/1/0 flags written above come back as shortName, year and not month.
        QVERIFY(rule.shortName && rule.year && !rule.month);
        QCOMPARE(rule.digits, 4);
        QVERIFY(!fileNumberRule(QStringLiteral("R2")).found);
    }

    // "actual" lists post/order/单级流转 from 合同实际流转路径设置. "circulating" lists post/order/决策权 from
    // 合同流转信息表.
    void ownRoad_data()
    {
        QTest::addColumn<bool>("notSingleLevel");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("circulating");
        // Step by step: all four actual rows keep orders 0 to 3, and only P30, the first step, is
        // put into circulation.
        QTest::newRow("step by step") << false << "P30/0/0 P51/1/0 P61/2/0 P71/3/0" << "P30/0/1";
        // All at once: every step sits at order 0 and circulates. P61 keeps its 决策权 0 from kSteps.
        QTest::newRow("all at once") << true << "P30/0/1 P51/0/1 P61/0/1 P71/0/1" << "P30/0/1 P51/0/1 P61/0/0 P71/0/1";
    }
    void ownRoad()
    {
        QFETCH(bool, notSingleLevel);
        TestDb db;
        routedContract(QStringLiteral("HT-1"));
        const Circulation mode = routing::circulationMode(notSingleLevel, Road::Own);
        // The steps are passed in directly. This contract has no type or department, so no stored
        // route is involved.
        QVERIFY(startOwnRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), kSteps, mode));
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")), "actual");
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 决策权 FROM 合同流转信息表 ORDER BY ID")), "circulating");
        // The circulating rows with no 意见, 同意 or 日期 are the open ones. Their count must match
        // dueSteps: 1 step by step, 4 all at once.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT COUNT(*) FROM 合同流转信息表 WHERE 意见 IS NULL AND 同意 IS NULL AND 日期 IS NULL")),
                 QString::number(mode.dueSteps(kSteps)));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批中"));
        // 19 characters is the length of a date with hh:mm:ss after it.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 提交日期 FROM 合同信息")).toString().size(), 19); // with the time of day

        // A second submission writes nothing.
        const int routeRows = TestDb::count(QStringLiteral("合同实际流转路径设置"));
        // The status is no longer 未提交, so the call is refused with the already-submitted text. The
        // row count below shows nothing was added.
        QCOMPARE(startOwnRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), kSteps, mode).message(), ledger::alreadySubmittedText());
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), routeRows);
    }

    void ownRoadIsAllOrNothing()
    {
        TestDb db;
        routedContract(QStringLiteral("HT-1"));
        // The trigger aborts the insert of P61, the third step, after P30 and P51 have already
        // been inserted.
        db::execute(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 合同实际流转路径设置 WHEN NEW.岗位编号 = 'P61'"
                                   " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The database error surfaces as db::DbError rather than as a refused Done.
        QVERIFY_THROWS_EXCEPTION(db::DbError, (void)startOwnRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), kSteps, routing::circulationMode(true, Road::Own)));
        // Zero rows in both tables, plus the untouched status and submission date, show that the
        // rows written before P61 were rolled back.
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(提交日期, 'none') FROM 合同信息")), QStringLiteral("未提交/none"));
    }

    void approveWithoutRoute()
    {
        TestDb db;
        routedContract(QStringLiteral("HT-1"));
        // The contract has no type or department, so no route serves it and approval without a
        // route is allowed.
        QVERIFY(ledger::approveWithoutRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QDate(2025, 3, 7)));
        // The status becomes 审批通过. The submission and the end of circulation both take the passed
        // date, in yyyy-MM-dd form without a time, and 流转通过 is 1.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, 提交日期, 流转结束日期, 流转通过 FROM 合同信息")),
                 QStringLiteral("审批通过/2025-03-07/2025-03-07/1"));
        // A second approval with a later date is refused, and the first date stays.
        QCOMPARE(ledger::approveWithoutRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QDate(2025, 3, 8)).message(), ledger::alreadySubmittedText());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 提交日期 FROM 合同信息")), QStringLiteral("2025-03-07"));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
    }

    // The window read the route of FK01 in D03 (R1: the head first, then P51 and P61) and the
    // user answered its question; the rows then change elsewhere before the command writes. The
    // command writes the route as stored then, unless the user's answer no longer fits it.
    void submissionOnTheStoredRoute_data()
    {
        QTest::addColumn<bool>("head");        // the route asks for the department head first
        QTest::addColumn<bool>("withoutHead"); // the user agreed to go on without the head's step
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("written"); // the route rows written; empty: refused as changed
        // Nothing changed: the head's step P30 comes first, then the two route steps.
        QTest::newRow("as read") << true << false << "" << "P30 P51 P61";
        // A step added after reading is written too, because the route as stored at write time is
        // used.
        QTest::newRow("a step added") << false << false
                                      << "INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) VALUES ('R1', 'D07', 'P71', 1, 3)"
                                      << "P51 P61 P71";
        // With every step deleted and no head's step asked for, the route no longer fits and the
        // submission is refused.
        QTest::newRow("steps removed") << false << false << "DELETE FROM 合同类型流转路径设置" << "";
        // An ended route or an ended coverage row leaves no route in force, so the submission is
        // refused.
        QTest::newRow("route ended") << false << false << "UPDATE 合同会签路径设置 SET 终止日期 = '2025-01-01'" << "";
        QTest::newRow("coverage ended") << false << false << "UPDATE 合同会签路径覆盖范围 SET 终止日期 = '2025-01-01'" << "";
        // R1 ends and R2 now serves FK01 in D03, so R2's single step P81 is written.
        QTest::newRow("another route serves") << false << false
                                              << "UPDATE 合同会签路径设置 SET 终止日期 = '2025-01-01';"
                                                 "INSERT INTO 合同会签路径设置 (路径编号, 合同类型编号, 单级流转, 主管) VALUES ('R2', 'FK01', 1, 0);"
                                                 "INSERT INTO 合同会签路径覆盖范围 (合同会签路径编号, 部门编号) VALUES ('R2', 'D03');"
                                                 "INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) VALUES ('R2', 'D08', 'P81', 1, 1)"
                                              << "P81";
        // The settings program left the end dates '' for none: the route still serves.
        QTest::newRow("ends left ''") << true << false
                                      << "UPDATE 合同会签路径设置 SET 终止日期 = '';UPDATE 合同会签路径覆盖范围 SET 终止日期 = '';"
                                         "UPDATE 岗位信息new SET 终止日期 = ''"
                                      << "P30 P51 P61";
        // The route asks for the head, but D03 no longer has a head post and the user was not
        // asked, so the submission is refused.
        QTest::newRow("head post gone, not asked") << true << false << "UPDATE 岗位信息new SET 部门主管 = 0" << "";
        // Same change, but the user agreed to go on without the head, so only the route's steps
        // are written.
        QTest::newRow("head post gone, agreed") << true << true << "UPDATE 岗位信息new SET 部门主管 = 0" << "P51 P61";
        // The user agreed to go without the head, yet a head post exists at write time, so P30 is
        // written first.
        QTest::newRow("head appointed after the user agreed") << true << true << "" << "P30 P51 P61";
        // The route starts asking for the head after it was read; the existing head post P30 is
        // written first.
        QTest::newRow("head asked for meanwhile") << false << false << "UPDATE 合同会签路径设置 SET 主管 = 1" << "P30 P51 P61";
    }
    void submissionOnTheStoredRoute()
    {
        QFETCH(bool, head);
        QFETCH(bool, withoutHead);
        QFETCH(QString, meanwhile);
        QFETCH(QString, written);
        TestDb db;
        servedContract(head, true, true);
        // Splitting on ';' lets one row run several statements. SkipEmptyParts makes an empty
        // `meanwhile` run nothing.
        for (const QString &sql : meanwhile.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db::execute(sql);
        const ledger::Done done = submitOwnRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), {withoutHead}, false);
        if (written.isEmpty()) {
            // A refusal carries both the route-changed text and Kind::Changed. The status, the
            // submission date and the circulating rows stay untouched.
            QCOMPARE(done.message(), ledger::submissionRouteChangedText(QStringLiteral("HT-1")));
            QCOMPARE(done.refusal().kind, ledger::Refusal::Kind::Changed);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(提交日期, 'none') FROM 合同信息")), QStringLiteral("未提交/none"));
            QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 0);
        } else {
            QVERIFY2(done, qPrintable(done.message()));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批中"));
        }
        // Checked in both branches. In the refused case an empty string means no route rows at
        // all.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号 FROM 合同实际流转路径设置 ORDER BY ID")), written);
    }

    // The approval without a route is refused when a route with steps serves the stored contract's
    // type and department; a route without steps (its head post missing too) has nothing to circulate.
    void approvalWithoutRouteRefusedOnARoute_data()
    {
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("headPost");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<bool>("approved");
        // The route has steps, so approval without a route is refused.
        QTest::newRow("route with steps") << false << false << true << false;
        // No defined steps, but the head's step alone (head asked and head post present) is
        // something to circulate, so approval is refused.
        QTest::newRow("the head's step only") << true << true << false << false;
        // Neither steps nor a head's step: approval goes through.
        QTest::newRow("no steps") << false << true << false << true;
        // The head is asked for but D03 has no head post and the route has no steps, so nothing
        // would circulate and approval goes through.
        QTest::newRow("no steps, head post missing") << true << false << false << true;
    }
    void approvalWithoutRouteRefusedOnARoute()
    {
        QFETCH(bool, head);
        QFETCH(bool, headPost);
        QFETCH(bool, steps);
        TestDb db;
        servedContract(head, steps, headPost);
        const ledger::Done done = ledger::approveWithoutRoute(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QDate(2025, 3, 7));
        QFETCH(bool, approved);
        if (approved) {
            QVERIFY2(done, qPrintable(done.message()));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批通过"));
        } else {
            // A refused approval uses the same route-changed text as a refused submission, and it
            // leaves status, date and 流转通过 as they were.
            QCOMPARE(done.message(), ledger::submissionRouteChangedText(QStringLiteral("HT-1")));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(提交日期, 'none'), COALESCE(流转通过, 'none') FROM 合同信息")),
                     QStringLiteral("未提交/none/none"));
        }
    }
};

REGISTER_TEST(TestRoutes);
#include "tst_routes.moc"
