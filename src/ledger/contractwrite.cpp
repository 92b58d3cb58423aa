#include "ledger/contractwrite.h"

#include "common/contractrights.h"
#include "common/datetext.h"
#include "common/menurights.h"
#include "common/money.h"
#include "ledger/amounts.h"
#include "ledger/budget.h"
#include "ledger/life.h"
#include "db/connection.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <set>

namespace ledger {

Refused::Refused(QString text, QString title, Refusal::Kind kind)
    : std::runtime_error(text.toStdString()), m_refusal{std::move(text), std::move(title), kind}
{
}

QString ContractFacts::planOwner() const
{
    return mergedIntoMain() ? mainNumber : number;
}

namespace {

// The refusals of a post without the right.
QString noHandlerRightText(const QString &contractNumber)
{
    return missingHandlerRight(contractNumber) + QStringLiteral("，没有写入任何内容！");
}

QString noMenuRightText(const QString &menuItem)
{
    const SignedInPost &post = signedInPost();
    if (post.isEmpty())
        return QStringLiteral("没有登录的岗位，没有【%1】的权限，没有写入任何内容！").arg(menuItem);
    return QStringLiteral("您所在的岗位【%1】没有【%2】的权限，没有写入任何内容！").arg(heldPostName(), menuItem);
}

} // namespace

std::optional<ContractFacts> readContract(const QString &number)
{
    QSqlQuery q = db::exec(QStringLiteral(
                               "SELECT 合同信息.ID, 合同信息.合同编号, 合同信息.合同状态, 合同信息.合同类型, 合同类型.合同类别,"
                               " 合同信息.对应部门, 合同信息.开口合同, 合同信息.是否含税, 合同信息.补充, 合同信息.主合同编号,"
                               " 合同信息.收付款计划合并, 合同信息.合同金额, 合同信息.提交日期, 合同信息.流转结束日期,"
                               " (SELECT MT.合同类别 FROM 合同信息 M INNER JOIN 合同类型 MT ON MT.合同类型编号 = M.合同类型"
                               " WHERE M.合同编号 = 合同信息.主合同编号)"
                               " FROM 合同信息 LEFT JOIN 合同类型 ON 合同类型.合同类型编号 = 合同信息.合同类型"
                               " WHERE 合同信息.合同编号 = ?"),
                           {number});
    if (!q.next())
        return std::nullopt;
    ContractFacts c;
    c.id = q.value(0).toInt();
    c.number = q.value(1).toString();
    c.state = q.value(2).toString().trimmed();
    c.typeCode = q.value(3).toString();
    c.category = q.value(4).toString().trimmed();
    c.department = q.value(5).toString();
    c.open = q.value(6).toInt() != 0;
    c.taxIncluded = q.value(7).toInt() != 0;
    c.supplementary = q.value(8).toInt() != 0;
    c.mainNumber = q.value(9).toString();
    c.plansMerged = q.value(10).toInt() != 0;
    c.amount = common::decimalOf(q.value(11));
    c.submitted = (!q.value(12).isNull() && !q.value(12).toString().isEmpty())
                  || (!q.value(13).isNull() && !q.value(13).toString().isEmpty());
    c.mainCategory = q.value(14).toString().trimmed();
    return c;
}

namespace {
// 1 for a contract type of the receipt category, else 0, of the type code `typeCode` (SQL).
QString receivesOfType(const QString &typeCode)
{
    return QStringLiteral("(CASE WHEN (SELECT RTRIM(T.合同类别) FROM 合同类型 T WHERE T.合同类型编号 = %1) = '收款合同'"
                          " THEN 1 ELSE 0 END)")
        .arg(typeCode);
}
} // namespace

QString mergedSupplement(const QString &alias)
{
    return QStringLiteral("%1.补充 = 1 AND %1.收付款计划合并 = 1 AND %2 = %3")
        .arg(alias, receivesOfType(alias + QStringLiteral(".合同类型")),
             receivesOfType(QStringLiteral("(SELECT M.合同类型 FROM 合同信息 M WHERE M.合同编号 = %1.主合同编号)").arg(alias)));
}

QString mergedInForce(const QString &alias)
{
    return QStringLiteral("%1 AND RTRIM(%2.合同状态) IN ('履行中', '已中止', '中止', '履行完成')").arg(mergedSupplement(alias), alias);
}

QString lineFits(PlanKind kind, const QString &alias)
{
    const bool payment = kind == PlanKind::Payment;
    // A supplement that lowers its main contract (补充, 合同金额 below zero) has lines below zero only.
    return QStringLiteral("EXISTS (SELECT 1 FROM 合同信息 FC WHERE FC.合同编号 = %1.合同编号 AND %2 = %3 AND"
                          " (CASE WHEN FC.补充 = 1 AND COALESCE(FC.合同金额, 0) < 0 THEN 1 ELSE 0 END)"
                          " = (CASE WHEN COALESCE(%1.%4, 0) < 0 THEN 1 ELSE 0 END))")
        .arg(alias, receivesOfType(QStringLiteral("FC.合同类型")), payment ? QStringLiteral("0") : QStringLiteral("1"),
             payment ? QStringLiteral("付款金额") : QStringLiteral("收款金额"));
}

QStringList planContracts(const QString &owner, Merged merged)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同编号 FROM 合同信息 C WHERE C.合同编号 = ?"
                                          " OR (C.主合同编号 = ? AND %1) ORDER BY C.ID")
                               .arg(merged == Merged::InForce ? mergedInForce(QStringLiteral("C"))
                                                              : mergedSupplement(QStringLiteral("C"))),
                           {owner, owner});
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    if (!numbers.contains(owner))
        numbers.prepend(owner);
    return numbers;
}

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
        QSqlQuery q = db::exec(sql.arg(marks), params);
        while (q.next())
            sums[q.value(0).toInt()].add(q.value(1));
    });
    std::map<int, common::DecimalText> totals;
    for (const auto &[id, sum] : sums)
        totals.emplace_hint(totals.end(), id, sum.total());
    return totals;
}

namespace {
struct PlanTexts {
    QString plan, record, key, planAmount, recordAmount, lineValid;
};
PlanTexts texts(PlanKind kind)
{
    if (kind == PlanKind::Payment)
        return {QStringLiteral("合同付款计划表"), QStringLiteral("合同付款记录"), QStringLiteral("合同付款计划ID"),
                QStringLiteral("付款金额"), QStringLiteral("付款金额"), QStringLiteral(" AND L.作废 = 0")};
    return {QStringLiteral("合同收款计划表"), QStringLiteral("合同收款记录"), QStringLiteral("合同收款计划ID"),
            QStringLiteral("收款金额"), QStringLiteral("收款金额"), QString()};
}
} // namespace

namespace {

// What the contracts have taken and can still take (planMoney), each counted while its state takes
// money of the kind, or whatever its state (`everyState`). `lines`: how many lines can still be read.
PlanMoney takenAndLeft(PlanKind kind, const QStringList &contracts, bool everyState, int *lines = nullptr)
{
    QVariantList params;
    for (const QString &n : contracts)
        params << n;
    const PlanTexts t = texts(kind);
    const QString in = db::placeholders(contracts.size());
    // Each contract with what moved on its lines (every valid record, on a line it can still have or
    // not; a payment line voided by the cashier's programs takes its records with it), then each
    // line that fits its contract and is not voided, with what its valid records hold. One statement.
    QSqlQuery q = db::exec(QStringLiteral("SELECT 0, C.合同编号, C.合同状态, C.开口合同, C.合同金额,"
                                          " (SELECT SUM(R.%1) FROM %2 R INNER JOIN %3 L ON R.%4 = L.ID"
                                          " WHERE R.作废 = 0%7 AND L.合同编号 = C.合同编号)"
                                          " FROM 合同信息 C WHERE C.合同编号 IN (%5)"
                                          " UNION ALL SELECT 1, L.合同编号, NULL, NULL, L.%6,"
                                          " (SELECT SUM(R.%1) FROM %2 R WHERE R.%4 = L.ID AND R.作废 = 0)"
                                          " FROM %3 L WHERE L.合同编号 IN (%5)%7 AND %8")
                               .arg(t.recordAmount, t.record, t.plan, t.key, in, t.planAmount, t.lineValid,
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
            k.takes = everyState || allows(LifeState{q.value(2).toString().trimmed()}, action);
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
        if (amount.negative && !amount.isZero() ? compare(open, {}) < 0 : compare(open, {}) > 0)
            k.onLines = common::add(k.onLines, open);
    }
    PlanMoney m;
    for (const auto &[number, k] : counted) {
        m.taken = common::add(m.taken, k.moved);
        if (!k.takes)
            continue;
        common::DecimalText left = k.onLines;
        if (!k.open) {
            // A closed contract takes no more than its amount beyond what moved on it: of that and
            // what its lines can still take, what lies nearer zero (none past zero).
            const common::DecimalText byAmount = minus(k.amount, cents(k.moved));
            const bool lowers = k.amount.negative && !k.amount.isZero();
            if (lowers ? compare(byAmount, left) > 0 : compare(byAmount, left) < 0)
                left = byAmount;
            if (lowers ? compare(left, {}) > 0 : compare(left, {}) < 0)
                left = {};
        }
        m.remainder = common::add(m.remainder, left);
    }
    m.taken = m.taken.rounded(2);
    m.remainder = m.remainder.rounded(2);
    m.total = common::add(m.taken, m.remainder).rounded(2);
    return m;
}

} // namespace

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

QString lineStillOpen(PlanKind kind, const QString &alias)
{
    const PlanTexts t = texts(kind);
    return QStringLiteral("%1.%2 > COALESCE((SELECT SUM(R.%3) FROM %4 R WHERE R.%5 = %1.ID AND R.作废 = 0), 0)")
        .arg(alias, t.planAmount, t.recordAmount, t.record, t.key);
}

QString contractLockName(const QString &contractNumber)
{
    return QStringLiteral("合同|") + contractNumber;
}

QString bookLockName(const QString &bookNumber) { return QStringLiteral("票据簿|") + bookNumber; }

QString officeLockName(const QString &officeCode) { return QStringLiteral("管理处编号|") + officeCode; }

// ---- The open writes ----

namespace {

std::vector<ContractWrite *> &openWrites()
{
    static std::vector<ContractWrite *> writes;
    return writes;
}

void takeLock(const QString &resource)
{
    db::exec(db::DbConnection::dialect().exclusiveLock(), {resource});
}

} // namespace

bool writeOpen() { return !openWrites().empty(); }

void requireWrite(const char *function)
{
    if (!writeOpen())
        throw std::logic_error(QStringLiteral("%1 只能在账务命令的写入（ContractWrite）中调用，本次没有写入任何内容。")
                                   .arg(QString::fromUtf8(function))
                                   .toStdString());
}

ContractWrite &requireWrite(const char *function, const QString &contractNumber)
{
    requireWrite(function);
    const auto &writes = openWrites();
    const auto holding = std::find_if(writes.begin(), writes.end(), [&](const ContractWrite *w) { return w->holds(contractNumber); });
    if (holding != writes.end())
        return **holding;
    throw std::logic_error(QStringLiteral("%1 只能在锁定合同【%2】的账务命令写入（ContractWrite）中调用，本次没有写入任何内容。")
                                   .arg(QString::fromUtf8(function), contractNumber)
                                   .toStdString());
}

ContractWrite &openWrite(const char *function)
{
    requireWrite(function);
    return *openWrites().back();
}

// ---- What the checks read ----

namespace {

struct LineKey {
    int kind = 0; // PlanKind: 0 payment, 1 receipt
    qint64 id = 0;
    bool operator<(const LineKey &o) const { return std::tie(kind, id) < std::tie(o.kind, o.id); }
};

// A plan line as the rules see it, its amounts in cents (read once a line, many lines a write).
struct LineState {
    QString contract;
    bool counts = true;  // counts in its contract's plan (a payment line not voided, a receipt line)
    qint64 amount = 0;   // the line's amount
    qint64 recorded = 0; // its valid records summed
    qint64 bad = 0;      // valid records on the wrong side of zero (linesOf)
    qint64 records = 0;  // records of any kind on it
    bool lowering = false; // below zero, of a supplement (one that lowers its main contract)
    bool fits = true;      // its contract as stored can have it (lineFits)
    qint64 valid = 0;      // valid records on it
    // How far its valid records go beyond the line: above its amount, or for a line below zero,
    // below its amount or above zero.
    qint64 overpaid() const
    {
        if (amount >= 0)
            return std::max<qint64>(recorded - amount, 0);
        return recorded < amount ? amount - recorded : std::max<qint64>(recorded, 0);
    }
    bool operator==(const LineState &) const = default;
};

struct ContractState {
    LifeState life;
    bool operator==(const ContractState &o) const
    {
        return life.state == o.life.state && life.submitted == o.life.submitted && receives == o.receives && lowers == o.lowers
               && department == o.department && typeCode == o.typeCode && open == o.open && amount.toString() == o.amount.toString();
    }
    bool receives = false; // of the receipt category
    bool lowers = false;   // a supplement whose amount is below zero
    QString department; // 对应部门
    QString typeCode;   // 合同类型
    bool open = false;
    common::DecimalText amount;
};

QString kindText(int kind) { return kind == 0 ? QStringLiteral("付款") : QStringLiteral("收款"); }

// Cents as the amounts of the rules' messages show them ("0.00").
common::DecimalText fromCents(qint64 cents)
{
    common::DecimalText d;
    d.negative = cents < 0;
    const quint64 a = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    d.integerDigits = a >= 100 ? QString::number(a / 100) : QString();
    d.fractionDigits = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return d;
}

// The contracts a write on these contracts covers: themselves and the supplements whose plans are
// merged into them (a command of a contract may book on their lines). A condition on `column`.
QString covered(const QString &column, qsizetype locked)
{
    QStringList each;
    for (qsizetype i = 0; i < locked; ++i)
        each << QStringLiteral("SELECT ?");
    return QStringLiteral("%1 IN (%2 UNION ALL SELECT S.合同编号 FROM 合同信息 S WHERE S.主合同编号 IN (%3)"
                          " AND S.补充 = 1 AND S.收付款计划合并 = 1)")
        .arg(column, each.join(QStringLiteral(" UNION ALL ")), db::placeholders(locked));
}

// The plan lines of a kind that `where` picks (a condition on L), in cents: whether it counts in its
// contract's plan, its amount, what its valid records hold, how many of them are on the wrong side
// of zero and how many records of any kind stand on it. A record is on the wrong side when it is 0
// or less, or blank; on a line below zero of a supplement (one that lowers its main contract, or
// such a line an older program wrote), when it is 0 or more, or blank (what is booked there lowers
// the payment or receipt). Each sum reads the records' index by line alone; the count seeks them
// in it rather than reading every valid record again.
QString linesOf(bool payment, const QString &where)
{
    const QString k = payment ? QStringLiteral("付款") : QStringLiteral("收款");
    return QStringLiteral("SELECT %2, L.ID, L.合同编号, %3, ROUND(L.%1金额 * 100, 0),"
                          " (SELECT ROUND(SUM(R.%1金额) * 100, 0) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID AND R.作废 = 0),"
                          " CASE WHEN %5"
                          " THEN (SELECT COUNT(*) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID AND R.作废 = 0 AND R.%1金额 >= 0)"
                          " ELSE (SELECT COUNT(*) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID AND R.作废 = 0 AND R.%1金额 <= 0) END"
                          " + (SELECT COUNT(*) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID AND R.作废 = 0 AND R.%1金额 IS NULL),"
                          " (SELECT COUNT(*) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID),"
                          " CASE WHEN %5 THEN 1 ELSE 0 END, CASE WHEN %6 THEN 1 ELSE 0 END,"
                          " (SELECT COUNT(*) FROM 合同%1记录 R WHERE R.合同%1计划ID = L.ID AND R.作废 = 0)"
                          " FROM 合同%1计划表 L WHERE %4")
        .arg(k, payment ? QStringLiteral("0") : QStringLiteral("1"), payment ? QStringLiteral("L.作废") : QStringLiteral("0"), where,
             QStringLiteral("L.%1金额 < 0 AND EXISTS (SELECT 1 FROM 合同信息 S WHERE S.合同编号 = L.合同编号"
                            " AND S.补充 = 1)")
                 .arg(k),
             lineFits(payment ? PlanKind::Payment : PlanKind::Receipt, QStringLiteral("L")));
}

qint64 centsOf(const QVariant &v) { return v.isNull() ? 0 : qint64(std::llround(v.toDouble())); }

} // namespace

struct ContractWrite::Ledger {
    std::map<QString, ContractState> contracts;
    std::map<LineKey, LineState> lines;

    // The rows of the covered contracts of these. One statement.
    static Ledger heads(const QStringList &contracts);
    // Every line of the covered contracts of these. One statement.
    static std::map<LineKey, LineState> allLines(const QStringList &contracts);
    // The lines of a kind with these IDs. One statement a batch.
    static std::map<LineKey, LineState> linesById(int kind, const QList<qint64> &ids);
    // Adds what was read later; what was read first stands.
    void merge(Ledger &&other)
    {
        contracts.merge(other.contracts);
        lines.merge(other.lines);
    }
};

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

namespace {

QVariantList twiceOver(const QStringList &numbers)
{
    QVariantList locked;
    for (const QString &n : numbers)
        locked << n;
    return locked + locked;
}

std::map<LineKey, LineState> readLines(const QString &sql, const QVariantList &params)
{
    std::map<LineKey, LineState> lines;
    QSqlQuery q = db::exec(sql, params);
    while (q.next()) {
        LineState &l = lines[{q.value(0).toInt(), q.value(1).toLongLong()}];
        l.contract = q.value(2).toString();
        l.counts = q.value(3).toInt() == 0;
        l.amount = centsOf(q.value(4));
        l.recorded = centsOf(q.value(5));
        l.bad = q.value(6).toLongLong();
        l.records = q.value(7).toLongLong();
        l.lowering = q.value(8).toInt() != 0;
        l.fits = q.value(9).toInt() != 0;
        l.valid = q.value(10).toLongLong();
    }
    return lines;
}

// What the plan lines of the covered contracts of these add up to, in cents, by contract and kind:
// payment lines not voided, every receipt line. One statement (the plan tables alone).
std::map<std::pair<QString, int>, qint64> planSums(const QStringList &numbers)
{
    const QVariantList twice = twiceOver(numbers);
    const QString where = covered(QStringLiteral("合同编号"), numbers.size());
    QSqlQuery p = db::exec(QStringLiteral("SELECT 0, 合同编号, SUM(ROUND(付款金额 * 100, 0)) FROM 合同付款计划表 WHERE 作废 = 0 AND %1"
                                          " GROUP BY 合同编号 UNION ALL"
                                          " SELECT 1, 合同编号, SUM(ROUND(收款金额 * 100, 0)) FROM 合同收款计划表 WHERE %1 GROUP BY 合同编号")
                               .arg(where),
                           twice + twice);
    std::map<std::pair<QString, int>, qint64> sums;
    while (p.next())
        sums[{p.value(1).toString(), p.value(0).toInt()}] = centsOf(p.value(2));
    return sums;
}

} // namespace

ContractWrite::Ledger ContractWrite::Ledger::heads(const QStringList &numbers)
{
    const QVariantList twice = twiceOver(numbers);
    const QString where = covered(QStringLiteral("合同编号"), numbers.size());
    Ledger now;
    QSqlQuery c = db::exec(QStringLiteral("SELECT 合同编号, 合同状态, 提交日期, 流转结束日期, 开口合同, 合同金额, 对应部门, 合同类型,"
                                          " (SELECT RTRIM(T.合同类别) FROM 合同类型 T WHERE T.合同类型编号 = 合同信息.合同类型), 补充"
                                          " FROM 合同信息 WHERE %1")
                               .arg(where),
                           twice);
    while (c.next()) {
        ContractState &s = now.contracts[c.value(0).toString()];
        s.life.state = c.value(1).toString();
        s.life.submitted = !c.value(2).toString().isEmpty() || !c.value(3).toString().isEmpty();
        s.open = c.value(4).toInt() != 0;
        s.amount = common::decimalOf(c.value(5));
        s.department = c.value(6).toString();
        s.typeCode = c.value(7).toString();
        s.receives = c.value(8).toString() == QStringLiteral("收款合同");
        s.lowers = c.value(9).toInt() != 0 && s.amount.negative && !s.amount.isZero();
    }
    return now;
}

std::map<LineKey, LineState> ContractWrite::Ledger::allLines(const QStringList &numbers)
{
    const QVariantList twice = twiceOver(numbers);
    const QString where = covered(QStringLiteral("L.合同编号"), numbers.size());
    return readLines(linesOf(true, where) + QStringLiteral(" UNION ALL ") + linesOf(false, where), twice + twice);
}

std::map<LineKey, LineState> ContractWrite::Ledger::linesById(int kind, const QList<qint64> &ids)
{
    std::map<LineKey, LineState> lines;
    db::forEachBatch(ids, [&](const QVariantList &params, const QString &marks) {
        lines.merge(readLines(linesOf(kind == 0, QStringLiteral("L.ID IN (%1)").arg(marks)), params));
    });
    return lines;
}

// ---- The rows of the contracts the post may not handle ----

namespace {

// The rows of a statement, every column of each but the last, gathered by the value of the last
// (the key), and with `contracts`, the 合同编号 of each key's row: each key's rows make one digest,
// whatever their order (a table without a key of its own gives them in no fixed order).
template <class Key>
void gatherRows(QSqlQuery &q, std::map<Key, QList<QByteArray>> &rows, Key (*keyOf)(const QVariant &),
                std::map<Key, QString> *contracts = nullptr)
{
    const int columns = q.record().count() - 1;
    const int contract = contracts ? q.record().indexOf(QStringLiteral("合同编号")) : -1;
    while (q.next()) {
        QByteArray row;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            const QByteArray bytes = v.isNull() ? QByteArray() : v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            row += (v.isNull() ? QByteArray("-") : QByteArray::number(bytes.size())) + ':' + bytes;
        }
        const Key key = keyOf(q.value(columns));
        rows[key].append(row);
        if (contracts)
            (*contracts)[key] = q.value(contract).toString();
    }
}
template <class Key>
std::map<Key, QByteArray> digests(std::map<Key, QList<QByteArray>> &rows)
{
    std::map<Key, QByteArray> out;
    for (auto &[key, list] : rows) {
        std::sort(list.begin(), list.end());
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (const QByteArray &row : list) {
            hash.addData(row);
            hash.addData(QByteArrayView("\n"));
        }
        out.emplace(key, hash.result());
    }
    return out;
}
QString textKey(const QVariant &v) { return v.toString(); }
qint64 idKey(const QVariant &v) { return v.toLongLong(); }

QVariantList listOf(const QStringList &numbers) { return QVariantList(numbers.begin(), numbers.end()); }

// The 合同信息 rows of the contracts, one digest a contract. One statement a batch.
std::map<QString, QByteArray> contractRows(const QStringList &numbers)
{
    std::map<QString, QList<QByteArray>> rows;
    db::forEachBatch(listOf(numbers), [&](const QVariantList &params, const QString &marks) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT C.*, C.合同编号 FROM 合同信息 C WHERE C.合同编号 IN (%1)").arg(marks), params);
        gatherRows(q, rows, &textKey);
    });
    return digests(rows);
}

// The bills that name the contracts, with their lines (票据开票数据), one digest a contract. Two
// statements a batch.
std::map<QString, QByteArray> billRows(const QStringList &numbers)
{
    std::map<QString, QList<QByteArray>> rows;
    db::forEachBatch(listOf(numbers), [&](const QVariantList &params, const QString &marks) {
        QSqlQuery b = db::exec(QStringLiteral("SELECT B.*, B.合同编号 FROM 票据 B WHERE B.合同编号 IN (%1)").arg(marks), params);
        gatherRows(b, rows, &textKey);
        b.finish();
        QSqlQuery d = db::exec(QStringLiteral("SELECT D.*, B.合同编号 FROM 票据开票数据 D INNER JOIN 票据 B ON B.ID = D.票据ID"
                                              " WHERE B.合同编号 IN (%1)")
                                   .arg(marks),
                               params);
        gatherRows(d, rows, &textKey);
    });
    return digests(rows);
}

// A plan line of the contracts the post may not handle: its contract and one digest of the line's
// columns and its records'.
struct LineRows {
    QString contract;
    QByteArray digest;
    bool operator==(const LineRows &) const = default;
};

// The lines of a kind that `where` picks (a condition on L, with `params`), with their records,
// every column. Two statements.
std::map<LineKey, LineRows> lineRows(int kind, const QString &where, const QVariantList &params)
{
    const PlanTexts t = texts(kind == 0 ? PlanKind::Payment : PlanKind::Receipt);
    std::map<qint64, QList<QByteArray>> rows;
    std::map<qint64, QString> contracts;
    QSqlQuery l = db::exec(QStringLiteral("SELECT L.*, L.ID FROM %1 L WHERE %2").arg(t.plan, where), params);
    gatherRows(l, rows, &idKey, &contracts);
    l.finish();
    QSqlQuery r = db::exec(QStringLiteral("SELECT R.*, R.%1 FROM %2 R INNER JOIN %3 L ON R.%1 = L.ID WHERE %4").arg(t.key, t.record, t.plan, where),
                           params);
    gatherRows(r, rows, &idKey);
    std::map<LineKey, LineRows> lines;
    for (const auto &[id, digest] : digests(rows))
        lines[{kind, id}] = {contracts[id], digest};
    return lines;
}

// Both kinds of line of the contracts. Four statements a batch.
std::map<LineKey, LineRows> lineRowsOf(const QStringList &numbers)
{
    std::map<LineKey, LineRows> lines;
    db::forEachBatch(listOf(numbers), [&](const QVariantList &params, const QString &marks) {
        for (int kind = 0; kind < 2; ++kind)
            lines.merge(lineRows(kind, QStringLiteral("L.合同编号 IN (%1)").arg(marks), params));
    });
    return lines;
}

// The lines of a kind with these IDs. Two statements a batch.
std::map<LineKey, LineRows> lineRowsById(int kind, const QList<qint64> &ids)
{
    std::map<LineKey, LineRows> lines;
    db::forEachBatch(ids, [&](const QVariantList &params, const QString &marks) {
        lines.merge(lineRows(kind, QStringLiteral("L.ID IN (%1)").arg(marks), params));
    });
    return lines;
}

} // namespace

// The covered contracts, other than the one whose right the write asked at its lock, whose handler
// right the post lacks, and what their rows hold, every column: the contract's row at the lock; the
// lines the write read before changing them, each with its records; the bills naming them with
// their lines, read before the write's first statement on the bill tables. A write that changes
// any of them is refused at its commit naming the contract. Of a contract the post may handle
// nothing more is read: no change of it is refused.
struct ContractWrite::Unhandled {
    std::set<QString> asked;             // the covered contracts whose right was looked up
    QStringList contracts;               // those the post may not handle
    std::map<QString, QByteArray> rows;  // their 合同信息 rows
    std::map<LineKey, LineRows> lines;   // their lines read
    std::map<QString, QByteArray> bills; // their bills, once read
    bool billsRead = false;
};

void ContractWrite::noteUnhandled(const Ledger &stock)
{
    if (m_right != PostRight::Kind::Handler || m_locked.isEmpty() || openWrites().empty() || openWrites().front() != this)
        return;
    if (!m_unhandled)
        m_unhandled = std::make_unique<Unhandled>();
    QStringList added;
    for (const auto &[number, s] : stock.contracts)
        if (number != m_locked.front() && m_unhandled->asked.insert(number).second
            && !m_handler.handles(s.department, s.typeCode))
            added << number;
    if (added.isEmpty())
        return;
    m_unhandled->contracts += added;
    m_unhandled->rows.merge(contractRows(added));
    if (m_allLines)
        m_unhandled->lines.merge(lineRowsOf(added));
    if (m_unhandled->billsRead)
        m_unhandled->bills.merge(billRows(added));
}

void ContractWrite::readUnhandledBills()
{
    if (!m_unhandled || m_unhandled->contracts.isEmpty() || m_unhandled->billsRead)
        return;
    m_unhandled->billsRead = true;
    m_unhandled->bills = billRows(m_unhandled->contracts);
}

// ---- The open writes ----

ContractWrite::ContractWrite(Resource, const QString &resource, const PostRight &right) : m_right(right.kind())
{
    db::setStatementWatcher(&ContractWrite::watch);
    openWrites().push_back(this);
    try {
        takeLock(resource);
        if (right.kind() != PostRight::Kind::Handler)
            requireRight(right, {});
    } catch (...) {
        openWrites().pop_back();
        throw;
    }
}

// Once the lock is held the write stands (a failure after it runs the destructor).
ContractWrite::ContractWrite(const QString &contractNumber, const PostRight &right)
    : ContractWrite(Resource{}, contractLockName(contractNumber), right)
{
    takeStock(contractNumber);
    if (right.kind() == PostRight::Kind::Handler)
        requireRight(right, contractNumber);
}

void ContractWrite::requireRight(const PostRight &right, const QString &contractNumber) const
{
    // A write nested in another: the command's outermost write asked.
    if (openWrites().size() > 1)
        return;
    const SignedInPost &post = signedInPost();
    switch (right.kind()) {
    case PostRight::Kind::Automatic:
    case PostRight::Kind::ByCommand:
        return;
    case PostRight::Kind::MenuItem:
        if (post.everyMenuItem
            || (!post.isEmpty() && common::menuItemGranted(common::menuRightPairs(post.postCode), right.item()).value_or(false)))
            return;
        throw Refused(noMenuRightText(right.item()));
    case PostRight::Kind::Handler: {
        if (!m_before)
            return;
        const auto stored = m_before->contracts.find(contractNumber);
        if (stored == m_before->contracts.end())
            return; // not stored: the command says so
        if (m_handler.handles(stored->second.department, stored->second.typeCode))
            return;
        throw Refused(noHandlerRightText(contractNumber));
    }
    }
}

void ContractWrite::requireRightOfChanged(const Ledger &now) const
{
    if (m_right != PostRight::Kind::Handler || openWrites().size() > 1 || m_locked.isEmpty())
        return;
    const Ledger &then = *m_before;
    std::set<QString> changed;
    for (const auto &[key, l] : now.lines) {
        const auto was = then.lines.find(key);
        if (was == then.lines.end() || !(was->second == l))
            changed.insert(l.contract);
    }
    for (const auto &[key, l] : then.lines)
        if (now.lines.count(key) == 0 && !l.contract.isEmpty())
            changed.insert(l.contract); // removed
    for (const auto &[number, s] : now.contracts) {
        const auto was = then.contracts.find(number);
        if (was != then.contracts.end() && !(was->second == s))
            changed.insert(number);
    }
    // The contracts the post may not handle, in any column of their rows the write read.
    if (m_unhandled && !m_unhandled->contracts.isEmpty()) {
        const Unhandled &u = *m_unhandled;
        const std::map<QString, QByteArray> rows = contractRows(u.contracts);
        for (const auto &[number, row] : u.rows) {
            const auto it = rows.find(number);
            if (it == rows.end() || it->second != row)
                changed.insert(number);
        }
        QList<qint64> ids[2];
        for (const auto &[key, l] : u.lines)
            ids[key.kind] << key.id;
        std::map<LineKey, LineRows> lines;
        for (int kind = 0; kind < 2; ++kind)
            lines.merge(lineRowsById(kind, ids[kind]));
        for (const auto &[key, l] : u.lines) {
            const auto it = lines.find(key);
            if (it == lines.end() || !(it->second == l))
                changed.insert(l.contract);
        }
        if (u.billsRead) {
            const std::map<QString, QByteArray> bills = billRows(u.contracts);
            for (const QString &number : u.contracts) {
                const auto was = u.bills.find(number), is = bills.find(number);
                if ((was == u.bills.end()) != (is == bills.end()) || (was != u.bills.end() && was->second != is->second))
                    changed.insert(number);
            }
        }
    }
    changed.erase(m_locked.front()); // asked at the lock
    for (const QString &number : changed) {
        const auto stored = now.contracts.find(number);
        if (stored == now.contracts.end())
            continue;
        if (m_handler.handles(stored->second.department, stored->second.typeCode))
            continue;
        throw Refused(noHandlerRightText(number));
    }
}

ContractWrite::~ContractWrite()
{
    auto &writes = openWrites();
    writes.erase(std::remove(writes.begin(), writes.end(), this), writes.end());
}

void ContractWrite::alsoLock(const QString &contractNumber)
{
    takeLock(contractLockName(contractNumber));
    takeStock(contractNumber);
}

bool ContractWrite::holds(const QString &contractNumber) const { return m_open && m_locked.contains(contractNumber); }

namespace {
qint64 recordsOnBill(const QString &book, const QString &number)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number})
        .toLongLong();
}
} // namespace

void ContractWrite::noteBill(const QString &book, const QString &number)
{
    const std::pair<QString, QString> bill{book, number};
    if (!number.isEmpty() && m_billsNoted.count(bill) == 0)
        m_billsNoted.emplace(bill, recordsOnBill(book, number));
}

void ContractWrite::takeStock(const QString &contractNumber)
{
    if (m_locked.contains(contractNumber))
        return;
    m_locked << contractNumber;
    Ledger now = Ledger::heads({contractNumber});
    if (m_allLines)
        now.lines = Ledger::allLines({contractNumber});
    noteUnhandled(now);
    if (!m_before)
        m_before = std::make_unique<Ledger>(std::move(now));
    else
        m_before->merge(std::move(now));
}

void ContractWrite::noteLines(PlanKind kind, const QList<int> &ids)
{
    if (m_allLines || m_locked.isEmpty() || !m_before)
        return;
    const int k = kind == PlanKind::Payment ? 0 : 1;
    QList<qint64> unread;
    for (int id : ids)
        if (m_before->lines.count({k, id}) == 0 && !unread.contains(id))
            unread << id;
    if (unread.isEmpty())
        return;
    std::map<LineKey, LineState> read = Ledger::linesById(k, unread);
    if (m_unhandled && !m_unhandled->contracts.isEmpty()) {
        QList<qint64> theirs;
        for (const auto &[key, l] : read)
            if (m_unhandled->contracts.contains(l.contract) && m_unhandled->lines.count(key) == 0)
                theirs << key.id;
        if (!theirs.isEmpty())
            m_unhandled->lines.merge(lineRowsById(k, theirs));
    }
    for (qint64 id : unread)
        read.try_emplace({k, id}, LineState{QString(), false}); // not a line yet: holds nothing
    m_before->lines.merge(read);
}

void ContractWrite::readAllLines()
{
    if (m_allLines || m_locked.isEmpty() || !m_before)
        return;
    m_allLines = true;
    m_before->lines.merge(Ledger::allLines(m_locked));
    if (m_unhandled && !m_unhandled->contracts.isEmpty())
        m_unhandled->lines.merge(lineRowsOf(m_unhandled->contracts));
}

namespace {

// The scopes of TouchingLines open now.
int &touchingDepth()
{
    static int depth = 0;
    return depth;
}

// The lines the scopes named since the outermost open one opened (a debug build checks against them).
std::set<LineKey> &namedLines()
{
    static std::set<LineKey> named;
    return named;
}

bool isQuery(const QString &sql) { return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive); }

// Whether a statement may change the plan or record tables: it names one and is not a query.
bool changesLines(const QString &sql)
{
    static const QString tables[] = {QStringLiteral("合同付款记录"), QStringLiteral("合同收款记录"), QStringLiteral("合同付款计划表"),
                                     QStringLiteral("合同收款计划表")};
    return !isQuery(sql) && std::any_of(std::begin(tables), std::end(tables), [&](const QString &t) { return sql.contains(t); });
}

// Whether a statement may change the bill tables (票据, 票据开票数据): it names a bill and is not a
// query (a statement on the records, which name their bill, counts too).
bool changesBills(const QString &sql) { return !isQuery(sql) && sql.contains(QStringLiteral("票据")); }

} // namespace

void ContractWrite::watch(const QString &sql)
{
    static bool reading = false; // the reads below run statements too
    if (reading)
        return;
    const auto &writes = openWrites();
    const bool linesUnread = touchingDepth() == 0
                             && std::any_of(writes.begin(), writes.end(),
                                            [](const ContractWrite *w) { return !w->m_allLines && w->m_open && w->m_before; });
    const bool billsUnread = std::any_of(writes.begin(), writes.end(), [](const ContractWrite *w) {
        return w->m_open && w->m_unhandled && !w->m_unhandled->contracts.isEmpty() && !w->m_unhandled->billsRead;
    });
    const bool lines = linesUnread && changesLines(sql);
    const bool bills = billsUnread && changesBills(sql);
    if (!lines && !bills)
        return;
    reading = true;
    try {
        for (ContractWrite *w : writes) {
            if (!w->m_open)
                continue;
            if (lines)
                w->readAllLines();
            if (bills)
                w->readUnhandledBills();
        }
    } catch (...) {
        reading = false;
        throw;
    }
    reading = false;
}

TouchingLines::TouchingLines(PlanKind kind, const QList<int> &ids)
{
    for (ContractWrite *w : openWrites()) {
        if (!w->m_open)
            continue;
        w->noteLines(kind, ids);
#ifndef NDEBUG
        if (!w->m_locked.isEmpty())
            m_seen.emplace_back(w, std::make_unique<ContractWrite::Ledger>(ContractWrite::Ledger{{}, ContractWrite::Ledger::allLines(w->m_locked)}));
#endif
    }
    for (int id : ids)
        namedLines().insert({kind == PlanKind::Payment ? 0 : 1, id});
    ++touchingDepth();
}

TouchingLines::~TouchingLines()
{
#ifndef NDEBUG
    // Every line that no scope named stands as it stood.
    for (const auto &[w, seen] : m_seen) {
        const auto &writes = openWrites();
        if (std::find(writes.begin(), writes.end(), w) == writes.end() || !w->m_misnamed.isEmpty())
            continue;
        try {
            const std::map<LineKey, LineState> now = ContractWrite::Ledger::allLines(w->m_locked);
            std::set<LineKey> keys;
            for (const auto &[key, l] : now)
                keys.insert(key);
            for (const auto &[key, l] : seen->lines)
                keys.insert(key);
            for (const LineKey &key : keys) {
                if (namedLines().count(key) > 0)
                    continue;
                const auto a = seen->lines.find(key);
                const auto b = now.find(key);
                if (a == seen->lines.end() || b == now.end() || !(a->second == b->second))
                    w->m_misnamed = QStringLiteral("TouchingLines 未列出却改动了%1计划 ID %2").arg(kindText(key.kind)).arg(key.id);
            }
        } catch (...) {
            // the statement's own failure is what the caller sees
        }
    }
#endif
    if (--touchingDepth() == 0)
        namedLines().clear();
}

void ContractWrite::commit()
{
    if (!m_open)
        return;
    if (!m_locked.isEmpty())
        checkInvariants();
    m_open = false;
    m_tx.commit();
}

// ---- Invariants ----

namespace {

const QString Undone = QStringLiteral("本次操作已全部撤销，没有保存任何内容。");

Refused broken(const QString &what) { return Refused::broken(QStringLiteral("账务检查未通过：") + what + Undone); }

// A line as a refusal names it.
QString lineText(const LineKey &key)
{
    const QString k = kindText(key.kind);
    const QVariant date = db::scalar(QStringLiteral("SELECT %1日期 FROM 合同%1计划表 WHERE ID = ?").arg(k), {key.id});
    return QStringLiteral("%1计划【%2，ID %3】").arg(k, common::dateText(date)).arg(key.id);
}

// Why a plan line of `kind` (0 payment, 1 receipt) does not fit its contract as it stands now.
QString misfitReason(bool receives, bool lowers, int kind, qint64 amount)
{
    if (receives != (kind == 1))
        return receives ? QStringLiteral("收款合同不能有付款计划") : QStringLiteral("付款合同不能有收款计划");
    if (lowers && amount >= 0)
        return QStringLiteral("合同金额低于零的补充合同只能有低于零的计划");
    return QStringLiteral("合同金额不低于零的合同不能有低于零的计划");
}

QString misfitReason(const ContractState &c, int kind, qint64 amount) { return misfitReason(c.receives, c.lowers, kind, amount); }

// No more money on a line that no longer fits its contract, and why.
QString noMoreMoneyText(const QString &contract, const LineKey &key, const QString &reason)
{
    return QStringLiteral("合同【%1】的%2已不属于该合同（%3），不能再记%4。").arg(contract, lineText(key), reason, kindText(key.kind));
}

} // namespace

QString moneyOnLinesItCannotHave(const QString &number)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        return {};
    QStringList named;
    QString reason;
    int kind = 0;
    for (int k = 0; k < 2; ++k) {
        const PlanKind planKind = k == 0 ? PlanKind::Payment : PlanKind::Receipt;
        const PlanTexts t = texts(planKind);
        QSqlQuery q = db::exec(QStringLiteral("SELECT L.ID, ROUND(L.%1 * 100, 0) FROM %2 L WHERE L.合同编号 = ? AND NOT (%3)"
                                              " AND EXISTS (SELECT 1 FROM %4 R WHERE R.%5 = L.ID AND R.作废 = 0) ORDER BY L.ID")
                                   .arg(t.planAmount, t.plan, lineFits(planKind, QStringLiteral("L")), t.record, t.key),
                               {number});
        while (q.next()) {
            named << lineText({k, q.value(0).toLongLong()});
            reason = misfitReason(c->receives(), c->lowersItsMain(), k, centsOf(q.value(1)));
            kind = k;
        }
    }
    if (named.isEmpty())
        return {};
    return QStringLiteral("合同【%1】的%2上已有有效%3记录，而%4，这些%3不能留在不属于该合同的计划上。请先作废这些%3记录。")
        .arg(number, named.join(QStringLiteral("、")), kindText(kind), reason);
}

QString pickedLineNoLongerFits(PlanKind kind, int lineId)
{
    const PlanTexts t = texts(kind);
    QSqlQuery q = db::exec(QStringLiteral("SELECT L.合同编号, ROUND(L.%1 * 100, 0) FROM %2 L WHERE L.ID = ?%3 AND NOT (%4)")
                               .arg(t.planAmount, t.plan, t.lineValid, lineFits(kind, QStringLiteral("L"))),
                           {lineId});
    if (!q.next())
        return {};
    const QString number = q.value(0).toString();
    const qint64 amount = centsOf(q.value(1));
    q.finish();
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        return {};
    const int k = kind == PlanKind::Payment ? 0 : 1;
    return noMoreMoneyText(number, {k, lineId}, misfitReason(c->receives(), c->lowersItsMain(), k, amount));
}

void ContractWrite::checkInvariants() const
{
    if (!m_misnamed.isEmpty())
        throw std::logic_error(m_misnamed.toStdString());
    const Ledger &then = *m_before;
    Ledger now = Ledger::heads(m_locked);
    // The lines the write read before changing them (all of them once a statement changed lines it
    // did not name), as they stand now; a line it removed is gone from `now`.
    if (m_allLines) {
        now.lines = Ledger::allLines(m_locked);
    } else {
        QList<qint64> ids[2];
        for (const auto &[key, l] : then.lines)
            ids[key.kind] << key.id;
        for (int kind = 0; kind < 2; ++kind)
            if (!ids[kind].isEmpty())
                now.lines.merge(Ledger::linesById(kind, ids[kind]));
    }
    const auto coveredContract = [&](const QString &number) { return now.contracts.count(number) > 0 || m_locked.contains(number); };
    requireRightOfChanged(now);

    // Each line: no valid record of 0 or less (of 0 or more on a line below zero of a supplement),
    // its valid records within its amount; a line already out of them passes while the write takes
    // it no further.
    for (const auto &[key, l] : now.lines) {
        if (!coveredContract(l.contract))
            continue;
        const auto was = then.lines.find(key);
        const LineState *before = was == then.lines.end() ? nullptr : &was->second;
        const QString k = kindText(key.kind);
        if (l.bad > (before ? before->bad : 0))
            throw broken(QStringLiteral("合同【%1】的%2有金额为零或%4数的%3记录。")
                             .arg(l.contract, lineText(key), k, l.lowering ? QStringLiteral("正") : QStringLiteral("负")));
        if (l.overpaid() > (before ? before->overpaid() : 0))
            throw broken(QStringLiteral("合同【%1】的%2上有效%3记录合计%4，超过计划金额%5。")
                             .arg(l.contract, lineText(key), k, money(fromCents(l.recorded)), money(fromCents(l.amount))));
        // No money moves on a line its contract, as stored now, can no longer have.
        if (!l.fits && l.records > (before ? before->records : 0)) {
            const auto c = now.contracts.find(l.contract);
            throw broken(noMoreMoneyText(l.contract, key,
                                         c == now.contracts.end() ? QStringLiteral("合同类别或金额已改动")
                                                                  : misfitReason(c->second, key.kind, l.amount)));
        }
    }

    // A contract whose category or sign the write changed keeps no money on a line it can no longer
    // have.
    for (const auto &[number, s] : now.contracts) {
        const auto was = then.contracts.find(number);
        if (was == then.contracts.end() || (was->second.receives == s.receives && was->second.lowers == s.lowers))
            continue;
        if (const QString money = moneyOnLinesItCannotHave(number); !money.isEmpty())
            throw broken(money);
    }

    // A closed contract's plan within its amount, or no further above it than it was. What the
    // lines read before and now add up to, by contract; the lines not read hold what they held, so
    // that without all lines read the plan now is the sum of every line (read only when a plan's
    // lines or its contract's amount or open flag changed) and the plan before that less the change.
    std::map<std::pair<QString, int>, qint64> plannedBefore, plannedNow;
    for (const auto &[key, l] : then.lines)
        if (l.counts)
            plannedBefore[{l.contract, key.kind}] += l.amount;
    for (const auto &[key, l] : now.lines)
        if (l.counts)
            plannedNow[{l.contract, key.kind}] += l.amount;
    if (!m_allLines) {
        bool changed = plannedBefore != plannedNow;
        for (const auto &[number, s] : now.contracts) {
            const auto was = then.contracts.find(number);
            changed = changed || was == then.contracts.end() || was->second.open != s.open || compare(was->second.amount, s.amount) != 0;
        }
        if (!changed) {
            plannedBefore.clear();
            plannedNow.clear();
        } else {
            const std::map<std::pair<QString, int>, qint64> sums = planSums(m_locked);
            std::map<std::pair<QString, int>, qint64> before = sums;
            for (const auto &[key, sum] : plannedNow)
                before[key] -= sum;
            for (const auto &[key, sum] : plannedBefore)
                before[key] += sum;
            plannedBefore = std::move(before);
            plannedNow = sums;
        }
    }
    const auto planned = [](const std::map<std::pair<QString, int>, qint64> &sums, const QString &number, int kind) {
        const auto it = sums.find({number, kind});
        return it == sums.end() ? qint64(0) : it->second;
    };
    for (const auto &[number, s] : now.contracts) {
        const auto was = then.contracts.find(number);
        for (int kind = 0; kind < 2; ++kind) {
            const qint64 nowPlanned = planned(plannedNow, number, kind);
            const common::DecimalText breach = closedPlanBreach(s.open, fromCents(nowPlanned), s.amount, PlanTotal::Within);
            if (breach.isZero())
                continue;
            const common::DecimalText before =
                was == then.contracts.end()
                    ? common::DecimalText{}
                    : closedPlanBreach(was->second.open, fromCents(planned(plannedBefore, number, kind)), was->second.amount,
                                       PlanTotal::Within);
            if (compare(breach, before) > 0)
                throw broken(QStringLiteral("闭口合同【%1】的%2计划合计%3，超过合同金额%4。")
                                 .arg(number, kindText(kind), money(fromCents(nowPlanned)), money(s.amount)));
        }
    }

    // Money moved where a contract's lines hold more records than before the write (the lines it
    // did not read hold what they held).
    std::map<std::pair<QString, int>, qint64> rises;
    for (const auto &[key, l] : now.lines)
        rises[{l.contract, key.kind}] += l.records;
    for (const auto &[key, l] : then.lines)
        rises[{l.contract, key.kind}] -= l.records;
    QVariantList receiving; // the contracts whose lines took receipt records
    qint64 received = 0;    // how many
    for (const auto &[number, s] : now.contracts) {
        for (int kind = 0; kind < 2; ++kind) {
            const auto r = rises.find({number, kind});
            const qint64 rise = r == rises.end() ? 0 : r->second;
            if (rise <= 0)
                continue;
            const ContractAction action = kind == 0 ? ContractAction::Pay : ContractAction::Receive;
            if (!allows(s.life, action))
                throw broken(refusalText(number, s.life, action));
            if (kind == 1) {
                receiving << number;
                received += rise;
            }
        }
    }
    if (receiving.isEmpty())
        return;

    // The bills that took records in the write: each issued, not voided, and its amount its lines'
    // and its valid records'. The bills the commands noted, read again with their records; when the
    // write added records on no bill it noted, every bill of the contracts that took them. One
    // statement a bill.
    struct Bill {
        bool found = false, issued = false, voided = false;
        common::DecimalText total, lineSum, valid;
        qint64 records = 0;
        QString contract; // of its records, as a refusal names it
    };
    const auto readBill = [](const QString &book, const QString &number) {
        QSqlQuery b = db::exec(
            QStringLiteral("SELECT B.金额, B.开票日期, B.作废日期,"
                           " (SELECT SUM(D.金额) FROM 票据开票数据 D WHERE D.入库单编号 = K.入库单编号 AND D.票据编号 = K.票据编号),"
                           " (SELECT SUM(V.收款金额) FROM 合同收款记录 V WHERE V.入库单编号 = K.入库单编号 AND V.票据编号 = K.票据编号"
                           " AND V.作废 = 0),"
                           " (SELECT COUNT(*) FROM 合同收款记录 V WHERE V.入库单编号 = K.入库单编号 AND V.票据编号 = K.票据编号),"
                           " (SELECT MIN(L.合同编号) FROM 合同收款记录 V INNER JOIN 合同收款计划表 L ON V.合同收款计划ID = L.ID"
                           " WHERE V.入库单编号 = K.入库单编号 AND V.票据编号 = K.票据编号)"
                           " FROM (SELECT ? AS 入库单编号, ? AS 票据编号) K LEFT JOIN 票据 B"
                           " ON B.入库单编号 = K.入库单编号 AND B.票据编号 = K.票据编号"),
            {book, number});
        Bill bill;
        if (!b.next())
            return bill;
        bill.found = !b.value(0).isNull() || !b.value(1).isNull() || !b.value(2).isNull();
        bill.issued = !b.value(1).toString().isEmpty();
        bill.voided = !b.value(2).toString().isEmpty();
        bill.total = common::decimalOf(b.value(0));
        bill.lineSum = common::decimalOf(b.value(3));
        bill.valid = common::decimalOf(b.value(4));
        bill.records = b.value(5).toLongLong();
        bill.contract = b.value(6).toString();
        return bill;
    };
    const auto verify = [](const QString &book, const QString &number, const Bill &b, const QString &contract) {
        const QString bill = book + QLatin1Char(' ') + number;
        if (!b.found || !b.issued || b.voided)
            throw broken(QStringLiteral("合同【%1】的收款记录所在的票据【%2】不存在、未开具或已作废。").arg(contract, bill));
        if (compare(cents(b.total), cents(b.lineSum)) != 0 || compare(cents(b.total), cents(b.valid)) != 0)
            throw broken(QStringLiteral("合同【%1】的票据【%2】金额%3，开票明细合计%4，有效收款记录合计%5，三者应当相等。")
                             .arg(contract, bill, money(b.total), money(b.lineSum), money(b.valid)));
    };
    qint64 onNoted = 0;
    std::set<std::pair<QString, QString>> checked;
    for (const auto &[key, count] : m_billsNoted) {
        const Bill b = readBill(key.first, key.second);
        if (b.records <= count)
            continue;
        onNoted += b.records - count;
        verify(key.first, key.second, b, b.contract);
        checked.insert(key);
    }
    if (received <= onNoted)
        return;
    QSqlQuery bills = db::exec(QStringLiteral("SELECT DISTINCT L.合同编号, R.入库单编号, R.票据编号 FROM 合同收款记录 R"
                                              " INNER JOIN 合同收款计划表 L ON R.合同收款计划ID = L.ID"
                                              " WHERE L.合同编号 IN (%1) AND R.票据编号 IS NOT NULL AND R.票据编号 <> ''")
                                   .arg(db::placeholders(receiving.size())),
                               receiving);
    std::vector<std::tuple<QString, QString, QString>> others;
    while (bills.next())
        others.emplace_back(bills.value(0).toString(), bills.value(1).toString(), bills.value(2).toString());
    bills.finish();
    for (const auto &[contract, book, number] : others)
        if (checked.insert({book, number}).second)
            verify(book, number, readBill(book, number), contract);
}

} // namespace ledger
