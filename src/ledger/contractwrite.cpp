#include "ledger/contractwrite.h"

#include "common/money.h"
#include "db/connection.h"

#include <QSqlQuery>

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

ContractWrite::ContractWrite(const QString &contractNumber)
{
    db::exec(db::DbConnection::dialect().exclusiveLock(), {contractLockName(contractNumber)});
}

void ContractWrite::alsoLock(const QString &contractNumber)
{
    db::exec(db::DbConnection::dialect().exclusiveLock(), {contractLockName(contractNumber)});
}

} // namespace ledger
