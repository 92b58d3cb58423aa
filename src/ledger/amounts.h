#pragma once
// The one reading of an amount a ledger command takes (a plan line, a payment, a receipt share, a
// bill and its lines): the text as typed or pasted, read strictly by common::readTypedNumber, then
// rounded to cents half away from zero before anything is checked, so that 0.004 is 0.00 and is
// refused like 0. A refusal names the amount (the line it stands on) and the text it got.
#include "common/numbertext.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace ledger {

// The amount a text holds, rounded to cents; nullopt when it is no number ("12abc", "-", "").
std::optional<common::DecimalText> moneyOf(QStringView text);

// What an amount must be once rounded.
enum class AmountSign { Positive, NotNegative };

// Reads `text` as moneyOf does into `out`. Empty when it is a number of the required sign; else the
// refusal, naming `what` ("第2行的付款金额", "收款计划【2026-01-31】的本次收款金额"):
// "<what>【<text>】不是有效的金额，请检查！", "…必须大于零，请检查！" or "…不能小于零，请检查！".
QString readMoney(const QString &text, const QString &what, common::DecimalText &out,
                  AmountSign sign = AmountSign::Positive);

// The tax an invoice of `invoice` (tax included) carries at `ratePercent` percent:
// invoice × r ÷ (1 + r) with r = ratePercent ÷ 100 as typed, rounded to cents. Zero at a rate of 0.
common::DecimalText invoiceTax(const common::DecimalText &invoice, const common::DecimalText &ratePercent);

} // namespace ledger
