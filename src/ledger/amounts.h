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

// Exact decimal helpers of the money commands.
common::DecimalText cents(const common::DecimalText &n);                             // rounded to two decimals
common::DecimalText minus(const common::DecimalText &a, const common::DecimalText &b); // a − b, exactly
int compare(const common::DecimalText &a, const common::DecimalText &b);              // −1, 0, 1
QString money(const common::DecimalText &n);                                          // "0.00"

// The amount a text holds, rounded to cents; nullopt when it is no number ("12abc", "-", "").
std::optional<common::DecimalText> moneyOf(QStringView text);

// What an amount must be once rounded. Any: a change of an amount, which may lower it (a
// supplement's 合同金额). Negative: a plan line of a supplement that lowers its main contract and
// what is booked on it.
enum class AmountSign { Positive, NotNegative, Any, Negative };

// Reads `text` as moneyOf does into `out`. Empty when it is a number of the required sign; else the
// refusal, naming `what` ("第2行的付款金额", "收款计划【2026-01-31】的本次收款金额"):
// "<what>【<text>】不是有效的金额，请检查！", "…必须大于零，请检查！", "…不能小于零，请检查！" or
// "…必须小于零，请检查！"; one a money column cannot hold exactly, in the words of
// common::placesRefusal.
QString readMoney(const QString &text, const QString &what, common::DecimalText &out,
                  AmountSign sign = AmountSign::Positive);

// The tax an invoice of `invoice` (tax included) carries at `ratePercent` percent:
// invoice × r ÷ (1 + r) with r = ratePercent ÷ 100 as typed, rounded to cents. Zero at a rate of 0.
common::DecimalText invoiceTax(const common::DecimalText &invoice, const common::DecimalText &ratePercent);

// A charge item's rate as a fraction (percent ÷ 100, exact; 1.5 % is 0.015).
common::DecimalText rateFraction(const common::DecimalText &percent);

// The VAT columns of an invoice line at a rate (a fraction).
struct LineVat {
    QString rateShown;    // the rate as "0.00"
    QString tax;          // "0.00"
    QString netUnitPrice; // "0.000000"
    QString netAmount;    // "0.00"
};
// A line whose item was picked: tax = amount ÷ (1 + rate) × rate, rounded to cents; net unit price
// = unit price ÷ (1 + rate); net amount = amount − the rounded tax.
LineVat vatOnPick(const QString &unitPrice, const QString &amount, const common::DecimalText &rate);
// The lines recomputed once the settings changed: the same, but net amount = the rounded net unit
// price × quantity.
LineVat vatOnRecompute(const QString &quantity, const QString &unitPrice, const QString &amount, const common::DecimalText &rate);

} // namespace ledger
