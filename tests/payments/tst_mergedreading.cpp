// What a contract and its merged supplement have taken and can still take, read one way by every
// reader: the payment window's 总额, 已付 and 余额 and its lines, the claim command's limit and the
// ledger's remainder, each against the lines that can take money, over the supplement's state, sign
// and category and its main contract's state. The main contract C1 (1500: 1000 due this month, 500
// next month) has the supplement S1 (±300, one line due this month) merged into it.
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "windowfixture.h"
#include "support/mergedcases.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QtTest>

using platform::PromptAnswer;

class MergedReadingTest : public QObject {
    Q_OBJECT

    struct Line {
        QString contract;
        double amount = 0, paid = 0;
    };

private slots:
    void everyReaderAgreesWithTheLinesThatTakeMoney_data() { testing_support::addMoneyWindowCases(); }
    void everyReaderAgreesWithTheLinesThatTakeMoney()
    {
        QFETCH(QString, state);
        QFETCH(int, amount);
        QFETCH(bool, sameCategory);
        QFETCH(double, movedBefore);
        QFETCH(bool, writtenOff);
        QFETCH(QString, mainState);
        WindowFixture f;
        TestDb::insert("合同类型", {{"合同类型编号", "SK01"}, {"合同类型", "广告位经营合同"}, {"合同类别", "收款合同"}});
        const int supplementId = PaymentFixture::contract("S1", amount, false, {{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}});
        db::execute("UPDATE 合同信息 SET 合同类型 = ? WHERE 合同编号 = 'S1'", {sameCategory ? "FK01" : "SK01"});
        int line = 0;
        if (sameCategory) {
            line = PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), amount);
            if (movedBefore != 0)
                PaymentFixture::payment(line, movedBefore);
            if (writtenOff)
                db::execute("DELETE FROM 合同付款计划表 WHERE 合同编号 = 'S1' AND NOT EXISTS"
                            " (SELECT 1 FROM 合同付款记录 R WHERE R.合同付款计划ID = 合同付款计划表.ID)");
        } else {
            db::execute("INSERT INTO 合同收款计划表 (合同编号, 收款日期, 收款金额, 余额) VALUES ('S1', ?, ?, ?)",
                        {PaymentFixture::thisMonth(2), amount, amount});
        }
        db::execute("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'S1'", {state});
        db::execute("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'C1'", {mainState});

        // The lines that can take money, worked out here from the rows alone.
        const bool inEffect = testing_support::tookEffect(state);
        std::vector<Line> lines{{"C1", 1000, 0}, {"C1", 500, 0}};
        if (sameCategory && inEffect && !(writtenOff && movedBefore == 0))
            lines.push_back({"S1", double(amount), movedBefore});
        const auto takes = [&](const Line &l) { return (l.contract == "C1" ? mainState : state) == QStringLiteral("履行中"); };
        double remainder = 0, paid = 0;
        for (const Line &l : lines) {
            paid += l.paid;
            if (takes(l))
                remainder += l.amount - l.paid;
        }
        const QString money = QString::number(remainder, 'f', 2);

        const QString windowOf = mainState == QStringLiteral("履行中") ? QStringLiteral("C1") : QStringLiteral("S1");
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, windowOf)), money);
        if (windowOf == "S1")
            f.request = {"S1", supplementId, "保洁服务合同补充", QString::number(amount), "D01 合同管理部", "6601", {}};
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->MSFlexGrid1->Rows() - 1, int(lines.size()));
        QCOMPARE(w->Text3[4]->text(), money);                               // 余额
        QCOMPARE(w->Text3[3]->text(), QString::number(paid, 'f', 2));      // 已付
        QCOMPARE(w->Text3[2]->text(), QString::number(paid + remainder, 'f', 2)); // 总额

        // One cent more than 余额 is refused; 余额 itself is paid over the lines that take money,
        // the main contract's own lines in full.
        w->Text1->clear();
        QTest::keyClicks(w->Text1, QString::number(remainder + 0.01, 'f', 2));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("付款金额超出合同支付余额，请检查！"));
        w->Text1->clear();
        QTest::keyClicks(w->Text1, money);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        f.fillClaim(w, money);
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        for (const auto &[contract, expected] : {std::pair<QString, double>{"C1", mainState == "履行中" ? 1500.0 : 0.0},
                                                 std::pair<QString, double>{"S1", sameCategory && takes({"S1"}) ? double(amount) : movedBefore}})
            QCOMPARE(TestDb::value("SELECT COALESCE(SUM(R.付款金额), 0) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                   " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?",
                                   {contract})
                         .toDouble(),
                     expected);
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, windowOf)), QStringLiteral("0.00"));
    }
};

REGISTER_TEST(MergedReadingTest);
#include "tst_mergedreading.moc"
