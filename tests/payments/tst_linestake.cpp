// What the main contract's payment window reads over rows a submission no longer lets through (a
// supplement saved again after its plan was made, a line an older program left, a line voided by
// another program, an open-ended supplement with a plan): 已付 is what moved on the lines, 余额 what
// the lines the window lets be ticked can still take, and every such line is paid in full, in one
// claim or two. Beside it the termination dialog of each contract shows what moved on its own lines
// and what they still owe, and offers the write-off only while something is owed. The main contract
// C1 (1500: 1000 due this month, 500 next month) has the supplement S1 merged into it.
#include "common/money.h"
#include "contract_list/frm合同到期处理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "windowfixture.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QtTest>

using platform::PromptAnswer;

namespace {

// The termination dialog of a contract, loaded: its 余款 and 已付, and whether it offers 余款勾销.
struct TerminationFigures {
    QString owed, paid;
    bool writeOff = false;
};
TerminationFigures terminationOf(const QString &number)
{
    frm合同到期处理 d;
    d.load(number, testing_support::TestDb::contractId(number), QString());
    return {d.Text1[4]->text(), d.Text1[5]->text(), d.Check1->isEnabled()};
}

double movedOn(const QString &contract)
{
    return TestDb::value("SELECT COALESCE(SUM(R.付款金额), 0) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                         " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?",
                         {contract})
        .toDouble();
}

QString cents(double v) { return QString::number(v, 'f', 2); }

} // namespace

class LinesTakeTest : public QObject {
    Q_OBJECT

    // Ticks every line the window lets be ticked that is not ticked yet.
    static void tickTheRest(frm合同付款处理 *w)
    {
        grid::FlexGrid *g = w->MSFlexGrid1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, frm合同付款处理::本次).isEmpty())
                testing_support::clickCell(g, r, frm合同付款处理::选);
    }
    // One claim of what the window has ticked, as the user enters it.
    static void claimTicked(WindowFixture &f, frm合同付款处理 *w)
    {
        const QString amount = w->Text1->text();
        f.fillClaim(w, amount);
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
    }

private slots:
    void everyFigureIsWhatTheLinesTake_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("claims");
        QTest::addColumn<double>("moved");     // 已付 as loaded
        QTest::addColumn<double>("remainder"); // 余额 as loaded
        QTest::addColumn<double>("mainOwed");  // C1's 余款 as loaded
        QTest::addColumn<double>("supplementOwed");
        QTest::addColumn<double>("supplementMoved");
        for (int claims : {1, 2}) {
            QTest::addRow("main alone, %d", claims) << "none" << claims << 0.0 << 1500.0 << 1500.0 << 0.0 << 0.0;
            QTest::addRow("main part paid, %d", claims) << "part paid" << claims << 400.0 << 1100.0 << 1100.0 << 0.0 << 0.0;
            QTest::addRow("main line voided elsewhere, %d", claims) << "voided line" << claims << 0.0 << 1500.0 << 1500.0 << 0.0 << 0.0;
            QTest::addRow("-300 planned, saved as -500, %d", claims) << "-500/-300" << claims << 0.0 << 1200.0 << 1500.0 << -300.0 << 0.0;
            QTest::addRow("+300 planned, saved as 500, %d", claims) << "500/300" << claims << 0.0 << 1800.0 << 1500.0 << 300.0 << 0.0;
            QTest::addRow("older -300 line paid on a +300 supplement, %d", claims)
                << "older line" << claims << -100.0 << 1800.0 << 1500.0 << 300.0 << -100.0;
            QTest::addRow("open-ended supplement planned 8000, %d", claims)
                << "open-ended" << claims << 0.0 << 9500.0 << 1500.0 << 8000.0 << 0.0;
        }
    }
    void everyFigureIsWhatTheLinesTake()
    {
        QFETCH(QString, rows);
        QFETCH(int, claims);
        QFETCH(double, moved);
        QFETCH(double, remainder);
        QFETCH(double, mainOwed);
        QFETCH(double, supplementOwed);
        QFETCH(double, supplementMoved);
        WindowFixture f;
        db::execute("UPDATE 预算详细 SET 一月 = 100000, 二月 = 100000, 三月 = 100000, 四月 = 100000, 五月 = 100000, 六月 = 100000,"
                    " 七月 = 100000, 八月 = 100000, 九月 = 100000, 十月 = 100000, 十一月 = 100000, 十二月 = 100000");
        const Fields merged{{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}};
        if (rows == "part paid")
            PaymentFixture::payment(f.planA, 400);
        if (rows == "voided line")
            db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 5000)});
        if (rows == "-500/-300" || rows == "500/300") {
            const int sign = rows.startsWith('-') ? -1 : 1;
            PaymentFixture::contract("S1", 500 * sign, false, merged);
            PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), 300 * sign);
        }
        if (rows == "older line") {
            // Paid -100 while it lowered its main contract by 300, then saved as +300 and planned again.
            PaymentFixture::contract("S1", 300, false, merged);
            PaymentFixture::payment(PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), -300), -100);
            PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), 300);
        }
        if (rows == "open-ended") {
            PaymentFixture::contract("S1", 0, true, merged);
            PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), 8000);
        }
        const bool supplement = TestDb::count("合同信息") > 1;

        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Text3[3]->text(), cents(moved));                // 已付
        QCOMPARE(w->Text3[4]->text(), cents(remainder));            // 余额
        QCOMPARE(w->Text3[2]->text(), cents(moved + remainder));    // 总额
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, "C1")), cents(remainder));
        const TerminationFigures mainBefore = terminationOf("C1");
        QCOMPARE(mainBefore.owed, cents(mainOwed));
        QCOMPARE(mainBefore.paid, cents(rows == "part paid" ? 400 : 0));
        QVERIFY(mainBefore.writeOff);
        if (supplement) {
            const TerminationFigures s = terminationOf("S1");
            QCOMPARE(s.owed, cents(supplementOwed));
            QCOMPARE(s.paid, cents(supplementMoved));
            QVERIFY(s.writeOff);
        }

        // One claim over every line; or the lines due now first (as the window proposes them),
        // then the rest in a second claim.
        if (claims == 1)
            tickTheRest(w);
        claimTicked(f, w);
        if (claims == 2) {
            delete frm合同付款处理::instance();
            w = f.open();
            tickTheRest(w);
            claimTicked(f, w);
        }
        delete frm合同付款处理::instance();
        w = f.open();
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("0.00"));
        QCOMPARE(w->Text3[3]->text(), cents(moved + remainder));
        QVERIFY(f.prompts.texts().contains(QStringLiteral("本次合同付款已完成！")));
        // Every line the window lists is paid in full.
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 L WHERE L.作废 = 0 AND L.付款金额 <> COALESCE("
                               "(SELECT SUM(R.付款金额) FROM 合同付款记录 R WHERE R.合同付款计划ID = L.ID AND R.作废 = 0), 0)"
                               " AND " + ledger::lineFits(ledger::PlanKind::Payment, "L"))
                     .toInt(),
                 0);
        QCOMPARE(movedOn("C1"), 1500.0);
        const TerminationFigures mainAfter = terminationOf("C1");
        QCOMPARE(mainAfter.owed, QStringLiteral("0.00"));
        QCOMPARE(mainAfter.paid, cents(1500));
        QVERIFY(!mainAfter.writeOff);
        if (supplement) {
            const TerminationFigures s = terminationOf("S1");
            QCOMPARE(s.owed, QStringLiteral("0.00"));
            QCOMPARE(s.paid, cents(movedOn("S1")));
            QCOMPARE(movedOn("S1"), supplementMoved + supplementOwed);
            QVERIFY(!s.writeOff);
        }
    }
};

REGISTER_TEST(LinesTakeTest);
#include "tst_linestake.moc"
