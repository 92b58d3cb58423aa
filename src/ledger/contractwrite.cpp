#include "ledger/contractwrite.h"

#include "common/datetext.h"
#include "common/money.h"
#include "ledger/life.h"
#include "db/connection.h"

#include <QSqlQuery>
#include <algorithm>

namespace ledger {

Refused::Refused(QString text, QString title)
    : std::runtime_error(text.toStdString()), m_text(std::move(text)), m_title(std::move(title))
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
                               " 合同信息.收付款计划合并, 合同信息.合同金额, 合同信息.提交日期"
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
    c.submitted = !q.value(12).isNull() && !q.value(12).toString().isEmpty();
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

bool moneyMayMove(const QString &state)
{
    return state.trimmed() == QStringLiteral("履行中");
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

ContractWrite::ContractWrite(const QString &contractNumber)
{
    openWrites().push_back(this);
    try {
        lockContract(contractNumber);
    } catch (...) {
        openWrites().pop_back();
        throw;
    }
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

ContractWrite::~ContractWrite()
{
    auto &writes = openWrites();
    writes.erase(std::remove(writes.begin(), writes.end(), this), writes.end());
}

void ContractWrite::alsoLock(const QString &contractNumber) { lockContract(contractNumber); }

void ContractWrite::lockContract(const QString &contractNumber)
{
    takeLock(contractLockName(contractNumber));
    for (const Covered &c : m_contracts)
        if (c.number == contractNumber)
            return;
    // The contract and the supplements whose plans are merged into it (a command of the contract
    // may book on their lines), with the records their lines hold now: a record added later in
    // this write moved money.
    QSqlQuery q = db::exec(QStringLiteral("SELECT C.合同编号,"
                                          " (SELECT COUNT(*) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                          " ON R.合同付款计划ID = L.ID WHERE L.合同编号 = C.合同编号),"
                                          " (SELECT COUNT(*) FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                                          " ON R.合同收款计划ID = L.ID WHERE L.合同编号 = C.合同编号)"
                                          " FROM 合同信息 C WHERE C.合同编号 = ?"
                                          " OR (C.主合同编号 = ? AND C.补充 = 1 AND C.收付款计划合并 = 1)"),
                           {contractNumber, contractNumber});
    bool itself = false;
    while (q.next()) {
        const QString number = q.value(0).toString();
        itself = itself || number == contractNumber;
        if (std::none_of(m_contracts.begin(), m_contracts.end(), [&](const Covered &c) { return c.number == number; }))
            m_contracts.push_back({number, q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    if (!itself)
        m_contracts.push_back({contractNumber});
}

void ContractWrite::commit()
{
    if (!m_open)
        return;
    if (!m_contracts.empty())
        checkInvariants();
    m_open = false;
    m_tx.commit();
}

// ---- Invariants ----

namespace {

const QString Undone = QStringLiteral("本次操作已全部撤销，没有保存任何内容。");

QString broken(const QString &what) { return QStringLiteral("账务检查未通过：") + what + Undone; }

QString cents(const common::DecimalText &d) { return common::formatNumber(d, QStringLiteral("0.00")); }

int compareCents(const common::DecimalText &a, const common::DecimalText &b)
{
    common::DecimalText nb = b.rounded(2);
    nb.negative = !nb.negative;
    const common::DecimalText diff = common::add(a.rounded(2), nb);
    return diff.isZero() ? 0 : diff.negative ? -1 : 1;
}

struct StoredContract {
    LifeState life;
    bool open = false;
    common::DecimalText amount;
    qint64 records[2] = {0, 0};           // records on its lines now, by PlanKind
    common::DecimalText planned[2];       // its plan lines summed (payment lines not voided)
};

} // namespace

void ContractWrite::checkInvariants() const
{
    QStringList numbers;
    QVariantList params;
    for (const Covered &l : m_contracts) {
        numbers << l.number;
        params << l.number;
    }
    const QString in = db::placeholders(numbers.size());
    std::map<QString, StoredContract> stored;
    QSqlQuery c = db::exec(QStringLiteral("SELECT 合同编号, 合同状态, 提交日期, 流转结束日期, 开口合同, 合同金额 FROM 合同信息"
                                          " WHERE 合同编号 IN (%1)")
                               .arg(in),
                           params);
    while (c.next()) {
        StoredContract &s = stored[c.value(0).toString()];
        s.life.state = c.value(1).toString();
        s.life.submitted = !c.value(2).toString().isEmpty() || !c.value(3).toString().isEmpty();
        s.open = c.value(4).toInt() != 0;
        s.amount = common::decimalOf(c.value(5));
    }
    c.finish();

    // Every plan line with what its records hold.
    for (const PlanKind kind : {PlanKind::Payment, PlanKind::Receipt}) {
        const bool payment = kind == PlanKind::Payment;
        const QString k = payment ? QStringLiteral("付款") : QStringLiteral("收款");
        QSqlQuery q = db::exec(
            QStringLiteral("SELECT L.ID, L.合同编号, L.%1日期, L.%1金额, %2,"
                           " SUM(CASE WHEN R.作废 = 0 THEN R.%1金额 END),"
                           " SUM(CASE WHEN R.作废 = 0 AND (R.%1金额 IS NULL OR R.%1金额 <= 0) THEN 1 ELSE 0 END),"
                           " COUNT(R.合同%1计划ID)"
                           " FROM 合同%1计划表 L LEFT JOIN 合同%1记录 R ON R.合同%1计划ID = L.ID"
                           " WHERE L.合同编号 IN (%3) GROUP BY L.ID, L.合同编号, L.%1日期, L.%1金额%4")
                .arg(k, payment ? QStringLiteral("L.作废") : QStringLiteral("0"), in,
                     payment ? QStringLiteral(", L.作废") : QString()),
            params);
        while (q.next()) {
            const QString number = q.value(1).toString();
            const QString line = QStringLiteral("%1计划【%2，ID %3】").arg(k, common::dateText(q.value(2)), q.value(0).toString());
            const common::DecimalText amount = common::decimalOf(q.value(3));
            const common::DecimalText recorded = common::decimalOf(q.value(5));
            if (q.value(6).toLongLong() > 0)
                throw BrokenRule(broken(QStringLiteral("合同【%1】的%2有金额为零或负数的%3记录。").arg(number, line, k)));
            if (compareCents(recorded, amount) > 0)
                throw BrokenRule(broken(QStringLiteral("合同【%1】的%2上有效%3记录合计%4，超过计划金额%5。")
                                            .arg(number, line, k, cents(recorded), cents(amount))));
            StoredContract &s = stored[number];
            s.records[payment ? 0 : 1] += q.value(7).toLongLong();
            if (q.value(4).toInt() == 0)
                s.planned[payment ? 0 : 1] = common::add(s.planned[payment ? 0 : 1], amount);
        }
    }

    QStringList receiving;
    for (const Covered &l : m_contracts) {
        const auto found = stored.find(l.number);
        if (found == stored.end())
            continue;
        const StoredContract &s = found->second;
        for (int kind = 0; kind < 2; ++kind) {
            const QString k = kind == 0 ? QStringLiteral("付款") : QStringLiteral("收款");
            if (!s.open && compareCents(s.planned[kind], s.amount) > 0)
                throw BrokenRule(broken(QStringLiteral("闭口合同【%1】的%2计划合计%3，超过合同金额%4。")
                                            .arg(l.number, k, cents(s.planned[kind]), cents(s.amount))));
            const qint64 before = kind == 0 ? l.payments : l.receipts;
            if (s.records[kind] <= before)
                continue;
            const ContractAction action = kind == 0 ? ContractAction::Pay : ContractAction::Receive;
            if (!allows(s.life, action))
                throw BrokenRule(broken(refusalText(l.number, s.life, action)));
            if (kind == 1)
                receiving << l.number;
        }
    }
    if (receiving.isEmpty())
        return;

    // The bills the valid receipt records stand on.
    QVariantList keys;
    for (const QString &n : receiving)
        keys << n;
    QSqlQuery b = db::exec(
        QStringLiteral("SELECT K.入库单编号, K.票据编号, B.ID, B.金额, B.开票日期, B.作废日期,"
                       " (SELECT SUM(D.金额) FROM 票据开票数据 D WHERE D.入库单编号 = K.入库单编号 AND D.票据编号 = K.票据编号),"
                       " (SELECT SUM(V.收款金额) FROM 合同收款记录 V WHERE V.入库单编号 = K.入库单编号 AND V.票据编号 = K.票据编号"
                       " AND V.作废 = 0), K.合同编号"
                       " FROM (SELECT DISTINCT R.入库单编号, R.票据编号, L.合同编号 FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                       " ON R.合同收款计划ID = L.ID WHERE R.作废 = 0 AND R.票据编号 IS NOT NULL AND L.合同编号 IN (%1)) K"
                       " INNER JOIN 票据 B ON B.入库单编号 = K.入库单编号 AND B.票据编号 = K.票据编号")
            .arg(db::placeholders(keys.size())),
        keys);
    while (b.next()) {
        const QString bill = b.value(0).toString() + QLatin1Char(' ') + b.value(1).toString();
        const QString number = b.value(8).toString();
        if (b.value(4).toString().isEmpty() || !b.value(5).toString().isEmpty())
            throw BrokenRule(broken(QStringLiteral("合同【%1】的有效收款记录所在的票据【%2】未开具或已作废。").arg(number, bill)));
        const common::DecimalText total = common::decimalOf(b.value(3));
        const common::DecimalText lines = common::decimalOf(b.value(6));
        const common::DecimalText records = common::decimalOf(b.value(7));
        if (compareCents(total, lines) != 0 || compareCents(total, records) != 0)
            throw BrokenRule(broken(QStringLiteral("合同【%1】的票据【%2】金额%3，开票明细合计%4，有效收款记录合计%5，三者应当相等。")
                                        .arg(number, bill, cents(total), cents(lines), cents(records))));
    }
}

} // namespace ledger
