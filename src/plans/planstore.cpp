/*
 * Reads one contract's plan lines for the plan dialog: plan-table rows with the matching 合同编号,
 * ordered by date then ID, each made a PlanRow with its amounts as text.
 */
#include "plans/planstore.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/planmoney.h"

#include <QSqlQuery>

namespace plans {

QList<ledger::PlanRow> loadPlan(const ledger::PlanTable &t, const QString &contractNumber, int contractId)
{
    // A payment line's 余额 is what its valid records leave; a receipt line's is what the dialog
    // stored (receipts do not lower it).
    const QString balance = t.receipt ? QStringLiteral("p.余额") : ledger::paymentLineBalance(QStringLiteral("p"));
    // The placeholders give the column order ID, date, amount, balance, condition that the indexes
    // below read; EXISTS returns nothing when no 合同信息 row has both this ID and this number.
    QSqlQuery q = db::exec(QStringLiteral("SELECT p.ID, p.%1, p.%2, %5, p.%3 FROM %4 p WHERE p.合同编号 = ?"
                                          " AND EXISTS (SELECT 1 FROM 合同信息 c WHERE c.ID = ? AND c.合同编号 = p.合同编号)"
                                          " ORDER BY p.%1, p.ID")
                               .arg(t.dateColumn, t.amountColumn, t.conditionColumn, t.table, balance),
                           {contractNumber, contractId});
    QList<ledger::PlanRow> rows;
    while (q.next()) {
        ledger::PlanRow r;
        r.id = q.value(0).toLongLong();
        r.date = common::dateText(q.value(1));
        // A null amount or balance stays empty rather than showing 0.00.
        r.amount = q.value(2).isNull() ? QString() : common::formatNumber(common::decimalOf(q.value(2)), QStringLiteral("0.00"));
        r.balance = q.value(3).isNull() ? QString() : common::formatNumber(common::decimalOf(q.value(3)), QStringLiteral("0.00"));
        r.condition = q.value(4).toString();
        rows << r;
    }
    return rows;
}

} // namespace plans
