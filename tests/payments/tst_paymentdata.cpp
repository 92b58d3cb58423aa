// The payment data work: amounts, account masks, the plan load, the budget balance, the approval
// route, the payment list and the attachment total.
#include "paymentfixture.h"
#include "payments/paymentdata.h"
#include "common/money.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QtTest>

using namespace payments;

namespace {
QString text(const std::optional<DecimalText> &d) { return d ? d->toString() : QStringLiteral("none"); }
DecimalText dec(const char *s) { return common::readLeadingNumber(QString::fromUtf8(s)); }
} // namespace

class TestPaymentData : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << "1200" << "1200";
        QTest::newRow("decimals") << " 12.50 " << "12.5";
        QTest::newRow("negative") << "-4" << "-4";
        QTest::newRow("grouped") << "1,200" << "none";
        QTest::newRow("lone minus") << "-" << "none";
        QTest::newRow("lone point") << "." << "none";
        QTest::newRow("empty") << "" << "none";
        QTest::newRow("quote") << "1'" << "none";
        QTest::newRow("percent") << "5%" << "none";
    }
    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, read);
        QCOMPARE(text(readAmount(typed)), read);
    }

    void accountMask_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("masked");
        QTest::newRow("19 digits") << "4400150012345678901" << "44001*********78901";
        QTest::newRow("8 digits") << "12345678" << "12345*********45678";
        QTest::newRow("short") << " 123 " << "123*********123";
        QTest::newRow("none") << "" << "*********";
    }
    void accountMask()
    {
        QFETCH(QString, number);
        QFETCH(QString, masked);
        QCOMPARE(maskedAccount(number), masked);
        const BankAccount a{1, "对公", " 城南\r\n物业 ", "建行", number};
        QCOMPARE(a.entry(), "城南物业★建行★" + masked);
    }

    // The plan load: two statements whatever the number of lines and payments; paid sums count
    // valid payments of the contract's own lines; a line paid beyond its amount is not offered.
    void planLoad()
    {
        PaymentFixture f;
        PaymentFixture::contract("C1", 3000);
        const int a = PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 1000);
        const int b = PaymentFixture::plan("C1", PaymentFixture::thisMonth(2), 500);
        PaymentFixture::plan("C1", QDate::currentDate().addMonths(1).toString("yyyy-MM-dd"), 1500);
        PaymentFixture::payment(a, 400);
        PaymentFixture::payment(a, 100, "Y", true);
        PaymentFixture::payment(b, 600);
        for (int i = 0; i < 30; ++i)
            PaymentFixture::plan("OTHER", PaymentFixture::thisMonth(), 10);
        db::StatementCounter counter;
        const PlanLoad load = loadPaymentPlans("C1");
        // Header and lines, the ledger's remainder (four) and the held post's rights (one, the special
        // review right of 1001 as 财务主管): bounded whatever the number of lines.
        QCOMPARE(counter.count(), 7);
        QVERIFY(load.header.found && !load.header.openContract && load.header.includesTax);
        QCOMPARE(int(load.lines.size()), 3);
        QCOMPARE(ledger::money(load.lines[0].paid), QStringLiteral("400.00"));
        QCOMPARE(ledger::money(load.lines[0].balance), QStringLiteral("600.00"));
        QCOMPARE(ledger::money(load.lines[1].balance), QStringLiteral("-100.00"));
        const QDate today = QDate::currentDate();
        QVERIFY(dueForPayment(load.lines[0], today));
        QVERIFY(!dueForPayment(load.lines[1], today)); // negative balance
        QVERIFY(!dueForPayment(load.lines[2], today)); // next month
        QVERIFY(!loadPaymentPlans("NONE").header.found);
    }

    // The budget balance of a 支出预算 line cumulated to this month: what counts and what not.
    void budgetBalance_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected"); // balance of the current month less 10000 × month
        QTest::newRow("nothing") << "none" << "0.00";
        QTest::newRow("pending claim") << "pending" << "-300.00";
        QTest::newRow("approved claim") << "approved" << "-300.00";
        QTest::newRow("rejected claim") << "rejected" << "0.00";
        QTest::newRow("void claim") << "void" << "0.00";
        QTest::newRow("returned claim") << "returned" << "0.00";
        QTest::newRow("distribution") << "分摊" << "0.00";
        QTest::newRow("non-budget") << "非预算" << "0.00";
        QTest::newRow("last year") << "lastyear" << "0.00";
        QTest::newRow("next month") << "nextmonth" << "0.00";
        QTest::newRow("income credit") << "income" << "250.00";
        QTest::newRow("adjustment down") << "adjust" << "-1000.00";
        QTest::newRow("adjustment not approved") << "adjustpending" << "0.00";
    }
    void budgetBalance()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        PaymentFixture f;
        const QString today = PaymentFixture::thisMonth();
        const QDate now = QDate::currentDate();
        if (what == "pending")
            PaymentFixture::claim("A", 300, today);
        else if (what == "approved")
            PaymentFixture::claim("A", 300, today, {{"审批通过", 1}, {"审批日期", today}});
        else if (what == "rejected")
            PaymentFixture::claim("A", 300, today, {{"审批日期", today}});
        else if (what == "void")
            PaymentFixture::claim("A", 300, today, {{"作废日期", today}});
        else if (what == "returned")
            PaymentFixture::claim("A", 300, today, {{"出纳退回", 1}, {"出纳退回日期", today}});
        else if (what == "分摊")
            PaymentFixture::claim("A", 300, today, {{"报销单类型", "分摊"}});
        else if (what == "非预算")
            PaymentFixture::claim("A", 300, today, {{"报销类型", "非预算"}});
        else if (what == "lastyear")
            PaymentFixture::claim("A", 300, QDate(now.year() - 1, 12, 31).toString("yyyy-MM-dd"));
        else if (what == "nextmonth" && now.month() < 12)
            PaymentFixture::claim("A", 300, now.addMonths(1).toString("yyyy-MM-01"));
        else if (what == "income") {
            const int v = db::insertRow("收入凭证", {"收款部门编号", "凭证日期", "交审日期"}, {"D01", today, today}).toInt();
            TestDb::insert("收入凭证明细", {{"凭证ID", v}, {"科目代号", "6601"}, {"贷方金额", 300}, {"借方金额", 50}});
        } else if (what.startsWith("adjust")) {
            const int a = db::insertRow("预算调整审批单", {"预算计划编号", "是否通过"}, {"YS-THIS", what == "adjust" ? 1 : 0}).toInt();
            TestDb::insert("预算调整详细", {{"预算调整ID", a}, {"科目代码", "6601"}, {"月份", ledger::monthName(now.month())},
                                            {"拟调整预算额", 9000}, {"原预算金额", 10000}});
        }
        const DecimalText base = dec(QByteArray::number(10000 * now.month()).constData());
        db::StatementCounter counter;
        const ledger::BudgetCheck check = ledger::GetBudgetBalance("6601", {}, now, "D01");
        QCOMPARE(counter.count(), 2);
        QCOMPARE(ledger::money(ledger::minus(common::readLeadingNumber(check.balanceText), base)), expected);
    }

    // Claims and income vouchers whose dates other programs wrote in forms of their own count in
    // the month they are dated: "2026/6/5", a time with milliseconds, '' for a decision not taken.
    void budgetOfDatesWrittenElsewhere()
    {
        PaymentFixture f;
        const int y = QDate::currentDate().year();
        const QString june = QString::number(y) + "/6/5";
        PaymentFixture::claim("A", 300, june);
        PaymentFixture::claim("B", 200, QString::number(y) + "-06-30", {{"报批日期", QString::number(y) + "-06-30 10:00:00.000"}});
        PaymentFixture::claim("C", 400, june, {{"审批日期", ""}, {"作废日期", ""}});
        PaymentFixture::claim("D", 800, QString::number(y) + "/7/1");
        const int v = db::insertRow("收入凭证", {"收款部门编号", "凭证日期", "交审日期", "作废日期"}, {"D01", june, june, ""}).toInt();
        TestDb::insert("收入凭证明细", {{"凭证ID", v}, {"科目代号", "6601"}, {"贷方金额", 100}, {"借方金额", 0}});
        const ledger::BudgetCheck check = ledger::GetBudgetBalance("6601", {}, QDate(y, 6, 30), "D01");
        QCOMPARE(check.balanceText, QStringLiteral("59200.00")); // 6 × 10000 + 100 − 900
        QCOMPARE(ledger::money(ledger::预算金额("YS-THIS", 6, "6601", "D01")), QStringLiteral("59900.00")); // an expense subject: − 100
    }

    // An amount equal to the balance passes, one cent more does not; other kinds give 0.00; a plan
    // without the subject's line gives "0".
    void budgetEdges()
    {
        PaymentFixture f;
        const QDate now = QDate::currentDate();
        const QString balance = QString::number(10000 * now.month()) + ".00";
        QVERIFY(ledger::GetBudgetBalance("6601", common::readLeadingNumber(balance), now, "D01").fits);
        QVERIFY(!ledger::GetBudgetBalance("6601", common::add(common::readLeadingNumber(balance), dec("0.01")), now, "D01").fits);
        QCOMPARE(ledger::GetBudgetBalance("9999", dec("1"), now, "D01").balanceText, QStringLiteral("0"));
        QCOMPARE(ledger::CalcBudgetBalance("YS-THIS", "9999", now.year(), now.month(), "D01"), QStringLiteral("0"));
        PaymentFixture::budgetPlan("YS-ODD", now.year() + 1, 100, "其他");
        QCOMPARE(ledger::GetBudgetBalance("6601", dec("1"), QDate(now.year() + 1, 1, 1), "D01").balanceText, QStringLiteral("0.00"));
        // Several approved plans: the lowest plan number decides.
        PaymentFixture::budgetPlan("YS-AAA", now.year(), 1, "支出预算");
        QCOMPARE(ledger::findBudgetLine("D01", now.year(), "6601")->planNumber, QStringLiteral("YS-AAA"));
    }

    // The codes the budget goes by as the budget, claims and finance programs may store them: a
    // department's, a subject's or a plan's code with blanks around it is that code to the budget
    // as to every reader (the claim's department is read so from its contract); one with a tab or a
    // full-width space after it, or in another case or width, is another code, on both databases.
    void theBudgetReadsItsCodesAsEveryReaderDoes_data()
    {
        testing_support::addStoredCodeRows({{"预算计划", "部门代号", "D01"},          {"预算详细", "计划编号", "YS-THIS"},
                                            {"预算详细", "科目代码", "6601"},        {"报销单表", "部门代号", "D01"},
                                            {"报销单明细", "科目代号", "6601"},     {"收入凭证", "收款部门编号", "D01"},
                                            {"收入凭证明细", "科目代号", "6601"}, {"财务科目", "科目代号", "6601"},
                                            {"预算调整审批单", "预算计划编号", "YS-THIS"}, {"预算调整详细", "科目代码", "6601"}});
    }
    void theBudgetReadsItsCodesAsEveryReaderDoes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        // What the code stored so belongs to.
        const QString part = table == "预算计划"            ? "plan"
                             : table == "预算详细"          ? "line"
                             : table.startsWith("报销")     ? "claim"
                             : table.startsWith("预算调整") ? "adjustment"
                                                            : "voucher";
        PaymentFixture f;
        const QDate now = QDate::currentDate();
        const QString today = PaymentFixture::thisMonth();
        // A claim of 300 whose date no one can read (it counts in every period and is named in the
        // refusal), an income voucher of 300 with 50 paid out, an approved adjustment of -1000.
        PaymentFixture::claim("BX-A", 300, today, {{"报批日期", "三月五日"}});
        const int voucher = db::insertRow("收入凭证", {"收款部门编号", "凭证日期", "交审日期"}, {"D01", today, today}).toInt();
        TestDb::insert("收入凭证明细", {{"凭证ID", voucher}, {"科目代号", "6601"}, {"贷方金额", 300}, {"借方金额", 50}});
        const int adjustment = db::insertRow("预算调整审批单", {"预算计划编号", "是否通过"}, {"YS-THIS", 1}).toInt();
        TestDb::insert("预算调整详细", {{"预算调整ID", adjustment}, {"科目代码", "6601"}, {"月份", ledger::monthName(now.month())},
                                        {"拟调整预算额", 9000}, {"原预算金额", 10000}});
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});

        const bool missed = !itsCode;
        const bool noLine = missed && (part == "plan" || part == "line");
        const int planned = 10000 * now.month();
        const int adjusted = missed && part == "adjustment" ? 0 : -1000;
        const int claimed = missed && part == "claim" ? 0 : 300;
        const int income = missed && part == "voucher" ? 0 : 300;
        const int paidOut = missed && part == "voucher" ? 0 : 50;
        const ledger::BudgetCheck check = ledger::GetBudgetBalance("6601", dec("1"), now, "D01");
        QCOMPARE(check.balanceText, noLine ? QStringLiteral("0") : QStringLiteral("%1.00").arg(planned + adjusted + income - claimed - paidOut));
        const ledger::Done line = ledger::checkBudgetLine("D01", "D01 合同管理部", now.year(), "6601");
        QCOMPARE(line.message(), !noLine ? QString()
                                 : part == "plan" ? QStringLiteral("部门【D01 合同管理部】没有【%1】年度预算计划，暂时无法处理支付！").arg(now.year())
                                                  : QStringLiteral("部门【D01 合同管理部】的【%1】年度预算计划中没有科目【6601】的预算，暂时无法处理支付！")
                                                        .arg(now.year()));
        // What the payment window shows of the subject: its budget to date (an expense subject: the
        // income is taken off) and what the department's claims used.
        QCOMPARE(ledger::money(ledger::预算金额("YS-THIS", now.month(), "6601", "D01")),
                 missed && part == "line" ? QStringLiteral("0.00") : QStringLiteral("%1.00").arg(planned + adjusted - income));
        QCOMPARE(ledger::money(ledger::已用预算金额("6601", "D01")), QStringLiteral("%1.00").arg(claimed));
        QCOMPARE(ledger::overBudgetText(check, "6601", "D01").contains(QStringLiteral("报销单【BX-A】的报批日期“三月五日”")), claimed != 0);
    }

    // The subject typed into the payment window and the category's tax subject, as the finance
    // program may store their codes: with blanks around them the same subject, as to the budget;
    // with a tab or a full-width space after them, or in another case or width, another.
    void subjectsAreReadAsTheBudgetReadsThem_data()
    {
        testing_support::addStoredCodeRows({{"财务科目", "科目代号", "6601"}, {"科目类别", "税额科目", "222101"}});
    }
    void subjectsAreReadAsTheBudgetReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        PaymentFixture f;
        TestDb::insert("财务科目", {{"科目代号", "222101"}, {"科目名称", "应交税费"}});
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {stored, code});
        QCOMPARE(findSubject("6601").has_value(), itsCode || table != "财务科目");
        QCOMPARE(loadCategories().front().taxSubjectName, itsCode || table != "科目类别" ? QStringLiteral("应交税费") : QString());
    }

    void route()
    {
        PaymentFixture f;
        const QDate today = QDate::currentDate();
        const ledger::Result<ledger::Route> found = ledger::findRoute("01", "管理费用", dec("1000000"), "D01", today);
        QVERIFY(found);
        const ledger::Route &r = *found;
        QCOMPARE(r.code, QStringLiteral("BX01"));
        QCOMPARE(int(r.steps.size()), 2);
        QCOMPARE(r.steps[0].seq, 0);
        QCOMPARE(r.steps[0].post, QStringLiteral("P02"));
        QCOMPARE(r.steps[1].post, QStringLiteral("P05"));
        const QString noRule = QStringLiteral("获取审批路径失败，请检查！");
        QCOMPARE(ledger::findRoute("01", "管理费用", dec("1000000.01"), "D01", today).message(), noRule);
        QCOMPARE(ledger::findRoute("02", "管理费用", dec("1"), "D01", today).message(), noRule);
        // A head post that ends today is no longer current.
        db::execute("UPDATE 岗位信息new SET 终止日期 = ? WHERE 岗位代号 = 'P02'", {today.toString("yyyy-MM-dd")});
        QCOMPARE(ledger::findRoute("01", "管理费用", dec("1"), "D01", today).message(),
                 QStringLiteral("未设置部门【D01 %1】的主管岗位，请核对！\n\n不能获取审批路径，不能生成报销单！")
                     .arg(TestDb::value("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = 'D01'").toString()));
        // A rule without head step and without steps gives no route; of overlapping rules the
        // lowest key (the other one has a step).
        db::insertRow("报销审批路径设置", {"审批路径代号", "报销类别", "报销部门类别代号", "金额下限", "金额上限"},
                      {"BX09", "物资费用", "01", 0, 10});
        const QVariant other = db::insertRow("报销审批路径设置", {"审批路径代号", "报销类别", "报销部门类别代号", "金额下限", "金额上限"},
                                             {"BX10", "物资费用", "01", 0, 10});
        TestDb::insert("报销审批路径", {{"报销审批ID", other}, {"审批环节序号", 1}, {"部门代号", "D02"}, {"岗位代号", "P05"}});
        QCOMPARE(ledger::findRoute("01", "物资费用", dec("10"), "D01", today).message(),
                 QStringLiteral("审批路径未找到，目前你不能生成报销单！"));
        QCOMPARE(ledger::获取部门类别("D01"), QStringLiteral("01"));
        QCOMPARE(ledger::获取部门类别("NONE"), QString());
    }

    // Each state of a claim as the claims system may leave it, read alike by the payment list and
    // the budget: a claim the list shows waiting or approved spends the budget, one it shows refused
    // or returned by the cashier does not.
    void aClaimSpendsTheBudgetAsItsListRowReads_data()
    {
        QTest::addColumn<Fields>("claim");
        QTest::addColumn<QString>("state");
        const QString d = PaymentFixture::thisMonth();
        const QVariant null;
        QTest::newRow("waiting") << Fields{} << "审批中";
        QTest::newRow("waiting, its flag Null") << Fields{{"审批通过", null}} << "审批中";
        QTest::newRow("approved") << Fields{{"审批通过", 1}, {"审批日期", d}} << "审批完成";
        for (const auto &[name, date] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"''", QStringLiteral("")}, {"blanks", QStringLiteral(" \t")}, {"full-width blank", QStringLiteral("　")}, {"Null", null}})
            QTest::newRow(qPrintable(QStringLiteral("approved, its date %1").arg(name))) << Fields{{"审批通过", 1}, {"审批日期", date}} << "审批中";
        QTest::newRow("refused") << Fields{{"审批日期", d}} << "审批未通过";
        QTest::newRow("refused, its flag Null") << Fields{{"审批通过", null}, {"审批日期", d}} << "审批未通过";
        QTest::newRow("returned") << Fields{{"审批通过", 1}, {"审批日期", d}, {"出纳退回", 1}, {"出纳退回日期", d}} << "出纳退回";
        QTest::newRow("returned without its date")
            << Fields{{"审批通过", 1}, {"审批日期", d}, {"出纳退回", 1}, {"出纳退回日期", "　"}} << "审批完成";
    }
    void aClaimSpendsTheBudgetAsItsListRowReads()
    {
        QFETCH(Fields, claim);
        QFETCH(QString, state);
        PaymentFixture f;
        PaymentFixture::contract("C1", 1000);
        PaymentFixture::payment(PaymentFixture::plan("C1", "2025-05-01", 1000), 1000, "BX-1");
        PaymentFixture::claim("BX-1", 1000, PaymentFixture::thisMonth(), claim);
        const std::vector<PaymentListLine> lines = loadPaymentList("C1", false);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].state, state);
        const QDate now = QDate::currentDate();
        const bool spends = state == QStringLiteral("审批中") || state == QStringLiteral("审批完成");
        QCOMPARE(ledger::GetBudgetBalance("6601", {}, now, "D01").balanceText,
                 QStringLiteral("%1.00").arg(10000 * now.month() - (spends ? 1000 : 0)));
    }

    void paymentList_data()
    {
        QTest::addColumn<Fields>("claim");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("confirmed"); // a confirmation row exists
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("paidOn");
        const QString d = "2025-05-05";
        QTest::newRow("waiting") << Fields{} << "" << false << "审批中" << "";
        QTest::newRow("rejected") << Fields{{"审批日期", d}} << "" << false << "审批未通过" << "";
        QTest::newRow("returned") << Fields{{"审批日期", d}, {"审批通过", 1}, {"出纳退回", 1}, {"出纳退回日期", d}} << "Z1" << true
                                  << "出纳退回" << "";
        QTest::newRow("returned without date") << Fields{{"审批日期", d}, {"审批通过", 1}, {"出纳退回", 1}} << "" << false
                                               << "审批完成" << "";
        // The claims system's blanks are no date; a date in its own words is one.
        QTest::newRow("waiting, blanks") << Fields{{"审批日期", "  "}} << "" << false << "审批中" << "";
        QTest::newRow("returned, blanks for its date")
            << Fields{{"审批日期", "2025年5月5日"}, {"审批通过", 1}, {"出纳退回", 1}, {"出纳退回日期", " "}} << "" << false << "审批完成" << "";
        QTest::newRow("paying") << Fields{{"审批日期", d}, {"审批通过", 1}} << "Z1\r\n2" << true << "支付中" << "";
        QTest::newRow("paid") << Fields{{"审批日期", d}, {"审批通过", 1}, {"报销单支付状态", "已支付"}} << "Z1\r\n2" << true
                              << "支付完成" << "2025-06-01";
        QTest::newRow("paid, no confirmation row") << Fields{{"审批日期", d}, {"审批通过", 1}, {"报销单支付状态", "已支付"}} << "Z9"
                                                   << false << "支付完成" << "";
    }
    void paymentList()
    {
        QFETCH(Fields, claim);
        QFETCH(QString, confirmation);
        QFETCH(bool, confirmed);
        QFETCH(QString, state);
        QFETCH(QString, paidOn);
        PaymentFixture f;
        PaymentFixture::contract("C1", 1000);
        const int a = PaymentFixture::plan("C1", "2025-05-01", 600);
        const int b = PaymentFixture::plan("C1", "2025-06-01", 400);
        PaymentFixture::claim("BX-1", 1000, "2025-05-05", claim);
        for (int id : {a, b})
            TestDb::insert("合同付款记录", {{"合同付款计划ID", id}, {"付款日期", "2025-05-05"}, {"付款金额", id == a ? 600 : 400},
                                            {"凭证编号", "BX-1"}, {"支付确认单编号", confirmation}, {"作废", 0}});
        TestDb::insert("合同付款记录", {{"合同付款计划ID", a}, {"付款日期", "2025-04-05"}, {"付款金额", 5}, {"凭证编号", "BX-1"}, {"作废", 1}});
        if (confirmed)
            TestDb::insert("报销支付确认单", {{"报销支付单编号", confirmation}, {"支付日期", "2025-06-01"}});
        db::StatementCounter counter;
        const std::vector<PaymentListLine> lines = loadPaymentList("C1", false);
        QCOMPARE(counter.count(), 1);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(ledger::money(lines[0].amount), QStringLiteral("1000.00"));
        QCOMPARE(lines[0].state, state);
        QCOMPARE(lines[0].paidOn, paidOn);
        QCOMPARE(lines[0].confirmation, (state == "支付中" || state == "支付完成") ? QString(confirmation).remove("\r\n") : QString());
        QCOMPARE(int(loadPaymentList("C1", true).size()), 2);
    }

    // The demo data: claims behind the demo payments, a rule with a head step for the demo
    // department, payee accounts.
    void demoData()
    {
        TestDb demo(true);
        const std::vector<PaymentListLine> lines = loadPaymentList("FW-00000101", false);
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].state, QStringLiteral("支付完成"));
        QCOMPARE(lines[0].paidOn, QStringLiteral("2025-12-30"));
        const ledger::Result<ledger::Route> r = ledger::findRoute(ledger::获取部门类别("D01"), "管理费用", dec("32000"), "D01", QDate(2026, 1, 5));
        QVERIFY(r);
        QCOMPARE(r->steps.front().post, QStringLiteral("P02"));
        QCOMPARE(int(listAccounts("对公").size()), 8); // every counterparty of a payable contract
        QVERIFY(ledger::findBudgetLine("D01", 2026, "6601"));
    }

    void attachmentTotal()
    {
        PaymentFixture f;
        QVERIFY(!AttachmentTotalMatches(7, {}));
        TestDb::insert("报销附件", {{"报销单明细ID", 7}, {"金额", 100}});
        TestDb::insert("报销附件", {{"报销单明细ID", 7}, {"金额", 50.5}});
        QVERIFY(AttachmentTotalMatches(7, dec("150.50")));
        QVERIFY(!AttachmentTotalMatches(7, dec("150.51")));
    }
};

REGISTER_TEST(TestPaymentData);
#include "tst_paymentdata.moc"
