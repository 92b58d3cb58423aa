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
#include "ledger/planmoney.h"
#include "support/mergedcases.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using contract_list::col::合同金额;

namespace {
QString yesterday() { return QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
} // namespace

class ListMergedReadingTest : public QObject {
    Q_OBJECT
private slots:
    void everyListAgreesWithTheLinesThatTakeMoney_data() { testing_support::addListCases(); }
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
        const bool inEffect = testing_support::tookEffect(state) && !writtenOff;
        const double moved = inEffect ? lineAmount / 3 : 0;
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
        // What moved always counts, on a line the supplement can still have or not, as money of
        // the line's kind.
        const double taken = receiptLine == receives ? moved : 0;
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
        const bool merged = !receives && inEffect;
        QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Payment, "M").taken), QString::number(700 + (merged ? taken : 0), 'f', 2));
        if (receives)
            QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Receipt, "MS").taken), QString::number(taken, 'f', 2));

        // 合同到期/中止处理 of the supplement: what its own lines of its category can still take
        // (none shown without such a line), and what moved on them.
        {
            frm合同到期处理 d;
            d.load(QStringLiteral("MS"), testing_support::TestDb::contractId(QStringLiteral("MS")), QString());
            const bool hasLine = fits && (receiptLine || !writtenOff || moved != 0);
            QCOMPARE(d.Text1[4]->text(), hasLine ? QString::number(lineAmount - moved, 'f', 2) : QString());
            QCOMPARE(d.Text1[5]->text(), QString::number(taken, 'f', 2));
            QCOMPARE(d.Check1->isEnabled(), hasLine && lineAmount != moved);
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
