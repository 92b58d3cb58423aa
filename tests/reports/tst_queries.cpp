// The data work of the reports: department scope, expiry lists and reminder settings, plan
// statistics, summary statistics and stamp duty; bounded statement counts.
#include "reportfixture.h"

#include "common/departmenttree.h"
#include "db/query.h"
#include "ledger/rowversions.h"
#include "ledger/stampduty.h"
#include "reports/reportqueries.h"
#include "support/helddatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>

using namespace reports_test;
using testing_support::TestDb;

// Qt Test calls init before each slot and cleanup after it, so every case starts from a new TestDb
// seeded by organisation() and leaves nothing behind for the next.
class ReportQueriesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The TestDb is created first because organisation() seeds the organisation into the
        // database that this line opens.
        m_db = std::make_unique<TestDb>();
        organisation();
    }
    // Destroying the TestDb here drops every row the case inserted.
    void cleanup() { m_db.reset(); }

    // Each row gives the signed-in department, whether it holds the contract management right, and
    // the codes expected back. An expected empty list means expiryDepartmentCodes returns no value
    // at all.
    void departmentScope_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("codes"); // empty: no restriction
        QTest::newRow("functional department") << "D01" << false << QStringList{};
        QTest::newRow("contract management right") << "M03" << true << QStringList{};
        QTest::newRow("branch: its offices, then itself") << "B01" << false << QStringList{"M01", "M02", "B01"};
        QTest::newRow("office: itself") << "M01" << false << QStringList{"M01"};
        QTest::newRow("unknown department: itself") << "Q77" << false << QStringList{"Q77"};
    }
    void departmentScope()
    {
        QFETCH(QString, dept);
        QFETCH(bool, right);
        QFETCH(QStringList, codes);
        // The right is granted before the query so that expiryDepartmentCodes sees it. The M03 row
        // shows that a holder of the right gets no restriction.
        if (right)
            contractManagementRight(dept);
        const std::optional<QStringList> got = reports::expiryDepartmentCodes(dept, "P01");
        // An empty expected list must come back as an empty optional. An engaged optional that
        // holds an empty list fails this check.
        QCOMPARE(got.has_value(), !codes.isEmpty());
        if (got)
            QCOMPARE(*got, codes);
    }

    // B01 reaches M01 through more than one row. AuthorizedDepartments must collapse these so that
    // the offices stay M01 and M02, giving 2.
    void branchOfficeReachedTwiceComesOnce()
    {
        // A second open link naming no parent, and a second office row: still one office.
        TestDb::insert("上级部门new", {{"职能部门编号", "M01"}, {"起始日期", "2021-01-01"}});
        TestDb::insert("设置管理处", {{"GYD_DH", "G9"}, {"对应部门代号", "M01"}});
        const reports::DepartmentScope s = reports::AuthorizedDepartments("B01");
        QCOMPARE(int(s.offices.size()), 2);
        // A third office row for M03 raises the count to 3, although M03 is linked to no parent.
        TestDb::insert("设置管理处", {{"GYD_DH", "G3"}, {"对应部门代号", "M03"}}); // M03 has no parent: offered too
        QCOMPARE(int(reports::AuthorizedDepartments("B01").offices.size()), 3);
        // Links whose end the organisation system left '' are open.
        db::execute("UPDATE 上级部门new SET 终止日期 = ''");
        // With every link's end date set to '', the count stays at 3, so an empty end date counts
        // as an open link.
        QCOMPARE(int(reports::AuthorizedDepartments("B01").offices.size()), 3);
    }

    // The test builds three cases: M01 with two open parent links, the pair L1 and L2 that point
    // only at each other, and D02's name holding a CR LF.
    void stampDutyTreeShowsEachDepartmentOnce()
    {
        // M01 gets a second open link (to D01); L1 and L2 point at each other; a name with a line break.
        TestDb::insert("上级部门new", {{"职能部门编号", "M01"}, {"上级部门编号", "D01"}, {"起始日期", "2021-01-01"}});
        TestDb::insert("职能部门new", {{"职能部门编号", "L1"}, {"职能部门名称", "环一"}});
        TestDb::insert("职能部门new", {{"职能部门编号", "L2"}, {"职能部门名称", "环二"}});
        TestDb::insert("上级部门new", {{"职能部门编号", "L1"}, {"上级部门编号", "L2"}});
        TestDb::insert("上级部门new", {{"职能部门编号", "L2"}, {"上级部门编号", "L1"}});
        db::execute("UPDATE 职能部门new SET 职能部门名称 = ? WHERE 职能部门编号 = 'D02'", {QString("财务\r\n部")});
        QTreeWidget tree;
        common::DepartmentTreePolicy policy;
        // EveryOpen follows every open parent link, so the tree must still place M01 once,
        // although it has two.
        policy.order = common::DepartmentTreePolicy::Order::CodeLength;
        policy.links = common::DepartmentTreePolicy::ParentLinks::EveryOpen;
        policy.checkBoxes = true;
        policy.stripLineBreaks = true;
        common::LoadDepartmentTree(&tree, "1001", policy);
        QStringList texts;
        for (QTreeWidgetItem *n : common::departmentNodes(&tree))
            texts << n->text(0);
        // L1 and L2 are absent from the list. D02's line break has been stripped, so its name
        // reads as one word.
        QCOMPARE(texts, QStringList({"B01 华东区域", "M01 东湖项目", "M02 西岸项目", "D01 合同管理部", "D02 财务部", "M03 南山项目"}));

        // A tick follows down without a node-check signal of its own.
        int checks = 0;
        // The lambda counts every itemChanged the tree emits from here on.
        connect(&tree, &QTreeWidget::itemChanged, &tree, [&] { ++checks; });
        tree.topLevelItem(0)->setCheckState(0, Qt::Checked);
        common::followTick(tree.topLevelItem(0));
        // The setCheckState on B01 emits the one change counted here. The ticks that followTick
        // passes on to M01 and M02 must emit none.
        QCOMPARE(checks, 1);
        QCOMPARE(common::tickedCodes(&tree), QStringList({"B01", "M01", "M02"}));
    }

    // The cutoff is five days ahead. R1 ends on it and is listed, R3 ends a day later and is not,
    // and R5 (no end date) and R6 (履行完成) are left out.
    void expiryListsWholeDaysAndCounts()
    {
        contract("R1", "D01", "SK1", {{"合同终止日期", day(5)}});
        contract("R2", "D02", "SK1", {{"合同终止日期", day(-300)}}); // already ended, still listed
        contract("R3", "D01", "SK1", {{"合同终止日期", day(6)}});    // after the cutoff
        contract("R4", "D01", "ZL1", {{"合同终止日期", day(1)}});    // leasing: never
        contract("R5", "D01", "SK1", {{"合同终止日期", QVariant()}}); // no end date: never
        contract("R6", "D01", "SK1", {{"合同状态", "履行完成"}, {"合同终止日期", day(1)}});
        contract("P1", "D01", "FK1", {{"合同终止日期", day(5) + " 17:30:00"}}); // a time on the cutoff day
        contract("P2", "M01", "FK2", {{"合同终止日期", day(2)}});
        const QDate cutoff = QDate::currentDate().addDays(5);
        // std::nullopt puts no department restriction on the list, so R2 of D02 is listed beside
        // R1 of D01.
        const reports::ExpiryList r = reports::expiryList("收款合同", std::nullopt, cutoff);
        QStringList numbers;
        for (const auto &row : r.rows)
            numbers << row.number;
        QCOMPARE(numbers, QStringList({"R1", "R2"})); // 合同管理部 before 财务部 by name order
        // Only R1 and R2 are counted, both of type SK1, so the one count pair is 2.
        QCOMPARE(r.counts, (std::vector<std::pair<QString, int>>{{"广告", 2}}));
        QCOMPARE(r.rows.front().department, QString("D01 合同管理部"));

        // Restricting to D01 drops P2, which belongs to M01, so P1 alone remains.
        const reports::ExpiryList p = reports::expiryList("付款合同", QStringList{"D01"}, cutoff);
        QCOMPARE(int(p.rows.size()), 1);
        QCOMPARE(p.rows.front().number, QString("P1"));
        QCOMPARE(p.counts, (std::vector<std::pair<QString, int>>{{"维修", 1}}));
        // D02 has no payable contract, so its counts come back empty rather than as a zero entry.
        QVERIFY(reports::expiryList("付款合同", QStringList{"D02"}, cutoff).counts.empty());
    }

    // Without a stored row, the defaults read back as 60 days, enabled.
    void reminderSaveIsOneRowPerPost()
    {
        QCOMPARE(reports::readReminderSetting("D01", "P01").days, 60);
        QVERIFY(reports::readReminderSetting("D01", "P01").enabled);
        // Each save is handed the setting just read. Two saves for P01 and one for P02 leave
        // exactly two rows, one per post.
        QVERIFY(reports::saveReminderSetting("D01", "P01", 30, false, reports::readReminderSetting("D01", "P01")));
        QVERIFY(reports::saveReminderSetting("D01", "P01", 15, false, reports::readReminderSetting("D01", "P01")));
        QVERIFY(reports::saveReminderSetting("D01", "P02", 7, true, reports::readReminderSetting("D01", "P02")));
        QCOMPARE(TestDb::count("合同提醒设置"), 2);
        const reports::ReminderSetting s = reports::readReminderSetting("D01", "P01");
        QCOMPARE(s.days, 15);
        QVERIFY(!s.enabled);
        // stored turns true once the post has its row, and the second P01 save overwrote the
        // first.
        QVERIFY(s.stored);
    }

    // The cases are refused when empty, non-numeric, too large for the column, or when the days
    // added to the date given would pass 9999-12-31. Zero is accepted.
    void reminderDaysRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("pasted letters") << "3a" << true;
        QTest::newRow("beyond 9999-12-31") << "3000000" << true;
        QTest::newRow("beyond the column") << "99999999999" << true;
        QTest::newRow("zero") << "0" << false;
        // From 2026-01-01 to 9999-12-31 is just over 2.9 million days. This count is the largest
        // accepted, and "3000000" lies past it.
        QTest::newRow("last day exactly") << QString::number(QDate(2026, 1, 1).daysTo(QDate(9999, 12, 31))) << false;
    }
    void reminderDaysRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        // Any non-empty problem text counts as a refusal. The fixed date keeps the bound of the
        // last row from moving with the clock.
        QCOMPARE(!reports::reminderDaysProblem(typed, QDate(2026, 1, 1)).isEmpty(), refused);
    }

    // Receipt plans of D01 due in March 2025 are listed. S1 and S4 come back, while S2 (中止), S3
    // (of D02) and S5 are left out.
    void planStatistics()
    {
        contract("S1", "D01", "SK1", {{"合同状态", "履行完成"}, {"合同中止日期", "2025-01-01"}});
        contract("S2", "D01", "SK1", {{"合同状态", "中止"}});
        contract("S3", "D02", "SK1");
        contract("S4", "D01", "ZL1"); // leasing contracts count here
        // Its suspension date left '' by another program: none, as the life table reads it.
        contract("S5", "D01", "SK1", {{"合同状态", "履行完成"}, {"合同中止日期", ""}});
        const int a = plan(true, "S1", "2025-03-31 16:00:00", 1000); // a time on the end day
        record(true, a, 250.5);
        record(true, a, 300);
        // The voided record is excluded. Done is 250.5 + 300 = 550.50, and the balance is 1000 -
        // 550.50 = 449.50.
        record(true, a, 100, true); // voided: not counted
        // This plan falls on April 1, past the range's end, so S1 gives one row.
        plan(true, "S1", "2025-04-01", 80);
        plan(true, "S2", "2025-03-10", 70);
        plan(true, "S3", "2025-03-10", 60);
        plan(true, "S4", "2025-03-01", 50);
        plan(true, "S5", "2025-03-01", 40);
        const auto rows = reports::planStatistics(true, "D01", QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].number, QString("S1"));
        QCOMPARE(rows[0].planDate, QString("2025-03-31"));
        QCOMPARE(rows[0].done, QString("550.50"));
        QCOMPARE(rows[0].balance, QString("449.50"));
        QCOMPARE(rows[1].number, QString("S4"));
        // S4 has no records, so done is empty rather than 0.00, while its balance is the full plan
        // amount of 50.00.
        QCOMPARE(rows[1].done, QString());
        QCOMPARE(rows[1].balance, QString("50.00"));
        // A start date after the end date yields no rows rather than an error.
        QVERIFY(reports::planStatistics(true, "D01", QDate(2025, 4, 2), QDate(2025, 3, 1)).empty());

        contract("F1", "D01", "FK1");
        const int p = plan(false, "F1", "2025-03-31 09:00:00", 500);
        record(false, p, 200);
        record(false, p, 200, true);
        // The payment side follows the same rule. The voided 200 is not subtracted, so 500 - 200
        // leaves 300.00.
        const auto pay = reports::planStatistics(false, "D01", QDate(2025, 3, 31), QDate(2025, 3, 31));
        QCOMPARE(int(pay.size()), 1);
        QCOMPARE(pay[0].balance, QString("300.00"));
    }

    // Dates another program wrote in its own form ('2025/8/5') fall in the range they are in, both
    // bounds included: the plan statistics' plan dates, the summary's start and end dates.
    void datesInAnotherWritersForm()
    {
        // W1's slash-form dates must fall in August for the start and December for the end. W2
        // starts in September and ends in 2026, so it falls in neither range.
        contract("W1", "D01", "SK1", {{"合同起始日期", "2025/8/5"}, {"合同终止日期", "2025/12/31"}});
        contract("W2", "D01", "SK1", {{"合同起始日期", "2025/9/1"}, {"合同终止日期", "2026/1/1"}});
        // March 15 lies in the range and April 1 does not, so one plan row comes back, dated in
        // dash form.
        plan(true, "W1", "2025/3/15", 70);
        plan(true, "W1", "2025/4/1", 30);
        const auto rows = reports::planStatistics(true, "D01", QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].planDate, QString("2025-03-15"));

        reports::SummaryFilter f;
        f.departments = {"D01"};
        f.types = {"SK1"};
        f.states = {"履行中"};
        f.startRange = std::pair{QDate(2025, 8, 1), QDate(2025, 8, 31)};
        const auto started = reports::summaryDetail(f, "收款合同", std::nullopt);
        QCOMPARE(int(started.size()), 1);
        QCOMPARE(started[0].number, QString("W1"));
        f.startRange.reset();
        // 2025/12/31 sits on the range's upper bound and is included. W2's 2026/1/1 is past it.
        f.endRange = std::pair{QDate(2025, 12, 1), QDate(2025, 12, 31)};
        const auto ended = reports::summaryDetail(f, "收款合同", std::nullopt);
        QCOMPARE(int(ended.size()), 1);
        QCOMPARE(ended[0].number, QString("W1"));
    }

    void summaryGroupsAndDetail()
    {
        // N01 has no name, so its group label is its code followed by an empty name, "N01 ".
        TestDb::insert("职能部门new", {{"职能部门编号", "N01"}}); // a department without a name
        contract("A1", "D01", "SK1", {{"对方单位", "O'Brien"}, {"合同金额", 100}});
        contract("A2", "D01", "SK1", {{"对方单位", "O'Brien"}, {"合同金额", 50.5}});
        contract("A3", "N01", "SK1", {{"对方单位", QVariant()}, {"合同金额", 10}});
        // A4 is a payable contract with a Null amount, and A5 is not 履行中. Neither enters the
        // receivable groups, so D01 totals 100 + 50.5 = 150.50.
        contract("A4", "D01", "FK1", {{"合同金额", QVariant()}});
        contract("A5", "D01", "SK1", {{"合同状态", "中止"}});
        reports::SummaryFilter f;
        f.departments = {"D01", "N01"};
        f.types = {"SK1", "FK1"};
        f.states = {"履行中"};
        const auto byDept = reports::summaryGroups(f, "收款合同");
        QCOMPARE(int(byDept.size()), 2);
        QCOMPARE(byDept[0].name, QString("D01 合同管理部"));
        QCOMPARE(byDept[0].amount, QString("150.50"));
        QCOMPARE(byDept[1].name, QString("N01 "));
        QCOMPARE(byDept[1].count, 1);
        QCOMPARE(int(reports::summaryDetail(f, "收款合同", QString("N01")).size()), 1);

        f.grouping = reports::Grouping::Counterparty;
        // The counterparty holds an apostrophe, which must reach the statement intact for both the
        // groups and the detail.
        f.counterparties = QStringList{"O'Brien"};
        const auto byParty = reports::summaryGroups(f, "收款合同");
        QCOMPARE(int(byParty.size()), 1);
        QCOMPARE(byParty[0].count, 2);
        const auto detail = reports::summaryDetail(f, "收款合同", QString("O'Brien"));
        QCOMPARE(int(detail.size()), 2);
        QCOMPARE(detail[1].amount, QString("50.50")); // as the totals

        f.counterparties.reset();
        f.endRange = std::pair{QDate::currentDate(), QDate::currentDate().addDays(10)}; // end dates lie at +10
        // A1, A2 and A3 end inside the range, giving 3. A5 is still excluded by its state.
        QCOMPARE(int(reports::summaryDetail(f, "收款合同", std::nullopt).size()), 3);
        const auto payable = reports::summaryDetail(f, "付款合同", std::nullopt);
        // A4's Null amount is shown as 0.00 in the payable detail.
        QCOMPARE(payable.front().amount, QString("0.00"));
    }

    // More counterparties than one statement binds: a department's group adds up over the
    // batches, its amount rounded once (two halves of a cent make one cent, not two).
    void summaryGroupAddsUpOverCounterpartyBatches()
    {
        QStringList parties;
        // One party more than InListBatch puts the first and the last party in different batches,
        // so B1 and B2 are counted in separate statements.
        for (int i = 0; i <= db::InListBatch; ++i)
            parties << QStringLiteral("P%1").arg(i);
        contract("B1", "D01", "SK1", {{"对方单位", parties.first()}, {"合同金额", 0.005}});
        contract("B2", "D01", "SK1", {{"对方单位", parties.last()}, {"合同金额", 0.005}});
        // B3 has a Null amount. It still counts toward the 3 but adds nothing to the amount.
        contract("B3", "D01", "SK1", {{"对方单位", parties.last()}, {"合同金额", QVariant()}});
        reports::SummaryFilter f;
        f.departments = {"D01"};
        f.types = {"SK1"};
        f.states = {"履行中"};
        f.counterparties = parties;
        const auto groups = reports::summaryGroups(f, "收款合同");
        QCOMPARE(int(groups.size()), 1);
        QCOMPARE(groups[0].count, 3);
        QCOMPARE(groups[0].amount, QString("0.01"));
    }

    // An organisation of more departments than one statement binds, every one ticked: the groups
    // and the detail add up over the batches, each contract counted once.
    void summaryAddsUpOverDepartmentBatches()
    {
        QStringList departments{"D01"};
        // The loop adds 2200 codes, X0001 to X2200, after D01, which is more than one statement
        // binds. Only D01 has contracts.
        for (int i = 1; i <= 2200; ++i)
            departments << QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'));
        contract("B1", "D01", "SK1", {{"合同金额", 100}});
        contract("B2", "D01", "SK1", {{"合同金额", 50.5}});
        reports::SummaryFilter f;
        f.departments = departments;
        f.types = {"SK1"};
        f.states = {"履行中"};
        const auto groups = reports::summaryGroups(f, "收款合同");
        QCOMPARE(int(groups.size()), 1);
        QCOMPARE(groups[0].count, 2);
        QCOMPARE(groups[0].amount, QString("150.50"));
        // Two rows, not more, shows that no contract is counted again in a later batch.
        QCOMPARE(int(reports::summaryDetail(f, "收款合同", std::nullopt).size()), 2);
    }

    // A filter that chose nothing is refused before any statement (SQL Server
    // rejects "IN ()"), in the window's words.
    void summaryRefusesAnEmptyChoiceBeforeAnySql_data()
    {
        // Each row empties one choice and gives the text that refusal() and the thrown DbError
        // must carry.
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("departments") << "departments" << "请选择合同部门";
        QTest::newRow("types") << "types" << "请选择合同类别";
        QTest::newRow("states") << "states" << "请选择合同状态";
        QTest::newRow("counterparties") << "counterparties" << "请选择对方单位！";
    }
    void summaryRefusesAnEmptyChoiceBeforeAnySql()
    {
        QFETCH(QString, empty);
        QFETCH(QString, refusal);
        reports::SummaryFilter f;
        f.departments = {"D01"};
        f.types = {"SK1"};
        f.states = {"履行中"};
        QVERIFY(f.refusal().isEmpty());
        if (empty == "departments")
            f.departments.clear();
        else if (empty == "types")
            f.types.clear();
        else if (empty == "states")
            f.states.clear();
        else
            f.counterparties = QStringList{};
        QCOMPARE(f.refusal(), refusal);
        QVariantList params;
        // Even for a refused filter, the clause built must not contain an empty IN list.
        QVERIFY(!f.clause(false, params).contains("IN ()"));
        db::StatementCounter counter;
        try {
            reports::summaryGroups(f, "收款合同");
            QFAIL("summaryGroups ran");
        } catch (const db::DbError &e) {
            QCOMPARE(e.description(), refusal);
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, reports::summaryDetail(f, "收款合同", std::nullopt));
        // The counter, started before both calls, shows that the refusal came before any statement
        // ran.
        QCOMPARE(counter.count(), 0);
    }

    // Counterparties of leasing contracts (ZL1) are not offered. The filter treats % and _ as
    // plain characters, so "_" matches no name.
    void counterpartiesLeaveOutLeasingAndFilterLiterally()
    {
        contract("C1", "D01", "SK1", {{"对方单位", "甲100%公司"}});
        contract("C2", "D01", "ZL1", {{"对方单位", "租赁方"}});
        contract("C3", "D01", "SK1", {{"对方单位", "乙公司"}});
        const QStringList all = reports::counterparties();
        QCOMPARE(all, QStringList({"乙公司", "甲100%公司"}));
        QCOMPARE(reports::filterCounterparties(all, "100%"), QStringList{"甲100%公司"});
        QCOMPARE(reports::filterCounterparties(all, "_"), QStringList{});
    }

    // FK3 is assigned to D01 in 合同使用部门设置 and FK4 is not, and neither is 公用. The list built for D01
    // must take a single statement.
    void typeTreeOneStatement()
    {
        TestDb::insert("合同类型", {{"合同类型编号", "FK3"}, {"合同类型", "保洁"}, {"合同类别", "付款合同"}, {"公用", 0}});
        TestDb::insert("合同类型", {{"合同类型编号", "FK4"}, {"合同类型", "绿化"}, {"合同类别", "付款合同"}, {"公用", 0}});
        TestDb::insert("合同使用部门设置", {{"部门", "D01"}, {"合同类型编号", "FK3"}});
        db::StatementCounter counter;
        const auto own = reports::summaryContractTypes(false, "D01");
        QCOMPARE(counter.count(), 1);
        QStringList codes;
        for (const auto &t : own)
            codes << t.code;
        QCOMPARE(codes, QStringList({"FK1", "FK2", "FK3", "SK1"}));
        // Passing true lists five types, one more than the four above.
        QCOMPARE(int(reports::summaryContractTypes(true, "D01").size()), 5);
    }

    // An organisation of more departments than one statement binds (a property company's offices),
    // every one ticked: the stamp-duty list runs as SQL Server takes it and lists every contract
    // owing duty once, shorter department codes first, then by code, then in the order stored.
    void stampDutyOverMoreDepartmentsThanOneStatementBinds()
    {
        QStringList ticked;
        // The codes are ticked in descending order, X2200 first, so the listed order must come
        // from the query's sort, not from the order of the ticks.
        for (int i = 2200; i >= 1; --i)
            ticked << QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'));
        ticked << "D01" << "M1";
        for (const char *dept : {"X0007", "X2150", "M1"})
            TestDb::insert("职能部门new", {{"职能部门编号", dept}, {"职能部门名称", QString::fromUtf8(dept) + "项目"}});
        const QList<QPair<QString, QString>> contracts{{"C1", "X2150"}, {"C2", "D01"}, {"C3", "X0007"}, {"C4", "M1"},
                                                       {"C5", "X0007"}, {"C6", "D02"}};
        for (const auto &[number, dept] : contracts)
            contract(number, dept, "FK1", {{"印花税额", 1}});
        reports::StampDutyFilter f;
        f.departments = ticked;
        QStringList listed;
        for (const reports::StampDutyRow &r : reports::QueryStampDuty(f))
            listed << r.number;
        // C4 (M1, the shortest code) comes first, then C2 of D01, then C3 and C5 of X0007 in
        // stored order, then C1. C6 of D02, which is not ticked, is absent.
        QCOMPARE(listed, QStringList({"C4", "C2", "C3", "C5", "C1"}));
    }

    void stampDutyQueryAndDeclaration()
    {
        const int a = contract("T1", "D01", "FK1", {{"印花税额", 3}, {"合同价", 1000}});
        const int b = contract("T2", "D01", "FK2", {{"印花税额", 2}, {"印花税申报日期", "2025-02-28"}});
        contract("T3", "D01", "FK1", {{"印花税额", 1}, {"开口合同", QVariant()}});
        contract("T4", "D01", "FK1");
        contract("T5", "D02", "FK1", {{"印花税额", 1}});
        // A supplement that lowers its contract owes no duty: one an older program stored below
        // zero is neither listed nor subtracted.
        contract("T6", "D01", "FK1", {{"印花税额", -0.25}, {"合同价", -500}, {"补充", 1}});
        // Another writer's state with a blank before it is 履行中 to the list and to the declaration
        // alike; one with a tab after it is to neither.
        const int c = contract("T7", "D01", "FK1", {{"印花税额", 1}, {"合同状态", " 履行中"}});
        const int d = contract("T8", "D01", "FK1", {{"印花税额", 1}, {"合同状态", "履行中\t"}});
        reports::StampDutyFilter f;
        f.departments = {"D01"};
        // The undeclared list holds T1 and T7. T3 (Null 开口合同), T4 (no duty), T5 (D02), T6
        // (negative) and T8 are left out.
        QCOMPARE(int(reports::QueryStampDuty(f).size()), 2);
        f.declared = true;
        // Ticking declared as well adds T2, which is already declared.
        QCOMPARE(int(reports::QueryStampDuty(f).size()), 3);
        f.undeclared = false;
        f.declaredRange = std::pair{QDate(2025, 2, 28), QDate(2025, 2, 28)};
        const auto declared = reports::QueryStampDuty(f);
        QCOMPARE(int(declared.size()), 1);
        QCOMPARE(declared.front().declaredOn, QString("2025-02-28"));
        QCOMPARE(declared.front().typeName, QString("采购"));
        // T2 is of type FK2, so restricting to FK1 leaves nothing declared on that date.
        f.typeCode = "FK1";
        QVERIFY(reports::QueryStampDuty(f).empty());

        // As the report lists them.
        const auto listed = [](qint64 id) {
            for (const reports::StampDutyRow &r : reports::QueryStampDuty(reports::StampDutyFilter{{"D01"}, true, true}))
                if (r.id == id)
                    return ledger::ListedDuty{id, r.version};
            return ledger::ListedDuty{id, {}};
        };
        // T1 and T7 are declared. T2 was declared before, so its date is returned rather than
        // counted, and T8 is skipped with its state in the message.
        const auto first = ledger::declareStampDuty({listed(a), listed(b), listed(c), listed(d)}, QDate(2026, 3, 1));
        QVERIFY(first.ok());
        QCOMPARE(first->declared, 2);
        QCOMPARE(first->skipped, QStringList{"合同【T8】当前状态为【履行中\t】，没有申报印花税。"});
        QCOMPARE(first->declaredOn.value(b), QString("2025-02-28")); // declared before: kept
        QCOMPARE(TestDb::value("SELECT 印花税申报日期 FROM 合同信息 WHERE ID = ?", {b}).toString(), QString("2025-02-28"));
        QCOMPARE(TestDb::value("SELECT 印花税结算 FROM 合同信息 WHERE ID = ?", {a}).toInt(), 1);
        // The second call declares nothing more and returns the date the first call stored for T1.
        const auto again = ledger::declareStampDuty({listed(a)}, QDate(2026, 3, 2)); // a second workstation
        QCOMPARE(again->declared, 0);
        QCOMPARE(again->declaredOn.value(a), QString("2026-03-01"));
        QVERIFY(again->skipped.isEmpty());
    }

    // More IDs than one statement takes: every contract is found and declared, each under its lock
    // with the same few statements.
    void declarationOfManyRows()
    {
        {
            // All 2300 inserts share one transaction and are committed together.
            db::Transaction t;
            for (int i = 0; i < 2300; ++i)
                contract(QString("K%1").arg(i), "D01", "FK1", {{"印花税额", 1}});
            t.commit();
        }
        std::vector<ledger::ListedDuty> listed;
        for (const reports::StampDutyRow &r : reports::QueryStampDuty(reports::StampDutyFilter{{"D01"}}))
            listed.push_back({r.id, r.version});
        QCOMPARE(int(listed.size()), 2300);
        db::StatementCounter counter;
        const auto done = ledger::declareStampDuty(listed, QDate(2026, 3, 1));
        QCOMPARE(done->declared, 2300);
        QVERIFY(done->skipped.isEmpty());
        // The bound allows two statements plus eight per contract, so the count grows with the
        // rows declared and not with the batching.
        QVERIFY(counter.count() <= 2 + 2300 * 8);
    }

    // The database failing after the first hundred contracts were declared and committed: those
    // stand and are given back as declared, the failure with them; the rest is not declared.
    void declarationStoppedAfterAGroup()
    {
        {
            db::Transaction t;
            for (int i = 0; i < 150; ++i)
                contract(QString("K%1").arg(i, 3, 10, QChar('0')), "D01", "FK1", {{"印花税额", 1}});
            t.commit();
        }
        std::vector<ledger::ListedDuty> listed;
        for (const reports::StampDutyRow &r : reports::QueryStampDuty(reports::StampDutyFilter{{"D01"}}))
            listed.push_back({r.id, r.version});
        QCOMPARE(int(listed.size()), 150);
        std::optional<ledger::Result<ledger::StampDutyDeclaration>> done;
        {
            // The failing database is in place only for the declaration call and is checked to
            // have failed.
            testing_support::FailingAfterWrite failing;
            done.emplace(ledger::declareStampDuty(listed, QDate(2026, 3, 1)));
            QVERIFY(failing.failing());
        }
        // The result is still ok(). The first hundred stand as declared, and stoppedBy carries the
        // failure.
        QVERIFY(done->ok());
        QCOMPARE((*done)->declared, 100);
        QCOMPARE(int((*done)->declaredOn.size()), 100);
        QVERIFY(bool((*done)->stoppedBy));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同信息 WHERE 印花税结算 = 1").toInt(), 100);
    }

    // Each load runs the same number of statements for 10 and for 500 contracts.
    void boundedStatements()
    {
        // One pass over every load, returning the number of statements it ran.
        auto run = [] {
            db::StatementCounter counter;
            reports::expiryDepartmentCodes("B01", "P01");
            reports::readReminderSetting("B01", "P01");
            reports::expiryList("收款合同", QStringList{"D01"}, QDate::currentDate().addDays(60));
            reports::expiryList("付款合同", QStringList{"D01"}, QDate::currentDate().addDays(60));
            reports::planStatistics(true, "D01", QDate(2020, 1, 1), QDate(2030, 1, 1));
            reports::SummaryFilter f;
            f.departments = {"D01"};
            f.types = {"SK1", "FK1"};
            f.states = {"履行中"};
            reports::summaryGroups(f, "收款合同");
            reports::summaryDetail(f, "收款合同", std::nullopt);
            reports::StampDutyFilter s;
            s.departments = {"D01"};
            reports::QueryStampDuty(s);
            return counter.count();
        };
        auto add = [](int from, int to) {
            db::Transaction t;
            for (int i = from; i < to; ++i) {
                // Contracts alternate between SK1 and FK1 by parity, and each gets a receipt plan,
                // so every load has rows to read.
                contract(QString("B%1").arg(i), "D01", i % 2 ? "SK1" : "FK1", {{"印花税额", 1}});
                plan(true, QString("B%1").arg(i), "2025-01-01", 10);
            }
            t.commit();
        };
        add(0, 10);
        const int small = run();
        add(10, 500);
        // Growing from 10 to 500 contracts leaves the count unchanged, so no load runs a statement
        // per row.
        QCOMPARE(run(), small);
    }

private:
    // Owns the database of the running case, from init to cleanup.
    std::unique_ptr<TestDb> m_db;
};

REGISTER_TEST(ReportQueriesTest);
#include "tst_queries.moc"
