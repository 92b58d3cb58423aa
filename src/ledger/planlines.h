#pragma once
// The contract a plan line belongs to. A window shows the lines of a contract's plan owner and of
// its merged supplements together, and money may be booked on any of them, but each line stays its
// own contract's: a line takes money only while that contract's stored state allows the action
// too (a voided or suspended supplement's line takes nothing, whichever window books on it).
#include "ledger/contractwrite.h"
#include "ledger/life.h"
#include "ledger/signedinpost.h"

#include <QString>
#include <map>
#include <optional>

namespace ledger {

// The refusal of money (`action`: Pay or Receive) on a plan line (`line`, "付款计划【2026-12-31】")
// of the contract `owner` whose stored state (合同状态) is `state`: empty when the state allows it.
// The money windows ask it for each line they show, from the state they loaded with the line, so
// that they offer no line the command refuses, and say why in the command's words.
QString lineMoneyRefusal(const QString &owner, const QString &state, const QString &line, ContractAction action);

// What a money window offers of the lines it lists: a line takes money from the signed-in post
// while its contract's stored state allows the action (lineMoneyRefusal) and the post handles that
// contract (HeldPostHandler: the right a write asks of every contract whose lines it changes), and
// takes no more than its own balance and, with the other lines of its contract, no more than that
// contract's share when it is closed (its amount less what moved on it: planMoney's shares). The
// window loads each line's contract state, department and type with the line; each contract's
// right is judged once, the post's rows read once.
class LineOffers {
public:
    // `shares`: each closed contract's share, of the contracts whose lines the window lists
    // (PlanMoney::shares).
    explicit LineOffers(ContractAction action, std::map<QString, common::DecimalText> shares = {})
        : m_action(action), m_shares(std::move(shares))
    {
    }
    // Empty when the line takes money; else why not, naming the line (`line`,
    // "付款计划【2026-12-31】") and its contract (`owner`), as the command would refuse it.
    QString refusal(const QString &owner, const QString &state, const QString &dept, const QString &typeCode,
                    const QString &line);
    // What a line of `owner` can be ticked for: `balance`, what the line itself can still take (its
    // amount less its valid records, less what the window puts on it in its other rows), within
    // what the contract's share leaves once `elsewhere` is put on its other lines in the window
    // (withinShare). An open-ended contract's line offers its balance.
    common::DecimalText offer(const QString &owner, const common::DecimalText &balance,
                              const common::DecimalText &elsewhere = {}) const;
    // The share of a closed contract's lines; nothing for an open-ended one.
    std::optional<common::DecimalText> share(const QString &owner) const;
    // Why a line of `owner` (`line`, "付款计划【2026-12-31】") offers `left`, less than its own
    // balance: its closed contract has taken its amount, or its share leaves no more than `left`
    // once its other ticked lines take theirs. In the words of the action, for the user who ticks
    // the line or types more.
    QString shareBound(const QString &owner, const QString &line, const common::DecimalText &left) const;

private:
    ContractAction m_action;
    HeldPostHandler m_post;
    std::map<QString, QString> m_missing; // by contract: the right the post lacks, empty when it handles it
    std::map<QString, common::DecimalText> m_shares;
};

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
