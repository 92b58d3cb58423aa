// A closed contract's share is its own, in every order, in the receipt window. An older program
// left the demo's GG-00000107 (36000: 5000 received, 31000 on three lines still to receive) with a
// merged supplement of +300 in force whose one line, due before the main contract's, is planned
// 600. The supplement's line takes no more than its amount less what moved on it, whichever lines
// are received first: what the window's lines let be ticked is the receipt remainder (31300.00),
// 分摊 gives the supplement's line 300, and the supplement's line takes 300 before the main
// contract's lines as after them.
#include "receiptsfixture.h"

#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/receipts.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "support/oldersupplement.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace receipts_test;

namespace {

const QString kMain = QStringLiteral("GG-00000107");
const QString kSupplement = QStringLiteral("GG-00000199");
constexpr int 选择 = 1, 余额 = 5, 本次收款 = 6;

// The demo with the older program's supplement, its line due on 2025-11-30.
struct DemoShare {
    TestDb demo{true};
    platform::PromptRecorder prompts;
    int supplementLine = testing_support::olderMergedSupplement(ledger::PlanKind::Receipt, kMain, kSupplement,
                                                                QStringLiteral("电梯厅灯箱广告位经营补充协议"), 300, 600,
                                                                QStringLiteral("2025-11-30"));

    // Ticks the rows whose line `wanted` names, by clicks on their ticks, and no other.
    static void tickOnly(frm合同收款 &w, const std::function<bool(int line)> &wanted)
    {
        grid::FlexGrid *g = w.MSFlexGrid1;
        for (int r = 1; r < g->Rows(); ++r)
            if (w.isTicked(r) && !wanted(int(g->RowData(r))))
                testing_support::clickCell(g, r, 选择);
        for (int r = 1; r < g->Rows(); ++r)
            if (!w.isTicked(r) && wanted(int(g->RowData(r))) && g->TextMatrix(r, 余额) != QStringLiteral("0.00"))
                testing_support::clickCell(g, r, 选择);
    }
};

} // namespace

class ReceiptClosedShareTest : public QObject {
    Q_OBJECT

private slots:
    void init() { signIn(); }

    void eachContractTakesItsOwnShare_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("every line in one receipt") << "every line";
        QTest::newRow("分摊 of the main contract's lines") << "apportion";
        QTest::newRow("the supplement's line first") << "supplement first";
        QTest::newRow("the main contract's lines first") << "main first";
    }
    void eachContractTakesItsOwnShare()
    {
        QFETCH(QString, road);
        DemoShare f;
        QCOMPARE(ledger::money(ledger::receiptRemainder(kMain)), QStringLiteral("31300.00"));
        auto w = openShown(kMain);
        grid::FlexGrid *g = w->MSFlexGrid1;
        const int row = rowOf(*w, f.supplementLine);
        QCOMPARE(row, 1);
        QCOMPARE(g->TextMatrix(row, 余额), QStringLiteral("600.00")); // the line's own balance
        const auto supplements = [line = f.supplementLine](int l) { return l == line; };
        const auto mains = [line = f.supplementLine](int l) { return l != line; };
        const auto reopen = [&] {
            w.reset();
            w = openShown(kMain);
            g = w->MSFlexGrid1;
        };

        if (road == "every line") {
            DemoShare::tickOnly(*w, [](int) { return true; });
            QCOMPARE(g->TextMatrix(row, 本次收款), QStringLiteral("300.00"));
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("31300.00"));
            confirm(*w, f.prompts);
        } else if (road == "apportion") {
            DemoShare::tickOnly(*w, mains);
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("31000.00"));
            QTest::mouseClick(w->Command2, Qt::LeftButton); // 分摊, the supplement's line due first
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
            QStringList shares;
            for (int r = 1; r < g->Rows(); ++r)
                shares << g->TextMatrix(r, 本次收款);
            QCOMPARE(shares, (QStringList{"300.00", "7000.00", "12000.00", "11700.00"}));
            confirm(*w, f.prompts);
            // What is left: the main contract's last 300.
            reopen();
            DemoShare::tickOnly(*w, mains);
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("300.00"));
            confirm(*w, f.prompts);
        } else {
            const bool supplementFirst = road == "supplement first";
            DemoShare::tickOnly(*w, supplementFirst ? std::function<bool(int)>(supplements) : std::function<bool(int)>(mains));
            if (supplementFirst) {
                // Its tick offers 300; the line's balance typed is more than the supplement's share leaves.
                QCOMPARE(QApplication::focusWidget(), w->Text2);
                QCOMPARE(w->Text2->text(), QStringLiteral("300.00"));
                type(QStringLiteral("600"));
                press(Qt::Key_Return);
                QCOMPARE(f.prompts.texts().last(),
                         QStringLiteral("收款计划【2025-11-30】属于合同【GG-00000199】，该合同可收的余额为【300.00】（合同金额减已收金额），"
                                        "本次最多还可收【300.00】，请核对！"));
                press(Qt::Key_Escape);
                QCOMPARE(g->TextMatrix(row, 本次收款), QStringLiteral("300.00"));
                QCOMPARE(w->Text3[2]->text(), QStringLiteral("300.00"));
            } else {
                QCOMPARE(w->Text3[2]->text(), QStringLiteral("31000.00"));
            }
            confirm(*w, f.prompts);

            reopen();
            QCOMPARE(ledger::money(ledger::receiptRemainder(kMain)), supplementFirst ? QStringLiteral("31000.00") : QStringLiteral("300.00"));
            DemoShare::tickOnly(*w, supplementFirst ? std::function<bool(int)>(mains) : std::function<bool(int)>(supplements));
            if (supplementFirst) {
                // The supplement has taken its amount: its line's tick says so and takes nothing.
                testing_support::clickCell(g, row, 选择);
                QCOMPARE(f.prompts.texts().last(),
                         QStringLiteral("收款计划【2025-11-30】属于合同【GG-00000199】，该合同的已收金额已达合同金额，不能再收款！"));
                QVERIFY(!w->isTicked(row));
            }
            QCOMPARE(w->Text3[2]->text(), supplementFirst ? QStringLiteral("31000.00") : QStringLiteral("300.00"));
            confirm(*w, f.prompts);
        }

        QCOMPARE(ledger::money(ledger::receiptRemainder(kMain)), QStringLiteral("0.00"));
        QCOMPARE(testing_support::movedOnContract(ledger::PlanKind::Receipt, kSupplement), QStringLiteral("300.00"));
        QCOMPARE(testing_support::movedOnContract(ledger::PlanKind::Receipt, kMain), QStringLiteral("36000.00"));
        // Nothing is left to tick.
        reopen();
        DemoShare::tickOnly(*w, [](int) { return true; });
        QCOMPARE(w->Text3[2]->text(), QString());
    }
};

REGISTER_TEST(ReceiptClosedShareTest);
#include "tst_closedshare.moc"
