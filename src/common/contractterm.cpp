#include "common/contractterm.h"

#include "db/connection.h"

namespace common {

QString endedBy(const QDate &day, QVariantList &params)
{
    params << QStringLiteral("履行中") << db::DbConnection::dialect().bindValue(day.addDays(1));
    return QStringLiteral("(合同信息.合同状态 = ? AND %1)")
        .arg(db::DbConnection::dialect().dateBefore(QStringLiteral("合同信息.合同终止日期")));
}

bool shownEndReached(const QString &endText, const QDate &day)
{
    return QString(endText).remove(QLatin1Char('-')) <= day.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace common
