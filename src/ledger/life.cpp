#include "ledger/life.h"

#include "ledger/plans.h"
#include "db/rowreader.h"
#include "db/storedfact.h"

#include <QSqlQuery>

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

// Suspended, or ended by the termination dialog.
bool ended(const QString &s) { return in(s, {u"已中止", u"中止", u"履行完成"}); }

// Neither in force, suspended nor voided, with a state: the record forms decide its road by its
// approval (never submitted, running, approved, refused), whatever else its state says.
bool onApprovalRoads(const QString &s) { return !s.isEmpty() && !in(s, {u"履行中", u"已中止", u"已作废"}); }

// Ended ("中止", "履行完成") after it was in force (inForceOnce): the renewal made at termination
// taken into force without a route, or a row in force without a submission date, ended. It is what
// a contract ended in performance is, never a draft again.
bool endedAfterForce(const LifeState &ls, const QString &s) { return in(s, {u"中止", u"履行完成"}) && inForceOnce(ls); }

// Never submitted, on those roads (a Null state is not a draft): drafted in the record forms. A
// draft the termination dialog ended ("中止", "履行完成") is one too: it may be corrected; not once
// it had been in force.
bool draft(const LifeState &ls, const QString &s) { return !ls.submitted && onApprovalRoads(s) && !endedAfterForce(ls, s); }

// A draft ended before it was ever submitted.
bool endedDraft(const LifeState &ls, const QString &s) { return draft(ls, s) && in(s, {u"中止", u"履行完成"}); }

// Never submitted and never signed, nor waiting for its signing (the renewal made at termination,
// or an older program's row in signing): it is removed with what hangs on it. A Null state too.
bool deletableUnsubmitted(const LifeState &ls, const QString &s)
{
    return !ls.submitted && !in(s, {u"履行中", u"已中止", u"已作废"}) && !ls.signedBefore && !in(s, {u"签约中", u"签约完成"})
           && !endedAfterForce(ls, s);
}

// The renewal the termination dialog made: in "签约中" without a submission, as it was written.
bool renewalToSign(const LifeState &ls, const QString &s)
{
    return !ls.submitted && ls.renewsAnother && s == QStringLiteral("签约中");
}

// Waiting for its signing or its effect: approved (or the renewal made at termination, which
// needs no approval) and not yet in force.
bool awaitingEffect(const LifeState &ls, const QString &s)
{
    return in(s, {u"审批通过", u"签约中", u"签约完成"}) && (ls.approved || renewalToSign(ls, s));
}

// A plan that keeps a closed contract from going forward is mended where the contract stands
// (planMendable) until it adds up; then it is frozen as every other's there.
bool planToMendHere(const LifeState &ls) { return ls.planToMend && planMendable(ls); }

// Whether the plan of a contract where it may be mended keeps it from going on. A closed contract
// in force whose amount is nothing and which has no line is complete as it stands: no line (each
// above zero) could bring its plan to its amount.
bool planToMendOf(const LifeState &ls, const ContractFacts &c)
{
    if (db::storedFact(ls.state) == QStringLiteral("履行中") && c.amount.isZero() && storedPlan(c).lines.empty())
        return false;
    return planHoldsItBack(c);
}

// The route ended approved, on the approval roads: its status frame is open in the record form.
bool approvedRoad(const LifeState &ls, const QString &s) { return ls.approved && onApprovalRoads(s); }

// Approved and never signed: no signing date stored, in the state the approval left, moved on to
// signing, or ended since without a signature (not once it was in force).
bool approvedToSign(const LifeState &ls, const QString &s)
{
    return approvedRoad(ls, s) && !ls.signedBefore && !endedAfterForce(ls, s);
}

// Approved, signed and effective, with no suspension date: the record form offers its 中止 (the
// renewal made at termination keeps the dates it was made with, and may be approved since).
bool suspendableBeforeForce(const LifeState &ls, const QString &s)
{
    return approvedRoad(ls, s) && ls.signedBefore && ls.effective && !ls.suspensionDated;
}

// The state the table reads: the stored one, but a row in "审批中" whose route ended approved
// (流转通过 1 with 流转结束日期 stored: another writer recorded the approval and left the state) is
// what the approval makes it, "审批通过", waiting for its signing.
QString stateAsRead(const LifeState &ls)
{
    const QString s = db::storedFact(ls.state);
    return s == QStringLiteral("审批中") && ls.approved ? QStringLiteral("审批通过") : s;
}

QString lifeSql(const QString &key)
{
    return QStringLiteral("SELECT %1, C.合同编号 FROM 合同信息 C WHERE C.%2 = ?").arg(lifeColumns(QStringLiteral("C")), key);
}

} // namespace

namespace {

// The life of the row the key names (by its number, or by its ID when `contractId` is given), with
// its plan where that decides.
std::optional<LifeState> readLifeBy(const QString &column, const QVariant &key, std::optional<int> contractId)
{
    db::Query q = db::exec(lifeSql(column), {key});
    if (!q.next())
        return std::nullopt;
    LifeState ls = lifeFromColumns(q, 0);
    const QString number = q.value(lifeColumnCount).toString();
    q.finish();
    if (planMendable(ls))
        if (const std::optional<ContractFacts> c = readContract(number); c && (!contractId || c->id == *contractId))
            ls.planToMend = planToMendOf(ls, *c);
    return ls;
}

} // namespace

bool rowDecides(ContractAction action) { return action == ContractAction::Sign || action == ContractAction::TakeEffect; }

QString lifeColumns(const QString &a, LifeFacts facts)
{
    if (facts == LifeFacts::RowAlone)
        return QStringLiteral("%1.合同状态, %1.提交日期, %1.流转结束日期, %1.流转通过, %1.合同签订日期, %1.对应续约合同编号, 0,"
                              " %1.合同生效日期, %1.合同中止日期, 0, 0, 0")
            .arg(a);
    // Valid money; any money, voided since or not; this program's record of its force; a supplement
    // made to it.
    return QStringLiteral("%1.合同状态, %1.提交日期, %1.流转结束日期, %1.流转通过, %1.合同签订日期, %1.对应续约合同编号,"
                          " CASE WHEN EXISTS (SELECT 1 FROM 合同付款记录 LPR INNER JOIN 合同付款计划表 LPL"
                          " ON LPR.合同付款计划ID = LPL.ID WHERE LPL.合同编号 = %1.合同编号 AND LPR.作废 = 0)"
                          " OR EXISTS (SELECT 1 FROM 合同收款记录 LRR INNER JOIN 合同收款计划表 LRL"
                          " ON LRR.合同收款计划ID = LRL.ID WHERE LRL.合同编号 = %1.合同编号 AND LRR.作废 = 0) THEN 1 ELSE 0 END,"
                          " %1.合同生效日期, %1.合同中止日期,"
                          " CASE WHEN EXISTS (SELECT 1 FROM 合同付款记录 LPR INNER JOIN 合同付款计划表 LPL"
                          " ON LPR.合同付款计划ID = LPL.ID WHERE LPL.合同编号 = %1.合同编号)"
                          " OR EXISTS (SELECT 1 FROM 合同收款记录 LRR INNER JOIN 合同收款计划表 LRL"
                          " ON LRR.合同收款计划ID = LRL.ID WHERE LRL.合同编号 = %1.合同编号) THEN 1 ELSE 0 END,"
                          " CASE WHEN EXISTS (SELECT 1 FROM 合同生效记录 LF WHERE LF.合同ID = %1.ID) THEN 1 ELSE 0 END,"
                          " CASE WHEN EXISTS (SELECT 1 FROM 合同信息 LS WHERE LS.主合同编号 = %1.合同编号 AND LS.补充 <> 0)"
                          " THEN 1 ELSE 0 END")
        .arg(a);
}

namespace {

// The life from the columns a row gives as QSqlQuery::value does.
template <class Row>
LifeState lifeOfRow(const Row &row, int first)
{
    const auto v = [&](int i) { return row.value(first + i); };
    LifeState ls;
    ls.state = db::storedFact(v(0).toString());
    const ApprovalReading approval = readApproval(ls.state, v(1), v(2), v(3));
    ls.routeEnded = approval.routeEnded;
    ls.submitted = approval.submitted;
    ls.approved = approval.approved;
    ls.signingDated = dateStored(v(4));
    ls.signedBefore = ls.signingDated || ls.state == QStringLiteral("签约完成");
    ls.renewsAnother = !v(5).toString().trimmed().isEmpty();
    ls.moneyRecorded = v(6).toInt() != 0;
    ls.effective = dateStored(v(7));
    ls.suspensionDated = dateStored(v(8));
    ls.moneyOnceRecorded = ls.moneyRecorded || v(9).toInt() != 0;
    ls.forceRecorded = v(10).toInt() != 0;
    ls.supplemented = v(11).toInt() != 0;
    return ls;
}

} // namespace

LifeState lifeFromColumns(const db::Query &q, int first) { return lifeOfRow(q, first); }

LifeState lifeFromColumns(const db::RowReader &row, int first) { return lifeOfRow(row, first); }

bool planMendable(const LifeState &ls)
{
    const QString s = db::storedFact(ls.state);
    return (ls.approved && s == QStringLiteral("签约中") && !ls.moneyRecorded) || s == QStringLiteral("履行中");
}

bool inForceOnce(const LifeState &ls)
{
    return in(db::storedFact(ls.state), {u"履行中", u"已中止"}) || ls.moneyRecorded || ls.moneyOnceRecorded || ls.forceRecorded
           || ls.supplemented;
}

bool countsAsRenewal(const LifeState &ls)
{
    const QString s = db::storedFact(ls.state);
    if (in(s, {u"履行中", u"已中止"}))
        return true;
    if (s.isEmpty() || in(s, {u"中止", u"履行完成"}))
        return inForceOnce(ls);
    if (in(s, {u"已作废", u"审批未通过"}))
        return false;
    // Not yet in force: it can still take effect unless its route ended not passed.
    return !ls.routeEnded || ls.approved;
}

std::optional<LifeState> readLife(const QString &contractNumber)
{
    return readLifeBy(QStringLiteral("合同编号"), contractNumber, std::nullopt);
}

std::optional<LifeState> readLifeOfRow(int contractId) { return readLifeBy(QStringLiteral("ID"), contractId, contractId); }

LifeState lifeOf(const ContractFacts &c)
{
    db::Query q = db::exec(lifeSql(QStringLiteral("ID")), {c.id});
    if (!q.next())
        return LifeState{c.state, c.submitted};
    LifeState ls = lifeFromColumns(q, 0);
    q.finish();
    if (planMendable(ls))
        ls.planToMend = planToMendOf(ls, c);
    return ls;
}

bool allows(const LifeState &ls, ContractAction action)
{
    const QString s = stateAsRead(ls);
    switch (action) {
    case ContractAction::Edit:
    case ContractAction::ChangePerformancePlan:
        return draft(ls, s);
    case ContractAction::CheckPerformance:
        // Checks are recorded as performance goes on and after, whatever the state.
        return true;
    case ContractAction::ChangePlan:
        // Frozen while in approval, in signing and in force; once valid money stands on its lines
        // the plan is the record of money moved, until the contract is suspended or ended. The
        // renewal made at termination
        // waits in signing without a plan (it never went through the record form's drafting):
        // its plan is built and changed there until money moves on it. So is the plan of an
        // approved contract an older program left in signing with a plan that keeps it from taking
        // effect, until the plan adds up to its amount; and of a contract in force whose plan does
        // not add up (an older build's, or one from before any plan rule), whatever moved on it.
        if (renewalToSign(ls, s))
            return !ls.moneyRecorded;
        if (planToMendHere(ls))
            return true;
        if (in(s, {u"审批中", u"签约中", u"履行中"}))
            return false;
        // A suspended or ended contract's unpaid instalments are re-dated or removed; each line
        // money moved on keeps its own protection in the plan commands (not deleted, not below
        // what was paid or received on it).
        return !ls.moneyRecorded || ended(s);
    case ContractAction::Submit:
        // The renewal made at termination too: it may go through approval as any draft, beside
        // taking effect without a route. A draft ended before its submission is corrected, not
        // submitted: its end stands, as it does against an approval copied after it.
        return draft(ls, s) && !endedDraft(ls, s);
    case ContractAction::Delete:
        // Never submitted, neither signed nor waiting for its signing: a signed contract is kept.
        return deletableUnsubmitted(ls, s);
    case ContractAction::DeleteBeforeSigning:
        // The same; or approved and never signed.
        return deletableUnsubmitted(ls, s) || approvedToSign(ls, s);
    case ContractAction::Sign:
        return awaitingEffect(ls, s) && !ls.signedBefore;
    case ContractAction::TakeEffect:
        return awaitingEffect(ls, s);
    case ContractAction::Void:
        // Never over valid money: a voided contract keeps no payment or receipt standing.
        return !ls.moneyRecorded && (draft(ls, s) || (awaitingEffect(ls, s) && !ls.signedBefore) || approvedToSign(ls, s));
    case ContractAction::Suspend:
        return s == QStringLiteral("履行中") || suspendableBeforeForce(ls, s);
    case ContractAction::AddSupplement:
    case ContractAction::Pay:
    case ContractAction::Receive:
        return s == QStringLiteral("履行中");
    case ContractAction::Renew:
        return in(s, {u"履行中", u"已中止"});
    case ContractAction::Terminate:
    case ContractAction::RenewOnTermination:
        // In every state, so that a contract stuck in approval or signed and never taking effect
        // can be ended; but a voided contract is not brought back as ended ("中止", "履行完成").
        return s != QStringLiteral("已作废");
    case ContractAction::RecordOutcome:
        return s == QStringLiteral("审批中");
    }
    return false;
}

bool onApprovedRoad(const LifeState &ls) { return approvedRoad(ls, db::storedFact(ls.state)); }

bool pastApproval(const QString &state) { return settled(db::storedFact(state)); }

bool allows(const ContractFacts &c, ContractAction action)
{
    // The rest of the row (approval, signing, the renewal link, money) decides only these (an
    // approval recorded in "审批中" reads as "审批通过"); the
    // others go by the state the facts hold, without a further statement.
    switch (action) {
    case ContractAction::Edit:
    case ContractAction::ChangePerformancePlan:
    case ContractAction::ChangePlan:
    case ContractAction::Submit:
    case ContractAction::Sign:
    case ContractAction::TakeEffect:
    case ContractAction::Void:
    case ContractAction::Suspend:
    case ContractAction::Delete:
    case ContractAction::DeleteBeforeSigning:
    case ContractAction::RecordOutcome:
        return allows(lifeOf(c), action);
    default:
        return allows(LifeState{c.state, c.submitted}, action);
    }
}

QString actionName(ContractAction action)
{
    switch (action) {
    case ContractAction::Edit: return QStringLiteral("修改");
    case ContractAction::ChangePlan: return QStringLiteral("修改计划");
    case ContractAction::Submit: return QStringLiteral("提交");
    case ContractAction::Sign: return QStringLiteral("签订");
    case ContractAction::TakeEffect: return QStringLiteral("生效");
    case ContractAction::Suspend: return QStringLiteral("中止");
    case ContractAction::Terminate: return QStringLiteral("终止");
    case ContractAction::RecordOutcome: return QStringLiteral("记录审批结果");
    case ContractAction::Void: return QStringLiteral("作废");
    case ContractAction::Delete:
    case ContractAction::DeleteBeforeSigning: return QStringLiteral("删除");
    case ContractAction::Renew:
    case ContractAction::RenewOnTermination: return QStringLiteral("续签");
    case ContractAction::AddSupplement: return QStringLiteral("补充");
    case ContractAction::Pay: return QStringLiteral("付款");
    case ContractAction::Receive: return QStringLiteral("收款");
    case ContractAction::ChangePerformancePlan: return QStringLiteral("修改履行计划");
    case ContractAction::CheckPerformance: return QStringLiteral("记录履行检查");
    }
    return {};
}

QString refusalText(const QString &contractNumber, const LifeState &ls, ContractAction action)
{
    if (allows(ls, action))
        return {};
    const QString s = stateAsRead(ls);
    const QString stored = db::storedFact(ls.state);
    const QString state = stored.isEmpty() ? QStringLiteral("无") : stored;
    const bool signing = action == ContractAction::Sign || action == ContractAction::TakeEffect;
    // The effect of a contract never signed signs it on the way: its button reads 合同签订, and
    // so does the refusal.
    const QString verb = actionName(action == ContractAction::TakeEffect && !ls.signedBefore ? ContractAction::Sign : action);
    if ((action == ContractAction::Terminate || action == ContractAction::RenewOnTermination) && s == QStringLiteral("已作废"))
        return QStringLiteral("合同【%1】已作废，作废的合同不能再%2！").arg(contractNumber, verb);
    if (action == ContractAction::ChangePlan && ls.moneyRecorded && !in(s, {u"审批中", u"签约中", u"履行中"}))
        return QStringLiteral("合同【%1】的收付款计划已有有效的收付款记录（当前状态【%2】），不能修改计划！").arg(contractNumber, state);
    if (action == ContractAction::Sign && ls.signedBefore && awaitingEffect(ls, s))
        return QStringLiteral("合同【%1】已经签订（当前状态【%2】），不能再次签订！").arg(contractNumber, state);
    if (action == ContractAction::Submit && endedDraft(ls, s))
        return QStringLiteral("合同【%1】在提交审批前已终止（当前状态【%2】），终止的合同不能再提交审批！").arg(contractNumber, state);
    if (action == ContractAction::Void && ls.moneyRecorded && onApprovalRoads(s))
        return QStringLiteral("合同【%1】已有有效的收付款记录（当前状态【%2】），不能作废！").arg(contractNumber, state);
    if ((action == ContractAction::Void || action == ContractAction::DeleteBeforeSigning || action == ContractAction::Delete)
        && !endedAfterForce(ls, s) && ls.signedBefore && (awaitingEffect(ls, s) || !ls.submitted))
        return QStringLiteral("合同【%1】已经签订（当前状态【%2】），不能%3！").arg(contractNumber, state, verb);
    // Its approval still running, or its route ended not passed (a refusal recorded, in whatever
    // state): said as what happened.
    const QString approval = ls.routeEnded && !ls.approved ? QStringLiteral("审批没有通过") : QStringLiteral("审批尚未通过");
    if (action == ContractAction::DeleteBeforeSigning && ls.submitted && !ls.approved && !settled(s))
        return QStringLiteral("合同【%1】已被提交，%2（当前状态【%3】），不能删除！").arg(contractNumber, approval, state);
    if (signing && !ls.submitted && !settled(s))
        return QStringLiteral("合同【%1】尚未提交审批（当前状态【%2】），不能%3！").arg(contractNumber, state, verb);
    if (signing && ls.submitted && in(s, {u"审批通过", u"签约中", u"签约完成"}))
        return QStringLiteral("合同【%1】的%2（当前状态【%3】），不能%4！").arg(contractNumber, approval, state, verb);
    if (action == ContractAction::Void && ls.submitted && ls.routeEnded && !ls.approved && onApprovalRoads(s))
        return QStringLiteral("合同【%1】的审批没有通过（当前状态【%2】），不能作废！").arg(contractNumber, state);
    if (ls.submitted && !settled(s)
        && (action == ContractAction::Edit || action == ContractAction::ChangePlan || action == ContractAction::Submit
            || action == ContractAction::Delete || action == ContractAction::ChangePerformancePlan))
        return QStringLiteral("合同【%1】已被提交（当前状态【%2】），不能%3！").arg(contractNumber, state, actionName(action));
    return QStringLiteral("合同【%1】当前状态为【%2】，不能%3！").arg(contractNumber, state, verb);
}

std::optional<PlanKind> moneyKindOf(const QString &category)
{
    const QString c = db::storedFact(category);
    if (c == QStringLiteral("付款合同"))
        return PlanKind::Payment;
    if (c == QStringLiteral("收款合同"))
        return PlanKind::Receipt;
    return std::nullopt;
}

namespace {
QString movesNoMoneyText(const QString &contractNumber)
{
    return QStringLiteral("合同【%1】的合同类型不是收款合同或付款合同，不能进行收付款操作！").arg(contractNumber);
}
} // namespace

QString wrongMoneyText(const QString &contractNumber, const QString &category, PlanKind wanted)
{
    const std::optional<PlanKind> kind = moneyKindOf(category);
    if (!kind)
        return movesNoMoneyText(contractNumber);
    if (*kind == wanted)
        return {};
    return wanted == PlanKind::Receipt ? QStringLiteral("合同“%1”是付款合同，不能收款！").arg(contractNumber)
                                       : QStringLiteral("合同【%1】是收款合同，不能付款！").arg(contractNumber);
}

QString contractDeletedText(const QString &number)
{
    return QStringLiteral("合同编号为 ") + number + QStringLiteral(" 的合同已不存在！");
}

Result<PlanKind> moneyToMove(const QString &contractNumber, int contractId)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c || c->id != contractId)
        return Refusal{contractDeletedText(contractNumber)};
    const std::optional<PlanKind> kind = moneyKindOf(c->category);
    if (!kind)
        return Refusal{movesNoMoneyText(contractNumber)};
    if (!allows(*c, *kind == PlanKind::Payment ? ContractAction::Pay : ContractAction::Receive))
        return Refusal{QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！")};
    return *kind;
}

} // namespace ledger
