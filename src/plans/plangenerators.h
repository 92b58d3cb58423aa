#pragma once
// The five rules that make a receipt or payment plan in one step. They are plain functions: an
// input per rule, read from the generator panel, gives either a message (nothing is generated) or
// the instalments, each a date and an amount. Amounts are decimal; a rule that spreads a total
// gives instalments that add up exactly to it.
#include "common/numbertext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace plans {

using common::DecimalText;

struct Instalment {
    QDate date;
    DecimalText amount;
};

// The box a refusal is about, where the panel gives it the focus: Ratios is the ratio text of 按比例
// or of the control nodes.
enum class PlanInput { None, Count, Amount, Day, Ratios };

struct PlanResult {
    QString message; // not empty: the input is refused with this text, nothing was generated
    QList<Instalment> rows;
    PlanInput input = PlanInput::None;
    bool ok() const { return message.isEmpty(); }
};

// The dates a plan line stores (its date column is a datetime on the server): every generated
// date lies within them, or the rule is refused before a row is made.
QDate firstPlanDate();
QDate lastPlanDate();

// 每次相同金额: `count` equal instalments between start and end, each rounded to 元, 角 or 分
// (unitDecimals 0, 1, 2; exact halves to the even one); the remainder goes to the last instalment
// when remainderOnLast, else to the first. dayText 1..28 steps by months and puts each
// instalment on that day of its month; 0 and 29..31 step by days from the start date.
// payAfterWork (先做后付) moves every instalment one step later. The instalments fall on dates of
// their own: a count whose step would round to nothing over the period (several instalments on
// one date), a period of more than 32767 days (day steps) or months (month steps), and dates past
// those a plan line stores are refused, naming the count, before a row is made.
struct EqualAmountInput {
    DecimalText total;
    QDate start;
    QDate end;
    QString countText;
    QString dayText;
    int unitDecimals = 0;
    bool remainderOnLast = false;
    bool payAfterWork = false;
};
PlanResult 每次相同金额(const EqualAmountInput &in);

// 按周期生成计划: one instalment per period (stepMonths 1, 3 or 12) from the start date while
// the date is not after the end date, each date from the one before; the total split evenly, the
// last instalment taking what the others leave.
struct PeriodInput {
    DecimalText total;
    QDate start;
    QDate end;
    int stepMonths = 1;
};
PlanResult 按周期生成计划(const PeriodInput &in);

// 按长期合同: a given number of instalments of a given amount from a first date, stepMonths
// apart; no total to match. The count is rounded to a whole number (halves to the even one).
struct LongTermInput {
    QDate first;
    QString countText;
    QString amountText;
    int stepMonths = 1;
};
PlanResult 按长期合同(const LongTermInput &in);

// 按比例生成计划: "30[20090108]/40[20090408]/30[20091218]": ratio (percent of the total) and
// date (yyyymmdd) per instalment; the last instalment takes what the others leave. A date a plan
// line cannot store (before 1753-01-01) is refused naming its part.
struct RatioInput {
    DecimalText total;
    QString ratioText;
};
PlanResult 按比例生成计划(const RatioInput &in);

// 按节点生成计划: one instalment per chosen control node on the node's date, ratios "20/70/10"
// in the order of the chosen nodes; the last instalment takes what the others leave.
struct ControlNode {
    QString stage;
    QDate date;
};
struct NodeInput {
    DecimalText total;
    QList<ControlNode> chosen;
    QString ratioText;
};
PlanResult 按节点生成计划(const NodeInput &in);

// Helpers the rules share, public for the dialog and the tests.
// A decimal number as a whole text (blanks around it allowed, no other characters).
std::optional<DecimalText> decimalNumber(const QString &text);
// The nearest whole number of num / den, exact halves to the even one (den > 0).
qint64 roundHalfEven(qint64 num, qint64 den);
DecimalText sum(const QList<Instalment> &rows);
DecimalText subtract(const DecimalText &a, const DecimalText &b);

} // namespace plans
