#include "receipts/chargeitems.h"

#include "common/money.h"
#include "db/query.h"

#include <QSqlQuery>

namespace receipts {

using common::DecimalText;

void ChargeItemCache::load(const QString &officeCode)
{
    m_items.assign(1, ChargeItemSetting{});
    if (officeCode.isEmpty())
        return;
    QSqlQuery q = db::exec(QStringLiteral(
        "SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.对应科目, SETUPSFXM.收费类别, s.税率, s.应税科目, s.SKDH,"
        " s.SKXM, s.增值税特殊管理, s.特定约束类型代码, s.零税率标识"
        " FROM SETUPSFXM LEFT JOIN (SELECT DH, SKDH, SKXM, 税率, 应税科目, 增值税特殊管理, 特定约束类型代码, 零税率标识"
        " FROM 税控盘收费项目设置 WHERE 管理处 = ?) s ON SETUPSFXM.DH = s.DH"
        " WHERE SETUPSFXM.终止日期 IS NULL ORDER BY SETUPSFXM.收费类别, SETUPSFXM.DH"),
        {officeCode});
    std::vector<ChargeItemSetting> items;
    while (q.next()) {
        ChargeItemSetting s;
        s.DH = q.value(0).toString();
        s.XM = q.value(1).toString();
        s.对应科目 = q.value(2).toString();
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
    if (!items.empty())
        m_items = std::move(items);
}

const ChargeItemSetting *ChargeItemCache::find(const QString &code) const
{
    for (const ChargeItemSetting &s : m_items)
        if (s.DH == code && !code.isEmpty())
            return &s;
    return nullptr;
}

namespace {
const QString sumMoney = QStringLiteral("0.00");

DecimalText sumNegated(DecimalText d)
{
    d.negative = !d.negative;
    return d;
}
} // namespace

QString sumTexts(const std::vector<QString> &texts)
{
    DecimalText sum;
    for (const QString &t : texts)
        sum = common::add(sum, common::readLeadingNumber(t));
    return common::formatNumber(sum, sumMoney);
}

QString differenceText(const QString &a, const QString &b)
{
    return common::formatNumber(common::add(common::readLeadingNumber(a), sumNegated(common::readLeadingNumber(b))), sumMoney);
}

} // namespace receipts
