#pragma once
// The data work of the plan dialog: one contract's receipt or payment plan in 合同收款计划表 or
// 合同付款计划表. The load is here; save, clear and the delete of a line are ledger commands
// (src/ledger/plans.h), which check the contract and the lines from the rows.
#include "ledger/plans.h"

#include <QList>
#include <QString>

namespace plans {

using ledger::PlanOpened;
using ledger::planOpened;
using ledger::PlanRow;
using ledger::PlanTable;
using ledger::referencedInstalment;
using ledger::referencedMessage;

QList<PlanRow> loadPlan(const PlanTable &t, const QString &contractNumber);

} // namespace plans
