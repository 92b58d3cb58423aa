/*
 * Decides, for money windows and commands, whether each plan line may take money and how much.
 * lineMoneyRefusal asks the life table about a line's stored contract state. LineOffers adds the
 * signed-in post's right per contract, cached in m_missing, and caps each line by its closed
 * contract's share. LineOwners reads each line's contract once, with the booking contract already
 * seeded.
 */
#include "ledger/planlines.h"

#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/planmoney.h"

namespace ledger {

QString lineMoneyRefusal(const QString &owner, const QString &state, const QString &line, ContractAction action)
{
    const QString s = db::storedFact(state);
    // An empty stored state is named 无 in the refusal.
    if (allows(LifeState{s}, action))
        return {};
    return QStringLiteral("%1属于合同【%2】，该合同当前状态为【%3】，不能%4！")
        .arg(line, owner, s.isEmpty() ? QStringLiteral("无") : s, actionName(action));
}

QString LineOffers::refusal(const QString &owner, const QString &state, const QString &dept, const QString &typeCode,
                            const QString &line)
{
    if (QString refused = lineMoneyRefusal(owner, state, line, m_action); !refused.isEmpty())
        return refused;
    // The right is judged once per contract: an empty cached text means the post handles it, so
    // later lines of that contract skip m_post.handles.
    auto known = m_missing.find(owner);
    if (known == m_missing.end())
        known = m_missing.emplace(owner, m_post.handles(dept, typeCode) ? QString() : missingHandlerRight(owner)).first;
    if (known->second.isEmpty())
        return {};
    return QStringLiteral("%1属于合同【%2】，%3，不能%4！").arg(line, owner, known->second, actionName(m_action));
}

common::DecimalText LineOffers::offer(const QString &owner, const common::DecimalText &balance,
                                      const common::DecimalText &elsewhere) const
{
    const auto bound = m_shares.find(owner);
    // No share means an open-ended contract, so the line offers its whole balance.
    if (bound == m_shares.end())
        return balance;
    // For example, share 100 with 30 ticked elsewhere leaves 70, so a balance of 90 offers 70.
    return withinShare(balance, minus(bound->second, elsewhere));
}

std::optional<common::DecimalText> LineOffers::share(const QString &owner) const
{
    const auto bound = m_shares.find(owner);
    if (bound == m_shares.end())
        return std::nullopt;
    return bound->second;
}

QString LineOffers::shareBound(const QString &owner, const QString &line, const common::DecimalText &left) const
{
    // An owner with no share counts as zero and gets the wording that the amount is already
    // reached.
    const common::DecimalText bound = share(owner).value_or(common::DecimalText{});
    const QString act = actionName(m_action); // 付款, 收款
    const QString moved = act.left(1);        // 付, 收
    if (bound.isZero())
        return QStringLiteral("%1属于合同【%2】，该合同的已%3金额已达合同金额，不能再%4！").arg(line, owner, moved, act);
    return QStringLiteral("%1属于合同【%2】，该合同可%3的余额为【%4】（合同金额减已%3金额），本次最多还可%3【%5】，请核对！")
        .arg(line, owner, moved, money(bound), money(left));
}

LineOwners::LineOwners(const ContractFacts &booking, ContractAction action) : m_action(action)
{
    // The booking contract is seeded so its lines use the facts the command already checked.
    m_contracts.emplace(booking.number, booking);
}

QString LineOwners::refusal(const QString &owner, const QString &line)
{
    auto known = m_contracts.find(owner);
    // A gone contract is cached as nullopt, so it is read once and refused on every line.
    if (known == m_contracts.end())
        known = m_contracts.emplace(owner, readContract(owner)).first;
    const std::optional<ContractFacts> &c = known->second;
    if (!c)
        return QStringLiteral("%1所属的合同【%2】已不存在，不能%3！").arg(line, owner, actionName(m_action));
    return lineMoneyRefusal(owner, c->state, line, m_action);
}

} // namespace ledger
