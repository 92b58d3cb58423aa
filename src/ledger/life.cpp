#include "ledger/life.h"

#include "ledger/contractwrite.h"

namespace ledger {

namespace {

bool in(const QString &s, std::initializer_list<const char16_t *> states)
{
    for (const char16_t *t : states)
        if (s == QString::fromUtf16(t))
            return true;
    return false;
}

// In force, ended or voided: the contract's terms are settled.
bool settled(const QString &s)
{
    return in(s, {u"履行中", u"已中止", u"履行完成", u"中止", u"已作废"});
}

} // namespace

bool allows(const LifeState &ls, ContractAction action)
{
    const QString s = ls.state.trimmed();
    switch (action) {
    case ContractAction::Edit:
    case ContractAction::ChangePlan:
    case ContractAction::Submit:
        // A draft: never submitted, with a state, not settled (a Null state is not a draft).
        return !ls.submitted && !s.isEmpty() && !settled(s);
    case ContractAction::Delete:
        return !ls.submitted && !settled(s);
    case ContractAction::Sign:
        return ls.submitted && in(s, {u"审批通过", u"签约中", u"签约完成"});
    case ContractAction::Void:
        return ls.submitted && in(s, {u"审批通过", u"签约中", u"签约完成"});
    case ContractAction::Suspend:
    case ContractAction::AddSupplement:
    case ContractAction::Pay:
    case ContractAction::Receive:
        return s == QStringLiteral("履行中");
    case ContractAction::Renew:
        return in(s, {u"履行中", u"已中止"});
    case ContractAction::Terminate:
    case ContractAction::RenewOnTermination:
        return in(s, {u"履行中", u"已中止", u"中止", u"履行完成"});
    case ContractAction::RecordOutcome:
        return s == QStringLiteral("审批中");
    }
    return false;
}

bool allows(const ContractFacts &c, ContractAction action)
{
    return allows(LifeState{c.state, c.submitted}, action);
}

QString actionName(ContractAction action)
{
    switch (action) {
    case ContractAction::Edit: return QStringLiteral("修改");
    case ContractAction::ChangePlan: return QStringLiteral("修改计划");
    case ContractAction::Submit: return QStringLiteral("提交");
    case ContractAction::Sign: return QStringLiteral("签订或生效");
    case ContractAction::Suspend: return QStringLiteral("中止");
    case ContractAction::Terminate: return QStringLiteral("终止");
    case ContractAction::RecordOutcome: return QStringLiteral("记录审批结果");
    case ContractAction::Void: return QStringLiteral("作废");
    case ContractAction::Delete: return QStringLiteral("删除");
    case ContractAction::Renew:
    case ContractAction::RenewOnTermination: return QStringLiteral("续签");
    case ContractAction::AddSupplement: return QStringLiteral("补充");
    case ContractAction::Pay: return QStringLiteral("付款");
    case ContractAction::Receive: return QStringLiteral("收款");
    }
    return {};
}

QString refusalText(const QString &contractNumber, const LifeState &s, ContractAction action)
{
    if (allows(s, action))
        return {};
    const QString state = s.state.trimmed().isEmpty() ? QStringLiteral("无") : s.state.trimmed();
    if (!s.submitted && (action == ContractAction::Sign || action == ContractAction::Void))
        return QStringLiteral("合同【%1】尚未提交审批（当前状态【%2】），不能%3！").arg(contractNumber, state, actionName(action));
    if (s.submitted && !settled(s.state.trimmed())
        && (action == ContractAction::Edit || action == ContractAction::ChangePlan || action == ContractAction::Submit
            || action == ContractAction::Delete))
        return QStringLiteral("合同【%1】已被提交（当前状态【%2】），不能%3！").arg(contractNumber, state, actionName(action));
    return QStringLiteral("合同【%1】当前状态为【%2】，不能%3！").arg(contractNumber, state, actionName(action));
}

} // namespace ledger
