/*
 * Reads charge items together with one office's invoice settings. Both entry points run the same
 * left-joined statement and add the rows it returns to a vector the caller owns, so several
 * batches collect into one result.
 */
#include "ledger/itemsettings.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"

#include <QSqlQuery>
#include <QVariantList>

namespace ledger {

namespace {

// The office's settings of the active items that pass `where` (bound after the office).
void readItemSettings(const QString &where, const QVariantList &params, std::vector<ChargeItemSetting> &items)
{
    // The office is the first parameter, bound in the join's ON clause. The active-item condition
    // comes first and `where`, which starts with " AND", is appended after it. The columns from s
    // are Null for an item without a setting for the office.
    db::Query q = db::exec(QStringLiteral("SELECT x.DH, x.XM, x.对应科目, x.收费类别, s.税率, s.应税科目, s.SKDH, s.SKXM,"
                                          " s.增值税特殊管理, s.特定约束类型代码, s.零税率标识"
                                          " FROM SETUPSFXM x LEFT JOIN 税控盘收费项目设置 s ON s.DH = x.DH AND s.管理处 = ?"
                                          " WHERE %2%1 ORDER BY x.收费类别, x.DH")
                               .arg(where, db::dialect().noDate(QStringLiteral("x.终止日期"))),
                           params);
    while (q.next()) {
        ChargeItemSetting s;
        s.DH = q.value(0).toString();
        s.XM = q.value(1).toString();
        s.对应科目 = q.value(2).toString();
        // Checked on the raw value, because a Null category and an empty one both give an empty
        // string.
        s.hasCategory = !q.value(3).isNull();
        s.收费类别 = q.value(3).toString();
        s.税率 = common::decimalOf(q.value(4));
        s.应税科目 = q.value(5).toString();
        s.SKDH = q.value(6).toString();
        s.SKXM = q.value(7).toString();
        s.增值税特殊管理 = q.value(8).toString();
        s.特定约束类型代码 = q.value(9).toString();
        s.零税率标识 = q.value(10).toString();
        items.push_back(s);
    }
}

} // namespace

std::vector<ChargeItemSetting> officeItemSettings(const QString &officeCode)
{
    std::vector<ChargeItemSetting> items;
    readItemSettings({}, {officeCode}, items);
    return items;
}

std::vector<ChargeItemSetting> officeItemSettings(const QString &officeCode, const QStringList &codes)
{
    std::vector<ChargeItemSetting> items;
    // Each batch runs its own statement, so the results are ordered by category and code within
    // each batch only, not across the whole list.
    db::forEachBatch(codes, [&](const QVariantList &part, const QString &marks) {
        readItemSettings(QStringLiteral(" AND x.DH IN (%1)").arg(marks), QVariantList{officeCode} + part, items);
    });
    return items;
}

} // namespace ledger
