// What a receivable contract and its merged supplement have taken and can still take, read one way
// by every reader of the receipt side: the lines the receipt window lists and lets be ticked, what
// the receipt command accepts and the ledger's reading (planMoney), each against the lines that can
// take money, over the supplement's state, sign and category and its main contract's state. The
// main contract C1 (1500: 1000 and 500) has the supplement S1 (±300, one line due before them)
// merged into it.
#include "receiptsfixture.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/receipts.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "support/mergedcases.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace receipts_test;

class ReceiptMergedReadingTest : public QObject {
    Q_OBJECT

    struct Line {
        QString contract;
        int id = 0;
        double amount = 0, received = 0;
    };

private slots:
    void init() { signIn(); }

    void everyReaderAgreesWithTheLinesThatTakeMoney_data() { testing_support::addMoneyWindowCases(); }
    void everyReaderAgreesWithTheLinesThatTakeMoney()
    {
        QFETCH(QString, state);
        QFETCH(int, amount);
        QFETCH(bool, sameCategory);
        QFETCH(double, movedBefore);
        QFETCH(bool, writtenOff);
        QFETCH(QString, mainState);
        TestDb db(true);
        platform::PromptRecorder prompts;
        contract(QStringLiteral("C1"));
        contract(QStringLiteral("S1"), false, QStringLiteral("C1"), true);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = 1500 WHERE 合同编号 = 'C1'"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = ?, 合同类型 = ? WHERE 合同编号 = 'S1'"),
                    {amount, sameCategory ? QStringLiteral("SK01") : QStringLiteral("FK01")});
        std::vector<Line> lines{{QStringLiteral("C1"), plan(QStringLiteral("C1"), QStringLiteral("2020-02-01"), 1000), 1000},
                                {QStringLiteral("C1"), plan(QStringLiteral("C1"), QStringLiteral("2020-03-01"), 500), 500}};
        if (sameCategory) {
            const int line = plan(QStringLiteral("S1"), QStringLiteral("2020-01-01"), amount);
            if (movedBefore != 0)
                record(line, movedBefore);
            if (writtenOff)
                db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE 合同编号 = 'S1' AND NOT EXISTS"
                                           " (SELECT 1 FROM 合同收款记录 R WHERE R.合同收款计划ID = 合同收款计划表.ID)"));
            // The lines that can take money, worked out here from the rows alone: a merged
            // supplement's once it has taken effect, unless written off.
            if (testing_support::tookEffect(state) && !(writtenOff && movedBefore == 0))
                lines.insert(lines.begin(), {QStringLiteral("S1"), line, double(amount), movedBefore});
        } else {
            // A supplement that pays keeps its own windows: its payment line is nothing to the receipt side.
            db::execute(QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) VALUES ('S1', '2020-01-01', ?, ?, 0)"),
                        {amount, amount});
        }
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'S1'"), {state});
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'C1'"), {mainState});
        const auto takes = [&](const Line &l) { return (l.contract == QStringLiteral("C1") ? mainState : state) == QStringLiteral("履行中"); };
        double remainder = 0, received = 0;
        for (const Line &l : lines) {
            received += l.received;
            if (takes(l))
                remainder += l.amount - l.received;
        }
        const QString money = QString::number(remainder, 'f', 2);

        const QString windowOf = mainState == QStringLiteral("履行中") ? QStringLiteral("C1") : QStringLiteral("S1");
        const ledger::PlanMoney m = ledger::planMoney(ledger::PlanKind::Receipt, windowOf);
        QCOMPARE(ledger::money(m.remainder), money);
        QCOMPARE(ledger::money(m.taken), QString::number(received, 'f', 2));
        QCOMPARE(ledger::money(m.total), QString::number(received + remainder, 'f', 2));
        QCOMPARE(ledger::money(ledger::receiptRemainder(windowOf)), money);
        if (!sameCategory) // its own windows are the payment windows, of itself alone
            QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Payment, QStringLiteral("S1")).total),
                     state == QStringLiteral("履行中") ? QString::number(amount, 'f', 2) : QStringLiteral("0.00"));

        auto w = std::make_unique<frm合同收款>();
        w->setContract(windowOf, QStringLiteral("合同") + windowOf, QStringLiteral("D01 合同管理部"));
        w->Form_Activate();
        w->show();
        grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.Rows() - 1, int(lines.size()));
        // A click on every tick: a line that takes money is ticked with its balance, any other says
        // why and stays unticked. What is ticked makes the receipt.
        for (int r = 1; r < g.Rows(); ++r) {
            const Line &l = lines[size_t(r - 1)];
            QCOMPARE(int(g.RowData(r)), l.id);
            QCOMPARE(g.TextMatrix(r, 4), QString::number(l.received, 'f', 2));
            const int before = prompts.texts().size();
            testing_support::clickCell(&g, r, 1);
            QCOMPARE(w->isTicked(r), takes(l));
            QCOMPARE(prompts.texts().size() > before, !takes(l));
        }
        QCOMPARE(w->Text3[2]->text(), money);
        const int shown = prompts.texts().size();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY2(prompts.texts().size() == shown, qPrintable(prompts.texts().join('|')));
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        // The main contract's own lines in full wherever it takes receipts; the supplement's line
        // whenever it does.
        for (const auto &[contract, expected] :
             {std::pair<QString, double>{"C1", mainState == QStringLiteral("履行中") ? 1500.0 : 0.0},
              std::pair<QString, double>{"S1", sameCategory && state == QStringLiteral("履行中") ? double(amount) : movedBefore}})
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COALESCE(SUM(R.收款金额), 0) FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                                                  " ON R.合同收款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?"),
                                   {contract})
                         .toDouble(),
                     expected);
        QCOMPARE(ledger::money(ledger::planMoney(ledger::PlanKind::Receipt, windowOf).remainder), QStringLiteral("0.00"));
        for (int r = 1; r < g.Rows(); ++r)
            if (takes(lines[size_t(r - 1)]))
                QCOMPARE(g.TextMatrix(r, 5), QStringLiteral("0.00"));
    }

    // A supplement merged into its main contract whose facts another program stored its own way:
    // its type's category with something around it, its type's code with a blank after it or in
    // lower case, its flags 补充 and 收付款计划合并 set with -1. Every reader reads them alike (a text's
    // blanks at either end dropped, nothing else; a flag set where not 0): as a 收款合同 merged into
    // its main contract, both windows list both lines and a receipt from the supplement's window
    // locks the main contract before the supplement (numbered before it); as anything else, it is
    // no merged supplement, its receipt line is offered nowhere and the main contract's window
    // lists its own line alone.
    void aCategoryStoredWithBlanksOrOtherSpaceIsReadAlike_data()
    {
        QTest::addColumn<QString>("stored");   // the category of the supplement's type
        QTest::addColumn<QString>("typeCode"); // the supplement's type as its row names it
        QTest::addColumn<int>("flags");        // 补充 and 收付款计划合并
        QTest::addColumn<bool>("receives");    // a 收款合同 merged into its main contract as every reader reads it
        QTest::newRow("a blank before") << QStringLiteral(" 收款合同") << QStringLiteral("SK02") << 1 << true;
        QTest::newRow("blanks after") << QStringLiteral("收款合同  ") << QStringLiteral("SK02") << 1 << true;
        QTest::newRow("a tab after") << QStringLiteral("收款合同\t") << QStringLiteral("SK02") << 1 << false;
        QTest::newRow("a full-width space after") << QStringLiteral("收款合同\u3000") << QStringLiteral("SK02") << 1 << false;
        QTest::newRow("a line end after") << QStringLiteral("收款合同\r\n") << QStringLiteral("SK02") << 1 << false;
        QTest::newRow("flags of -1") << QStringLiteral("收款合同") << QStringLiteral("SK02") << -1 << true;
        QTest::newRow("a type code with a blank after it") << QStringLiteral("收款合同") << QStringLiteral("SK02 ") << 1 << true;
        QTest::newRow("a type code with a blank before it") << QStringLiteral("收款合同") << QStringLiteral(" SK02") << -1 << true;
        QTest::newRow("a type code in lower case") << QStringLiteral("收款合同") << QStringLiteral("sk02") << 1 << false;
        QTest::newRow("a type code with a tab after it") << QStringLiteral("收款合同") << QStringLiteral("SK02\t") << 1 << false;
    }
    void aCategoryStoredWithBlanksOrOtherSpaceIsReadAlike()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typeCode);
        QFETCH(int, flags);
        QFETCH(bool, receives);
        TestDb db(true);
        platform::PromptRecorder prompts;
        const QString main = QStringLiteral("GG-2"), supplement = QStringLiteral("GG-1");
        contract(main);
        contract(supplement, false, main, true);
        db::execute(QStringLiteral("UPDATE 合同类型 SET 合同类别 = ? WHERE 合同类型编号 = 'SK02'"), {stored});
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同类型 = ?, 合同金额 = 300, 补充 = ?, 收付款计划合并 = ? WHERE 合同编号 = ?"),
                    {typeCode, flags, flags, supplement});
        const int mainLine = plan(main, QStringLiteral("2020-02-01"), 1000);
        const int ownLine = plan(supplement, QStringLiteral("2020-01-01"), 300);
        const auto listed = [](frm合同收款 &w) {
            QList<int> lines;
            for (int r = 1; r < w.MSFlexGrid1->Rows(); ++r)
                lines << int(w.MSFlexGrid1->RowData(r));
            return lines;
        };
        if (receives) {
            // A receipt on every line the supplement's window lists.
            std::unique_ptr<frm合同收款> w = openShown(supplement);
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                testing_support::clickCell(w->MSFlexGrid1, r, 1);
            QTest::mouseClick(w->Command5, Qt::LeftButton);
            prepareInvoice(*w, QStringLiteral("101"));
            prompts.script({platform::PromptAnswer::Yes});
            db::StatementCounter statements;
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
            QStringList locks; // the contracts' locks as first taken
            for (qsizetype i = 0; i < statements.statements().size(); ++i)
                if (statements.statements().at(i) == db::DbConnection::dialect().exclusiveLock())
                    if (const QString lock = statements.values().at(i).value(0).toString(); !locks.contains(lock))
                        locks << lock;
            QCOMPARE(locks.filter(QStringLiteral("合同|")), (QStringList{QStringLiteral("合同|") + main, QStringLiteral("合同|") + supplement}));
        }
        const QList<int> both{ownLine, mainLine};
        QCOMPARE(listed(*openShown(main)), receives ? both : QList<int>{mainLine});
        QCOMPARE(listed(*openShown(supplement)), receives ? both : QList<int>{});
    }
};

REGISTER_TEST(ReceiptMergedReadingTest);
#include "tst_mergedreading.moc"
