#include "contract_list/termination.h"

#include "common/datetext.h"
#include "contract_list/contractgrid.h"
#include "contract_list/contractlists.h"
#include "grid/flexgrid.h"
#include "common/money.h"
#include "ledger/renewallink.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"

#include <QSqlQuery>
#include <QVariant>

namespace contract_list {

TerminationEntries loadTermination(const QString &number, int shownId)
{
    TerminationEntries e;
    const std::optional<ledger::StoredTermination> stored = ledger::readTermination(number);
    const std::optional<ledger::LifeState> life = ledger::readLife(number);
    db::Query q = db::exec(QStringLiteral("SELECT ID, 合同生效日期, 合同终止日期 FROM 合同信息 WHERE 合同编号 = ?"), {number});
    if (!stored || !life || !q.next() || q.value(0).toInt() != shownId)
        return e;
    e.found = true;
    e.stored = *stored;
    e.life = *life;
    e.effectiveDate = common::recordedDateText(q.value(1));
    e.endDate = common::recordedDateText(q.value(2));
    q.finish();
    if (e.endDate.isEmpty())
        e.endDate = QStringLiteral("长期");

    // The plans' lines as read, before the balance worked out of them.
    e.paymentLines = ledger::readPlanLines(ledger::PlanTable::of(false), number, shownId);
    e.receiptLines = ledger::readPlanLines(ledger::PlanTable::of(true), number, shownId);

    // 余款 and 已付 of the contract's own lines of its category, as the money windows read them:
    // what moved on them, and what those it can still have (not voided) can still take.
    const std::optional<ledger::ContractFacts> facts = ledger::readContract(number);
    const ledger::PlanKind kind = facts && facts->receives() ? ledger::PlanKind::Receipt : ledger::PlanKind::Payment;
    bool hasLines = false;
    const ledger::PlanMoney money = ledger::ownMoney(kind, number, &hasLines);
    if (hasLines)
        e.balance = ledger::money(money.remainder);
    e.paid = ledger::money(money.taken);
    e.owed = !money.remainder.isZero();
    return e;
}

bool hasRenewal(const QString &number)
{
    return ledger::hasRenewal(number);
}

void showStoredTermination(grid::FlexGrid &g, int row, int contractId, bool mainList)
{
    if (row < g.FixedRows() || row >= g.Rows() || g.TextMatrix(row, contractIdCol(g)).toInt() != contractId)
        return;
    const std::optional<QStringList> listed = listedCells(contractId, mainList);
    if (!listed)
        return;
    for (const int c : {int(col::合同中止日期), int(col::合同状态)})
        g.setTextMatrix(row, c, listed->at(c));
}

} // namespace contract_list
