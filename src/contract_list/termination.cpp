#include "contract_list/termination.h"

#include "common/datetext.h"
#include "common/money.h"
#include "common/renewallink.h"
#include "db/query.h"
#include "ledger/contractwrite.h"

#include <QSqlQuery>
#include <QVariant>

namespace contract_list {

TerminationEntries loadTermination(const QString &number)
{
    TerminationEntries e;
    const std::optional<ledger::StoredTermination> stored = ledger::readTermination(number);
    const std::optional<ledger::LifeState> life = ledger::readLife(number);
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同金额, 合同生效日期, 合同终止日期 FROM 合同信息 WHERE 合同编号 = ?"), {number});
    if (!stored || !life || !q.next())
        return e;
    e.found = true;
    e.stored = *stored;
    e.life = *life;
    const common::DecimalText amount = common::decimalOf(q.value(0));
    e.effectiveDate = common::dateText(q.value(1));
    e.endDate = common::dateText(q.value(2));
    if (e.endDate.isEmpty())
        e.endDate = QStringLiteral("长期");

    // A line the contract can no longer have (saved before it changed category or sign) owes nothing.
    const QVariant balance = db::scalar(QStringLiteral("SELECT SUM(P.余额) FROM 合同付款计划表 P WHERE P.合同编号 = ? AND %1")
                                            .arg(ledger::lineFits(ledger::PlanKind::Payment, QStringLiteral("P"))),
                                        {number});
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
