/*
 * Table-driven Qt tests for the plan generators: equal amounts, periods, long-term contracts,
 * ratios and control nodes. Each `_data` slot lists rows, and its test slot fetches them, calls
 * the generator and renders the result through `shown()`. A rendered result is either "date
 * amount; ..." or the refusal message, so one expected string covers both outcomes. Where a plan
 * is produced, `equalAmounts` and `ratios` also check that the instalments add up to the total at
 * two decimals.
 */
#include "common/money.h"
#include "plans/plangenerators.h"
#include "support/testmain.h"

#include <QTest>

using namespace plans;

namespace {

// Only the leading number of the text is read, so totals reach the generators as decimals, not as
// raw text.
DecimalText dec(const QString &t) { return common::readLeadingNumber(t); }
// A text not in yyyy-MM-dd form gives an invalid QDate, which the generator then meets as its
// start, end or node date.
QDate day(const QString &t) { return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")); }

// "yyyy-mm-dd amount; ..." or the message.
QString shown(const PlanResult &r)
{
    // A refused plan shows its message alone, so expected refusals are written as the bare
    // message.
    if (!r.ok())
        return r.message;
    QStringList rows;
    // Amounts go through the "0.00" format, so 334 compares as "334.00" however the decimal is
    // held.
    for (const Instalment &i : r.rows)
        rows << i.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + common::formatNumber(i.amount, QStringLiteral("0.00"));
    return rows.join(QStringLiteral("; "));
}

} // namespace

class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    // `count` and `dayText` stay text so the generator's own checks see blanks, fractions and
    // units. In these rows `onLast` false puts the remainder on the first instalment and true on
    // the last. `after` (先做后付) moves every date one step later.
    void equalAmounts_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("dayText");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("onLast");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("expected");
        // 1000 over 3 at unit 0 is 333 each, and the 1 left over goes first: 334+333+333. The
        // dates fall 4 months apart on day 25.
        QTest::newRow("worked example, remainder first")
            << "1000" << "2009-01-01" << "2009-12-31" << "3" << "25" << 0 << false << false
            << "2009-01-25 334.00; 2009-05-25 333.00; 2009-09-25 333.00";
        // Day 0 steps by days from the start date itself: 2009-01-01, then +122 days to 05-03,
        // then +122 to 09-02.
        QTest::newRow("day stepping with day 0")
            << "1000" << "2009-01-01" << "2009-12-31" << "3" << "0" << 0 << false << false
            << "2009-01-01 334.00; 2009-05-03 333.00; 2009-09-02 333.00";
        // At unit 2, 1000/3 is 333.33 each, and the 0.01 left over lands on the last instalment:
        // 333.34.
        QTest::newRow("分, remainder last")
            << "1000" << "2009-01-01" << "2009-12-31" << "3" << "25" << 2 << true << false
            << "2009-01-25 333.33; 2009-05-25 333.33; 2009-09-25 333.34";
        // 100/8 = 12.5 rounds to the even 12. The 4 left over (100-8×12) goes first, giving 16.
        QTest::newRow("12.5 to 元 goes to the even 12")
            << "100" << "2009-01-01" << "2009-08-31" << "8" << "10" << 0 << false << false
            << "2009-01-10 16.00; 2009-02-10 12.00; 2009-03-10 12.00; 2009-04-10 12.00; 2009-05-10 12.00; "
               "2009-06-10 12.00; 2009-07-10 12.00; 2009-08-10 12.00";
        // 1/8 = 0.125 rounds to the even 0.12. The last takes 1-7×0.12 = 0.16.
        QTest::newRow("0.125 to 分 is 0.12")
            << "1" << "2009-01-01" << "2009-08-31" << "8" << "1" << 2 << true << false
            << "2009-01-01 0.12; 2009-02-01 0.12; 2009-03-01 0.12; 2009-04-01 0.12; 2009-05-01 0.12; "
               "2009-06-01 0.12; 2009-07-01 0.12; 2009-08-01 0.16";
        // The first date, 2009-01-05, lies before the start 2009-01-31: the typed day replaces the
        // start's day in its month.
        QTest::newRow("day written with two digits")
            << "200" << "2009-01-31" << "2009-03-31" << "2" << "5" << 2 << true << false
            << "2009-01-05 100.00; 2009-02-05 100.00";
        // Per its name, January to June counts as 5 months. Over 2 instalments the step is 2
        // months: Jan 28, then Mar 28.
        QTest::newRow("month count 5 over 2 steps by 2")
            << "200" << "2009-01-01" << "2009-06-30" << "2" << "28" << 2 << true << false
            << "2009-01-28 100.00; 2009-03-28 100.00";
        // The same plan as the row above, each date one 2-month step later.
        QTest::newRow("先做后付 moves every instalment one step")
            << "200" << "2009-01-01" << "2009-06-30" << "2" << "28" << 2 << true << true
            << "2009-03-28 100.00; 2009-05-28 100.00";
        // Within a 29-day period the dates are 10 days apart from the start date, not on the 29th.
        QTest::newRow("day 29 steps by days")
            << "300" << "2009-01-01" << "2009-01-30" << "3" << "29" << 2 << true << false
            << "2009-01-01 100.00; 2009-01-11 100.00; 2009-01-21 100.00";
        // Shifted one step, the single instalment would fall after 9999-12-31, so the range
        // message comes back instead of rows.
        QTest::newRow("先做后付 past 9999-12-31")
            << "100" << "9999-01-01" << "9999-12-31" << "1" << "0" << 2 << false << true
            << "生成的日期超出了日期范围，请检查起始日期和终止日期！";
        // Blank, 0, 2.5 and a count with a unit all get the same "whole number" refusal.
        QTest::newRow("count blank") << "100" << "2009-01-01" << "2009-12-31" << "  " << "25" << 0 << false << false << "请输入整数！";
        QTest::newRow("count 0") << "100" << "2009-01-01" << "2009-12-31" << "0" << "25" << 0 << false << false << "请输入整数！";
        QTest::newRow("count 2.5") << "100" << "2009-01-01" << "2009-12-31" << "2.5" << "25" << 0 << false << false << "请输入整数！";
        QTest::newRow("count text") << "100" << "2009-01-01" << "2009-12-31" << "3次" << "25" << 0 << false << false << "请输入整数！";
        // The day must be a whole number from 0 to 31; 32, -1 and 2.5 are each refused.
        QTest::newRow("day 32") << "100" << "2009-01-01" << "2009-12-31" << "3" << "32" << 0 << false << false
                                << "付款日期请输入0到31之间的整数！";
        QTest::newRow("day negative") << "100" << "2009-01-01" << "2009-12-31" << "3" << "-1" << 0 << false << false
                                      << "付款日期请输入0到31之间的整数！";
        QTest::newRow("day 2.5") << "100" << "2009-01-01" << "2009-12-31" << "3" << "2.5" << 0 << false << false
                                 << "付款日期请输入0到31之间的整数！";
        // Each instalment on a date of its own, within a period of at most 32767 days or months.
        QTest::newRow("ten a day over ten days") << "100" << "2009-01-01" << "2009-01-10" << "10" << "0" << 0 << false << false
                                                 << "2009-01-01 10.00; 2009-01-02 10.00; 2009-01-03 10.00; 2009-01-04 10.00; "
                                                    "2009-01-05 10.00; 2009-01-06 10.00; 2009-01-07 10.00; 2009-01-08 10.00; "
                                                    "2009-01-09 10.00; 2009-01-10 10.00";
        // The refusal echoes the typed count. At one day apart, 10 days cannot hold 999999999
        // instalments.
        QTest::newRow("nine digits over ten days") << "100" << "2009-01-01" << "2009-01-10" << "999999999" << "0" << 0 << false << false
                                                   << "计划次数太多，起始日期到终止日期之间排不下999999999次（每次至少相隔一天），请减少计划次数！";
        // Three instalments a month apart do not fit in January, while one does (next row).
        QTest::newRow("three in one month") << "100" << "2009-01-01" << "2009-01-31" << "3" << "25" << 0 << false << false
                                            << "计划次数太多，起始日期到终止日期之间排不下3次（每次至少相隔一个月），请减少计划次数！";
        QTest::newRow("one in one month") << "100" << "2009-01-01" << "2009-01-31" << "1" << "25" << 0 << false << false
                                          << "2009-01-25 100.00";
        // 1990-01-01 to 2079-09-17 is exactly 32767 days and passes (next rows); one day more is
        // refused.
        QTest::newRow("more than 32767 days") << "100" << "1990-01-01" << "2079-09-18" << "1" << "0" << 0 << false << false
                                              << "起始日期到终止日期超过了32767天，请输入正确的日期值！";
        QTest::newRow("32767 days") << "100" << "1990-01-01" << "2079-09-17" << "1" << "0" << 0 << false << false
                                    << "1990-01-01 100.00";
        // Two instalments over 31 days, shifted by `after`, run past 9999-12-31.
        QTest::newRow("days past 9999-12-31") << "100" << "9999-12-01" << "9999-12-31" << "2" << "0" << 0 << false << true
                                              << "生成的日期超出了日期范围，请检查起始日期和终止日期！";
        // With the end before the start, stepping runs backwards past 1753, below the storable
        // range.
        QTest::newRow("end before start, back past 1753") << "100" << "1800-01-01" << "1753-01-01" << "5" << "25" << 0 << false << true
                                                          << "生成的日期超出了日期范围，请检查起始日期和终止日期！";
    }
    void equalAmounts()
    {
        QFETCH(QString, total);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, count);
        QFETCH(QString, dayText);
        QFETCH(int, unit);
        QFETCH(bool, onLast);
        QFETCH(bool, after);
        QFETCH(QString, expected);
        // Fields follow the column order; `count` and `dayText` go in as typed.
        const PlanResult r = 每次相同金额({dec(total), day(start), day(end), count, dayText, unit, onLast, after});
        QCOMPARE(shown(r), expected);
        // Rounding and the remainder must never lose or add a cent: the rows sum to the total.
        if (r.ok())
            QCOMPARE(common::formatNumber(sum(r.rows), QStringLiteral("0.00")), common::formatNumber(total, QStringLiteral("0.00")));
    }

    void periods_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        // 100 over three monthly dates: 33.33 twice, and the last takes 33.34.
        QTest::newRow("worked example") << "100" << "2009-01-15" << "2009-03-31" << 1
                                        << "2009-01-15 33.33; 2009-02-15 33.33; 2009-03-15 33.34";
        // Each date comes from the one before, not from day 31: Feb 28 is kept for March and
        // April.
        QTest::newRow("month ends stay short") << "400" << "2009-01-31" << "2009-04-30" << 1
                                               << "2009-01-31 100.00; 2009-02-28 100.00; 2009-03-28 100.00; 2009-04-28 100.00";
        QTest::newRow("leap year") << "200" << "2008-01-31" << "2008-02-29" << 1 << "2008-01-31 100.00; 2008-02-29 100.00";
        QTest::newRow("quarters") << "1000" << "2009-01-01" << "2009-12-31" << 3
                                  << "2009-01-01 250.00; 2009-04-01 250.00; 2009-07-01 250.00; 2009-10-01 250.00";
        // A year after 29 February lands on 2009-02-28, inside the end date of 2009-03-01.
        QTest::newRow("29 February plus a year") << "100" << "2008-02-29" << "2009-03-01" << 12
                                                 << "2008-02-29 50.00; 2009-02-28 50.00";
        // A period of a single day yields one instalment of the whole total; an end a day earlier
        // is refused.
        QTest::newRow("same day") << "100" << "2009-05-05" << "2009-05-05" << 1 << "2009-05-05 100.00";
        QTest::newRow("end before start") << "100" << "2009-05-05" << "2009-05-04" << 1 << "终止日期早于起始日期，请输入正确的日期值！";
    }
    void periods()
    {
        QFETCH(QString, total);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, step);
        QFETCH(QString, expected);
        QCOMPARE(shown(按周期生成计划({dec(total), day(start), day(end), step})), expected);
    }

    void longTerm_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        QTest::newRow("monthly from 31 January") << "3" << "100" << 1 << "2009-01-31 100.00; 2009-02-28 100.00; 2009-03-28 100.00";
        // A fractional count is cut down to 2 instalments. The amount is paid each time, not
        // divided.
        QTest::newRow("2.5 gives two") << "2.5" << "12" << 12 << "2009-01-31 12.00; 2010-01-31 12.00";
        // Unlike `dec()`, the per-instalment amount must be a plain number: letters, a percent
        // sign or full-width digits are refused.
        QTest::newRow("amount with letters") << "2" << "12abc" << 12 << "请输入计划每次金额";
        QTest::newRow("amount with percent") << "2" << "13%" << 1 << "请输入计划每次金额";
        QTest::newRow("amount full-width") << "2" << "１２" << 1 << "请输入计划每次金额";
        QTest::newRow("count with a unit") << "3次" << "100" << 1 << "请输入计划次数";
        QTest::newRow("count below 1") << "-1" << "100" << 1 << "请输入计划次数";
        // A count below 1 is refused, 0.4 and -1 alike.
        QTest::newRow("count 0.4") << "0.4" << "100" << 1 << "请输入计划次数";
        QTest::newRow("no amount") << "3" << "abc" << 1 << "请输入计划每次金额";
    }
    void longTerm()
    {
        QFETCH(QString, count);
        QFETCH(QString, amount);
        QFETCH(int, step);
        QFETCH(QString, expected);
        // Every row starts on 2009-01-31, so monthly dates show the month-end shortening.
        QCOMPARE(shown(按长期合同({day("2009-01-31"), count, amount, step})), expected);
    }

    // No instalment is dated after 9999-12-31, the last date a plan line stores: a count whose
    // dates cannot fit is refused before a row is made, however large.
    void datesEndAtTheLastStorableDay_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("fits");
        QTest::newRow("12 monthly from 9999-01-31") << "9999-01-31" << "12" << 1 << true;
        // A 13th monthly date from 9999-01-31 would fall in year 10000.
        QTest::newRow("13 monthly from 9999-01-31") << "9999-01-31" << "13" << 1 << false;
        QTest::newRow("10 yearly from 9990-01-01") << "9990-01-01" << "10" << 12 << true;
        // From 9990, the 11th and 12th yearly dates would fall after 9999.
        QTest::newRow("12 yearly from 9990-01-01") << "9990-01-01" << "12" << 12 << false;
        QTest::newRow("8000 yearly from 2009") << "2009-01-31" << "8000" << 12 << false;
        QTest::newRow("nine digits, quarterly") << "2009-01-31" << "999999999" << 3 << false;
    }
    void datesEndAtTheLastStorableDay()
    {
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(int, step);
        QFETCH(bool, fits);
        const PlanResult r = 按长期合同({day(first), count, "100", step});
        QCOMPARE(r.ok(), fits);
        if (fits) {
            // A count that fits yields exactly that many rows.
            QCOMPARE(r.rows.size(), count.toInt());
            QVERIFY(r.rows.last().date <= QDate(9999, 12, 31));
        } else {
            QVERIFY(r.rows.isEmpty());
            // The refusal names the plan count, and no partial list of rows comes back.
            QVERIFY(r.message.contains(QStringLiteral("计划次数")));
        }
    }

    // Each part is written ratio[yyyyMMdd], and parts are joined by "/". Each part pays
    // total×ratio/100, except the last, which takes whatever is left.
    void ratios_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << "1000" << "30[20090108]/40[20090408]/30[20091218]"
                                 << "2009-01-08 300.00; 2009-04-08 400.00; 2009-12-18 300.00";
        // The last part pays 1000-300 = 700, not its own 40%.
        QTest::newRow("last takes the rest") << "1000" << "30[20090108]/40[20090408]" << "2009-01-08 300.00; 2009-04-08 700.00";
        // The ratios sum to 130%, yet the last takes only the 200 left over.
        QTest::newRow("80 and 50") << "1000" << "80[20090108]/50[20090408]" << "2009-01-08 800.00; 2009-04-08 200.00";
        QTest::newRow("one part") << "1000" << "50[20090108]" << "2009-01-08 1000.00";
        // 33.33% of 1000000 is exactly 333300, so no rounding drift reaches the last part.
        QTest::newRow("33.33% without drift") << "1000000" << "33.33[20090108]/66.67[20090408]"
                                             << "2009-01-08 333300.00; 2009-04-08 666700.00";
        QTest::newRow("blanks around ratios") << "1000" << " 30 [20090108]/ 70[20090408]" << "2009-01-08 300.00; 2009-04-08 700.00";
        // 33.333% of 100 rounds to 33.33 twice, and the last takes 100-66.66 = 33.34.
        QTest::newRow("thirds") << "100" << "33.333[20090108]/33.333[20090208]/33.333[20090308]"
                                << "2009-01-08 33.33; 2009-02-08 33.33; 2009-03-08 33.34";
        QTest::newRow("unmatched brackets") << "1000" << "30[20090108/70[20090408]" << "“[”和“]”不匹配";
        QTest::newRow("no brackets") << "1000" << "30/70" << "分割符“/”数量不匹配";
        // A "/" inside the brackets counts against the separators, so the counts no longer match.
        QTest::newRow("slash inside brackets") << "1000" << "30[2009/01/08]/70[20090408]" << "分割符“/”数量不匹配";
        QTest::newRow("misplaced bracket") << "1000" << "30]20090108[/70[20090408]" << "“[”、“]”和“/”的位置不正确，请按示例输入！";
        // Dates must be 8-digit, real calendar days. The message gives the part's 1-based position
        // and its text as typed.
        QTest::newRow("30 February") << "1000" << "30[20090230]/70[20090408]" << "第1个日期“20090230”不是有效的日期，请按示例输入！";
        QTest::newRow("month 13") << "1000" << "30[20091318]/70[20090408]" << "第1个日期“20091318”不是有效的日期，请按示例输入！";
        QTest::newRow("dashed date") << "1000" << "100[2009-02-03]" << "第1个日期“2009-02-03”不是有效的日期，请按示例输入！";
        // The range 1753-01-01 to 9999-12-31 is inclusive at both ends (see the next rows).
        QTest::newRow("year 999") << "1000" << "30[20090108]/70[09991218]"
                                  << "第2个日期“09991218”不在1753-01-01至9999-12-31之间，计划不能保存这个日期，请修改！";
        QTest::newRow("before 1753") << "1000" << "30[17521231]/70[20090408]"
                                     << "第1个日期“17521231”不在1753-01-01至9999-12-31之间，计划不能保存这个日期，请修改！";
        QTest::newRow("first and last storable day") << "1000" << "30[17530101]/70[99991231]" << "1753-01-01 300.00; 9999-12-31 700.00";
        QTest::newRow("letter O") << "1000" << "2O[20090108]/80[20090408]" << "第1个比例“2O”不是有效的数字！";
        QTest::newRow("empty ratio") << "1000" << "[20090108]/80[20090408]" << "第1个比例“”不是有效的数字！";
        // A negative ratio is refused by position, before any amounts are shared.
        QTest::newRow("negative ratio") << "1000" << "-10[20090108]/80[20090408]" << "第1个比例“-10”不能小于0！";
        // 120% of 1000 leaves -200 for the last part, which is refused.
        QTest::newRow("negative last") << "1000" << "120[20090108]/10[20090408]" << "各次比例之和超过100%，最后一次的金额为负数，请检查比例！";
        // A total below zero is shared as one above it; the last may not come out above zero.
        QTest::newRow("below zero") << "-300" << "30[20090108]/70[20090408]" << "2009-01-08 -90.00; 2009-04-08 -210.00";
        QTest::newRow("below zero, one part") << "-300" << "100[20090108]" << "2009-01-08 -300.00";
        QTest::newRow("below zero, thirds") << "-100" << "33.333[20090108]/33.333[20090208]/33.333[20090308]"
                                            << "2009-01-08 -33.33; 2009-02-08 -33.33; 2009-03-08 -33.34";
        // With a total of -300, the first part takes -360, leaving +60 for the last, which is
        // refused as positive.
        QTest::newRow("below zero, positive last") << "-300" << "120[20090108]/10[20090408]"
                                                   << "各次比例之和超过100%，最后一次的金额为正数，请检查比例！";
        // A last share of exactly 0 is accepted for a negative total.
        QTest::newRow("last exactly zero") << "-300" << "100[20090108]/10[20090408]" << "2009-01-08 -300.00; 2009-04-08 0.00";
    }
    void ratios()
    {
        QFETCH(QString, total);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const PlanResult r = 按比例生成计划({dec(total), text});
        QCOMPARE(shown(r), expected);
        if (r.ok())
            QCOMPARE(common::formatNumber(sum(r.rows), QStringLiteral("0.00")), common::formatNumber(total, QStringLiteral("0.00")));
    }

    void nodes_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three nodes") << 3 << "20/70/10" << "2009-01-10 200.00; 2009-05-31 700.00; 2009-12-31 100.00";
        // A single node takes the whole 1000, whatever its ratio.
        QTest::newRow("one node") << 1 << "30" << "2009-01-10 1000.00";
        QTest::newRow("count differs") << 3 << "20/70" << "输入的支付比例与选择的节点数量不匹配，请核对！";
        // With 0 chosen, `all.mid(0, 0)` is empty, and the choose-a-node message comes first.
        QTest::newRow("none chosen") << 0 << "20" << "请选择控制节点（至少选一个）！";
        QTest::newRow("empty ratios") << 2 << "" << "请输入收/付款比例！";
        QTest::newRow("not a number") << 2 << "2O/80" << "第1个比例“2O”不是有效的数字！";
        // 110% of 1000 leaves -100 for the last node.
        QTest::newRow("negative last") << 2 << "110/30" << "各次比例之和超过100%，最后一次的金额为负数，请检查比例！";
        QTest::newRow("below zero") << -2 << "30/70" << "2009-01-10 -90.00; 2009-05-31 -210.00";
        QTest::newRow("below zero, one node") << -1 << "100" << "2009-01-10 -300.00";
        QTest::newRow("below zero, positive last") << -2 << "110/30" << "各次比例之和超过100%，最后一次的金额为正数，请检查比例！";
    }
    // A node dated before the first day a plan line stores (written by another program) is refused
    // naming the node.
    void nodeDatedBeforeTheFirstStorableDay()
    {
        // The first node is valid. The second, dated 1500, lies outside the storable range.
        const PlanResult r = 按节点生成计划({dec("1000"), {{QStringLiteral("进场"), day("2009-01-10")}, {QStringLiteral("验收"), day("1500-06-30")}},
                                             QStringLiteral("50/50")});
        // The refusal names the node by its stage and shows its date as yyyy-MM-dd.
        QCOMPARE(r.message, QStringLiteral("控制节点【验收】的时间节点1500-06-30不在1753-01-01至9999-12-31之间，计划不能保存这个日期，请修改！"));
        QVERIFY(r.rows.isEmpty());
    }

    // A negative count of chosen nodes: that many nodes, of a total of -300.
    void nodes()
    {
        QFETCH(int, chosen);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QList<ControlNode> all{{QStringLiteral("进场"), day("2009-01-10")},
                                     {QStringLiteral("中期"), day("2009-05-31")},
                                     {QStringLiteral("验收"), day("2009-12-31")}};
        // The first |chosen| nodes are taken in order; a negative `chosen` also switches the total
        // to -300.
        QCOMPARE(shown(按节点生成计划({dec(chosen < 0 ? "-300" : "1000"), all.mid(0, qAbs(chosen)), text})), expected);
    }
};

REGISTER_TEST(GeneratorTest);
#include "tst_generators.moc"
