// The rows of the contracts a write covers whose handler right the signed-in post lacks: every
// column of each, kept at the lock (and of their lines and bills as the write reads them), read
// again at the commit; a change in any refuses the write naming the contract.
#include "ledger/contractwrite.h"

#include "ledger/writeinternals.h"
#include "db/connection.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace ledger {

using namespace detail;


namespace {

// The rows of a statement, every column of each but the last, gathered by the value of the last
// (the key), and with `contracts`, the 合同编号 of each key's row: each key's rows make one digest,
// whatever their order (a table without a key of its own gives them in no fixed order).
template <class Key>
void gatherRows(db::Query &q, std::map<Key, QList<QByteArray>> &rows, Key (*keyOf)(const QVariant &),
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
        db::Query q = db::exec(QStringLiteral("SELECT C.*, C.合同编号 FROM 合同信息 C WHERE C.合同编号 IN (%1)").arg(marks), params);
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
        db::Query b = db::exec(QStringLiteral("SELECT B.*, B.合同编号 FROM 票据 B WHERE B.合同编号 IN (%1)").arg(marks), params);
        gatherRows(b, rows, &textKey);
        b.finish();
        db::Query d = db::exec(QStringLiteral("SELECT D.*, B.合同编号 FROM 票据开票数据 D INNER JOIN 票据 B ON B.ID = D.票据ID"
                                              " WHERE B.合同编号 IN (%1)")
                                   .arg(marks),
                               params);
        gatherRows(d, rows, &textKey);
    });
    return digests(rows);
}

// The lines of a kind that `where` picks (a condition on L, with `params`), with their records,
// every column. Two statements.
std::map<LineKey, LineRows> lineRows(int kind, const QString &where, const QVariantList &params)
{
    const PlanTexts t = texts(kind == 0 ? PlanKind::Payment : PlanKind::Receipt);
    std::map<qint64, QList<QByteArray>> rows;
    std::map<qint64, QString> contracts;
    db::Query l = db::exec(QStringLiteral("SELECT L.*, L.ID FROM %1 L WHERE %2").arg(t.plan, where), params);
    gatherRows(l, rows, &idKey, &contracts);
    l.finish();
    db::Query r = db::exec(QStringLiteral("SELECT R.*, R.%1 FROM %2 R INNER JOIN %3 L ON R.%1 = L.ID WHERE %4").arg(t.key, t.record, t.plan, where),
                           params);
    gatherRows(r, rows, &idKey);
    std::map<LineKey, LineRows> lines;
    for (const auto &[id, digest] : digests(rows))
        lines[{kind, id}] = {contracts[id], digest};
    return lines;
}

} // namespace

namespace detail {

std::map<LineKey, LineRows> lineRowsOf(const QStringList &numbers)
{
    std::map<LineKey, LineRows> lines;
    db::forEachBatch(listOf(numbers), [&](const QVariantList &params, const QString &marks) {
        for (int kind = 0; kind < 2; ++kind)
            lines.merge(lineRows(kind, QStringLiteral("L.合同编号 IN (%1)").arg(marks), params));
    });
    return lines;
}

std::map<LineKey, LineRows> lineRowsById(int kind, const QList<qint64> &ids)
{
    std::map<LineKey, LineRows> lines;
    db::forEachBatch(ids, [&](const QVariantList &params, const QString &marks) {
        lines.merge(lineRows(kind, QStringLiteral("L.ID IN (%1)").arg(marks), params));
    });
    return lines;
}

} // namespace detail

void ContractWrite::noteUnhandled(const Ledger &stock)
{
    if (m_right != PostRight::Kind::Handler || m_locked.isEmpty() || openWrites().empty() || openWrites().front() != this)
        return;
    if (!m_unhandled)
        m_unhandled = std::make_unique<Unhandled>();
    QStringList added;
    for (const auto &[number, s] : stock.contracts)
        if (number != m_own && m_unhandled->asked.insert(number).second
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
    changed.erase(m_own); // asked at the lock
    for (const QString &number : changed) {
        const auto stored = now.contracts.find(number);
        if (stored == now.contracts.end())
            continue;
        if (m_handler.handles(stored->second.department, stored->second.typeCode))
            continue;
        throw Refused(noHandlerRightText(number));
    }
}

} // namespace ledger
