#include "contract_list/termination.h"

#include "common/datetext.h"
#include "common/money.h"
#include "common/nextnumber.h"
#include "common/renewallink.h"
#include "db/query.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace contract_list {

namespace {

std::optional<QDate> storedDate(const QVariant &v)
{
    const QString text = common::dateText(v);
    if (text.isEmpty())
        return std::nullopt;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TerminationEntries loadTermination(const QString &number)
{
    TerminationEntries e;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同金额, 合同生效日期, 合同终止日期, 中止类别, 合同中止日期, 中止原因,"
                                          " 违约金处理方式, 违约金, 违约金收付日期, 余款勾销, 合同续签, 合同状态, 提交日期, 流转结束日期"
                                          " FROM 合同信息 WHERE 合同编号 = ?"),
                           {number});
    if (!q.next())
        return e;
    e.found = true;
    const common::DecimalText amount = common::decimalOf(q.value(0));
    e.effectiveDate = common::dateText(q.value(1));
    e.endDate = common::dateText(q.value(2));
    if (e.endDate.isEmpty())
        e.endDate = QStringLiteral("长期");
    e.category = q.value(3).toString();
    e.terminated = storedDate(q.value(4));
    e.reason = q.value(5).toString();
    if (!q.value(6).isNull())
        e.penaltyHandling = q.value(6).toString();
    if (!q.value(7).isNull())
        e.penalty = common::formatNumber(common::decimalOf(q.value(7)), QStringLiteral("0.00"));
    e.penaltyDate = storedDate(q.value(8));
    e.writeOff = !q.value(9).isNull() && q.value(9).toInt() != 0;
    e.renewed = !q.value(10).isNull() && q.value(10).toInt() != 0;
    e.state = q.value(11).toString().trimmed();
    e.submitted = !q.value(12).toString().isEmpty() || !q.value(13).toString().isEmpty();

    const QVariant balance =
        db::scalar(QStringLiteral("SELECT SUM(余额) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
    if (!balance.isNull() && balance.isValid()) {
        const common::DecimalText b = common::decimalOf(balance);
        e.balance = common::formatNumber(b, QStringLiteral("0.00"));
        if (!b.rounded(2).isZero()) {
            common::DecimalText negated = b;
            negated.negative = !negated.negative;
            e.paid = common::formatNumber(common::add(amount, negated), QStringLiteral("0.00"));
        }
    }
    if (e.paid.isEmpty())
        e.paid = QStringLiteral("0");
    return e;
}

bool hasRenewal(const QString &number)
{
    return common::hasRenewal(number);
}

} // namespace contract_list
