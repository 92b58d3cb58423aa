#include "ledger/planmoney.h"

#include "ledger/amounts.h"
#include "ledger/life.h"
#include "ledger/writeinternals.h"
#include "db/connection.h"
#include "db/storedfact.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace ledger {

using namespace detail;


namespace {

// A line's valid records summed: in cents while every amount is a whole number of cents (the
// amounts of the rows almost always are), else exactly as decimal texts. The sum is the value and
// the spelling adding the texts one by one gives (as many fraction digits as the longest amount).
struct RecordSum {
    qint64 cents = 0;
    int fractionDigits = 0;
    bool any = false;      // an amount counted in cents
    common::DecimalText rest; // the amounts that are not whole cents

    void add(const QVariant &v)
    {
        if (v.isNull() || !v.isValid())
            return;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: // a whole amount the embedded database keeps as an integer
            if (const qint64 n = v.toLongLong(); n > -100000000000LL && n < 100000000000LL) {
                cents += n * 100;
                any = true;
                return;
            }
            break;
        case QMetaType::Double: {
            // Below 10^11 a double's shortest spelling with at most two fraction digits is c / 100
            // exactly when c / 100 gives the double back.
            const double d = v.toDouble();
            if (std::isfinite(d) && std::abs(d) < 1e11) {
                const qint64 c = std::llround(d * 100);
                if (double(c) / 100.0 == d) {
                    cents += c;
                    any = true;
                    fractionDigits = std::max(fractionDigits, c % 100 == 0 ? 0 : c % 10 == 0 ? 1 : 2);
                    return;
                }
            }
            break;
        }
        default:
            break;
        }
        rest = common::add(rest, common::decimalOf(v));
    }
    common::DecimalText total() const
    {
        if (!any)
            return rest;
        common::DecimalText d;
        d.negative = cents < 0;
        const quint64 a = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
        d.integerDigits = a >= 100 ? QString::number(a / 100) : QString();
        d.fractionDigits = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0')).left(fractionDigits);
        if (d.integerDigits.isEmpty() && d.fractionDigits.count(QLatin1Char('0')) == d.fractionDigits.size())
            d.negative = false;
        return rest.integerDigits.isEmpty() && rest.fractionDigits.isEmpty() ? d : common::add(d, rest);
    }
};

} // namespace

std::map<int, common::DecimalText> recordedOnLines(PlanKind kind, const QList<int> &planIds)
{
    const bool payment = kind == PlanKind::Payment;
    const QString sql = payment ? QStringLiteral("SELECT 合同付款计划ID, 付款金额 FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID IN (%1)")
                                : QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 作废 = 0 AND 合同收款计划ID IN (%1)");
    std::map<int, RecordSum> sums;
    for (int id : planIds)
        sums[id];
    db::forEachBatch(planIds, [&](const QVariantList &params, const QString &marks) {
        db::Query q = db::exec(sql.arg(marks), params);
        while (q.next())
            sums[q.value(0).toInt()].add(q.value(1));
    });
    std::map<int, common::DecimalText> totals;
    for (const auto &[id, sum] : sums)
        totals.emplace_hint(totals.end(), id, sum.total());
    return totals;
}

namespace detail {

PlanTexts texts(PlanKind kind)
{
    if (kind == PlanKind::Payment)
        return {QStringLiteral("合同付款计划表"), QStringLiteral("合同付款记录"), QStringLiteral("合同付款计划ID"),
                QStringLiteral("付款金额"), QStringLiteral("付款金额"), QStringLiteral(" AND L.作废 = 0")};
    return {QStringLiteral("合同收款计划表"), QStringLiteral("合同收款记录"), QStringLiteral("合同收款计划ID"),
            QStringLiteral("收款金额"), QStringLiteral("收款金额"), QString()};
}

} // namespace detail

namespace {

// What moved on the lines of the contract aliased C: every valid record, on a line that no longer
// fits it or was voided since too. A subquery.
QString movedOnContract(const PlanTexts &t)
{
    return QStringLiteral("(SELECT SUM(R.%1) FROM %2 R INNER JOIN %3 L ON R.%4 = L.ID WHERE R.作废 = 0 AND L.合同编号 = C.合同编号)")
        .arg(t.recordAmount, t.record, t.plan, t.key);
}

bool lowersAmount(const common::DecimalText &d) { return d.negative && !d.isZero(); }

// A closed contract's share: its amount less what moved, never past zero.
common::DecimalText shareOf(const common::DecimalText &amount, const common::DecimalText &moved)
{
    const common::DecimalText share = minus(amount, cents(moved));
    if (lowersAmount(amount) ? compare(share, {}) > 0 : compare(share, {}) < 0)
        return {};
    return share;
}

// What the contracts have taken and can still take (planMoney), each counted while its state takes
// money of the kind, or whatever its state (`everyState`). `lines`: how many lines can still be read.
PlanMoney takenAndLeft(PlanKind kind, const QStringList &contracts, bool everyState, int *lines = nullptr)
{
    QVariantList params;
    for (const QString &n : contracts)
        params << n;
    const PlanTexts t = texts(kind);
    const QString in = db::placeholders(contracts.size());
    // Each contract with what moved on its lines (every valid record, on a line it can still have
    // or not, voided since or not), then each line that fits its contract and is not voided, with
    // what its valid records hold. One statement.
    db::Query q = db::exec(QStringLiteral("SELECT 0, C.合同编号, C.合同状态, C.开口合同, C.合同金额, %1"
                                          " FROM 合同信息 C WHERE C.合同编号 IN (%2)"
                                          " UNION ALL SELECT 1, L.合同编号, NULL, NULL, L.%3,"
                                          " (SELECT SUM(R.%4) FROM %5 R WHERE R.%6 = L.ID AND R.作废 = 0)"
                                          " FROM %7 L WHERE L.合同编号 IN (%2)%8 AND %9")
                               .arg(movedOnContract(t), in, t.planAmount, t.recordAmount, t.record, t.key, t.plan, t.lineValid,
                                    lineFits(kind, QStringLiteral("L"))),
                           params + params);
    struct Counted {
        bool takes = false, open = false;
        common::DecimalText amount, moved, onLines;
    };
    std::map<QString, Counted> counted;
    const ContractAction action = kind == PlanKind::Payment ? ContractAction::Pay : ContractAction::Receive;
    while (q.next()) {
        Counted &k = counted[q.value(1).toString()];
        if (q.value(0).toInt() == 0) {
            k.takes = everyState || allows(LifeState{db::storedFact(q.value(2).toString())}, action);
            k.open = q.value(3).toInt() != 0;
            k.amount = cents(common::decimalOf(q.value(4)));
            k.moved = common::decimalOf(q.value(5));
            continue;
        }
        if (lines)
            ++*lines;
        // What the line can still take: toward its amount, never past zero the other way (a line
        // taken beyond its amount, an older program's, adds nothing).
        const common::DecimalText amount = cents(common::decimalOf(q.value(4)));
        const common::DecimalText open = minus(amount, cents(common::decimalOf(q.value(5))));
        if (lowersAmount(amount) ? compare(open, {}) < 0 : compare(open, {}) > 0)
            k.onLines = common::add(k.onLines, open);
    }
    PlanMoney m;
    for (const auto &[number, k] : counted) {
        m.taken = common::add(m.taken, k.moved);
        // A closed contract's lines take no more than its amount beyond what moved on it.
        if (!k.open)
            m.shares.emplace(number, shareOf(k.amount, k.moved));
        if (k.takes)
            m.remainder = common::add(m.remainder, k.open ? k.onLines : withinShare(k.onLines, m.shares.at(number)));
    }
    m.taken = m.taken.rounded(2);
    m.remainder = m.remainder.rounded(2);
    m.total = common::add(m.taken, m.remainder).rounded(2);
    return m;
}

} // namespace

std::map<QString, common::DecimalText> closedShares(PlanKind kind, const QStringList &contracts)
{
    std::map<QString, common::DecimalText> shares;
    const PlanTexts t = texts(kind);
    db::forEachBatch(contracts, [&](const QVariantList &params, const QString &marks) {
        db::Query q = db::exec(QStringLiteral("SELECT C.合同编号, C.开口合同, C.合同金额, %1 FROM 合同信息 C WHERE C.合同编号 IN (%2)")
                                   .arg(movedOnContract(t), marks),
                               params);
        while (q.next())
            if (q.value(1).toInt() == 0)
                shares.emplace(q.value(0).toString(),
                               shareOf(cents(common::decimalOf(q.value(2))), common::decimalOf(q.value(3))));
    });
    return shares;
}

common::DecimalText withinShare(const common::DecimalText &onLines, const common::DecimalText &share)
{
    // Both on the side of the contract's amount: a share below zero lowers its main contract.
    const bool below = lowersAmount(share) || (share.isZero() && lowersAmount(onLines));
    common::DecimalText left = onLines;
    if (below ? compare(share, left) > 0 : compare(share, left) < 0)
        left = share;
    if (below ? compare(left, {}) > 0 : compare(left, {}) < 0)
        left = {};
    return left;
}

std::optional<std::pair<QString, common::DecimalText>> beyondShare(const std::map<QString, common::DecimalText> &onLines,
                                                                   const std::map<QString, common::DecimalText> &shares)
{
    for (const auto &[owner, taken] : onLines)
        if (const auto share = shares.find(owner); share != shares.end() && compare(withinShare(taken, share->second), taken) != 0)
            return std::make_pair(owner, share->second);
    return std::nullopt;
}

PlanMoney planMoney(PlanKind kind, const QString &contractNumber)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c)
        return {};
    return takenAndLeft(kind, planContracts(c->planOwner()), false);
}

PlanMoney ownMoney(PlanKind kind, const QString &contractNumber, bool *hasLines)
{
    int lines = 0;
    const PlanMoney m = takenAndLeft(kind, {contractNumber}, true, &lines);
    if (hasLines)
        *hasLines = lines > 0;
    return m;
}

common::DecimalText contractRemainder(PlanKind kind, const QString &contractNumber)
{
    return planMoney(kind, contractNumber).remainder;
}

namespace {

// What the valid records put on the plan line aliased `alias`, zero without any. A subquery.
QString validOnLine(const PlanTexts &t, const QString &alias)
{
    return QStringLiteral("COALESCE((SELECT SUM(R.%1) FROM %2 R WHERE R.%3 = %4.ID AND R.作废 = 0), 0)")
        .arg(t.recordAmount, t.record, t.key, alias);
}

} // namespace

QString lineStillOpen(PlanKind kind, const QString &alias)
{
    const PlanTexts t = texts(kind);
    return QStringLiteral("%1.%2 > %3").arg(alias, t.planAmount, validOnLine(t, alias));
}

QString paymentLineBalance(const QString &alias)
{
    const PlanTexts t = texts(PlanKind::Payment);
    return QStringLiteral("(%1.%2 - %3)").arg(alias, t.planAmount, validOnLine(t, alias));
}

common::DecimalText closedPlanBreach(bool open, const common::DecimalText &planned, const common::DecimalText &amount,
                                     PlanTotal rule)
{
    if (open)
        return {};
    common::DecimalText negative = amount;
    negative.negative = !negative.negative;
    const common::DecimalText over = common::add(planned, negative).rounded(2);
    if (rule == PlanTotal::Exact) {
        common::DecimalText gap = over;
        gap.negative = false;
        return gap;
    }
    if (planned.rounded(2).isZero())
        return {};
    if (amount.negative && !amount.isZero()) {
        // A supplement that lowers its main contract: its lines below zero, down to its amount.
        if (over.negative && !over.isZero()) {
            common::DecimalText beyond = over;
            beyond.negative = false;
            return beyond;
        }
        const common::DecimalText above = planned.rounded(2);
        return above.negative ? common::DecimalText{} : above;
    }
    if (over.negative || over.isZero())
        return {};
    return over;
}

} // namespace ledger
