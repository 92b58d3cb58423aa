#pragma once
// A supplement as an older program left it beside a demo contract: merged into its main contract
// and in force, closed, with a plan above its amount (the plan dialog would refuse such a plan).
// The money tests of each side read each contract's share against it.
#include "ledger/contractfacts.h"

#include <QString>

namespace testing_support {

// The supplement `number` (`name`) of `mainNumber`, in force since 2026-06-01 with the main
// contract's type, department, party and dates, closed at `amount`, its plans merged, and one line
// of the kind (`kind`) of `lineAmount` due on `due`, nothing moved on it: the line's ID.
int olderMergedSupplement(ledger::PlanKind kind, const QString &mainNumber, const QString &number, const QString &name,
                          double amount, double lineAmount, const QString &due);

// What moved on a contract's lines of the kind: the sum of their valid records, "0.00".
QString movedOnContract(ledger::PlanKind kind, const QString &contract);

} // namespace testing_support
