#include "ledger/renewallink.h"

#include "db/query.h"
#include "ledger/life.h"

#include <QSqlQuery>

namespace ledger {

std::optional<CountedRenewal> countedRenewal(const QString &contractNumber)
{
    // Linked either way to a contract added later: named by a later row (the termination
    // dialog's form) or naming one (the record form's form). Each such contract's life is read as
    // the life table reads it, by the same reader, and the latest that counts is the renewal.
    db::Query q = db::exec(QStringLiteral("SELECT %1, R.合同编号, R.合同状态 FROM 合同信息 O INNER JOIN 合同信息 R ON R.ID > O.ID"
                                          " AND (R.对应续约合同编号 = O.合同编号 OR R.合同编号 = O.对应续约合同编号)"
                                          " WHERE O.合同编号 = ? ORDER BY R.ID DESC")
                               .arg(lifeColumns(QStringLiteral("R"))),
                           {contractNumber});
    while (q.next())
        if (countsAsRenewal(lifeFromColumns(q, 0)))
            return CountedRenewal{q.value(lifeColumnCount).toString().trimmed(), q.value(lifeColumnCount + 1).toString().trimmed()};
    return std::nullopt;
}

bool hasRenewal(const QString &contractNumber) { return countedRenewal(contractNumber).has_value(); }

QString renewedBeforeText(const QString &words, const CountedRenewal &renewal)
{
    return words + QStringLiteral("\r\n\r\n续签合同【%1】当前状态为【%2】").arg(renewal.number, renewal.shownState());
}

} // namespace ledger
