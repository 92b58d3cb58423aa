#include "common/dataservices.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QDateTime>
#include <QSqlQuery>

namespace common {

QDate zeroDate() { return QDate(1899, 12, 30); }

QDate GetServerDate()
{
    try {
        db::Query q = db::exec(QStringLiteral("SELECT %1 AS 系统时间").arg(db::DbConnection::dialect().now()));
        if (!q.next())
            return zeroDate();
        const auto d = readDate(dateText(q.value(0)));
        return d ? *d : zeroDate();
    } catch (const std::exception &e) {
        ErrorNumberMessage(e);
        return zeroDate();
    }
}

QStringList GetDelegatingPosts(const QString &delegationType, const QStringList &posts)
{
    const db::Dialect &d = db::DbConnection::dialect();
    // In force from its start to its end as stored, times of day included, against the start of
    // this workstation's day: one that begins later today is not yet, one that ends later today
    // still is.
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
    QStringList out;
    // The posts as every reader reads them (db/storedfact.h).
    db::forEachBatch(posts, [&](const QVariantList &batch, const QString &marks) {
        QVariantList facts;
        for (const QVariant &post : batch)
            facts << db::storedFact(post.toString());
        db::Query q = db::exec(QStringLiteral("SELECT 岗位 FROM 权限委托设置 WHERE %1 <= ? AND %2 > ?"
                                              " AND 委托类型 = ? AND %4 IN (%3)")
                                   .arg(d.dateTimeOf(QStringLiteral("委托开始日期")), d.dateTimeOf(QStringLiteral("委托结束日期")), marks,
                                        db::storedFactSql(QStringLiteral("受委托岗位"))),
                               QVariantList{midnight, midnight, delegationType} + facts);
        while (q.next())
            out << db::storedFact(q.value(0).toString());
    });
    return out;
}

QStringList codesOfQuotedList(const QString &quotedList)
{
    QStringList codes;
    for (QString part : quotedList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.startsWith(QLatin1Char('N')) && part.size() > 1 && part.at(1) == QLatin1Char('\''))
            part.remove(0, 1);
        if (part.size() >= 2 && part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2);
        codes << part;
    }
    return codes;
}

} // namespace common
