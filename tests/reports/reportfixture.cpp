/*
 * Builds the rows the report tests share: organisation seeds departments, their parents, office
 * rows and contract types, and the other helpers each insert one contract, plan line or money
 * record, with a flag choosing the receipt or payment table. contract starts from defaults for a
 * contract in force ending ten days after today, which the caller's fields replace or extend. plan
 * returns the new line's ID, which record takes. signIn reads the department's name from the rows
 * organisation wrote, so it must come after it.
 */
#include "reportfixture.h"

#include "db/query.h"
#include "shell/signin.h"

using testing_support::TestDb;

namespace reports_test {

void organisation()
{
    const QList<QStringList> departments{{"D01", "合同管理部", "职能部门"}, {"D02", "财务部", "职能部门"},
                                         {"B01", "华东区域", " 分公司区域 "}, {"M01", "东湖项目", "管理项目"},
                                         {"M02", "西岸项目", "管理项目"},     {"M03", "南山项目", "管理项目"}};
    // Counts from 1 in list order, so each department's 显示协调位置 follows its place in the list
    // above.
    int position = 0;
    for (const QStringList &d : departments)
        TestDb::insert("职能部门new", {{"职能部门编号", d[0]}, {"职能部门名称", d[1]}, {"app部门类别", d[2]},
                                       {"显示协调位置", ++position}});
    // X99 has a 终止日期 but no category and no position.
    TestDb::insert("职能部门new", {{"职能部门编号", "X99"}, {"职能部门名称", "撤销部门"}, {"终止日期", "2020-01-01"}});
    for (const char *office : {"M01", "M02"})
        TestDb::insert("上级部门new", {{"职能部门编号", office}, {"上级部门编号", "B01"}, {"起始日期", "2020-01-01"}});
    // M03 gets a 上级部门new row with no 上级部门编号 and, unlike M01 and M02, no 设置管理处 row.
    TestDb::insert("上级部门new", {{"职能部门编号", "M03"}, {"起始日期", "2020-01-01"}});
    TestDb::insert("设置管理处", {{"GYD_DH", "G1"}, {"对应部门代号", "M01"}});
    TestDb::insert("设置管理处", {{"GYD_DH", "G2"}, {"对应部门代号", "M02"}});
    const QList<QStringList> types{{"FK1", "维修", "付款合同"}, {"FK2", "采购", "付款合同"},
                                   {"SK1", "广告", "收款合同"}, {"ZL1", "租赁合同", "收款合同"}};
    for (const QStringList &t : types)
        TestDb::insert("合同类型", {{"合同类型编号", t[0]}, {"合同类型", t[1]}, {"合同类别", t[2]}, {"公用", 1}});
}

void signIn(const QString &dept, const QString &post)
{
    const QString name = TestDb::value("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?", {dept}).toString();
    shell::Session::signIn().setValues({"1001", "张明", dept, name, post, "合同管理员"});
}

void contractManagementRight(const QString &dept, const QString &post)
{
    TestDb::insert("专项审核权限表", {{"类型", "合同管理"}, {"部门代号", dept}, {"岗位代号", post}});
}

int contract(const QString &number, const QString &dept, const QString &type, const Fields &more)
{
    Fields fields{{"合同编号", number}, {"合同名称", number + "合同"}, {"对应部门", dept}, {"合同类型", type},
                  {"合同状态", "履行中"},  {"合同金额", 1000},         {"开口合同", 0},     {"对方单位", "青禾公司"},
                  {"合同起始日期", "2024-01-01"}, {"合同终止日期", day(10)}};
    // A field in more replaces the default of the same name in place, otherwise it is appended:
    // {"合同金额", 1500} turns 1000 into 1500, while 补充 adds a column.
    for (const auto &f : more) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &x) { return x.first == f.first; });
        if (it != fields.end())
            it->second = f.second;
        else
            fields << f;
    }
    QStringList cols;
    QVariantList values;
    for (const auto &f : fields) {
        cols << f.first;
        values << f.second;
    }
    // Columns and values are built in the same order, so the insert pairs them; the new row's key
    // comes back as an int.
    return db::insertRow("合同信息", cols, values).toInt();
}

int plan(bool receipts, const QString &number, const QString &date, double amount)
{
    return receipts ? db::insertRow("合同收款计划表", {"合同编号", "收款日期", "收款金额"}, {number, date, amount}).toInt()
                    : db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额"}, {number, date, amount}).toInt();
}

void record(bool receipts, int planId, double amount, bool voided)
{
    if (receipts)
        TestDb::insert("合同收款记录", {{"合同收款计划ID", planId}, {"收款金额", amount}, {"作废", voided ? 1 : 0}});
    else
        TestDb::insert("合同付款记录", {{"合同付款计划ID", planId}, {"付款金额", amount}, {"作废", voided ? 1 : 0}});
}

QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }

} // namespace reports_test
