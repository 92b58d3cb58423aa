#include "ledger/plans.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/budget.h"
#include "ledger/values.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>

namespace ledger {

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


// The contract's state against what the dialog opened with: a refusal's text, or empty.
QString contractChanged(const PlanTable &t, const QString &contractNumber, const std::optional<ContractFacts> &c,
                        const PlanOpened &opened)
{
    if (!c)
        return QStringLiteral("合同【%1】已不存在，不能修改%2计划！").arg(contractNumber, t.kind);
    if (!opened.found || c->state != opened.state.trimmed() || c->submitted != opened.submitted)
        return QStringLiteral("合同【%1】已被提交或生效（当前状态【%2】），不能再修改%3计划，请重新打开合同！")
            .arg(contractNumber, c->state, t.kind);
    return {};
}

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

PlanOpened planOpened(const QString &contractNumber)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c)
        return {};
    return {true, c->state, c->submitted};
}

PlanSaveResult savePlan(const PlanTable &t, const QString &contractNumber, QList<PlanRow> &rows,
                    const QSet<qint64> &loadedIds, const QString &userId, const PlanOpened &opened)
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
    ContractWrite write(contractNumber);
    const std::optional<ContractFacts> contract = readContract(contractNumber);
    if (const QString changed = contractChanged(t, contractNumber, contract, opened); !changed.isEmpty())
        return {changed, false};
    if (!contract->open) {
        common::DecimalText total;
        for (const PlanRow &r : rows)
            total = common::add(total, common::readLeadingNumber(r.amount));
        if (money(total) != money(contract->amount))
            return {t.kind + QStringLiteral("计划表的合计金额不等于合同金额，请检查计划表！"), false};
    }
    const QString referenced = referencedInstalment(t, removed);
    if (!referenced.isEmpty())
        return {referencedMessage(t, referenced), false};

    // What the valid records put on each stored row: no row falls below it.
    QList<int> keptIds;
    for (qint64 id : kept)
        keptIds << int(id);
    const std::map<int, common::DecimalText> recorded = recordedOnLines(t.planKind(), keptIds);
    QList<PlanRow> written = rows;
    for (PlanRow &r : written) {
        if (r.id <= 0)
            continue;
        const common::DecimalText on = recorded.at(int(r.id)).rounded(2);
        if (on.isZero())
            continue;
        const common::DecimalText amount = common::readLeadingNumber(r.amount);
        if (below(amount, on))
            return {t.receipt ? QStringLiteral("【%1】的收款计划已收款%2，计划金额不能小于已收金额！").arg(r.date, money(on))
                              : QStringLiteral("【%1】的付款计划已付款%2，计划金额不能小于已付金额！").arg(r.date, money(on)),
                    false};
        if (t.receipt)
            continue; // 合同收款计划表.余额 keeps what the dialog stores: receipts do not lower it
        common::DecimalText np = on;
        np.negative = !np.negative;
        r.balance = money(common::add(amount, np));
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
        write.commit();
    } catch (const Stale &) {
        return {QString(), true};
    }
    rows = written;
    return {};
}

QString deletePlanRow(const PlanTable &t, const QString &contractNumber, qint64 id, const PlanOpened &opened)
{
    ContractWrite write(contractNumber);
    if (const QString changed = contractChanged(t, contractNumber, readContract(contractNumber), opened); !changed.isEmpty())
        return changed;
    const QString referenced = referencedInstalment(t, QList<qint64>{id});
    if (!referenced.isEmpty())
        return referencedMessage(t, referenced);
    db::execute(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND 合同编号 = ?").arg(t.table), {id, contractNumber});
    write.commit();
    return {};
}

QString clearPlan(const PlanTable &t, const QString &contractNumber, const PlanOpened &opened)
{
    ContractWrite write(contractNumber);
    if (const QString changed = contractChanged(t, contractNumber, readContract(contractNumber), opened); !changed.isEmpty())
        return changed;
    const QString referenced = referencedInstalment(t, contractNumber);
    if (!referenced.isEmpty())
        return referencedMessage(t, referenced);
    db::execute(QStringLiteral("DELETE FROM %1 WHERE 合同编号 = ?").arg(t.table), {contractNumber});
    write.commit();
    return {};
}

} // namespace ledger
