/*
 * Checks that common::ChineseAmount and common::ChineseAmountVar turn the same decimal text into
 * the same words in Chinese capital numerals. Each row pairs an amount with its expected words,
 * and both functions are compared against that one text. The rows cover zeros inside and between
 * groups, up to four decimal places, rounding, odd input, and the upper limit.
 */
#include "common/chineseamount.h"
#include "support/testmain.h"

#include <QTest>

class ChineseAmountTest : public QObject {
    Q_OBJECT
private slots:
    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // The worked examples.
        QTest::newRow("1005.00") << "1005.00" << "壹仟零伍圆整";
        QTest::newRow("10.50") << "10.50" << "壹拾圆伍角";
        QTest::newRow("10.05") << "10.05" << "壹拾圆零伍分";
        QTest::newRow("0.05") << "0.05" << "伍分";
        QTest::newRow("0.50") << "0.50" << "伍角";
        QTest::newRow("100.50") << "100.50" << "壹佰圆伍角";
        QTest::newRow("1010.10") << "1010.10" << "壹仟零壹拾圆壹角";
        QTest::newRow("20000.00") << "20000.00" << "贰万圆整";
        QTest::newRow("100010.00") << "100010.00" << "壹拾万零壹拾圆整";
        QTest::newRow("100000000.00") << "100000000.00" << "壹亿圆整";
        QTest::newRow("100000001.00") << "100000001.00" << "壹亿零壹圆整";
        QTest::newRow("123456789.12") << "123456789.12" << "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖圆壹角贰分";
        QTest::newRow("1.2345") << "1.2345" << "壹圆贰角叁分肆厘伍毫";
        // The sign is dropped: -5.00 gives the words for 5.
        QTest::newRow("-5.00") << "-5.00" << "伍圆整";
        // An amount of zero gives no words at all, not a word for zero.
        QTest::newRow("0.00") << "0.00" << "";
        // Reading and rounding.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a number") << "壹佰" << "";
        QTest::newRow("sign only") << "-" << "";
        QTest::newRow("beyond four decimals") << "1.23456" << "壹圆贰角叁分肆厘陆毫";
        // Rounding at the fourth decimal turns 9.99995 into 10.0000, carrying through every place,
        // so only the whole yuan are left.
        QTest::newRow("rounding carries") << "9.99995" << "壹拾圆整";
        QTest::newRow("rounds to zero") << "0.00004" << "";
        QTest::newRow("blanks anywhere") << " 1 2\t3\n" << "壹佰贰拾叁圆整";
        // Reading stops at the comma, so only the leading 1 counts.
        QTest::newRow("thousands separator stops") << "1,234.50" << "壹圆整";
        // Reading stops at the second point, leaving 12.5.
        QTest::newRow("second point stops") << "12.5.3" << "壹拾贰圆伍角";
        QTest::newRow("point first") << ".5" << "伍角";
        // Zeros and groups.
        QTest::newRow("10^12") << "1000000000000.00" << "壹万亿圆整";
        QTest::newRow("0.0005") << "0.0005" << "伍毫";
        QTest::newRow("zero run across 万") << "10000005" << "壹仟万零伍圆整";
        QTest::newRow("largest supported") << "999999999999999.99"
                                           << "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分";
        // One above the largest supported amount gives empty words, as bad input does.
        QTest::newRow("10^15 has no words") << "1000000000000000" << "";
    }
    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(common::ChineseAmount(amount), words);
        // Both functions must agree on every row.
        QCOMPARE(common::ChineseAmountVar(amount), words);
    }
};
REGISTER_TEST(ChineseAmountTest);

#include "tst_chineseamount.moc"
