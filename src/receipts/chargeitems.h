#pragma once
// The charge items of a management office with their invoice settings, and the VAT split of an
// invoice line. Rates are kept in full (1.5 % is 0.015); only the grid shows them as "0.00".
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

// The rate as a fraction (percent ÷ 100, exact).
common::DecimalText rateFraction(const common::DecimalText &percent);

// The VAT columns of a line.
struct LineVat {
    QString rateShown;    // col 6, "0.00"
    QString tax;          // col 7, "0.00"
    QString netUnitPrice; // col 14, "0.000000"
    QString netAmount;    // col 15, "0.00"
};
// When an item is picked: tax = amount ÷ (1 + rate) × rate; net amount = amount − rounded tax.
LineVat vatOnPick(const QString &quantity, const QString &unitPrice, const QString &amount, const common::DecimalText &rate);
// When the settings changed: net amount = rounded net unit price × quantity.
LineVat vatOnRecompute(const QString &quantity, const QString &unitPrice, const QString &amount, const common::DecimalText &rate);

// Sum of texts as "0.00".
QString sumTexts(const std::vector<QString> &texts);
// a − b as "0.00".
QString differenceText(const QString &a, const QString &b);

} // namespace receipts
