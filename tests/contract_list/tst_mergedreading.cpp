// What the contract list shows of the money a contract and its merged supplement have taken and
// can still take, against the lines that can take money and the ledger's reading (planMoney): the
// amount column of an open-ended contract (what moved on its own lines) and the lists of payments
// and receipts due (a contract in force with a line of its own still open), and the balance and
// paid amount that 合同到期/中止处理 shows of the supplement's payment plan, over the supplement's
// state, sign and category, a line saved before the supplement changed, and the main contract's
// state. The main contract M (工程维修合同, open-ended) has a line of 1000 due yesterday with 700
// paid; the open-ended supplement MS, merged into it, one line due yesterday.
#include "listfixture.h"

#include "contract_list/frm合同到期处理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using contract_list::col::合同金额;

namespace {
const QString D01 = QStringLiteral("D01");
QString yesterday() { return QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
} // namespace

class ListMergedReadingTest : public QObject {
    Q_OBJECT
private slots:
    void everyListAgreesWithTheLinesThatTakeMoney_data()
    {
        QTest::addColumn<QString>("state");      // the supplement's
        QTest::addColumn<int>("amount");         // the supplement's as stored now
        QTest::addColumn<int>("lineAmount");     // its line's, saved when the plan was
        QTest::addColumn<bool>("receives");      // the supplement is a 收款合同 now
        QTest::addColumn<bool>("receiptLine");   // its line is a receipt line
        QTest::addColumn<bool>("writtenOff");    // 余款勾销: its lines without money gone at the end
        QTest::addColumn<QString>("mainState");
        const QString inForce = QStringLiteral("履行中");
        for (int amount : {300, -300}) {
            for (const char *state : {"未提交", "审批中", "审批未通过", "签约中", "履行中", "已中止", "中止", "履行完成", "已作废"})
                QTest::addRow("%+d %s", amount, state) << QString::fromUtf8(state) << amount << amount << false << false << false << inForce;
            QTest::addRow("%+d 收款合同 履行中", amount) << inForce << amount << amount << true << true << false << inForce;
        }
        QTest::newRow("+300 中止 余款勾销") << QStringLiteral("中止") << 300 << 300 << false << false << true << inForce;
        QTest::newRow("+300 履行中, main 已中止") << inForce << 300 << 300 << false << false << false << QStringLiteral("已中止");
        // Lines the supplement can no longer have: no money moves on them and nothing counts them.
        QTest::newRow("a line above zero, the supplement now -300") << inForce << -300 << 300 << false << false << false << inForce;
        QTest::newRow("a payment line, the supplement now 收款合同") << inForce << 300 << 300 << true << false << false << inForce;
    }
    void everyListAgreesWithTheLinesThatTakeMoney()
    {
        QFETCH(QString, state);
        QFETCH(int, amount);
        QFETCH(int, lineAmount);
        QFETCH(bool, receives);
        QFETCH(bool, receiptLine);
        QFETCH(bool, writtenOff);
        QFETCH(QString, mainState);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, QStringLiteral("P01"));
        const QString inForce = QStringLiteral("履行中");
        ListFixture::contract("M", D01, "T1", mainState, {{"开口合同", 1}, {"合同金额", 0}, {"合同起始日期", "2024-02-01"}});
        ListFixture::payment(ListFixture::paymentPlan("M", yesterday(), 1000, 300), 700);
        ListFixture::contract("MS", D01, receives ? "S1" : "T1", state,
                              {{"开口合同", 1}, {"合同金额", amount}, {"补充", 1}, {"主合同编号", "M"}, {"收付款计划合并", 1}});
        // Money moved on the supplement's line while it was in force, a third of the line.
        const bool tookEffect = QStringList{"履行中", "已中止", "中止", "履行完成"}.contains(state) && !writtenOff;
        const double moved = tookEffect ? lineAmount / 3 : 0;
        if (receiptLine) {
            const int line = ListFixture::receiptPlan("MS", yesterday(), lineAmount, lineAmount);
            if (moved != 0)
                ListFixture::receipt(line, moved);
        } else if (moved != 0)
            ListFixture::payment(ListFixture::paymentPlan("MS", yesterday(), lineAmount, lineAmount - moved), moved);
        else if (!writtenOff)
            ListFixture::paymentPlan("MS", yesterday(), lineAmount, lineAmount);

        // Worked out here from the rows alone: whether the supplement's line is one it can have,
        // what moved on it, and whether it is still open and due with the supplement in force.
        const bool fits = receiptLine == receives && (amount < 0) == (lineAmount < 0);
        const double taken = fits ? moved : 0;
        const bool due = fits && !writtenOff && state == inForce && lineAmount - moved > 0;

        frm合同管理 *w = f.open();
        testing_support::clickButton(w->Command6);
        testing_support::clickButton(w->Option6[8]); // 全部合同
        testing_support::clickButton(w->Command18);
        grid::FlexGrid *g = f.grid();
        const auto cell = [&](const QString &number) { return g->TextMatrix(int(f.numbers().indexOf(number)) + 1, 合同金额); };
        QCOMPARE(cell("M"), QStringLiteral("700.00"));
        QCOMPARE(cell("MS"), QString::number(taken, 'f', 2));
        // The ledger reads the same: a merged supplement of the main contract's category that took
        // effect counts with it, one of the other category in its own windows.
        const bool merged = !receives && tookEffect;
        QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Payment, "M").taken), QString::number(700 + (merged ? taken : 0), 'f', 2));
        if (receives)
            QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Receipt, "MS").taken), QString::number(taken, 'f', 2));

        // 合同到期/中止处理 of the supplement: the balance of its payment lines, what it was paid.
        {
            frm合同到期处理 d;
            d.Text1[0]->setText("MS");
            d.Form_Activate();
            const bool owes = fits && !receives && !writtenOff;
            QCOMPARE(d.Text1[4]->text(), owes ? QString::number(lineAmount - moved, 'f', 2) : QString());
            QCOMPARE(d.Text1[5]->text(), owes && lineAmount != moved ? QString::number(amount - lineAmount + moved, 'f', 2) : QStringLiteral("0"));
        }

        for (const bool receipts : {false, true}) {
            testing_support::clickButton(w->findChild<QRadioButton *>(receipts ? "Option3_2" : "Option3_1"));
            w->Picture2->show();
            testing_support::retype(w->Text2, "0");
            testing_support::clickButton(w->Command1);
            QStringList listed;
            if (!receipts && mainState == inForce)
                listed << "M";
            if (due && receipts == receives)
                listed << "MS";
            QStringList shown = f.numbers();
            shown.sort();
            QCOMPARE(shown, listed);
        }
    }
};

REGISTER_TEST(ListMergedReadingTest);
#include "tst_mergedreading.moc"
