// The claim command: what it reads from the rows and refuses, and that a refusal writes nothing.
#include "common/money.h"
#include "ledger/budget.h"
#include "ledger/claims.h"
#include "ledger/contractwrite.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>
#include <functional>

using ledger::ClaimInput;
using ledger::PickedLine;

namespace {

common::DecimalText dec(const QString &s) { return common::readLeadingNumber(s); }

ClaimInput claim(const QString &contract, const QString &amount, std::vector<PickedLine> lines = {}, bool open = false)
{
    ClaimInput in;
    in.contractNumber = contract;
    in.contractName = "保洁服务合同";
    in.openContract = open;
    in.payDate = QDate::currentDate();
    in.deptCategory = "01";
    in.deptCode = "D01";
    in.handlingDept = "D01";
    in.category = "管理费用";
    in.nature = "预算";
    in.method = "现金";
    in.handlerName = "张明";
    in.summary = "服务费";
    in.subject = "6601";
    in.invoiceNumber = "No1";
    in.invoiceAmount = dec(amount);
    in.amount = dec(amount);
    in.lines = std::move(lines);
    in.userId = "1001";
    in.budgetDate = QDate::currentDate();
    in.now = QDateTime::currentDateTime();
    in.route = {"BX01", {{0, "D01", "P02"}}};
    return in;
}

// Only this month's budget: `amount`.
void budgetThisMonth(const QString &amount)
{
    db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 0");
    db::execute(QStringLiteral("UPDATE 预算详细 SET %1 = ?").arg(ledger::monthName(QDate::currentDate().month())), {amount});
}

QString paidOn(int line)
{
    return common::formatNumber(common::decimalOf(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID = ?", {line})),
                                "0.00");
}

using Case = std::function<ClaimInput()>;

} // namespace

class ClaimCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Each case builds its rows and the claim the window would send; `refusal` empty: stored.
    void command_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const int y = QDate::currentDate().year();
        QTest::newRow("rule 1: one line in two grid rows, 400 + 400 on 400 open")
            << "two rows" << "本次付款金额大于付款计划的余额【400.00】，付款计划已有新的付款，请重新打开付款窗口！";
        QTest::newRow("rule 1: the same line's 400 once") << "one row" << "";
        QTest::newRow("rule 2: an entry of 0") << "zero entry" << "选中的付款计划的本次付款金额必须大于零，请检查！";
        QTest::newRow("rule 2: a negative entry") << "negative entry" << "选中的付款计划的本次付款金额必须大于零，请检查！";
        QTest::newRow("rule 2: an open contract's -100") << "open negative" << "付款金额必须大于零！";
        QTest::newRow("rule 3: main window, due 1500 of 1000 + 500") << "main merged" << "";
        QTest::newRow("rule 3: the supplement's window, the same lines") << "supplement merged" << "";
        QTest::newRow("rule 3: beyond main + supplement") << "beyond merged" << "付款金额超出合同支付余额【1500.00】，请检查！";
        QTest::newRow("rule 3: a supplement not merged, over itself") << "own supplement" << "付款金额超出合同支付余额【500.00】，请检查！";
        QTest::newRow("rule 4: open contract books 5000 on a budget of 1000") << "open over budget" << "budget";
        QTest::newRow("rule 4: closed, booked net within the budget") << "net within budget" << "";
        QTest::newRow("rule 5: voided since the window loaded") << "voided" << "合同【C1】当前状态为【已作废】，不能付款！";
        QTest::newRow("rule 5: open contract voided, its amount kept") << "open voided" << "合同【O1】当前状态为【已作废】，不能付款！";
        QTest::newRow("rule 5: suspended") << "suspended" << "合同【C1】当前状态为【中止】，不能付款！";
        QTest::newRow("rule 5: terminated") << "terminated" << "合同【C1】当前状态为【履行完成】，不能付款！";
        QTest::newRow("open flag changed since loaded") << "open changed" << "合同【C1】的开口/闭口设置已改变，请重新打开付款窗口！";
        QTest::newRow("a receipt contract") << "receipt contract" << "合同【R1】是收款合同，不能付款！";
        QTest::newRow("budget plan without the subject's line")
            << "no budget line"
            << QStringLiteral("部门【D01 合同管理部】的【%1】年度预算计划中没有科目【5401】的预算，暂时无法处理支付！").arg(y);
        QTest::newRow("no budget plan of the year")
            << "no budget plan" << QStringLiteral("部门【D01 合同管理部】没有【%1】年度预算计划，暂时无法处理支付！").arg(y + 1);
    }
    void command()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        LedgerFixture f;
        int a = 0, b = 0;
        ClaimInput in;
        if (name == "two rows" || name == "one row") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "500");
            LedgerFixture::paymentLine("C1", "500");
            LedgerFixture::paid(a, "50", "6601");
            LedgerFixture::paid(a, "50", "6602");
            in = name == "two rows" ? claim("C1", "800", {{a, dec("400")}, {a, dec("400")}}) : claim("C1", "400", {{a, dec("400")}});
        } else if (name == "zero entry" || name == "negative entry") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "500");
            b = LedgerFixture::paymentLine("C1", "500");
            in = name == "zero entry" ? claim("C1", "100", {{a, dec("100")}, {b, dec("0")}})
                                      : claim("C1", "100", {{a, dec("200")}, {b, dec("-100")}});
        } else if (name == "open negative") {
            LedgerFixture::contract("O1", "100", {{"开口合同", 1}});
            in = claim("O1", "-100", {}, true);
        } else if (name == "main merged" || name == "supplement merged" || name == "beyond merged") {
            LedgerFixture::contract("M1", "1000");
            LedgerFixture::supplement("S1", "M1", "500");
            a = LedgerFixture::paymentLine("M1", "1000");
            b = LedgerFixture::paymentLine("S1", "500");
            std::vector<PickedLine> lines{{a, dec("1000")}, {b, dec("500")}};
            QString amount = "1500";
            if (name == "beyond merged") {
                lines.push_back({LedgerFixture::paymentLine("M1", "100"), dec("100")});
                amount = "1600";
            }
            in = claim(name == "supplement merged" ? "S1" : "M1", amount, lines);
        } else if (name == "own supplement") {
            LedgerFixture::contract("M1", "1000");
            LedgerFixture::supplement("S2", "M1", "500", false);
            a = LedgerFixture::paymentLine("S2", "600");
            in = claim("S2", "600", {{a, dec("600")}});
        } else if (name == "open over budget") {
            LedgerFixture::contract("O1", "0", {{"开口合同", 1}});
            budgetThisMonth("1000");
            in = claim("O1", "1000", {}, true);
            in.invoiceAmount = dec("5000");
        } else if (name == "net within budget") {
            LedgerFixture::contract("C1", "1130");
            a = LedgerFixture::paymentLine("C1", "1130");
            budgetThisMonth("1000");
            in = claim("C1", "1130", {{a, dec("1130")}});
            in.invoiceTax = dec("130"); // books 1000.00
        } else if (name == "voided" || name == "suspended" || name == "terminated") {
            LedgerFixture::contract("C1", "1000", {{"合同状态", name == "voided" ? "已作废" : name == "suspended" ? "中止" : "履行完成"}});
            a = LedgerFixture::paymentLine("C1", "1000");
            in = claim("C1", "100", {{a, dec("100")}});
        } else if (name == "open voided") {
            LedgerFixture::contract("O1", "100", {{"开口合同", 1}, {"合同状态", "已作废"}});
            in = claim("O1", "500", {}, true);
        } else if (name == "open changed") {
            LedgerFixture::contract("C1", "1000");
            in = claim("C1", "100", {}, true);
        } else if (name == "receipt contract") {
            LedgerFixture::contract("R1", "1000", {{"合同类型", "SK"}});
            a = LedgerFixture::paymentLine("R1", "1000");
            in = claim("R1", "100", {{a, dec("100")}});
        } else if (name == "no budget line" || name == "no budget plan") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "1000");
            in = claim("C1", "100", {{a, dec("100")}});
            if (name == "no budget line")
                in.subject = "5401";
            else
                in.budgetDate = QDate::currentDate().addYears(1);
        }
        const QString before = LedgerFixture::footprint();
        const ledger::SaveResult r = ledger::SaveExpenseClaim(in);
        if (refusal.isEmpty()) {
            QVERIFY2(r.saved, qPrintable(r.message));
        } else {
            QVERIFY(!r.saved);
            if (refusal == "budget") {
                QVERIFY(r.overBudget);
                QCOMPARE(ledger::money(common::readLeadingNumber(r.balanceText)), QStringLiteral("1000.00"));
            } else {
                QCOMPARE(r.message, refusal);
            }
            QCOMPARE(LedgerFixture::footprint(), before);
        }
        if (name == "one row")
            QCOMPARE(paidOn(a), QStringLiteral("500.00"));
        if (name == "main merged" || name == "supplement merged") {
            QCOMPARE(paidOn(a), QStringLiteral("1000.00"));
            QCOMPARE(paidOn(b), QStringLiteral("500.00"));
            QVERIFY(ledger::contractRemainder(ledger::PlanKind::Payment, "M1").isZero());
        }
        if (name == "net within budget")
            QCOMPARE(TestDb::value("SELECT 金额 FROM 报销单明细").toDouble(), 1000.0);
    }

    // The remainder the payment and receipt windows show: a main contract with its merged
    // supplements together, a supplement that is not merged over itself; void records and void
    // payment lines do not count.
    void remainder()
    {
        LedgerFixture f;
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::supplement("S1", "M1", "500");
        LedgerFixture::supplement("S2", "M1", "300", false);
        const int a = LedgerFixture::paymentLine("M1", "1000");
        const int b = LedgerFixture::paymentLine("S1", "500");
        const int c = LedgerFixture::paymentLine("S2", "300");
        LedgerFixture::paid(a, "200.10");
        LedgerFixture::paid(b, "100");
        LedgerFixture::paid(b, "999", "6601", true);
        LedgerFixture::paid(c, "50");
        const int voidLine = LedgerFixture::paymentLine("M1", "70");
        LedgerFixture::paid(voidLine, "70");
        db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {voidLine});
        auto rest = [](const char *n) { return ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, n)); };
        QCOMPARE(rest("M1"), QStringLiteral("1199.90"));
        QCOMPARE(rest("S1"), QStringLiteral("1199.90"));
        QCOMPARE(rest("S2"), QStringLiteral("250.00"));
        LedgerFixture::contract("R1", "800", {{"合同类型", "SK"}});
        LedgerFixture::received(LedgerFixture::receiptLine("R1", "800"), "300");
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Receipt, "R1")), QStringLiteral("500.00"));
    }
};

REGISTER_TEST(ClaimCommandTest);
#include "tst_claims.moc"
