/*
 * Builds the data tables shared by the merged-supplement tests. supplementStates() lists every
 * state, and tookEffect() keeps those reached after taking effect. The two add functions declare
 * columns and rows for the current QTest _data function, so they must be called from inside one.
 * Each table crosses every state with a +300 and a -300 supplement, then adds fixed rows for the
 * cases the loops leave out.
 */
#include "support/mergedcases.h"

#include <QTest>

namespace testing_support {

namespace {
// The in-force state, also the main contract's state in every row but the suspended-main ones.
const QString InForce = QStringLiteral("履行中");
} // namespace

QStringList supplementStates()
{
    return {QStringLiteral("未提交"), QStringLiteral("审批中"), QStringLiteral("审批未通过"), QStringLiteral("签约中"), InForce,
            QStringLiteral("已中止"), QStringLiteral("中止"), QStringLiteral("履行完成"), QStringLiteral("已作废")};
}

bool tookEffect(const QString &state)
{
    // 履行中 and the three states listed after it give true; 未提交, 审批中, 审批未通过, 签约中 and 已作废 give false.
    return QStringList{InForce, QStringLiteral("已中止"), QStringLiteral("中止"), QStringLiteral("履行完成")}.contains(state);
}

void addMoneyWindowCases()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("amount");
    QTest::addColumn<bool>("sameCategory");
    QTest::addColumn<double>("movedBefore");
    QTest::addColumn<bool>("writtenOff");
    QTest::addColumn<QString>("mainState");
    // For each sign: one row per state, e.g. "+300 未提交", then the other-category row and the
    // written-off row. That gives 2 × (9 + 2) = 22 rows before the four fixed ones.
    for (int amount : {300, -300}) {
        for (const QString &state : supplementStates())
            QTest::addRow("%+d %s", amount, qPrintable(state)) << state << amount << true << 0.0 << false << InForce;
        QTest::addRow("%+d of the other category, 履行中", amount) << InForce << amount << false << 0.0 << false << InForce;
        QTest::addRow("%+d 中止 余款勾销", amount) << QStringLiteral("中止") << amount << true << 0.0 << true << InForce;
    }
    // Only these rows set movedBefore, its sign following the amount: 100 for +300, -100 for -300.
    QTest::newRow("+300 100 moved, 中止") << QStringLiteral("中止") << 300 << true << 100.0 << false << InForce;
    QTest::newRow("+300 100 moved, 已中止") << QStringLiteral("已中止") << 300 << true << 100.0 << false << InForce;
    QTest::newRow("-300 -100 moved, 履行完成") << QStringLiteral("履行完成") << -300 << true << -100.0 << false << InForce;
    // The supplement took effect while its main contract was suspended: its own window.
    QTest::newRow("+300 履行中, main 已中止") << InForce << 300 << true << 0.0 << false << QStringLiteral("已中止");
}

void addListCases()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("lineAmount");
    QTest::addColumn<bool>("receives");
    QTest::addColumn<bool>("receiptLine");
    QTest::addColumn<bool>("writtenOff");
    QTest::addColumn<QString>("mainState");
    for (int amount : {300, -300}) {
        for (const QString &state : supplementStates())
            QTest::addRow("%+d %s", amount, qPrintable(state)) << state << amount << amount << false << false << false << InForce;
        QTest::addRow("%+d 收款合同 履行中", amount) << InForce << amount << amount << true << true << false << InForce;
    }
    QTest::newRow("+300 履行完成 余款勾销") << QStringLiteral("履行完成") << 300 << 300 << false << false << true << InForce;
    QTest::newRow("+300 履行中, main 已中止") << InForce << 300 << 300 << false << false << false << QStringLiteral("已中止");
    // Lines the supplement can no longer have: no more money moves on them, and only what moved
    // on them before counts.
    QTest::newRow("a line above zero, the supplement now -300") << InForce << -300 << 300 << false << false << false << InForce;
    // The line's sign is opposite to the supplement's, as in the row before.
    QTest::newRow("a line below zero, the supplement now +300") << InForce << 300 << -300 << false << false << false << InForce;
    // receives is true but receiptLine false: the supplement became a 收款合同 while its line stayed a
    // payment line.
    QTest::newRow("a payment line, the supplement now 收款合同") << InForce << 300 << 300 << true << false << false << InForce;
}

} // namespace testing_support
