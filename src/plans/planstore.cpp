#include "plans/planstore.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>
#include <QVariantList>

namespace plans {

namespace {

QVariantList idList(const QList<qint64> &ids)
{
    QVariantList v;
    for (qint64 id : ids)
        v << id;
    return v;
}

QVariant amountParam(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    return common::readLeadingNumber(text).toString();
}

QVariant dateParam(const QString &text)
{
    const auto d = common::readDate(text);
    return d ? QVariant(*d) : QVariant();
}

bool below(const common::DecimalText &a, const common::DecimalText &b)
{
    common::DecimalText nb = b;
    nb.negative = !nb.negative;
    const common::DecimalText diff = common::add(a, nb);
    return diff.negative && !diff.isZero();
}

struct Stale {};

} // namespace

PlanTable PlanTable::of(bool receipt)
{
    const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    return {receipt,
            k,
            QStringLiteral("合同%1计划表").arg(k),
            k + QStringLiteral("日期"),
            k + QStringLiteral("金额"),
            k + QStringLiteral("条件"),
            QStringLiteral("合同%1记录").arg(k),
            QStringLiteral("合同%1计划ID").arg(k),
            k + QStringLiteral("金额")};
}

QList<PlanRow> loadPlan(const PlanTable &t, const QString &contractNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT ID, %1, %2, 余额, %3 FROM %4 WHERE 合同编号 = ? ORDER BY %1, ID")
                               .arg(t.dateColumn, t.amountColumn, t.conditionColumn, t.table),
                           {contractNumber});
    QList<PlanRow> rows;
    while (q.next()) {
        PlanRow r;
        r.id = q.value(0).toLongLong();
        r.date = common::dateText(q.value(1));
        r.amount = q.value(2).isNull() ? QString() : common::formatNumber(common::decimalOf(q.value(2)), QStringLiteral("0.00"));
        r.balance = q.value(3).isNull() ? QString() : common::formatNumber(common::decimalOf(q.value(3)), QStringLiteral("0.00"));
        r.condition = q.value(4).toString();
        rows << r;
    }
    return rows;
}

QString referencedInstalment(const PlanTable &t, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return QString();
    QSqlQuery q = db::exec(QStringLiteral("SELECT p.%1 FROM %2 p WHERE p.ID IN (%3) AND EXISTS (SELECT 1 FROM %4 r WHERE r.%5 = p.ID) ORDER BY p.%1")
                               .arg(t.dateColumn, t.table, db::placeholders(ids.size()), t.recordTable, t.recordKey),
                           idList(ids));
    return q.next() ? common::dateText(q.value(0)) : QString();
}

QString referencedInstalment(const PlanTable &t, const QString &contractNumber)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT p.%1 FROM %2 p WHERE p.合同编号 = ? AND EXISTS (SELECT 1 FROM %3 r WHERE r.%4 = p.ID) ORDER BY p.%1")
                               .arg(t.dateColumn, t.table, t.recordTable, t.recordKey),
                           {contractNumber});
    return q.next() ? common::dateText(q.value(0)) : QString();
}

QString referencedMessage(const PlanTable &t, const QString &date)
{
    return QStringLiteral("【%1】的%2计划已有%2记录，不能删除！").arg(date, t.kind);
}

SaveResult savePlan(const PlanTable &t, const QString &contractNumber, QList<PlanRow> &rows,
                    const QSet<qint64> &loadedIds, const QString &userId)
{
    QList<qint64> kept;
    for (const PlanRow &r : rows)
        if (r.id > 0)
            kept << r.id;
    QList<qint64> removed;
    for (qint64 id : loadedIds)
        if (!kept.contains(id))
            removed << id;
    std::sort(removed.begin(), removed.end());

    // All or nothing: a refusal or a row gone meanwhile leaves the stored plan as it was.
    db::Transaction tx;
    const QString referenced = referencedInstalment(t, removed);
    if (!referenced.isEmpty())
        return {referencedMessage(t, referenced), false};

    // What was paid on each stored payment row (records not void).
    QMap<qint64, common::DecimalText> paid;
    if (!t.receipt && !kept.isEmpty()) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE 作废 = 0 AND %1 IN (%4) GROUP BY %1")
                                   .arg(t.recordKey, t.recordAmount, t.recordTable, db::placeholders(kept.size())),
                               idList(kept));
        while (q.next())
            paid.insert(q.value(0).toLongLong(), common::decimalOf(q.value(1)));
    }
    QList<PlanRow> written = rows;
    for (PlanRow &r : written) {
        const auto p = paid.constFind(r.id);
        if (p == paid.constEnd() || p->isZero())
            continue;
        const common::DecimalText amount = common::readLeadingNumber(r.amount);
        if (below(amount, *p))
            return {QStringLiteral("【%1】的付款计划已付款%2，计划金额不能小于已付金额！")
                        .arg(r.date, common::formatNumber(*p, QStringLiteral("0.00"))),
                    false};
        common::DecimalText np = *p;
        np.negative = !np.negative;
        r.balance = common::formatNumber(common::add(amount, np), QStringLiteral("0.00"));
    }

    const QDateTime now = QDateTime::currentDateTime();
    try {
        if (!removed.isEmpty())
            db::execute(QStringLiteral("DELETE FROM %1 WHERE 合同编号 = ? AND ID IN (%2)").arg(t.table, db::placeholders(removed.size())),
                        QVariantList{contractNumber} + idList(removed));
        for (PlanRow &r : written) {
            const QVariantList values{dateParam(r.date), amountParam(r.amount), amountParam(r.balance),
                                      r.condition.isEmpty() ? QVariant() : QVariant(r.condition), now, userId};
            if (r.id > 0) {
                const int changed = db::execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, 余额 = ?, %4 = ?, updatedate = ?, CzyDH = ? "
                                                               "WHERE ID = ? AND 合同编号 = ?")
                                                    .arg(t.table, t.dateColumn, t.amountColumn, t.conditionColumn),
                                                values + QVariantList{r.id, contractNumber});
                if (changed == 0)
                    throw Stale{};
            } else {
                r.id = db::insertRow(t.table,
                                     {QStringLiteral("合同编号"), t.dateColumn, t.amountColumn, QStringLiteral("余额"),
                                      t.conditionColumn, QStringLiteral("updatedate"), QStringLiteral("CzyDH")},
                                     QVariantList{contractNumber} + values)
                           .toLongLong();
            }
        }
        tx.commit();
    } catch (const Stale &) {
        return {QString(), true};
    }
    rows = written;
    return {};
}

bool deletePlanRow(const PlanTable &t, qint64 id)
{
    db::Transaction tx;
    if (!referencedInstalment(t, QList<qint64>{id}).isEmpty())
        return false;
    db::execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(t.table), {id});
    tx.commit();
    return true;
}

QString clearPlan(const PlanTable &t, const QString &contractNumber)
{
    db::Transaction tx;
    const QString referenced = referencedInstalment(t, contractNumber);
    if (!referenced.isEmpty())
        return referenced;
    db::execute(QStringLiteral("DELETE FROM %1 WHERE 合同编号 = ?").arg(t.table), {contractNumber});
    tx.commit();
    return QString();
}

} // namespace plans
