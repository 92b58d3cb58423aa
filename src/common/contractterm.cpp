#include "common/contractterm.h"

#include "db/connection.h"

namespace common {

QString endedBy(const QDate &day, QVariantList &params)
{
    const db::Dialect &d = db::DbConnection::dialect();
    // The state as every reader reads it (db/storedfact.h), found through its index.
    const QString inForce = d.trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"), {QStringLiteral("履行中")}, params);
    params << d.bindValue(day.addDays(1));
    return QStringLiteral("(%1 AND %2)").arg(inForce, d.dateBefore(QStringLiteral("合同信息.合同终止日期")));
}

bool shownEndReached(const QString &endText, const QDate &day)
{
    return QString(endText).remove(QLatin1Char('-')) <= day.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace common
