#pragma once
// The contract a plan line belongs to. A window shows the lines of a contract's plan owner and of
// its merged supplements together, and money may be booked on any of them, but each line stays its
// own contract's: a line takes money only while that contract's stored state allows the action
// too (a voided or suspended supplement's line takes nothing, whichever window books on it).
#include "ledger/contractwrite.h"
#include "ledger/life.h"

#include <QString>
#include <map>
#include <optional>

namespace ledger {

class LineOwners {
public:
    // `booking`: the contract of the command, read and checked by it already.
    LineOwners(const ContractFacts &booking, ContractAction action);
    // Empty when the line's contract (its 合同编号, `owner`) allows the action; else the refusal,
    // naming the line (`line`, "收款计划【2026-01-31】") and its contract. Each contract is read once.
    QString refusal(const QString &owner, const QString &line);

private:
    ContractAction m_action;
    std::map<QString, std::optional<ContractFacts>> m_contracts; // by number; nothing: gone
};

} // namespace ledger
