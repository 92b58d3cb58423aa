#pragma once
// The data work of the plan dialog: one contract's receipt or payment plan in 合同收款计划表 or
// 合同付款计划表. The load is here; save, clear and the delete of a line are ledger commands
// (src/ledger/plans.h), which check the contract and the lines from the rows.
#include "ledger/plans.h"

#include <QList>
#include <QString>

namespace plans {

// The plan lines of the contract whose row (合同信息.ID) the number holds; none when the number
// holds another contract now, or none.
QList<ledger::PlanRow> loadPlan(const ledger::PlanTable &t, const QString &contractNumber, int contractId);

} // namespace plans
