/*
 * Each test builds one PaymentFixture on the stack. Its members are constructed first, so the
 * database exists before the constructor body seeds rows into it. The destructor clears the
 * signed-in session, so no test inherits the clerk. The static builders write into that same
 * database and return the new row's ID where callers link rows: plan IDs feed payment() and claim
 * lines, and a claim's ID ties its detail line. Dates come from the current year and month, so the
 * budget and this month's plan lines fall in the running year.
 */
#pragma once
// What the payment tests share: a fresh database with one department (D01, category "01", head
// post P02), its clerk 1001 signed in, the subject 6601 of the category 管理费用, this year's approved
// budget of 10000 a month, a claim rule with a head step and a finance step, and builders for
// contracts, plan lines, payments and claims.
#include "db/query.h"
#include "platform/prompt.h"
#include "shell/signin.h"
#include "support/testdb.h"

#include <QDate>
#include <QVariant>

using Fields = QList<QPair<QString, QVariant>>;
using testing_support::TestDb;

struct PaymentFixture {
    // Declared before prompts and built before the constructor body runs, so every insert below
    // lands in this database.
    TestDb database;
    // Records the prompts the code under test raises; tests clear it or script answers through it.
    platform::PromptRecorder prompts;

    PaymentFixture()
    {
        TestDb::insert("职能部门new", {{"职能部门编号", "D01"}, {"职能部门名称", "合同管理部"}, {"职能部门类别代号", "01"}});
        TestDb::insert("员工档案", {{"工号", "1001"}, {"姓名", "张明"}});
        TestDb::insert("合同类型", {{"合同类型编号", "FK01"}, {"合同类型", "服务合同"}, {"合同类别", "付款合同"}});
        TestDb::insert("岗位信息new", {{"岗位代号", "P01"}, {"岗位名称", "合同管理员"}, {"职能部门代号", "D01"}, {"工号", "1001"},
                                       {"部门主管", 0}, {"起始日期", "2020-01-01"}});
        TestDb::insert("岗位信息new", {{"岗位代号", "P02"}, {"岗位名称", "经理"}, {"职能部门代号", "D01"}, {"部门主管", 1},
                                       {"起始日期", "2020-01-01"}});
        TestDb::insert("财务科目", {{"科目代号", "6601"}, {"科目名称", "管理费用-服务费"}, {"费用类别", "管理费用"}, {"支出项", 1}});
        TestDb::insert("科目类别", {{"类别", "管理费用"}, {"终止", 0}, {"税额科目", "222101"}});
        TestDb::insert("SystemSetup", {{"Code", "上年度预算截止月份"}, {"Value", "0"}});
        budgetPlan("YS-THIS", year(), 10000, "支出预算");
        // The rule's generated ID links the step row below, which adds a D02/P05 step after the
        // head step; the rule covers amounts from 0 to 1000000 for category 01 and 管理费用.
        const int rule = db::insertRow("报销审批路径设置", {"审批路径代号", "报销类别", "报销部门类别代号", "金额下限", "金额上限", "本部门主管审批"},
                                       {"BX01", "管理费用", "01", 0, 1000000, 1})
                             .toInt();
        TestDb::insert("报销审批路径", {{"报销审批ID", rule}, {"审批环节序号", 1}, {"部门代号", "D02"}, {"岗位代号", "P05"}});
        TestDb::insert("报销银行账户表", {{"账户类别", "对公"}, {"开户人名称", "城南物业"}, {"开户银行名称", "建设银行"},
                                          {"开户银行账号", "4400150012345678901"}});
        // signIn() hands back the session by reference, and the clerk's ID and department are set
        // on it directly.
        auto &s = shell::Session::signIn();
        s.CurrentUserId = "1001";
        s.CurrentDeptCode = "D01";
        s.CurrentDeptName = "合同管理部";
    }
    ~PaymentFixture() { shell::Session::signIn().clear(); }

    static int year() { return QDate::currentDate().year(); }
    // A day past the month's end makes an invalid QDate, whose text is an empty string.
    static QString thisMonth(int day = 1) { return QDate(year(), QDate::currentDate().month(), day).toString("yyyy-MM-dd"); }

    static void budgetPlan(const QString &number, int y, double perMonth, const QString &kind)
    {
        TestDb::insert("预算计划", {{"计划编号", number}, {"部门代号", "D01"}, {"年度", QString::number(y)}, {"审核通过", 1},
                                    {"审核完成日期", "2020-01-01"}});
        Fields line{{"计划编号", number}, {"科目代码", "6601"}, {"数据来源", kind}};
        // Every month gets perMonth, so 10000 a month comes to 120000 over the year.
        for (const char *m : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"})
            line.append({QString::fromUtf8(m), perMonth});
        TestDb::insert("预算详细", line);
    }

    // The defaults are an FK01 payment contract of D01, 履行中 and tax included; `more` is appended
    // after them without replacing any.
    static int contract(const QString &number, double amount, bool open = false, const Fields &more = {})
    {
        Fields f{{"合同编号", number}, {"合同名称", "保洁服务合同"}, {"合同类型", "FK01"}, {"对应部门", "D01"}, {"合同状态", "履行中"},
                 {"合同金额", amount}, {"开口合同", open ? 1 : 0}, {"是否含税", 1}};
        for (const auto &m : more)
            f.append(m);
        TestDb::insert("合同信息", f);
        // The ID is found by number, so the contracts in one test need different numbers.
        return TestDb::value("SELECT ID FROM 合同信息 WHERE 合同编号 = ?", {number}).toInt();
    }
    static int plan(const QString &number, const QString &date, double amount)
    {
        // The balance starts at the full amount and the line is not voided; the returned ID is
        // what payment() and claim lines take.
        return db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额", "余额", "作废"}, {number, date, amount, amount, 0})
            .toInt();
    }
    static void payment(int planId, double amount, const QString &claim = "X", bool voided = false)
    {
        // Dated the first of this month; `claim` goes into 凭证编号, the column that ties the record
        // to a claim's number.
        TestDb::insert("合同付款记录", {{"合同付款计划ID", planId}, {"付款日期", thisMonth()}, {"付款金额", amount},
                                        {"凭证编号", claim}, {"作废", voided ? 1 : 0}});
    }
    // A claim of D01 on 6601 submitted on the date; `more` replaces columns.
    static int claim(const QString &number, double amount, const QString &submitted, const Fields &more = {})
    {
        Fields f{{"报销单编号", number}, {"部门代号", "D01"}, {"报销类型", "预算"}, {"报销单类型", "合同付款"},
                 {"报批日期", submitted + " 10:00:00"}, {"审批通过", 0}, {"出纳退回", 0}};
        // For example {{"报销类型", "其他"}} overwrites 预算, while {{"流水号", 42}} matches no default and
        // is appended.
        for (const auto &m : more) {
            bool replaced = false;
            for (auto &e : f)
                if (e.first == m.first) {
                    e.second = m.second;
                    replaced = true;
                }
            if (!replaced)
                f.append(m);
        }
        TestDb::insert("报销单表", f);
        const int id = TestDb::value("SELECT 报销单ID FROM 报销单表 WHERE 报销单编号 = ?", {number}).toInt();
        // One detail line on 6601 carries the whole amount.
        TestDb::insert("报销单明细", {{"报销单ID", id}, {"科目代号", "6601"}, {"金额", amount}});
        return id;
    }
};
