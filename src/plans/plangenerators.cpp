/*
 * Turns the generator panel's inputs into plan instalments (a date and an amount each) by five
 * rules, or refuses with a message and the input it concerns instead of rows. Amounts are
 * DecimalText values worked out exactly: equal shares through 128-bit scaled integers rounded half
 * to even, ratio shares through common::divide at two decimals. The rounding gap is put on one
 * instalment so that the rows add up to the total. Every generated date is checked against
 * firstPlanDate and lastPlanDate before any rows are returned.
 */
#include "plans/plangenerators.h"

#include "common/boxbounds.h"
#include "common/datetext.h"
#include "common/money.h"

#include <QRegularExpression>

namespace plans {

namespace {

using Wide = __int128;

DecimalText negated(DecimalText n)
{
    n.negative = !n.negative;
    return n;
}

bool isNegative(const DecimalText &n) { return n.negative && !n.isZero(); }

// The value of n × 10^scale as a whole number (n has at most `scale` fraction digits).
Wide scaledInteger(const DecimalText &n, int scale)
{
    // Example: 12.5 with scale 2 gives the digits "125", then one padding zero, "1250", which is
    // 12.50 × 100.
    QString digits = n.integerDigits + n.fractionDigits.left(scale);
    digits += QString(scale - qMin<int>(scale, int(n.fractionDigits.size())), QLatin1Char('0'));
    Wide v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - '0');
    return n.negative ? -v : v;
}

DecimalText fromScaled(Wide v, int decimals)
{
    DecimalText r;
    r.negative = v < 0;
    if (v < 0)
        v = -v;
    QString digits;
    do {
        digits.prepend(QLatin1Char(char('0' + int(v % 10))));
        v /= 10;
    } while (v > 0);
    // The padding keeps at least one digit before the point: 5 with two decimals becomes "005",
    // integer digits "0" (stripped to empty) and fraction "05", that is 0.05.
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    r.integerDigits = digits.left(digits.size() - decimals);
    while (r.integerDigits.startsWith(QLatin1Char('0')))
        r.integerDigits.remove(0, 1);
    r.fractionDigits = digits.right(decimals);
    return r;
}

// Worked in 128 bits, so negating a qint64 or doubling the remainder cannot overflow.
Wide roundHalfEvenWide(Wide num, Wide den)
{
    const bool neg = (num < 0) != (den < 0);
    Wide a = num < 0 ? -num : num;
    const Wide b = den < 0 ? -den : den;
    Wide q = a / b;
    const Wide r = a % b;
    // The magnitude is rounded half to even and the sign restored after, so halves go to the even
    // neighbour on both sides of zero: 5/2 gives 2, 7/2 gives 4, −5/2 gives −2.
    if (2 * r > b || (2 * r == b && q % 2 == 1))
        ++q;
    return neg ? -q : q;
}

DecimalText fromInt(qint64 v) { return fromScaled(v, 0); }

// An amount as the grid shows it: two decimals, halves away from zero.
DecimalText cents(const DecimalText &n) { return n.rounded(2); }

// The last instalment takes the total minus what the others show.
void settleLast(QList<Instalment> &rows, const DecimalText &total)
{
    if (rows.isEmpty())
        return;
    DecimalText others;
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        others = add(others, rows[i].amount);
    // Example: a total of 100 with two shares of 33.33 before the last: the others sum to 66.66,
    // so the last becomes 33.34.
    rows.last().amount = cents(subtract(total, others));
}

std::optional<int> wholeCount(const QString &text)
{
    const std::optional<DecimalText> n = decimalNumber(text);
    if (!n || n->negative)
        return std::nullopt;
    // A non-zero fraction digit makes the number not whole, and more than nine integer digits
    // could overflow an int, so both are refused; "3.00" gives 3.
    bool exact = true;
    for (QChar c : n->fractionDigits)
        exact = exact && c == QLatin1Char('0');
    if (!exact || n->integerDigits.size() > 9)
        return std::nullopt;
    return n->integerDigits.isEmpty() ? 0 : n->integerDigits.toInt();
}

int monthCount(const QDate &from, const QDate &to)
{
    // Calendar months between the two dates, with days ignored: the 31st of one month to the 1st
    // of the next counts 1.
    return (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
}

// Ratios in percent of the total, below zero as above it; the last instalment takes what the
// others leave and may not come out on the other side of zero from the total.
PlanResult spreadByRatios(const DecimalText &total, const QList<QDate> &dates, const QList<DecimalText> &ratios)
{
    PlanResult r;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const std::optional<DecimalText> part = common::divide(common::multiply(total, ratios[i]), fromInt(100), 2);
        r.rows.append({dates[i], *part});
    }
    settleLast(r.rows, total);
    // Both callers pass at least one date (a ratio text with no "[" fails the "/" count), so rows
    // is never empty here.
    const DecimalText &last = r.rows.last().amount;
    // A zero last share is allowed; any other must have the total's sign. Example: total 1000 with
    // ratios 60, 50 and 10 gives 600 and 500, and the last becomes 1000 − 1100 = −100, so all rows
    // are dropped.
    if (!last.isZero() && isNegative(last) != isNegative(total)) {
        r.rows.clear();
        r.input = PlanInput::Ratios;
        r.message = isNegative(total) ? QStringLiteral("各次比例之和超过100%，最后一次的金额为正数，请检查比例！")
                                      : QStringLiteral("各次比例之和超过100%，最后一次的金额为负数，请检查比例！");
    }
    return r;
}

std::optional<DecimalText> ratioOf(const QString &text, int index, QString &message)
{
    const std::optional<DecimalText> ratio = decimalNumber(text);
    if (!ratio) {
        message = QStringLiteral("第%1个比例“%2”不是有效的数字！").arg(index).arg(text);
        return std::nullopt;
    }
    if (isNegative(*ratio)) {
        message = QStringLiteral("第%1个比例“%2”不能小于0！").arg(index).arg(text);
        return std::nullopt;
    }
    return ratio;
}

// A refusal carries no rows; input names the input the message is about, None when it concerns no
// single one.
PlanResult refused(const QString &message, PlanInput input = PlanInput::None) { return PlanResult{message, {}, input}; }

QString datesBetween() { return QStringLiteral("%1至%2").arg(common::dateText(firstPlanDate()), common::dateText(lastPlanDate())); }

// The most days or months a period of 每次相同金额 spans.
constexpr qint64 kLongestPeriod = 32767;

} // namespace

// The storable range comes from common::storableDates; every generator checks its dates against
// these two ends.
QDate firstPlanDate() { return common::storableDates().first; }
QDate lastPlanDate() { return common::storableDates().last; }

std::optional<DecimalText> decimalNumber(const QString &text) { return common::readTypedNumber(text); }

qint64 roundHalfEven(qint64 num, qint64 den) { return qint64(roundHalfEvenWide(num, den)); }

DecimalText sum(const QList<Instalment> &rows)
{
    DecimalText s;
    for (const Instalment &i : rows)
        s = add(s, i.amount);
    return s;
}

// Subtraction is addition of the negated value; negating zero only flips the sign flag, which
// isNegative ignores.
DecimalText subtract(const DecimalText &a, const DecimalText &b) { return add(a, negated(b)); }

PlanResult 每次相同金额(const EqualAmountInput &in)
{
    const std::optional<int> count = wholeCount(in.countText);
    if (!count || *count < 1)
        return refused(QStringLiteral("请输入整数！"), PlanInput::Count);
    // A day of 0 is accepted along with 1 to 31; it chooses steps by days (daySteps below).
    const std::optional<int> day = wholeCount(in.dayText);
    if (!day || *day > 31)
        return refused(QStringLiteral("付款日期请输入0到31之间的整数！"), PlanInput::Day);
    const int n = *count;

    // The instalment, rounded to the chosen unit with exact halves to the even one.
    const int d = qBound(0, in.unitDecimals, 2);
    const int s = int(in.total.fractionDigits.size());
    // each = total ÷ n at d decimals, computed as (total × 10^s × 10^d) ÷ (n × 10^s) in whole
    // numbers. Example: 100.00 (s = 2), n = 3, d = 2: 1000000 ÷ 300 = 3333.33… rounds to 3333, so
    // each is 33.33 and the remainder 0.01.
    Wide num = scaledInteger(in.total, s);
    for (int i = 0; i < d; ++i)
        num *= 10;
    Wide den = n;
    for (int i = 0; i < s; ++i)
        den *= 10;
    const DecimalText each = fromScaled(roundHalfEvenWide(num, den), d);
    // The remainder is negative when each rounded up: 11 in 6 whole units gives each 2 and a
    // remainder of −1.
    const DecimalText remainder = subtract(in.total, common::multiply(fromInt(n), each));

    // A month step builds QDate(year, month, day), which a short month cannot hold for days 29 to
    // 31; those days, and 0, spread the instalments over the period by days instead.
    const bool daySteps = *day == 0 || *day > 28;
    // Day steps count both ends (the 1st to the 10th is 10 days); monthCount is negative when end
    // is before start, hence qAbs below.
    const qint64 span = daySteps ? in.start.daysTo(in.end) + 1 : monthCount(in.start, in.end);
    if (qAbs(span) > kLongestPeriod)
        return refused(daySteps ? QStringLiteral("起始日期到终止日期超过了%1天，请输入正确的日期值！").arg(kLongestPeriod)
                                : QStringLiteral("起始日期到终止日期超过了%1个月，请输入正确的日期值！").arg(kLongestPeriod));
    // step = span ÷ n, rounded half to even: 10 days in 3 gives 3, 10 days in 4 gives 2 (2.5 to
    // the even one).
    const qint64 step = roundHalfEven(span, n);
    // Each instalment on a date of its own: a count the period cannot space out is refused
    // before a row is made, however large.
    if (n > 1 && step == 0)
        return refused(daySteps ? QStringLiteral("计划次数太多，起始日期到终止日期之间排不下%1次（每次至少相隔一天），请减少计划次数！").arg(n)
                                : QStringLiteral("计划次数太多，起始日期到终止日期之间排不下%1次（每次至少相隔一个月），请减少计划次数！").arg(n),
                       PlanInput::Count);
    // The first and the last instalment (the steps go one way) are dates a plan line stores.
    const qint64 lastOffset = (in.payAfterWork ? n : n - 1) * step;
    // payAfterWork moves every instalment one step later: offsets 1 to n steps instead of 0 to n −
    // 1.
    const qint64 firstOffset = in.payAfterWork ? step : 0;
    const auto storable = [&](qint64 offset) {
        if (daySteps) {
            const qint64 julian = in.start.toJulianDay() + offset;
            return julian >= firstPlanDate().toJulianDay() && julian <= lastPlanDate().toJulianDay();
        }
        // Months are numbered year × 12 + month − 1, so the bounds run from January of the first
        // storable year to December of the last, with no QDate built.
        const qint64 month = qint64(in.start.year()) * 12 + in.start.month() - 1 + offset;
        return month >= qint64(firstPlanDate().year()) * 12 && month <= qint64(lastPlanDate().year()) * 12 + 11;
    };
    if (!storable(firstOffset) || !storable(lastOffset))
        return refused(QStringLiteral("生成的日期超出了日期范围，请检查起始日期和终止日期！"));
    PlanResult r;
    for (int i = 1; i <= n; ++i) {
        const int k = in.payAfterWork ? i : i - 1;
        QDate date;
        if (daySteps) {
            date = in.start.addDays(k * step);
        } else {
            const QDate month = in.start.addMonths(int(k * step));
            date = QDate(month.year(), month.month(), *day);
        }
        // Each built date is checked again, since the month test above ignores the day of the
        // month.
        if (!date.isValid() || date < firstPlanDate() || date > lastPlanDate())
            return refused(QStringLiteral("生成的日期超出了日期范围，请检查起始日期和终止日期！"));
        r.rows.append({date, cents(each)});
    }
    // Example (100.00 in 3): with remainderOnLast the rows are 33.33, 33.33, 33.34; otherwise
    // 33.34 comes first.
    Instalment &settle = in.remainderOnLast ? r.rows.last() : r.rows.first();
    settle.amount = cents(add(each, remainder));
    return r;
}

PlanResult 按周期生成计划(const PeriodInput &in)
{
    if (!in.start.isValid() || !in.end.isValid() || in.end < in.start)
        return refused(QStringLiteral("终止日期早于起始日期，请输入正确的日期值！"));
    QList<QDate> dates;
    // Each date steps from the one before, so a start on the 31st drifts: after a shorter month,
    // addMonths has clamped the day and later dates keep the lower day.
    for (QDate d = in.start; d <= in.end; d = d.addMonths(in.stepMonths))
        dates.append(d);
    // Equal shares at two decimals; settleLast then gives the last row the difference: 100 over 3
    // dates gives 33.33, 33.33, 33.34.
    const std::optional<DecimalText> each = common::divide(in.total, fromInt(dates.size()), 2);
    PlanResult r;
    for (const QDate &d : dates)
        r.rows.append({d, *each});
    settleLast(r.rows, in.total);
    return r;
}

PlanResult 按长期合同(const LongTermInput &in)
{
    // Typed texts that are not numbers ("12abc", "13%") are refused like empty ones, never half read.
    const DecimalText amount = decimalNumber(in.amountText).value_or(DecimalText{});
    // Only zero is refused; a negative amount passes.
    if (amount.isZero())
        return refused(QStringLiteral("请输入计划每次金额"), PlanInput::Amount);
    const DecimalText countValue = decimalNumber(in.countText).value_or(DecimalText{});
    // Halves to the even one: 2.5 gives 2 instalments.
    const qint64 count = countValue.integerDigits.size() > 9
        ? -1
        : roundHalfEven(qint64(scaledInteger(countValue.rounded(6), 6)), 1000000);
    if (count < 1)
        return refused(QStringLiteral("请输入计划次数"), PlanInput::Count);
    // Every date must be one the plan table stores (up to 9999-12-31): the month of the last
    // instalment is worked out before any row is made, so a count too large is refused at once.
    const qint64 firstMonth = qint64(in.first.year()) * 12 + in.first.month() - 1;
    if (!in.first.isValid() || in.first > lastPlanDate()
        || firstMonth + (count - 1) * qMax(1, in.stepMonths) > qint64(lastPlanDate().year()) * 12 + 11)
        return refused(QStringLiteral("计划次数太多，最后一次的日期超过了9999-12-31，请减少计划次数或改早起始日期！"), PlanInput::Count);
    PlanResult r;
    QDate d = in.first;
    for (qint64 i = 0; i < count; ++i) {
        // Every instalment shows the typed amount at two decimals; no total is divided or settled
        // by this rule.
        r.rows.append({d, cents(amount)});
        d = d.addMonths(in.stepMonths);
    }
    return r;
}

PlanResult 按比例生成计划(const RatioInput &in)
{
    const QString &t = in.ratioText;
    QList<qsizetype> open, close, slash;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('['))
            open.append(i);
        else if (t[i] == QLatin1Char(']'))
            close.append(i);
        else if (t[i] == QLatin1Char('/'))
            slash.append(i);
    }
    // The ratio text is read as pieces of the form ratio[yyyyMMdd] joined by "/", so n pieces need
    // n "[", n "]" and n − 1 "/"; the counts are checked before the positions.
    if (open.size() != close.size())
        return refused(QStringLiteral("“[”和“]”不匹配"), PlanInput::Ratios);
    if (slash.size() != open.size() - 1)
        return refused(QStringLiteral("分割符“/”数量不匹配"), PlanInput::Ratios);

    QList<QDate> dates;
    QList<DecimalText> ratios;
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    for (qsizetype j = 0; j < open.size(); ++j) {
        // Piece j runs from just after the previous "/" (or from the start); its "[" must lie
        // inside it, its "]" after the "[", and the "/" that ends it after the "]".
        const qsizetype from = j == 0 ? 0 : slash[j - 1] + 1;
        if (open[j] < from || close[j] < open[j] || (j + 1 < open.size() && slash[j] < close[j]))
            return refused(QStringLiteral("“[”、“]”和“/”的位置不正确，请按示例输入！"), PlanInput::Ratios);
        QString message;
        // The ratio is the text before "["; it must read as a decimal number and not be below
        // zero, and a value above 100 is not refused here.
        const std::optional<DecimalText> ratio = ratioOf(t.mid(from, open[j] - from), int(j + 1), message);
        if (!ratio)
            return refused(message, PlanInput::Ratios);
        const QString dateText = t.mid(open[j] + 1, close[j] - open[j] - 1).trimmed();
        const QDate date = QDate::fromString(dateText, QStringLiteral("yyyyMMdd"));
        // A date is taken only when the trimmed text is exactly eight digits and forms a real
        // calendar day, so the 30th of February is refused.
        if (!eightDigits.match(dateText).hasMatch() || !date.isValid())
            return refused(QStringLiteral("第%1个日期“%2”不是有效的日期，请按示例输入！").arg(j + 1).arg(dateText), PlanInput::Ratios);
        if (date < firstPlanDate() || date > lastPlanDate())
            return refused(QStringLiteral("第%1个日期“%2”不在%3之间，计划不能保存这个日期，请修改！").arg(j + 1).arg(dateText, datesBetween()), PlanInput::Ratios);
        ratios.append(*ratio);
        dates.append(date);
    }
    return spreadByRatios(in.total, dates, ratios);
}

PlanResult 按节点生成计划(const NodeInput &in)
{
    if (in.chosen.isEmpty())
        return refused(QStringLiteral("请选择控制节点（至少选一个）！"));
    if (in.ratioText.isEmpty())
        return refused(QStringLiteral("请输入收/付款比例！"), PlanInput::Ratios);
    // Ratios go to the chosen nodes by position, the k-th part to the k-th chosen node, which is
    // why the number of parts must equal the number of nodes.
    const QStringList parts = in.ratioText.split(QLatin1Char('/'));
    if (parts.size() != in.chosen.size())
        return refused(QStringLiteral("输入的支付比例与选择的节点数量不匹配，请核对！"), PlanInput::Ratios);
    QList<QDate> dates;
    QList<DecimalText> ratios;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        // Each node's date is checked before its ratio, so a node without a usable date is named
        // by its stage even when its ratio is also wrong.
        if (!in.chosen[k].date.isValid())
            return refused(QStringLiteral("控制节点【%1】没有有效的时间节点！").arg(in.chosen[k].stage));
        if (in.chosen[k].date < firstPlanDate() || in.chosen[k].date > lastPlanDate())
            return refused(QStringLiteral("控制节点【%1】的时间节点%2不在%3之间，计划不能保存这个日期，请修改！")
                               .arg(in.chosen[k].stage, common::dateText(in.chosen[k].date), datesBetween()));
        QString message;
        const std::optional<DecimalText> ratio = ratioOf(parts[k], int(k + 1), message);
        if (!ratio)
            return refused(message, PlanInput::Ratios);
        ratios.append(*ratio);
        dates.append(in.chosen[k].date);
    }
    return spreadByRatios(in.total, dates, ratios);
}

} // namespace plans
