// A closed contract's share is its own, in every order. An older program left the demo's
// FW-00000101 (96000: 32000 paid, 64000 on two lines still to pay) with a merged supplement of +300
// in force whose one line is planned 600. The supplement's lines take no more than its amount less
// what moved on it, whichever lines are paid first: the payment window's 余额 is what the lines it
// lets be ticked take (64300.00), one claim over every line, or 分摊 of 余额, takes that much; the
// supplement's line first takes 300, and after the main contract's lines it still takes 300.
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/claims.h"
#include "payments/frm合同付款处理.h"
#include "platform/prompt.h"
#include "shell/signin.h"
#include "support/oldersupplement.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

const QString kMain = QStringLiteral("FW-00000101");
const QString kSupplement = QStringLiteral("FW-00000199");

// The demo with the older program's supplement, 1001 合同管理员 of 合同管理部 signed in, and a
// budget of 6601 that takes the whole contract.
struct DemoShare {
    TestDb demo{true};
    platform::PromptRecorder prompts;
    int supplementLine = 0;

    DemoShare()
    {
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        // As an older program left it: its plan twice its amount.
        supplementLine = testing_support::olderMergedSupplement(ledger::PlanKind::Payment, kMain, kSupplement,
                                                                QStringLiteral("办公区保洁服务补充协议"), 300, 600,
                                                                QStringLiteral("2026-06-30"));
        db::execute("UPDATE 预算详细 SET 一月 = 1000000, 二月 = 1000000, 三月 = 1000000, 四月 = 1000000, 五月 = 1000000,"
                    " 六月 = 1000000, 七月 = 1000000, 八月 = 1000000, 九月 = 1000000, 十月 = 1000000, 十一月 = 1000000,"
                    " 十二月 = 1000000 WHERE 科目代码 = '6601'");
    }
    ~DemoShare()
    {
        if (frm合同付款处理::exists())
            delete frm合同付款处理::instance();
        shell::Session::signIn().clear();
    }
    // The main contract's payment window as the contract list opens it, loaded afresh.
    frm合同付款处理 *open()
    {
        if (frm合同付款处理::exists())
            delete frm合同付款处理::instance();
        frm合同付款处理 *w = frm合同付款处理::instance();
        w->setRequest({kMain, TestDb::value("SELECT ID FROM 合同信息 WHERE 合同编号 = ?", {kMain}).toInt(),
                       QStringLiteral("合同管理部办公区保洁服务外包合同"), QStringLiteral("96000.00"), QStringLiteral("D01 合同管理部"),
                       QStringLiteral("6601"), {}});
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the payment window is not active");
        return w;
    }
    int rowOf(frm合同付款处理 *w, int line) const
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, frm合同付款处理::计划ID).toInt() == line)
                return r;
        return -1;
    }
    // Ticks the rows whose line `wanted` names, by clicks on their ticks, and no other.
    void tickOnly(frm合同付款处理 *w, const std::function<bool(int line)> &wanted) const
    {
        grid::FlexGrid *g = w->MSFlexGrid1;
        for (int r = 1; r < g->Rows(); ++r)
            if (w->isPicked(r) && !wanted(g->TextMatrix(r, frm合同付款处理::计划ID).toInt()))
                testing_support::clickCell(g, r, frm合同付款处理::选);
        for (int r = 1; r < g->Rows(); ++r)
            if (!w->isPicked(r) && wanted(g->TextMatrix(r, frm合同付款处理::计划ID).toInt())
                && g->TextMatrix(r, frm合同付款处理::余额) != QStringLiteral("0.00"))
                testing_support::clickCell(g, r, frm合同付款处理::选);
    }
    // One cash claim of what the window has ticked, against an invoice of that amount.
    void claimTicked(frm合同付款处理 *w)
    {
        const QString amount = w->Text1->text();
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("现金"))));
        w->Text17->setText(QStringLiteral("保洁服务费"));
        w->Text4->setText(QStringLiteral("No.1"));
        w->Text12->setText(amount);
        w->Text13->setText(QStringLiteral("0"));
        w->Text19->setText(QStringLiteral("0"));
        w->Text16->setText(QStringLiteral("222101"));
        prompts.script({PromptAnswer::Yes}); // in January: the previous year's budget is taken
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(prompts.texts().join(" | ")));
    }
};

QString paidOnContract(const QString &contract) { return testing_support::movedOnContract(ledger::PlanKind::Payment, contract); }

} // namespace

class ClosedShareTest : public QObject {
    Q_OBJECT

private slots:
    void eachContractTakesItsOwnShare_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("every line in one claim") << "every line";
        QTest::newRow("分摊 of 余额 in one claim") << "apportion";
        QTest::newRow("the supplement's line first") << "supplement first";
        QTest::newRow("the main contract's lines first") << "main first";
    }
    void eachContractTakesItsOwnShare()
    {
        QFETCH(QString, road);
        DemoShare f;
        frm合同付款处理 *w = f.open();
        grid::FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("96300.00")); // 总额
        QCOMPARE(w->Text3[3]->text(), QStringLiteral("32000.00")); // 已付
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("64300.00")); // 余额
        const int row = f.rowOf(w, f.supplementLine);
        QVERIFY(row > 0);
        QCOMPARE(g->TextMatrix(row, frm合同付款处理::余额), QStringLiteral("600.00")); // the line's own balance
        const auto supplements = [&](int line) { return line == f.supplementLine; };
        const auto mains = [&](int line) { return line != f.supplementLine; };

        if (road == "every line") {
            f.tickOnly(w, [](int) { return true; });
            QCOMPARE(g->TextMatrix(row, frm合同付款处理::本次), QStringLiteral("300.00"));
            QCOMPARE(w->Text1->text(), QStringLiteral("64300.00"));
            f.claimTicked(w);
        } else if (road == "apportion") {
            w->Text1->clear();
            QTest::keyClicks(w->Text1, QStringLiteral("64300.00"));
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QCOMPARE(g->TextMatrix(row, frm合同付款处理::本次), QStringLiteral("300.00"));
            QCOMPARE(ledger::money(w->合计()), QStringLiteral("64300.00"));
            QVERIFY2(!f.prompts.texts().join('|').contains(QStringLiteral("未能分摊")), qPrintable(f.prompts.texts().join('|')));
            f.claimTicked(w);
        } else {
            const bool supplementFirst = road == "supplement first";
            f.tickOnly(w, supplementFirst ? std::function<bool(int)>(supplements) : std::function<bool(int)>(mains));
            if (supplementFirst) {
                QCOMPARE(w->Text1->text(), QStringLiteral("300.00"));
                // The line's balance typed: more than the supplement's share leaves.
                testing_support::clickCell(g, row, frm合同付款处理::本次);
                QCOMPARE(QApplication::focusWidget(), w->Text2);
                QTest::keyClick(w->Text2, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(w->Text2, QStringLiteral("600"));
                QTest::keyClick(w->Text2, Qt::Key_Return);
                QCOMPARE(f.prompts.texts().last(),
                         QStringLiteral("付款计划【2026-06-30】属于合同【FW-00000199】，该合同可付的余额为【300.00】（合同金额减已付金额），"
                                        "本次最多还可付【300.00】，请核对！"));
                QTest::keyClick(w->Text2, Qt::Key_Escape);
                QCOMPARE(g->TextMatrix(row, frm合同付款处理::本次), QStringLiteral("300.00"));
            } else {
                QCOMPARE(w->Text1->text(), QStringLiteral("64000.00"));
            }
            f.claimTicked(w);

            w = f.open();
            g = w->MSFlexGrid1;
            QCOMPARE(w->Text3[4]->text(), supplementFirst ? QStringLiteral("64000.00") : QStringLiteral("300.00"));
            f.tickOnly(w, supplementFirst ? std::function<bool(int)>(mains) : std::function<bool(int)>(supplements));
            if (supplementFirst) {
                // The supplement has taken its amount: its line's tick says so and takes nothing.
                testing_support::clickCell(g, row, frm合同付款处理::选);
                QCOMPARE(f.prompts.texts().last(),
                         QStringLiteral("付款计划【2026-06-30】属于合同【FW-00000199】，该合同的已付金额已达合同金额，不能再付款！"));
                QVERIFY(!w->isPicked(row));
            }
            QCOMPARE(w->Text1->text(), supplementFirst ? QStringLiteral("64000.00") : QStringLiteral("300.00"));
            f.claimTicked(w);
        }

        w = f.open();
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("0.00"));
        QCOMPARE(w->Text3[3]->text(), QStringLiteral("96300.00"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("96300.00"));
        QCOMPARE(paidOnContract(kSupplement), QStringLiteral("300.00"));
        QCOMPARE(paidOnContract(kMain), QStringLiteral("96000.00"));
    }

    // The claim command keeps the supplement's share whichever window asks: the line's 600 is
    // refused, with nothing written, and its 300 taken.
    void theClaimCommandKeepsTheShare()
    {
        DemoShare f;
        ledger::ClaimInput in;
        in.contractNumber = kMain;
        in.payDate = in.budgetDate = QDate::currentDate();
        in.deptCode = QStringLiteral("D01");
        in.handlingDept = QStringLiteral("D01");
        in.category = QStringLiteral("管理费用");
        in.nature = QStringLiteral("预算");
        in.method = QStringLiteral("现金");
        in.handlerId = QStringLiteral("1001");
        in.subject = QStringLiteral("6601");
        in.taxRateText = QStringLiteral("0");
        in.userId = QStringLiteral("1001");
        in.now = QDateTime::currentDateTime();
        in.amountText = in.invoiceAmountText = QStringLiteral("600");
        in.lines = {{f.supplementLine, QStringLiteral("600")}};
        const int records = TestDb::count("合同付款记录");
        const auto refused = ledger::SaveExpenseClaim(in);
        QVERIFY(!refused);
        QCOMPARE(refused.message(), QStringLiteral("付款金额超出合同【FW-00000199】的支付余额【300.00】（合同金额减已付金额），请检查！"));
        QCOMPARE(TestDb::count("合同付款记录"), records);
        in.amountText = in.invoiceAmountText = in.lines[0].amountText = QStringLiteral("300");
        const auto taken = ledger::SaveExpenseClaim(in);
        QVERIFY2(taken, qPrintable(taken.message()));
        QCOMPARE(paidOnContract(kSupplement), QStringLiteral("300.00"));
    }
};

REGISTER_TEST(ClosedShareTest);
#include "tst_closedshare.moc"
