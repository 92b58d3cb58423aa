// What 合同收付款统计 shows of a contract and its merged supplement, line by line, against the
// lines that can take money and the ledger's reading (planMoney), over the supplement's state, sign
// and category, a line saved before the supplement changed, and the main contract's state. The
// main contract M (维修, 1500) has a line of 1000 with 700 paid and one of 500; the supplement MS,
// merged into it, one line before them. The statistics list every line of a contract in force,
// suspended, or fulfilled with a termination date, that the contract can have: its plan, what
// moved on it and the rest.
#include "reportfixture.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "platform/prompt.h"
#include "reports/frm合同收付款统计.h"
#include "reports/reportwindows.h"
#include "shell/childwindows.h"
#include "shell/signin.h"
#include "support/mergedcases.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QDateEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace reports_test;
using testing_support::TestDb;

class StatisticsMergedReadingTest : public QObject {
    Q_OBJECT

    struct Line {
        QString contract, date;
        double amount = 0, moved = 0;
    };

private slots:
    void everyLineAgreesWithTheLinesThatTakeMoney_data() { testing_support::addListCases(); }
    void everyLineAgreesWithTheLinesThatTakeMoney()
    {
        QFETCH(QString, state);
        QFETCH(int, amount);
        QFETCH(int, lineAmount);
        QFETCH(bool, receives);
        QFETCH(bool, receiptLine);
        QFETCH(bool, writtenOff);
        QFETCH(QString, mainState);
        TestDb db;
        organisation();
        QMdiArea area;
        area.resize(1300, 760);
        area.show();
        shell::ChildWindows::setArea(&area);
        reports::registerWindows();
        platform::PromptRecorder prompts;
        signIn("D01");

        const QStringList ended{"已中止", "中止", "履行完成"};
        const auto stopped = [&](const QString &s) { return ended.contains(s) ? QVariant("2025-03-25") : QVariant(); };
        contract("M", "D01", "FK1", {{"合同状态", mainState}, {"合同金额", 1500}, {"合同中止日期", stopped(mainState)}});
        std::vector<Line> lines{{"M", "2025-03-10", 1000, 700}, {"M", "2025-03-20", 500, 0}};
        record(false, plan(false, "M", "2025-03-10", 1000), 700);
        plan(false, "M", "2025-03-20", 500);
        contract("MS", "D01", receives ? "SK1" : "FK1",
                 {{"合同状态", state}, {"合同金额", amount}, {"补充", 1}, {"主合同编号", "M"}, {"收付款计划合并", 1},
                  {"合同中止日期", stopped(state)}});
        // Money moved on the supplement's line while it was in force, a third of the line.
        const bool inEffect = testing_support::tookEffect(state) && !writtenOff;
        const double moved = inEffect ? lineAmount / 3 : 0;
        if (!writtenOff) {
            const int line = plan(receiptLine, "MS", "2025-03-05", lineAmount);
            if (moved != 0)
                record(receiptLine, line, moved);
        }
        // Worked out here from the rows alone: the supplement's line counts when its contract can
        // have it and the statistics list its contract.
        const bool fits = receiptLine == receives && (amount < 0) == (lineAmount < 0);
        const bool listed = QStringList{"履行中", "已中止", "履行完成"}.contains(state);
        if (fits && listed && !writtenOff)
            lines.push_back({"MS", "2025-03-05", double(lineAmount), moved}); // listed by contract, then date
        // A line it can no longer have shows for what moved on it alone, which always counts.
        else if (listed && moved != 0 && receiptLine == receives)
            lines.push_back({"MS", "2025-03-05", moved, moved});

        shell::WindowRegistry::open("frm合同收付款统计");
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        w->DTPicker2->setDate(QDate(2025, 3, 31));
        double paid = 0;
        for (const bool receipts : {true, false}) {
            QTabBar *tabs = w->SSTab1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(receipts ? 0 : 1).center());
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("统计完成！"));
            grid::FlexGrid *g = receipts ? w->MSFlexGrid1 : w->MSFlexGrid2;
            QStringList shown, expected;
            for (int r = 1; r < g->Rows(); ++r)
                shown << QStringList{g->TextMatrix(r, 1), g->TextMatrix(r, 8), g->TextMatrix(r, 9), g->TextMatrix(r, 10), g->TextMatrix(r, 11)}.join('/');
            for (const Line &l : lines)
                if ((l.contract == "MS" && receives) == receipts)
                    expected << QStringList{l.contract, l.date, QString::number(l.amount, 'f', 2),
                                            l.moved == 0 ? QString() : QString::number(l.moved, 'f', 2), // no record: empty
                                            QString::number(l.amount - l.moved, 'f', 2)}
                                    .join('/');
            QCOMPARE(shown, expected);
            if (!receipts)
                for (int r = 1; r < g->Rows(); ++r)
                    paid += g->TextMatrix(r, 10).toDouble();
        }
        // What the statistics show paid is what the ledger reads taken by the main contract and
        // the supplement merged into it, wherever the statistics list them both.
        if (listed || !inEffect || receives)
            QCOMPARE(QString::number(paid, 'f', 2), ledger::money(ledger::planMoney(ledger::PlanKind::Payment, "M").taken));
        shell::ChildWindows::setArea(nullptr);
        if (frm合同收付款统计::exists())
            delete frm合同收付款统计::instance();
        shell::Session::signIn().clear();
    }
};

REGISTER_TEST(StatisticsMergedReadingTest);
#include "tst_mergedreading.moc"
