#pragma once
// The charge items of a management office with their invoice settings (the VAT split of a line is
// the ledger's: ledger/amounts.h). Rates are kept in full (1.5 % is 0.015); only the grid shows
// them as "0.00".
#include "ledger/itemsettings.h"

#include <QString>
#include <vector>

namespace receipts {

// The attributes of the item found last (CurrentItemAttributes).
struct ItemAttributes {
    QString 应税科目, SKDH, SKXM, 对应科目, 增值税特殊管理, 特定约束类型代码, 零税率标识;
};

class ChargeItemCache {
public:
    // Every active charge item with the office's settings, by category and code, as the receipt
    // commands read them (ledger::officeItemSettings). One statement. An empty office, or none
    // found, gives the single empty element.
    void load(const QString &officeCode);
    const std::vector<ledger::ChargeItemSetting> &items() const { return m_items; }
    // The item of the code, or nullptr.
    const ledger::ChargeItemSetting *find(const QString &code) const;

private:
    std::vector<ledger::ChargeItemSetting> m_items{ledger::ChargeItemSetting{}};
};

// Sum of texts as "0.00".
QString sumTexts(const std::vector<QString> &texts);
// a − b as "0.00".
QString differenceText(const QString &a, const QString &b);

} // namespace receipts
