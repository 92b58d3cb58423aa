#include "ledger/contractwrite.h"

#include "common/datetext.h"
#include "common/money.h"
#include "ledger/budget.h"
#include "ledger/life.h"
#include "db/connection.h"

#include <QSqlQuery>
#include <algorithm>

namespace ledger {

Refused::Refused(QString text, QString title, Refusal::Kind kind)
    : std::runtime_error(text.toStdString()), m_refusal{std::move(text), std::move(title), kind}
{
}

QString ContractFacts::planOwner() const
{
    return supplementary && plansMerged && !mainNumber.isEmpty() ? mainNumber : number;
}

std::optional<ContractFacts> readContract(const QString &number)
{
    QSqlQuery q = db::exec(QStringLiteral(
                               "SELECT 合同信息.ID, 合同信息.合同编号, 合同信息.合同状态, 合同信息.合同类型, 合同类型.合同类别,"
                               " 合同信息.对应部门, 合同信息.开口合同, 合同信息.是否含税, 合同信息.补充, 合同信息.主合同编号,"
                               " 合同信息.收付款计划合并, 合同信息.合同金额, 合同信息.提交日期, 合同信息.流转结束日期"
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
    return c;
}

QStringList planContracts(const QString &owner)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 合同编号 = ?"
                                          " OR (主合同编号 = ? AND 补充 = 1 AND 收付款计划合并 = 1) ORDER BY ID"),
                           {owner, owner});
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    if (!numbers.contains(owner))
        numbers.prepend(owner);
    return numbers;
}

std::map<int, common::DecimalText> recordedOnLines(PlanKind kind, const QList<int> &planIds)
{
    const bool payment = kind == PlanKind::Payment;
    const QString sql = payment ? QStringLiteral("SELECT 合同付款计划ID, 付款金额 FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID IN (%1)")
                                : QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 作废 = 0 AND 合同收款计划ID IN (%1)");
    std::map<int, common::DecimalText> sums;
    for (int id : planIds)
        sums[id] = {};
    constexpr qsizetype batch = 500;
    for (qsizetype from = 0; from < planIds.size(); from += batch) {
        const QList<int> part = planIds.mid(from, batch);
        QVariantList params;
        for (int id : part)
            params << id;
        QSqlQuery q = db::exec(sql.arg(db::placeholders(part.size())), params);
        while (q.next()) {
            common::DecimalText &sum = sums[q.value(0).toInt()];
            sum = common::add(sum, common::decimalOf(q.value(1)));
        }
    }
    return sums;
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

common::DecimalText contractRemainder(PlanKind kind, const QString &contractNumber)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c)
        return {};
    const QStringList contracts = planContracts(c->planOwner());
    QVariantList params;
    for (const QString &n : contracts)
        params << n;
    const PlanTexts t = texts(kind);
    common::DecimalText total = common::decimalOf(
        db::scalar(QStringLiteral("SELECT SUM(合同金额) FROM 合同信息 WHERE 合同编号 IN (%1)").arg(db::placeholders(contracts.size())),
                   params));
    const common::DecimalText recorded = common::decimalOf(
        db::scalar(QStringLiteral("SELECT SUM(R.%1) FROM %2 R INNER JOIN %3 L ON R.%4 = L.ID WHERE R.作废 = 0%5"
                                  " AND L.合同编号 IN (%6)")
                       .arg(t.recordAmount, t.record, t.plan, t.key, t.lineValid, db::placeholders(contracts.size())),
                   params));
    common::DecimalText negative = recorded;
    negative.negative = !negative.negative;
    return common::add(total, negative).rounded(2);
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

ContractWrite &openWrite(const char *function)
{
    requireWrite(function);
    return *openWrites().back();
}

ContractWrite::ContractWrite(Resource, const QString &resource)
{
    openWrites().push_back(this);
    try {
        takeLock(resource);
    } catch (...) {
        openWrites().pop_back();
        throw;
    }
}

// Once the lock is held the write stands (a failure after it runs the destructor).
ContractWrite::ContractWrite(const QString &contractNumber) : ContractWrite(Resource{}, contractLockName(contractNumber))
{
    countRecords(contractNumber);
}

ContractWrite::~ContractWrite()
{
    auto &writes = openWrites();
    writes.erase(std::remove(writes.begin(), writes.end(), this), writes.end());
}

void ContractWrite::alsoLock(const QString &contractNumber)
{
    takeLock(contractLockName(contractNumber));
    countRecords(contractNumber);
}

namespace {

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

// How many records stand on the lines of the covered contracts: payments per contract, receipts per
// contract and bill. One statement.
QString recordCounts(qsizetype locked)
{
    return QStringLiteral("SELECT L.合同编号, 0, '', '', COUNT(*) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                          " ON R.合同付款计划ID = L.ID WHERE %1 GROUP BY L.合同编号"
                          " UNION ALL SELECT L.合同编号, 1, COALESCE(R.入库单编号, ''), COALESCE(R.票据编号, ''), COUNT(*)"
                          " FROM 合同收款记录 R INNER JOIN 合同收款计划表 L ON R.合同收款计划ID = L.ID WHERE %1"
                          " GROUP BY L.合同编号, R.入库单编号, R.票据编号")
        .arg(covered(QStringLiteral("L.合同编号"), locked));
}

} // namespace

void ContractWrite::countRecords(const QString &contractNumber)
{
    if (m_locked.contains(contractNumber))
        return;
    m_locked << contractNumber;
    // What the lines hold now: a record added later in this write moved money.
    QSqlQuery q = db::exec(recordCounts(1), {contractNumber, contractNumber, contractNumber, contractNumber});
    while (q.next()) {
        const RecordKey key{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
        m_recordsAtLock.emplace(key, q.value(4).toLongLong()); // the first count taken stands
    }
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

QString broken(const QString &what) { return QStringLiteral("账务检查未通过：") + what + Undone; }

int compareCents(const common::DecimalText &a, const common::DecimalText &b) { return compare(cents(a), cents(b)); }

struct StoredContract {
    LifeState life;
    bool open = false;
    common::DecimalText amount;
    common::DecimalText planned[2]; // its plan lines summed by PlanKind (payment lines not voided)
};

} // namespace

void ContractWrite::checkInvariants() const
{
    QVariantList locked;
    for (const QString &n : m_locked)
        locked << n;
    const QVariantList twice = locked + locked;

    std::map<QString, StoredContract> stored;
    QSqlQuery c = db::exec(QStringLiteral("SELECT 合同编号, 合同状态, 提交日期, 流转结束日期, 开口合同, 合同金额 FROM 合同信息 WHERE %1")
                               .arg(covered(QStringLiteral("合同编号"), locked.size())),
                           twice);
    while (c.next()) {
        StoredContract &s = stored[c.value(0).toString()];
        s.life.state = c.value(1).toString();
        s.life.submitted = !c.value(2).toString().isEmpty() || !c.value(3).toString().isEmpty();
        s.open = c.value(4).toInt() != 0;
        s.amount = common::decimalOf(c.value(5));
    }
    c.finish();

    // Every plan line of both kinds with what its valid records hold and how many records stand on
    // it, in one statement.
    std::map<std::pair<QString, int>, qint64> records; // (contract, kind) -> records on its lines
    const auto lines = [&](const QString &k, bool payment) {
        return QStringLiteral("SELECT %3, L.ID, L.合同编号, L.%1日期, L.%1金额, %2,"
                              " SUM(CASE WHEN R.作废 = 0 THEN R.%1金额 END),"
                              " SUM(CASE WHEN R.作废 = 0 AND (R.%1金额 IS NULL OR R.%1金额 <= 0) THEN 1 ELSE 0 END),"
                              " COUNT(R.合同%1计划ID)"
                              " FROM 合同%1计划表 L LEFT JOIN 合同%1记录 R ON R.合同%1计划ID = L.ID"
                              " WHERE %4 GROUP BY L.ID, L.合同编号, L.%1日期, L.%1金额%5")
            .arg(k, payment ? QStringLiteral("L.作废") : QStringLiteral("0"), payment ? QStringLiteral("0") : QStringLiteral("1"),
                 covered(QStringLiteral("L.合同编号"), locked.size()), payment ? QStringLiteral(", L.作废") : QString());
    };
    QSqlQuery q = db::exec(lines(QStringLiteral("付款"), true) + QStringLiteral(" UNION ALL ") + lines(QStringLiteral("收款"), false),
                           twice + twice);
    while (q.next()) {
        const int kind = q.value(0).toInt();
        const QString k = kind == 0 ? QStringLiteral("付款") : QStringLiteral("收款");
        const QString number = q.value(2).toString();
        const QString line = QStringLiteral("%1计划【%2，ID %3】").arg(k, common::dateText(q.value(3)), q.value(1).toString());
        const common::DecimalText amount = common::decimalOf(q.value(4));
        const common::DecimalText recorded = common::decimalOf(q.value(6));
        if (q.value(7).toLongLong() > 0)
            throw BrokenRule(broken(QStringLiteral("合同【%1】的%2有金额为零或负数的%3记录。").arg(number, line, k)));
        if (compareCents(recorded, amount) > 0)
            throw BrokenRule(broken(QStringLiteral("合同【%1】的%2上有效%3记录合计%4，超过计划金额%5。")
                                        .arg(number, line, k, money(recorded), money(amount))));
        records[{number, kind}] += q.value(8).toLongLong();
        const auto owner = stored.find(number);
        if (q.value(5).toInt() == 0 && owner != stored.end())
            owner->second.planned[kind] = common::add(owner->second.planned[kind], amount);
    }
    q.finish();

    for (const auto &[number, s] : stored)
        for (int kind = 0; kind < 2; ++kind)
            // A contract without plan lines is not checked: a supplement that lowers its main
            // contract's amount has a negative amount of its own and no plan.
            if (!s.open && !s.planned[kind].isZero() && compareCents(s.planned[kind], s.amount) > 0)
                throw BrokenRule(broken(QStringLiteral("闭口合同【%1】的%2计划合计%3，超过合同金额%4。")
                                            .arg(number, kind == 0 ? QStringLiteral("付款") : QStringLiteral("收款"),
                                                 money(s.planned[kind]), money(s.amount))));

    // Money moved where a contract's lines hold more records than when the write locked it.
    std::map<std::pair<QString, int>, qint64> before;
    for (const auto &[key, count] : m_recordsAtLock)
        before[{key.contract, key.kind}] += count;
    QVariantList receiving;
    for (const auto &[at, count] : records) {
        if (count <= before[at])
            continue;
        const auto found = stored.find(at.first);
        const LifeState life = found == stored.end() ? LifeState{} : found->second.life;
        const ContractAction action = at.second == 0 ? ContractAction::Pay : ContractAction::Receive;
        if (!allows(life, action))
            throw BrokenRule(broken(refusalText(at.first, life, action)));
        if (at.second == 1)
            receiving << at.first;
    }
    if (receiving.isEmpty())
        return;

    // The bills of those receipts, with the records on each now: each that took records in the write
    // is issued, not voided, and its amount its lines' and its valid records'.
    QSqlQuery b = db::exec(
        QStringLiteral("SELECT K.合同编号, K.入库单编号, K.票据编号, K.n, B.ID, B.金额, B.开票日期, B.作废日期,"
                       " (SELECT SUM(D.金额) FROM 票据开票数据 D WHERE D.入库单编号 = K.入库单编号 AND D.票据编号 = K.票据编号),"
                       " (SELECT SUM(V.收款金额) FROM 合同收款记录 V WHERE V.入库单编号 = K.入库单编号 AND V.票据编号 = K.票据编号"
                       " AND V.作废 = 0)"
                       " FROM (SELECT L.合同编号, COALESCE(R.入库单编号, '') AS 入库单编号, COALESCE(R.票据编号, '') AS 票据编号,"
                       " COUNT(*) AS n FROM 合同收款记录 R INNER JOIN 合同收款计划表 L ON R.合同收款计划ID = L.ID"
                       " WHERE L.合同编号 IN (%1) GROUP BY L.合同编号, R.入库单编号, R.票据编号) K"
                       " LEFT JOIN 票据 B ON B.入库单编号 = K.入库单编号 AND B.票据编号 = K.票据编号")
            .arg(db::placeholders(receiving.size())),
        receiving);
    while (b.next()) {
        const RecordKey key{b.value(0).toString(), 1, b.value(1).toString(), b.value(2).toString()};
        const auto then = m_recordsAtLock.find(key);
        if (key.number.isEmpty() || b.value(3).toLongLong() <= (then == m_recordsAtLock.end() ? 0 : then->second))
            continue;
        const QString bill = key.book + QLatin1Char(' ') + key.number;
        if (b.value(4).isNull() || b.value(6).toString().isEmpty() || !b.value(7).toString().isEmpty())
            throw BrokenRule(broken(QStringLiteral("合同【%1】的收款记录所在的票据【%2】不存在、未开具或已作废。").arg(key.contract, bill)));
        const common::DecimalText total = common::decimalOf(b.value(5));
        const common::DecimalText lineSum = common::decimalOf(b.value(8));
        const common::DecimalText valid = common::decimalOf(b.value(9));
        if (compareCents(total, lineSum) != 0 || compareCents(total, valid) != 0)
            throw BrokenRule(broken(QStringLiteral("合同【%1】的票据【%2】金额%3，开票明细合计%4，有效收款记录合计%5，三者应当相等。")
                                        .arg(key.contract, bill, money(total), money(lineSum), money(valid))));
    }
}

} // namespace ledger
