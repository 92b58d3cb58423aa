#pragma once
// The charge items of a management office with their invoice settings (the VAT split of a line is
// the ledger's: ledger/amounts.h). Rates are kept in full (1.5 % is 0.015); only the grid shows
// them as "0.00".
#include "common/numbertext.h"

#include <QString>
#include <vector>

namespace receipts {

struct ChargeItemSetting {
    QString DH, XM, 对应科目, 收费类别;
    common::DecimalText 税率; // percent (13 = 13 %); 0 without a setting of the office
    QString 应税科目, SKDH, SKXM, 增值税特殊管理, 特定约束类型代码, 零税率标识;
    bool hasCategory = false; // 收费类别 is not Null
};

// The attributes of the item found last (CurrentItemAttributes).
struct ItemAttributes {
    QString 应税科目, SKDH, SKXM, 对应科目, 增值税特殊管理, 特定约束类型代码, 零税率标识;
};

class ChargeItemCache {
public:
    // Every active charge item (终止日期 Null) with the office's settings, by category and code.
    // One statement. An empty office gives the single empty element.
    void load(const QString &officeCode);
    const std::vector<ChargeItemSetting> &items() const { return m_items; }
    // The item of the code, or nullptr.
    const ChargeItemSetting *find(const QString &code) const;

private:
    std::vector<ChargeItemSetting> m_items{ChargeItemSetting{}};
};

// Sum of texts as "0.00".
QString sumTexts(const std::vector<QString> &texts);
// a − b as "0.00".
QString differenceText(const QString &a, const QString &b);

} // namespace receipts
