// The check at commit: what a write reads of the lines and contracts it covers, and the rules it
// judges on what the write changed before the transaction commits.
#include "ledger/contractwrite.h"

#include "common/money.h"
#include "ledger/amounts.h"
#include "ledger/planmoney.h"
#include "ledger/writeinternals.h"
#include "db/connection.h"
#include "db/sqlitedates.h"
#include "db/storedfact.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <set>

namespace ledger {

using namespace detail;

namespace detail {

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

qint64 centsOf(const QVariant &v) { return v.isNull() ? 0 : qint64(std::llround(v.toDouble())); }

} // namespace detail

namespace {

// The contracts a write on these contracts covers: themselves and the supplements whose plans are
// merged into them (a command of a contract may book on their lines). A condition on `column`.
QString covered(const QString &column, qsizetype locked)
{
    QStringList each;
    for (qsizetype i = 0; i < locked; ++i)
        each << QStringLiteral("SELECT ?");
    return QStringLiteral("%1 IN (%2 UNION ALL SELECT S.合同编号 FROM 合同信息 S WHERE S.主合同编号 IN (%3)"
                          " AND S.补充 <> 0 AND S.收付款计划合并 <> 0)")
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
                            " AND S.补充 <> 0)")
                 .arg(k),
             lineFits(payment ? PlanKind::Payment : PlanKind::Receipt, QStringLiteral("L")));
}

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
    db::Query q = db::exec(sql, params);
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
    db::Query p = db::exec(QStringLiteral("SELECT 0, 合同编号, SUM(ROUND(付款金额 * 100, 0)) FROM 合同付款计划表 WHERE 作废 = 0 AND %1"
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
    db::Query c = db::exec(QStringLiteral("SELECT 合同编号, 合同状态, 提交日期, 流转结束日期, 开口合同, 合同金额, 对应部门, 合同类型,"
                                          " (SELECT %3 FROM 合同类型 T WHERE %4), 补充, 流转通过"
                                          " FROM %2 WHERE %1")
                               .arg(where, db::heldTable(QStringLiteral("合同信息")), db::storedFactSql(QStringLiteral("T.合同类别")),
                                    db::sameFactSql(QStringLiteral("T.合同类型编号"), QStringLiteral("合同信息.合同类型"))),
                           twice);
    while (c.next()) {
        ContractState &s = now.contracts[c.value(0).toString()];
        s.life.state = c.value(1).toString();
        s.life.submitted = readApproval(s.life.state, c.value(2), c.value(3), c.value(10)).submitted;
        s.open = db::storedFlag(c.value(4));
        s.amount = common::decimalOf(c.value(5));
        s.department = db::storedFact(c.value(6).toString());
        s.typeCode = db::storedFact(c.value(7).toString());
        s.receives = c.value(8).toString() == QStringLiteral("收款合同");
        s.lowers = db::storedFlag(c.value(9)) && s.amount.negative && !s.amount.isZero();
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

namespace {

const QString Undone = QStringLiteral("本次操作已全部撤销，没有保存任何内容。");

Refused broken(const QString &what) { return Refused::broken(QStringLiteral("账务检查未通过：") + what + Undone); }

QString misfitReason(const ContractState &c, int kind, qint64 amount) { return detail::misfitReason(c.receives, c.lowers, kind, amount); }

} // namespace

void ContractWrite::checkMovedWithinAmount(const Ledger &then, const Ledger &now) const
{
    // What the write changed of what moved on the lines it read, by contract and kind (the lines it
    // did not read hold what they held): the contracts closed now whose records changed so, or
    // whose amount or open flag the write changed, are judged.
    std::map<std::pair<QString, int>, qint64> change;
    for (const auto &[key, l] : now.lines)
        change[{l.contract, key.kind}] += l.recorded;
    for (const auto &[key, l] : then.lines)
        change[{l.contract, key.kind}] -= l.recorded;
    std::set<std::pair<QString, int>> judged;
    for (const auto &[key, moved] : change)
        if (moved != 0)
            judged.insert(key);
    for (const auto &[number, s] : now.contracts) {
        const auto was = then.contracts.find(number);
        if (was == then.contracts.end() || was->second.open != s.open || compare(was->second.amount, s.amount) != 0)
            for (int kind = 0; kind < 2; ++kind)
                judged.insert({number, kind});
    }
    QStringList numbers;
    for (auto it = judged.begin(); it != judged.end();) {
        const auto c = now.contracts.find(it->first);
        if (c == now.contracts.end() || c->second.open) {
            it = judged.erase(it);
            continue;
        }
        if (!numbers.contains(it->first))
            numbers << it->first;
        ++it;
    }
    if (judged.empty())
        return;
    // What moved on them now: every valid record on their lines. One statement.
    std::map<std::pair<QString, int>, qint64> movedNow;
    QVariantList params;
    for (const QString &n : numbers)
        params << n;
    const QString moved = QStringLiteral("SELECT %1, L.合同编号, ROUND(SUM(R.%2金额) * 100, 0) FROM 合同%2记录 R"
                                         " INNER JOIN 合同%2计划表 L ON R.合同%2计划ID = L.ID"
                                         " WHERE R.作废 = 0 AND L.合同编号 IN (%3) GROUP BY L.合同编号");
    db::Query q = db::exec(moved.arg(QStringLiteral("0"), QStringLiteral("付款"), db::placeholders(numbers.size()))
                               + QStringLiteral(" UNION ALL ")
                               + moved.arg(QStringLiteral("1"), QStringLiteral("收款"), db::placeholders(numbers.size())),
                           params + params);
    while (q.next())
        movedNow[{q.value(1).toString(), q.value(0).toInt()}] = centsOf(q.value(2));
    for (const auto &key : judged) {
        const ContractState &s = now.contracts.at(key.first);
        const auto found = movedNow.find(key);
        const qint64 nowMoved = found == movedNow.end() ? 0 : found->second;
        const common::DecimalText breach = closedPlanBreach(false, fromCents(nowMoved), s.amount, PlanTotal::Within);
        if (breach.isZero())
            continue;
        const auto was = then.contracts.find(key.first);
        const auto changed = change.find(key);
        const common::DecimalText before =
            was == then.contracts.end()
                ? common::DecimalText{}
                : closedPlanBreach(was->second.open, fromCents(nowMoved - (changed == change.end() ? 0 : changed->second)),
                                   was->second.amount, PlanTotal::Within);
        if (compare(breach, before) > 0)
            throw broken(QStringLiteral("闭口合同【%1】的有效%2记录合计%3，超过合同金额%4。")
                             .arg(key.first, kindText(key.second), money(fromCents(nowMoved)), money(s.amount)));
    }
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

    // What moved on a closed contract within its amount, or no further beyond it than it was: its
    // share is its own, whichever of its lines took the money and in whatever order.
    checkMovedWithinAmount(then, now);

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
        db::Query b = db::exec(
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
        bill.issued = db::dateRecorded(b.value(1));
        bill.voided = db::dateRecorded(b.value(2));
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
    db::Query bills = db::exec(QStringLiteral("SELECT DISTINCT L.合同编号, R.入库单编号, R.票据编号 FROM 合同收款记录 R"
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

