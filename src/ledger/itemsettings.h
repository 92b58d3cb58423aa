#pragma once
// A management office's charge items with their invoice settings: the active items (终止日期 Null)
// of SETUPSFXM, each with the office's row of 税控盘收费项目设置 or, without one, rate 0 and empty
// settings. The receipt window shows the rate read here and the receipt commands compare a line's
// rate with the one read here, so that both read the rule the same way.
#include "common/numbertext.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ledger {

struct ChargeItemSetting {
    QString DH, XM, 对应科目, 收费类别;
    common::DecimalText 税率; // percent (13 = 13 %); 0 without a setting of the office
    QString 应税科目, SKDH, SKXM, 增值税特殊管理, 特定约束类型代码, 零税率标识;
    bool hasCategory = false; // 收费类别 is not Null
};

// Every active item with the office's settings, by category and code. One statement.
std::vector<ChargeItemSetting> officeItemSettings(const QString &officeCode);
// The same of the items among `codes` (an ended or unknown code is missing); none for no codes. One
// statement per db::InListBatch codes.
std::vector<ChargeItemSetting> officeItemSettings(const QString &officeCode, const QStringList &codes);

} // namespace ledger
