#pragma once
// The ledger tests' small world: department D01 (合同管理部) with employee 1001 (张明), subject 6601 with this year's approved
// budget (a month's amount chosen by the test), the claims' approval route, a payment contract type, and builders for
// contracts, plan lines and records. Amounts are given as decimal text.
#include "db/query.h"
#include "ledger/plans.h"
#include "support/testdb.h"

#include <QDate>
#include <QVariant>

using Fields = QList<QPair<QString, QVariant>>;
using testing_support::TestDb;

struct LedgerFixture {
    TestDb database;

    explicit LedgerFixture(const QString &budgetPerMonth = QStringLiteral("100000"))
    {
        TestDb::insert("职能部门new", {{"职能部门编号", "D01"}, {"职能部门名称", "合同管理部"}, {"职能部门类别代号", "01"}});
        TestDb::insert("员工档案", {{"工号", "1001"}, {"姓名", "张明"}});
        TestDb::insert("合同类型", {{"合同类型编号", "FK"}, {"合同类型", "服务外包合同"}, {"合同类别", "付款合同"}});
        TestDb::insert("合同类型", {{"合同类型编号", "SK"}, {"合同类型", "广告位经营合同"}, {"合同类别", "收款合同"}});
        TestDb::insert("财务科目", {{"科目代号", "6601"}, {"科目名称", "管理费用-服务费"}, {"费用类别", "管理费用"}, {"支出项", 1}});
        TestDb::insert("预算计划", {{"计划编号", "YS1"}, {"部门代号", "D01"}, {"年度", QString::number(year())},
                                    {"审核通过", 1}, {"审核完成日期", "2020-01-01"}});
        Fields line{{"计划编号", "YS1"}, {"科目代码", "6601"}, {"数据来源", "支出预算"}};
        for (const char *m : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"})
            line.append({QString::fromUtf8(m), budgetPerMonth});
        TestDb::insert("预算详细", line);
        // The claims' approval route: one step, D01's manager.
        const int rule = db::insertRow("报销审批路径设置", {"审批路径代号", "报销类别", "报销部门类别代号", "金额下限", "金额上限", "本部门主管审批"},
                                       {"BX01", "管理费用", "01", 0, 100000000, 0})
                             .toInt();
        TestDb::insert("报销审批路径", {{"报销审批ID", rule}, {"审批环节序号", 0}, {"部门代号", "D01"}, {"岗位代号", "P02"}});
    }

    static int year() { return QDate::currentDate().year(); }
    static QString thisMonth() { return QDate(year(), QDate::currentDate().month(), 1).toString("yyyy-MM-dd"); }

    // A contract in force of type FK (pay) or SK (paid); `more` adds or replaces columns.
    static void contract(const QString &number, const QString &amount, const Fields &more = {})
    {
        Fields f{{"合同编号", number}, {"合同名称", "保洁服务合同"}, {"合同类型", "FK"}, {"对应部门", "D01"},
                 {"合同状态", "履行中"}, {"合同金额", amount}, {"开口合同", 0}, {"是否含税", 1}};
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
        TestDb::insert("合同信息", f);
    }
    static void supplement(const QString &number, const QString &main, const QString &amount, bool merged = true)
    {
        contract(number, amount, {{"补充", 1}, {"主合同编号", main}, {"收付款计划合并", merged ? 1 : 0}});
    }
    static int paymentLine(const QString &contract, const QString &amount)
    {
        return db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额", "余额", "作废"},
                             {contract, thisMonth(), amount, amount, 0})
            .toInt();
    }
    static int receiptLine(const QString &contract, const QString &amount)
    {
        return db::insertRow("合同收款计划表", {"合同编号", "收款日期", "收款金额", "余额"}, {contract, thisMonth(), amount, amount})
            .toInt();
    }
    static void paid(int line, const QString &amount, const QString &subject = "6601", bool voided = false)
    {
        TestDb::insert("合同付款记录", {{"合同付款计划ID", line}, {"付款日期", thisMonth()}, {"付款金额", amount},
                                        {"科目代号", subject}, {"凭证编号", "X"}, {"作废", voided ? 1 : 0}});
    }
    // Saves the rows as the plan dialog does: the refusal's text, or empty with the rows as stored
    // (IDs, amounts, 余额) written back.
    static QString savePlan(const QString &contract, QList<ledger::PlanRow> &rows, const QSet<qint64> &loaded,
                            const QString &user)
    {
        // The lines it loaded, as a dialog that read them just now.
        QList<ledger::PlanRow> read;
        for (const ledger::PlanRow &line : TestDb::planAsRead(contract))
            if (loaded.contains(line.id))
                read << line;
        const auto saved = ledger::savePlan({contract, TestDb::contractId(contract)}, rows, read, user);
        if (!saved)
            return saved.message();
        rows = saved.value();
        return {};
    }
    static void received(int line, const QString &amount)
    {
        TestDb::insert("合同收款记录", {{"合同收款计划ID", line}, {"收款日期", thisMonth()}, {"收款金额", amount}, {"作废", 0}});
    }
    // Every table a claim writes and the sums it changes, to show that a refusal wrote nothing.
    static QString footprint()
    {
        QStringList n;
        for (const char *t : {"合同付款计划表", "报销单表", "报销单明细", "报销附件", "合同付款记录", "报销单审批路径", "报销单审批",
                              "合同收款计划表"})
            n << QString::number(TestDb::count(QString::fromUtf8(t)));
        n << TestDb::value("SELECT SUM(余额) FROM 合同付款计划表").toString()
          << TestDb::value("SELECT SUM(收款金额) FROM 合同收款计划表").toString()
          << TestDb::value("SELECT SUM(合同金额) FROM 合同信息").toString();
        return n.join('/');
    }
};
