/*
 * Writes an older-style supplement straight into the contract table, adds one plan line in the
 * payment or receipt plan table that the kind chooses, and sums valid records on a contract's
 * lines of one kind.
 */
#include "support/oldersupplement.h"

#include "common/money.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "support/testdb.h"

namespace testing_support {

namespace {

bool pays(ledger::PlanKind kind) { return kind == ledger::PlanKind::Payment; }

} // namespace

int olderMergedSupplement(ledger::PlanKind kind, const QString &mainNumber, const QString &number, const QString &name,
                          double amount, double lineAmount, const QString &due)
{
    // INSERT ... SELECT copies type, department, party, tax flag and dates from the main
    // contract's row. If mainNumber matches no row, nothing is inserted, yet the plan line below
    // is still added.
    db::execute("INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 对方单位, 合同金额, 开口合同, 是否含税,"
                " 补充, 主合同编号, 收付款计划合并, 合同起始日期, 合同终止日期, 合同生效日期)"
                " SELECT ?, ?, 合同类型, 对应部门, '履行中', 对方单位, ?, 0, 是否含税, 1, 合同编号, 1,"
                " 合同起始日期, 合同终止日期, '2026-06-01' FROM 合同信息 WHERE 合同编号 = ?",
                {number, name, amount, mainNumber});
    // Only payment lines get the 作废 column, set to 0.
    if (pays(kind))
        return db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额", "余额", "付款条件", "作废"},
                             {number, due + " 00:00:00", lineAmount, lineAmount, "补充服务费", 0})
            .toInt();
    return db::insertRow("合同收款计划表", {"合同编号", "收款日期", "收款金额", "余额", "收款条件"},
                         {number, due + " 00:00:00", lineAmount, lineAmount, "补充经营费"})
        .toInt();
}

QString movedOnContract(ledger::PlanKind kind, const QString &contract)
{
    // Joins records to plan lines by line ID and leaves out records whose 作废 is not 0.
    const QString sql = pays(kind) ? QStringLiteral("SELECT SUM(R.付款金额) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                                    " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?")
                                   : QStringLiteral("SELECT SUM(R.收款金额) FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                                                    " ON R.合同收款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?");
    return ledger::money(common::decimalOf(TestDb::value(sql, {contract})));
}

} // namespace testing_support
