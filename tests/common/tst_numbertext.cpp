/*
 * Tests the common text readings of numbers, exact decimal arithmetic and formatting, stored-value
 * conversion, date recognition and LIKE escaping. Each data-driven slot has a `_data` companion
 * whose rows QTest feeds one by one into the slot through QFETCH or QTEST. Decimal results are
 * compared as strings, so digits beyond a double's precision and the exact rounding stay visible.
 * In the expected columns, a null value means the reading refuses the text rather than giving a
 * number.
 */
#include "common/datetext.h"
#include "common/likepattern.h"
#include "common/money.h"
#include "common/numbertext.h"
#include "support/testmain.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using common::DecimalText;

class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    // The two readings the grid uses: a whole-text number (number cells) and the leading number
    // (numeric sort).
    void gridReadings_data()
    {
        // The same text is checked against both readings, so each row shows where the strict
        // whole-text reading and the lenient leading reading part ways.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("whole"); // null: not a number
        QTest::addColumn<double>("leading");
        QTest::newRow("plain") << QStringLiteral("1234.5") << QVariant(1234.5) << 1234.5;
        QTest::newRow("blanks around, sign") << QStringLiteral(" -12 ") << QVariant(-12.0) << -12.0;
        // The whole reading accepts comma groups of three, but the leading reading stops at the
        // first comma, so only the 1 before it counts.
        QTest::newRow("thousands") << QStringLiteral("1,234,567.25") << QVariant(1234567.25) << 1.0;
        // The comma here is followed by two digits rather than three, so the whole reading refuses
        // the text. The leading reading still takes the 12 before the comma.
        QTest::newRow("comma not before three digits") << QStringLiteral("12,34") << QVariant() << 12.0;
        QTest::newRow("leading zeros") << QStringLiteral("00123") << QVariant(123.0) << 123.0;
        QTest::newRow("point first") << QStringLiteral(".5") << QVariant(0.5) << 0.5;
        QTest::newRow("exponent") << QStringLiteral("1e3") << QVariant(1000.0) << 1000.0;
        QTest::newRow("unit after") << QStringLiteral("10元") << QVariant() << 10.0;
        // The leading reading skips the inner blank and joins the digits into 12, while the whole
        // reading refuses the text.
        QTest::newRow("blanks inside") << QStringLiteral("1 2") << QVariant() << 12.0;
        // The text starts with a letter, so the leading reading finds no digits and gives 0 rather
        // than refusing.
        QTest::newRow("text") << QStringLiteral("HT-01") << QVariant() << 0.0;
        QTest::newRow("empty") << QString() << QVariant() << 0.0;
        QTest::newRow("sign alone") << QStringLiteral("-") << QVariant() << 0.0;
    }
    void gridReadings()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, whole);
        QFETCH(double, leading);
        const auto n = common::wholeNumber(text);
        // The presence of a value must match the expectation exactly. The value itself is compared
        // only when there is one, since dereferencing an empty optional is undefined.
        QCOMPARE(n.has_value(), !whole.isNull());
        if (n)
            QCOMPARE(*n, whole.toDouble());
        // For doubles, QCOMPARE compares fuzzily rather than bit for bit.
        QCOMPARE(common::leadingNumber(text), leading);
    }

    // The leading number as decimal digits: exact, whatever the length.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("percent after") << QStringLiteral("13%") << QStringLiteral("13");
        // Whitespace of any kind is skipped between digits and before the point, so the digits 1,
        // 2, 3 and .5 join into 123.5.
        QTest::newRow("blanks, tabs, line feeds anywhere") << QStringLiteral(" 1 2\t3\n.5") << QStringLiteral("123.5");
        QTest::newRow("second point stops") << QStringLiteral("12.5.3") << QStringLiteral("12.5");
        // The exponent shifts the point two places: 1.25 becomes 125, with no fraction left to
        // show.
        QTest::newRow("exponent moves the point") << QStringLiteral("1.25e2") << QStringLiteral("125");
        // Here the point moves three places left: 25 becomes 0.025, and the sign is kept.
        QTest::newRow("negative exponent") << QStringLiteral("-25e-3") << QStringLiteral("-0.025");
        // An "e" with no digits after it is ignored, and the number before it stands.
        QTest::newRow("e without digits") << QStringLiteral("7e") << QStringLiteral("7");
        QTest::newRow("no digits before e") << QStringLiteral("e5") << QStringLiteral("0");
        // The result is decimal text, so every one of the 29 digits survives; a double would keep
        // only about 17.
        QTest::newRow("beyond a double's digits") << QStringLiteral("12345678901234567890.123456789")
                                                  << QStringLiteral("12345678901234567890.123456789");
        // A negative zero is given as plain "0", without its sign.
        QTest::newRow("minus zero") << QStringLiteral("-0.00") << QStringLiteral("0");
        // A quote before the digit ends the reading at once, so no digits are read and the result
        // is 0.
        QTest::newRow("quote") << QStringLiteral("'5") << QStringLiteral("0");
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // `toString` gives a canonical spelling with no trailing fraction zeros and no point on a
        // whole value, as the "1130.50" and "5." rows below rely on.
        QCOMPARE(common::readLeadingNumber(text).toString(), value);
    }

    // A typed or pasted number, read strictly: anything but a plain number is refused, never 0.
    void typedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // null: refused
        QTest::newRow("whole") << QStringLiteral("13") << QStringLiteral("13");
        QTest::newRow("decimals, blanks around") << QStringLiteral(" 1130.50 ") << QStringLiteral("1130.5");
        QTest::newRow("minus") << QStringLiteral("-100") << QStringLiteral("-100");
        QTest::newRow("plus") << QStringLiteral("+3") << QStringLiteral("3");
        QTest::newRow("point first") << QStringLiteral(".5") << QStringLiteral("0.5");
        QTest::newRow("point last") << QStringLiteral("5.") << QStringLiteral("5");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0");
        // A strict reading refuses any trailing character, the percent sign included; the percent
        // reading further down accepts it.
        QTest::newRow("percent") << QStringLiteral("13%") << QString();
        QTest::newRow("letters") << QStringLiteral("abc") << QString();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << QString();
        // Only ASCII digits count, so full-width digits are refused.
        QTest::newRow("full-width digits") << QStringLiteral("１３") << QString();
        QTest::newRow("full-width point") << QStringLiteral("1３.5") << QString();
        // Unlike the grid's whole reading, a typed number may not carry thousands separators.
        QTest::newRow("thousands separator") << QStringLiteral("1,200") << QString();
        // Exponent notation is refused for typed input, although the leading reading accepts it.
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString();
        QTest::newRow("blank inside") << QStringLiteral("1 2") << QString();
        QTest::newRow("unit after") << QStringLiteral("10元") << QString();
        QTest::newRow("sign alone") << QStringLiteral("-") << QString();
        QTest::newRow("point alone") << QStringLiteral(".") << QString();
        QTest::newRow("two signs") << QStringLiteral("--1") << QString();
        QTest::newRow("sign inside") << QStringLiteral("1-2") << QString();
        // An empty or blank-only text is refused like any other text that is not a number.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << QStringLiteral("   ") << QString();
    }
    void typedNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        const auto n = common::readTypedNumber(text);
        QCOMPARE(n.has_value(), !value.isNull());
        if (n)
            QCOMPARE(n->toString(), value);
    }

    // The leading number where it is the number the text shows (a day count of the OA search), a
    // rate that may end with "%" (the record form's agreed rate), and the digits a column keeps.
    void shownReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asShown");  // null: refused
        QTest::addColumn<QString>("percent");  // null: refused
        QTest::newRow("whole") << QStringLiteral("15") << QStringLiteral("15") << QStringLiteral("15");
        // The number is read as the text shows it, up to the unit. The percent reading refuses,
        // because only a trailing "%" is allowed.
        QTest::newRow("unit after") << QStringLiteral("7天") << QStringLiteral("7") << QString();
        QTest::newRow("percent after") << QStringLiteral("13%") << QStringLiteral("13") << QStringLiteral("13");
        // With no number in the text, the reading as shown gives 0, while the percent reading
        // refuses.
        QTest::newRow("no number") << QStringLiteral("abc") << QStringLiteral("0") << QString();
        // Text that starts like a number but cannot be read plainly, here with full-width digits,
        // is refused by both readings, not read as 0.
        QTest::newRow("full-width digits") << QStringLiteral("１５") << QString() << QString();
        QTest::newRow("full-width digit after") << QStringLiteral("1５") << QString() << QString();
        QTest::newRow("thousands separator") << QStringLiteral("1,000") << QString() << QString();
        QTest::newRow("second point") << QStringLiteral("1.2.3") << QString() << QString();
        QTest::newRow("sign inside") << QStringLiteral("1-2") << QString() << QString();
        // Exponent notation is taken as shown, 1e3 giving 1000, but the percent reading refuses
        // it.
        QTest::newRow("exponent") << QStringLiteral("1e3") << QStringLiteral("1000") << QString();
        QTest::newRow("percent alone") << QStringLiteral("%") << QStringLiteral("0") << QString();
    }
    void shownReadings()
    {
        QFETCH(QString, text);
        QFETCH(QString, asShown);
        QFETCH(QString, percent);
        const auto shown = common::readLeadingNumberAsShown(text);
        // An empty optional is mapped to a null string so that it matches a null expectation.
        QCOMPARE(shown ? shown->toString() : QString(), asShown);
        const auto rate = common::readTypedPercent(text);
        QCOMPARE(rate ? rate->toString() : QString(), percent);
    }

    void significantDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        // Zero has no significant digits.
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        // Leading and trailing zeros are not counted, which leaves only the 5.
        QTest::newRow("zeros around") << QStringLiteral("0.0500") << 1;
        // The inner zero counts, giving the digits 1, 2, 0 and 5.
        QTest::newRow("integer and fraction") << QStringLiteral("120.5") << 4;
        // Fourteen integer nines plus two fraction nines make 16 digits.
        QTest::newRow("sixteen") << QStringLiteral("99999999999999.99") << 16;
        // The trailing zeros of a whole number do not count, so 1000 has one significant digit.
        QTest::newRow("trailing zeros of a whole number") << QStringLiteral("1000") << 1;
    }
    void significantDigits()
    {
        QFETCH(QString, text);
        QTEST(common::significantDigits(common::readLeadingNumber(text)), "digits");
    }

    void formats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("formatted");
        // The input is read as decimal, so 0.015 is an exact half and rounds up.
        QTest::newRow("half away from zero") << QStringLiteral("0.015") << QStringLiteral("0.00") << QStringLiteral("0.02");
        QTest::newRow("negative half") << QStringLiteral("-0.015") << QStringLiteral("0.00") << QStringLiteral("-0.02");
        // Rounding the thousandths carries through every digit: 9.995 becomes 10.00, gaining an
        // integer digit.
        QTest::newRow("carry") << QStringLiteral("9.995") << QStringLiteral("0.00") << QStringLiteral("10.00");
        QTest::newRow("padded") << QStringLiteral("12") << QStringLiteral("0.00") << QStringLiteral("12.00");
        // The "#" adds no digit of its own, and the "0" before the point keeps the leading zero of
        // 0.50.
        QTest::newRow("#0.00 keeps a leading zero") << QStringLiteral(".5") << QStringLiteral("#0.00") << QStringLiteral("0.50");
        // The pattern inserts no thousands separators.
        QTest::newRow("no separators") << QStringLiteral("1234567.891") << QStringLiteral("0.00") << QStringLiteral("1234567.89");
        QTest::newRow("unit price") << QStringLiteral("3.1415926") << QStringLiteral("0.000000") << QStringLiteral("3.141593");
        // A pattern without a point rounds to a whole number, so 13.5 gives 14.
        QTest::newRow("whole number") << QStringLiteral("13.5") << QStringLiteral("0") << QStringLiteral("14");
        // A negative value that rounds to zero is shown without a minus sign.
        QTest::newRow("rounds to zero without a sign") << QStringLiteral("-0.001") << QStringLiteral("0.00") << QStringLiteral("0.00");
        // Text that is not a number is formatted as zero.
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("0.00") << QStringLiteral("0.00");
    }
    void formats()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, formatted);
        QCOMPARE(common::formatNumber(text, pattern), formatted);
    }

    void storedNumbers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("money");
        // `decimalOf` spells the double as its shortest decimal, 0.015, so it rounds like the text
        // "0.015".
        QTest::newRow("double 0.015 keeps its decimal spelling") << QVariant(0.015) << QStringLiteral("0.02");
        QTest::newRow("double 38.4") << QVariant(38.4) << QStringLiteral("38.40");
        QTest::newRow("integer") << QVariant(86000) << QStringLiteral("86000.00");
        // Text from the database is read as a decimal, and its trailing zeros do not change the
        // result.
        QTest::newRow("text from the driver") << QVariant(QStringLiteral("0.0300")) << QStringLiteral("0.03");
        // A null stored value formats as zero.
        QTest::newRow("null") << QVariant() << QStringLiteral("0.00");
        // A large double is written out in full, with all 21 integer digits and no exponent.
        QTest::newRow("large double") << QVariant(1e20) << QStringLiteral("100000000000000000000.00");
    }
    void storedNumbers()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, money);
        QCOMPARE(common::formatNumber(common::decimalOf(stored), QStringLiteral("0.00")), money);
    }

    // A long list's amounts: the shortcut of a stored double gives what the decimal reading gives,
    // for chosen doubles (halves, binary noise, signs, the edges of the shortcut) and for many more
    // drawn at random, amounts and any bit pattern alike.
    void centsOfStoredDoubles()
    {
        // The reference path is the general one, decimal reading then formatting, against which
        // `centsText` must agree on every value.
        const auto generic = [](double v) { return common::formatNumber(common::decimalOf(v), QStringLiteral("0.00")); };
        std::vector<double> values{0.015, 1.005, 2.675, -0.005, -0.004, -0.0, 0.0, 1e-5, 5e-324, 0.1 + 0.2, 38.4,
                                   99999999999999.99, 999999999999999.9, 1e15, -1e15, 123456789012.345, 9.995, -9.995,
                                   4503599627370495.5, 1e20, std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
        // The fixed seed draws the same values on every run, so a failing value can be reproduced.
        QRandomGenerator random(2025);
        // Each pass adds three values, giving 60000 random values on top of the 22 chosen ones.
        for (int i = 0; i < 20000; ++i) {
            // These are whole cents below one billion, amounts under 10,000,000 with two decimals,
            // with the sign alternating by the parity of i.
            values.push_back(double(random.bounded(1000000000)) / 100.0 * (i % 2 ? 1 : -1));
            // `generateDouble` lies in [0, 1). It is scaled by 10 to a power from -8 to 16,
            // because the upper bound of `bounded` is exclusive.
            values.push_back(random.generateDouble() * std::pow(10.0, random.bounded(-8, 17)));
            const quint64 bits = random.generate64();
            double any;
            // Copying the 64 random bits into a double covers every encoding, including
            // subnormals, infinities and NaNs. `memcpy` avoids the undefined behaviour of
            // type-punning through pointers.
            std::memcpy(&any, &bits, sizeof any);
            values.push_back(any);
        }
        for (const double v : values)
            QCOMPARE(common::centsText(v), generic(v));
    }

    // Totals of amounts in the "0.00" form, in cents and beyond: as add() makes them.
    void centsTotals_data()
    {
        QTest::addColumn<QStringList>("amounts");
        // An empty amount is part of the list, so `add` must handle it like any other entry.
        QTest::newRow("amounts") << QStringList{"1.05", "-0.10", "", "12345678.90", "0.00"};
        // Twelve copies of 999999999999999999 cents add up to about 1.2e19 cents, which exceeds
        // the signed 64-bit maximum of about 9.22e18.
        QTest::newRow("beyond 64 bits") << QStringList(12, QStringLiteral("9999999999999999.99")) + QStringList{"-0.01", "1.00"};
        // These forms are not plain cents: three decimals, a leading blank, letters, an exponent
        // and full-width digits. `CentsTotal` must treat each one as `decimalOf` reads it.
        QTest::newRow("other forms") << QStringList{"1.005", " 7", "abc", "-3.5", "1e3", "１２"};
        // The first amount is exactly the signed 64-bit maximum counted in cents, and adding 0.01
        // takes the running total past it.
        QTest::newRow("past the cents' edge") << QStringList{"92233720368547758.07", "0.01", "-92233720368547758.08"};
    }
    void centsTotals()
    {
        QFETCH(QStringList, amounts);
        common::CentsTotal total;
        // A default `DecimalText` is the starting sum of the exact path.
        DecimalText exact;
        for (const QString &a : amounts) {
            total.add(a);
            exact = common::add(exact, common::decimalOf(a));
        }
        // The totals are compared to three decimals, so a difference in a third decimal, such as
        // the one from 1.005, would show.
        QCOMPARE(common::formatNumber(total.value(), QStringLiteral("0.000")), common::formatNumber(exact, QStringLiteral("0.000")));
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("result");
        // The stamp duty: rate (percent) × price / 100.
        QTest::newRow("0.03 % of 10000") << QStringLiteral("0.03") << QStringLiteral("10000") << -2 << QStringLiteral("3");
        // 0.005 × 3000 = 15, and scaling by 10^-2 gives 0.15.
        QTest::newRow("0.005 % of 3000") << QStringLiteral("0.005") << QStringLiteral("3000") << -2 << QStringLiteral("0.15");
        // The product is exactly 0.02. Power 0 leaves it unscaled.
        QTest::newRow("no binary error") << QStringLiteral("0.1") << QStringLiteral("0.2") << 0 << QStringLiteral("0.02");
        // -1.5 × -2 = 3, and 10^1 makes it 30.
        QTest::newRow("signs") << QStringLiteral("-1.5") << QStringLiteral("-2") << 1 << QStringLiteral("30");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("123.45") << 0 << QStringLiteral("0");
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, power);
        QFETCH(QString, result);
        const DecimalText product = common::multiply(common::readLeadingNumber(a), common::readLeadingNumber(b));
        QCOMPARE(common::scaled(product, power).toString(), result);
    }

    void sumsAndQuotients_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("quotient"); // to six decimals; empty: no quotient
        // Exact decimal addition gives 0.3, and 0.1 / 0.2 gives exactly 0.5.
        QTest::newRow("no binary error") << QStringLiteral("0.1") << QStringLiteral("0.2") << QStringLiteral("0.3")
                                         << QStringLiteral("0.500000");
        QTest::newRow("signs differ") << QStringLiteral("-5.25") << QStringLiteral("2") << QStringLiteral("-3.25")
                                      << QStringLiteral("-2.625000");
        // 3 / -10.5 = -0.2857142…, which is cut to six decimals as -0.285714.
        QTest::newRow("larger negative") << QStringLiteral("3") << QStringLiteral("-10.5") << QStringLiteral("-7.5")
                                         << QStringLiteral("-0.285714");
        // 1 / 8000000 = 0.000000125, which is below half of the sixth decimal and so formats as
        // 0.000000.
        QTest::newRow("rounding half away") << QStringLiteral("1") << QStringLiteral("8000000") << QStringLiteral("8000001")
                                            << QStringLiteral("0.000000");
        QTest::newRow("thirds") << QStringLiteral("100") << QStringLiteral("3") << QStringLiteral("103")
                                << QStringLiteral("33.333333");
        // 0.6666666… rounds up in the sixth decimal.
        QTest::newRow("two thirds round up") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("5")
                                             << QStringLiteral("0.666667");
        // Dividing by zero gives no quotient, and the row expects an empty optional rather than a
        // value.
        QTest::newRow("by zero") << QStringLiteral("7") << QStringLiteral("0") << QStringLiteral("7") << QString();
    }
    void sumsAndQuotients()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        QFETCH(QString, quotient);
        const DecimalText x = common::readLeadingNumber(a), y = common::readLeadingNumber(b);
        QCOMPARE(common::add(x, y).toString(), sum);
        // Both orders are added so that the sum must not depend on which operand comes first.
        QCOMPARE(common::add(y, x).toString(), sum);
        const auto q = common::divide(x, y, 6);
        QCOMPARE(q.has_value(), !quotient.isEmpty());
        if (q)
            QCOMPARE(common::formatNumber(*q, QStringLiteral("0.000000")), quotient);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date"); // empty: not a date
        // The stored column is what `dateText` should give for the text as a stored value; "="
        // means the same as the date column.
        QTest::addColumn<QString>("stored"); // a date stored so, as a window shows it; "=": as typed
        QTest::newRow("stored form") << QStringLiteral("2024-01-31") << QStringLiteral("2024-01-31") << QStringLiteral("=");
        QTest::newRow("one-digit month and day") << QStringLiteral("2024-1-5") << QStringLiteral("2024-01-05") << QStringLiteral("=");
        QTest::newRow("slashes") << QStringLiteral("2024/12/5") << QStringLiteral("2024-12-05") << QStringLiteral("=");
        QTest::newRow("points") << QStringLiteral("2024.12.05") << QStringLiteral("2024-12-05") << QStringLiteral("=");
        QTest::newRow("Chinese") << QStringLiteral("2024年2月29日") << QStringLiteral("2024-02-29") << QStringLiteral("=");
        QTest::newRow("with a time") << QStringLiteral("2025-03-03 09:15:00") << QStringLiteral("2025-03-03") << QStringLiteral("=");
        QTest::newRow("blanks around") << QStringLiteral(" 2024-01-01 ") << QStringLiteral("2024-01-01") << QStringLiteral("=");
        QTest::newRow("no such day") << QStringLiteral("2023-02-29") << QString() << QStringLiteral("=");
        QTest::newRow("month 13") << QStringLiteral("2024-13-01") << QString() << QStringLiteral("=");
        QTest::newRow("mixed separators") << QStringLiteral("2024-01/05") << QString() << QStringLiteral("=");
        QTest::newRow("day first") << QStringLiteral("05-01-2024") << QString() << QStringLiteral("=");
        // Eight bare digits are not a typed date, but as a stored value they read as 2024-01-05.
        QTest::newRow("digits only") << QStringLiteral("20240105") << QString() << QStringLiteral("2024-01-05");
        QTest::newRow("empty") << QString() << QString() << QStringLiteral("=");
        QTest::newRow("quote") << QStringLiteral("2024-01-01'") << QString() << QStringLiteral("=");
        // The stored forms read without the general pattern give what it gives.
        QTest::newRow("stored, a time with T") << QStringLiteral("2025-03-03T09:15:00") << QStringLiteral("2025-03-03") << QStringLiteral("=");
        QTest::newRow("stored, no such day") << QStringLiteral("2025-04-31 00:00:00") << QString() << QStringLiteral("=");
        // A year below 1000 is refused, even in the stored form.
        QTest::newRow("stored, year below 1000") << QStringLiteral("0999-01-01") << QString() << QStringLiteral("=");
        QTest::newRow("stored, month 00") << QStringLiteral("2024-00-10") << QString() << QStringLiteral("=");
        // The text has the length of a stored date and time, but its last character is not a
        // digit, so the time part must be checked and the text refused.
        QTest::newRow("stored length, not a time") << QStringLiteral("2024-01-01 09:15:0x") << QString() << QStringLiteral("=");
        // Stored forms no one types, read as the statements read them.
        QTest::newRow("stored, zone Z") << QStringLiteral("2024-01-05T00:00:00Z") << QString() << QStringLiteral("2024-01-05");
        // 02:00 at +08:00 is 18:00 on the previous day in UTC, so the stored reading gives
        // 2024-01-04.
        QTest::newRow("stored, offset the day before in UTC")
            << QStringLiteral("2024-01-05T02:00:00+08:00") << QString() << QStringLiteral("2024-01-04");
        // Hour 24 is accepted, and the date keeps its own day.
        QTest::newRow("stored, hour 24") << QStringLiteral("2024-01-05 24:00:00") << QStringLiteral("2024-01-05") << QStringLiteral("=");
        // A month-first US-style stamp is refused by both readings.
        QTest::newRow("stored, month first") << QStringLiteral("3/12/2025 9:30:00 AM") << QString() << QStringLiteral("=");
        QTest::newRow("stored length, a one-digit hour") << QStringLiteral("2024-01-01 9:15:05") << QStringLiteral("2024-01-01") << QStringLiteral("=");
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QFETCH(QString, stored);
        QCOMPARE(common::isDate(text), !date.isEmpty());
        // "=" is replaced by the expected date, so most rows state their result only once.
        QCOMPARE(common::dateText(QVariant(text)), stored == QStringLiteral("=") ? date : stored);
    }

    void likePatternEscapesWildcards()
    {
        // The text is wrapped in "%" for a contains-match. Each of "%", "_", "[" and backslash
        // gets a backslash before it, while "]" is left as it is.
        QCOMPARE(common::likeContains(QStringLiteral("50%_[a]\\")), QStringLiteral("%50\\%\\_\\[a]\\\\%"));
        // An empty text gives "%%", which matches any value.
        QCOMPARE(common::likeContains(QString()), QStringLiteral("%%"));
    }
};
REGISTER_TEST(NumberTextTest);

#include "tst_numbertext.moc"
