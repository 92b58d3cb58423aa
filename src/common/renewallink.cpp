#include "common/renewallink.h"

#include "db/query.h"

#include <QSqlQuery>

namespace common {

std::optional<CountedRenewal> countedRenewal(const QString &contractNumber)
{
    // Linked either way to a contract added later: named by a later row (the termination
    // dialog's form) or naming one (the record form's form); and that renewal took effect or can
    // still: its life as the life table reads it (ledger/life.h), one condition each.
    const QString state = QStringLiteral("COALESCE(LTRIM(RTRIM(R.合同状态)), '')");
    // In force once (ledger/life.cpp, inForceOnce): an effective date on a row never submitted or
    // approved, or valid money on its lines.
    const QString inForceOnce = QStringLiteral("((R.合同生效日期 IS NOT NULL AND ((R.提交日期 IS NULL AND R.流转结束日期 IS NULL)"
                                               " OR (R.流转结束日期 IS NOT NULL AND COALESCE(R.流转通过, 0) <> 0)))"
                                               " OR EXISTS (SELECT 1 FROM 合同付款记录 M INNER JOIN 合同付款计划表 L"
                                               " ON M.合同付款计划ID = L.ID WHERE L.合同编号 = R.合同编号 AND M.作废 = 0)"
                                               " OR EXISTS (SELECT 1 FROM 合同收款记录 M INNER JOIN 合同收款计划表 L"
                                               " ON M.合同收款计划ID = L.ID WHERE L.合同编号 = R.合同编号 AND M.作废 = 0))");
    QSqlQuery q = db::exec(QStringLiteral("SELECT R.合同编号, R.合同状态 FROM 合同信息 O INNER JOIN 合同信息 R ON R.ID > O.ID"
                                          " AND (R.对应续约合同编号 = O.合同编号 OR R.合同编号 = O.对应续约合同编号)"
                                          " WHERE O.合同编号 = ? AND (%1 IN (?, ?)"
                                          " OR (%1 IN (?, ?, '') AND %2)"
                                          " OR (%1 NOT IN (?, ?, ?, ?, ?, ?, '')"
                                          " AND (R.流转结束日期 IS NULL OR COALESCE(R.流转通过, 0) <> 0)))"
                                          " ORDER BY R.ID DESC")
                               .arg(state, inForceOnce),
                           {contractNumber, QStringLiteral("履行中"), QStringLiteral("已中止"), QStringLiteral("中止"),
                            QStringLiteral("履行完成"), QStringLiteral("履行中"), QStringLiteral("已中止"), QStringLiteral("中止"),
                            QStringLiteral("履行完成"), QStringLiteral("已作废"), QStringLiteral("审批未通过")});
    if (!q.next())
        return std::nullopt;
    return CountedRenewal{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

bool hasRenewal(const QString &contractNumber) { return countedRenewal(contractNumber).has_value(); }

QString renewedBeforeText(const QString &words, const CountedRenewal &renewal)
{
    return words + QStringLiteral("\r\n\r\n续签合同【%1】当前状态为【%2】").arg(renewal.number, renewal.shownState());
}

} // namespace common
