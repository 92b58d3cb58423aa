// The claim command: what it reads from the rows and refuses, and that a refusal writes nothing.
#include "common/money.h"
#include "ledger/budget.h"
#include "ledger/claims.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>
#include <functional>

using ledger::ClaimInput;
using ledger::PickedLine;

namespace {

// Builds the claim the payment window would send for `contract`, with `amount` as both the paid
// amount and the invoice amount, rate "0", no invoice tax, department D01, handler 1001 and
// subject 6601. `lines` are the grid rows picked, each a payment line id and the text typed for
// it. `open` marks the claim as one for an open contract, which picks no lines. Cases change
// single fields after the call rather than adding parameters.
ClaimInput claim(const QString &contract, const QString &amount, std::vector<PickedLine> lines = {}, bool open = false)
{
    ClaimInput in;
    in.contractNumber = contract;
    in.openContract = open;
    // Pay date and budget date are both today, so the budget checked is the current month's
    // column, the one budgetThisMonth sets.
    in.payDate = QDate::currentDate();
    in.deptCode = "D01";
    in.handlingDept = "D01";
    in.category = "管理费用";
    in.nature = "预算";
    in.method = "现金";
    in.handlerId = "1001";
    in.summary = "服务费";
    in.subject = "6601";
    in.invoiceNumber = "No1";
    // Invoice amount equal to the paid amount at rate 0 with a blank tax matches the grossOrNet
    // rows that pass, so cases testing something else are not refused on the invoice.
    in.invoiceAmountText = amount;
    in.taxRateText = "0";
    in.amountText = amount;
    in.lines = std::move(lines);
    in.userId = "1001";
    in.budgetDate = QDate::currentDate();
    in.now = QDateTime::currentDateTime();
    return in;
}

// Only this month's budget: `amount`.
void budgetThisMonth(const QString &amount)
{
    // Zeroes every month column of every 预算详细 row first, so the single column set next is the only
    // budget left. Without this, other months' amounts would stay in the rows.
    db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 0");
    // The column name comes from ledger::monthName for the current month and is spliced into the
    // SQL. The amount is bound as a parameter.
    db::execute(QStringLiteral("UPDATE 预算详细 SET %1 = ?").arg(ledger::monthName(QDate::currentDate().month())), {amount});
}

// Sums the records of one payment line that are not void (作废 = 0) and formats the sum with two
// decimals. For example, records of 100 and 400 give "500.00". Callers compare the result as text.
QString paidOn(int line)
{
    return common::formatNumber(common::decimalOf(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID = ?", {line})),
                                "0.00");
}

using Case = std::function<ClaimInput()>;

} // namespace

// Each slot sets up rows through a fresh LedgerFixture, calls ledger::SaveExpenseClaim once or
// more, and checks either the stored rows or the exact refusal text. Every refused case also
// compares LedgerFixture::footprint() before and after the call, to show the refusal wrote
// nothing.
class ClaimCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Each case builds its rows and the claim the window would send; `refusal` empty: stored.
    void command_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // The year goes into the budget plan messages. The "no budget plan" row expects y + 1
        // because that case moves the budget date a year ahead.
        const int y = QDate::currentDate().year();
        // Line `a` plans 500 and already has 50 + 50 paid, so 400 is left. Picking it in two grid
        // rows at 400 each asks for 800 against that 400, so the message names 400.00.
        QTest::newRow("rule 1: one line in two grid rows, 400 + 400 on 400 open")
            << "two rows" << "本次付款金额大于付款计划的余额【400.00】，付款计划已有新的付款，请重新选择！";
        // The same line picked once at 400 is accepted, and command() then expects 100 + 400 =
        // 500.00 paid on it.
        QTest::newRow("rule 1: the same line's 400 once") << "one row" << "";
        // The prefix shared by the messages that name a picked line, labelled by
        // LedgerFixture::thisMonth().
        const QString line = QStringLiteral("付款计划【%1】").arg(LedgerFixture::thisMonth());
        QTest::newRow("rule 2: an entry of 0") << "zero entry" << line + "的本次付款金额【0】必须大于零，请检查！";
        QTest::newRow("rule 2: a negative entry") << "negative entry" << line + "的本次付款金额【-100】必须大于零，请检查！";
        QTest::newRow("rule 2: an open contract's -100") << "open negative" << "付款金额【-100】必须大于零，请检查！";
        // 0.004 rounds to 0.00, so it is refused as not above zero, while the message still quotes
        // the text as typed.
        QTest::newRow("amounts: an entry of 0.004 is 0.00") << "entry 0.004" << line + "的本次付款金额【0.004】必须大于零，请检查！";
        QTest::newRow("amounts: an open contract's 0.004") << "open 0.004" << "付款金额【0.004】必须大于零，请检查！";
        QTest::newRow("amounts: an entry of 12abc") << "entry 12abc" << line + "的本次付款金额【12abc】不是有效的金额，请检查！";
        // 399.995 rounds to 400.00, which exactly fills the 400 line, so it is accepted and
        // checked as 400.00 paid.
        QTest::newRow("amounts: rounded to cents before the checks") << "rounded entry" << "";
        // Lines merged from the main contract and its supplement are checked by the status of the
        // contract that owns each line, not the contract the window is for.
        QTest::newRow("merged lines: the main contract on a voided supplement's line")
            << "voided supplement" << line + "属于合同【S1】，该合同当前状态为【已作废】，不能付款！";
        QTest::newRow("merged lines: a supplement on its suspended main contract's line")
            << "suspended main" << line + "属于合同【M1】，该合同当前状态为【已中止】，不能付款！";
        // M1's 1000 and the merged S1's 500 give 1500 to pay. Claiming 1500 over both lines from
        // either window is accepted, and M1's remainder then reaches zero.
        QTest::newRow("rule 3: main window, due 1500 of 1000 + 500") << "main merged" << "";
        QTest::newRow("rule 3: the supplement's window, the same lines") << "supplement merged" << "";
        // A third M1 line of 100 brings the claim to 1600 against the 1500 available, so the
        // message names 1500.00.
        QTest::newRow("rule 3: beyond main + supplement") << "beyond merged" << "付款金额超出合同支付余额【1500.00】，请检查！";
        // S2 is made unmerged, so it is measured alone: a 600 line against its own 500 is refused
        // naming 500.00.
        QTest::newRow("rule 3: a supplement not merged, over itself") << "own supplement" << "付款金额超出合同支付余额【500.00】，请检查！";
        // "budget" stands for the full over-budget message, which command() compares: 5000 asked
        // against this month's 1000.
        QTest::newRow("rule 4: open contract books 5000 on a budget of 1000") << "open over budget" << "budget";
        // 1130 at 13 % with an invoice tax of 130 books 1130 - 130 = 1000, exactly this month's
        // budget, so it is accepted.
        QTest::newRow("rule 4: closed, booked net within the budget") << "net within budget" << "";
        QTest::newRow("rule 5: voided since the window loaded") << "voided" << "合同【C1】当前状态为【已作废】，不能付款！";
        QTest::newRow("rule 5: open contract voided, its amount kept") << "open voided" << "合同【O1】当前状态为【已作废】，不能付款！";
        QTest::newRow("rule 5: suspended") << "suspended" << "合同【C1】当前状态为【中止】，不能付款！";
        QTest::newRow("rule 5: terminated") << "terminated" << "合同【C1】当前状态为【履行完成】，不能付款！";
        // C1 is stored closed while the claim arrives marked open.
        QTest::newRow("open flag changed since loaded") << "open changed" << "合同【C1】的开口/闭口设置已改变，请重新打开付款窗口！";
        // 1752-12-31 falls one day before the 1753-01-01 lower bound in the message, so nothing is
        // saved.
        QTest::newRow("an open contract's new line dated before its column's first day")
            << "open 1752" << "【付款日期】的日期1752-12-31不在1753-01-01至9999-12-31之间，不能保存，没有写入任何内容，请修改！";
        QTest::newRow("a receipt contract") << "receipt contract" << "合同【R1】是收款合同，不能付款！";
        QTest::newRow("budget plan without the subject's line")
            << "no budget line"
            << QStringLiteral("部门【D01 合同管理部】的【%1】年度预算计划中没有科目【5401】的预算，暂时无法处理支付！").arg(y);
        QTest::newRow("no budget plan of the year")
            << "no budget plan" << QStringLiteral("部门【D01 合同管理部】没有【%1】年度预算计划，暂时无法处理支付！").arg(y + 1);
    }
    // Builds the rows for the row's `name`, saves, then checks the refusal or the stored amounts.
    // Every case needs its branch below. A name with no branch leaves `in` default-built.
    void command()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        LedgerFixture f;
        // `a` and `b` keep the ids of the picked lines, so paidOn can read them after the save.
        int a = 0, b = 0;
        ClaimInput in;
        if (name == "two rows" || name == "one row") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "500");
            LedgerFixture::paymentLine("C1", "500");
            // Two earlier payments of 50 under different subjects both count against line `a`,
            // leaving 500 - 100 = 400.
            LedgerFixture::paid(a, "50", "6601");
            LedgerFixture::paid(a, "50", "6602");
            in = name == "two rows" ? claim("C1", "800", {{a, "400"}, {a, "400"}}) : claim("C1", "400", {{a, "400"}});
        } else if (name == "zero entry" || name == "negative entry") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "500");
            b = LedgerFixture::paymentLine("C1", "500");
            in = name == "zero entry" ? claim("C1", "100", {{a, "100"}, {b, "0"}})
                                      : claim("C1", "100", {{a, "200"}, {b, "-100"}});
        } else if (name == "open negative" || name == "open 0.004") {
            // An open contract carries 开口合同 = 1 and is claimed with no lines picked.
            LedgerFixture::contract("O1", "100", {{"开口合同", 1}});
            in = claim("O1", name == "open negative" ? "-100" : "0.004", {}, true);
        } else if (name == "entry 0.004" || name == "entry 12abc" || name == "rounded entry") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "400");
            // 399.995 is the entry that must round up to 400.00 and pass. The other two texts must
            // be refused.
            const QString entry = name == "entry 0.004" ? "0.004" : name == "entry 12abc" ? "12abc" : "399.995";
            in = claim("C1", "400", {{a, entry}});
        } else if (name == "voided supplement" || name == "suspended main") {
            // M1's status is overridden only for the suspended case. Otherwise it is set to 履行中.
            LedgerFixture::contract("M1", "1000", {{"合同状态", name == "suspended main" ? "已中止" : "履行中"}});
            LedgerFixture::supplement("S1", "M1", "500");
            // S1 is voided after it was made a supplement, so its line already exists under a
            // contract that can no longer be paid.
            if (name == "voided supplement")
                db::execute("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'S1'");
            a = LedgerFixture::paymentLine("M1", "1000");
            b = LedgerFixture::paymentLine("S1", "500");
            in = claim(name == "voided supplement" ? "M1" : "S1", "1500", {{a, "1000"}, {b, "500"}});
        } else if (name == "main merged" || name == "supplement merged" || name == "beyond merged") {
            LedgerFixture::contract("M1", "1000");
            LedgerFixture::supplement("S1", "M1", "500");
            a = LedgerFixture::paymentLine("M1", "1000");
            b = LedgerFixture::paymentLine("S1", "500");
            std::vector<PickedLine> lines{{a, "1000"}, {b, "500"}};
            QString amount = "1500";
            if (name == "beyond merged") {
                // The extra 100 line is made and picked in one step, which pushes the total past
                // 1500.
                lines.push_back({LedgerFixture::paymentLine("M1", "100"), "100"});
                amount = "1600";
            }
            in = claim(name == "supplement merged" ? "S1" : "M1", amount, lines);
        } else if (name == "own supplement") {
            LedgerFixture::contract("M1", "1000");
            // The false argument makes S2 a supplement that is not merged, so its own 500 is its
            // limit.
            LedgerFixture::supplement("S2", "M1", "500", false);
            a = LedgerFixture::paymentLine("S2", "600");
            in = claim("S2", "600", {{a, "600"}});
        } else if (name == "open over budget") {
            // An open contract has amount 0, so only the budget can refuse its 5000.
            LedgerFixture::contract("O1", "0", {{"开口合同", 1}});
            budgetThisMonth("1000");
            in = claim("O1", "5000", {}, true);
        } else if (name == "net within budget") {
            LedgerFixture::contract("C1", "1130");
            a = LedgerFixture::paymentLine("C1", "1130");
            budgetThisMonth("1000");
            in = claim("C1", "1130", {{a, "1130"}});
            // With a rate of 13 and a tax of 130 on 1130, the detail books 1130 - 130 = 1000,
            // checked at the end of this slot.
            in.taxRateText = "13";
            in.invoiceTaxText = "130"; // books 1000.00
        } else if (name == "voided" || name == "suspended" || name == "terminated") {
            // Picks the stored status from the name: 已作废, 中止 or 履行完成.
            LedgerFixture::contract("C1", "1000", {{"合同状态", name == "voided" ? "已作废" : name == "suspended" ? "中止" : "履行完成"}});
            a = LedgerFixture::paymentLine("C1", "1000");
            in = claim("C1", "100", {{a, "100"}});
        } else if (name == "open voided") {
            LedgerFixture::contract("O1", "100", {{"开口合同", 1}, {"合同状态", "已作废"}});
            in = claim("O1", "500", {}, true);
        } else if (name == "open 1752") {
            LedgerFixture::contract("O1", "100", {{"开口合同", 1}});
            in = claim("O1", "100", {}, true);
            // The pay date is set after claim() so only the date is out of range.
            in.payDate = QDate(1752, 12, 31);
        } else if (name == "open changed") {
            // C1 is created without 开口合同 while the claim below is sent as open.
            LedgerFixture::contract("C1", "1000");
            in = claim("C1", "100", {}, true);
        } else if (name == "receipt contract") {
            // 合同类型 SK makes R1 a receipt contract, which the command refuses to pay.
            LedgerFixture::contract("R1", "1000", {{"合同类型", "SK"}});
            a = LedgerFixture::paymentLine("R1", "1000");
            in = claim("R1", "100", {{a, "100"}});
        } else if (name == "no budget line" || name == "no budget plan") {
            LedgerFixture::contract("C1", "1000");
            a = LedgerFixture::paymentLine("C1", "1000");
            in = claim("C1", "100", {{a, "100"}});
            // Subject 5401 has no line in this year's budget plan. The other case moves the budget
            // date a year ahead, where no plan exists.
            if (name == "no budget line")
                in.subject = "5401";
            else
                in.budgetDate = QDate::currentDate().addYears(1);
        }
        // The footprint is taken after every row change above, so any difference after a refusal
        // can only come from SaveExpenseClaim.
        const QString before = LedgerFixture::footprint();
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.message()));
        } else {
            QVERIFY(!r.ok());
            // The "budget" sentinel is matched against the full two-paragraph message here.
            if (refusal == "budget")
                QCOMPARE(r.message(), QStringLiteral("支付金额超预算,预算余额是【1000.00】，请调整部门预算！\n\n您暂时无法做支付处理！"));
            else
                QCOMPARE(r.message(), refusal);
            QCOMPARE(LedgerFixture::footprint(), before);
        }
        // 100 paid before plus the 400 claimed gives 500.00.
        if (name == "one row")
            QCOMPARE(paidOn(a), QStringLiteral("500.00"));
        // The entry 399.995 is stored rounded, as 400.00.
        if (name == "rounded entry")
            QCOMPARE(paidOn(a), QStringLiteral("400.00"));
        // From either window, both lines are fully paid and the merged 1500 is used up, so M1's
        // remainder is exactly zero.
        if (name == "main merged" || name == "supplement merged") {
            QCOMPARE(paidOn(a), QStringLiteral("1000.00"));
            QCOMPARE(paidOn(b), QStringLiteral("500.00"));
            QVERIFY(ledger::contractRemainder(ledger::PlanKind::Payment, "M1").isZero());
        }
        // The detail's 金额 is the invoice less the typed tax: 1130 - 130 = 1000.
        if (name == "net within budget")
            QCOMPARE(TestDb::value("SELECT 金额 FROM 报销单明细").toDouble(), 1000.0);
    }

    // A supplement that lowers its main contract (S1, -300, merged, in force; its line -300 beside
    // M1's line of 1000): the main contract's claim picks the line below zero with its balance,
    // which lowers what it pays; each line keeps its own record. The claim's total stays above
    // zero, and the main contract is never paid more than 1000 - 300.
    void aLineBelowZeroLowersTheClaim_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("onMain");
        QTest::addColumn<QString>("onSupplement"); // empty: not picked
        QTest::addColumn<QString>("refusal");
        const QString line = QStringLiteral("付款计划【%1】").arg(LedgerFixture::thisMonth());
        // 1000 on M1's line plus -300 on S1's line pays 700, the whole merged remainder of 1000 -
        // 300.
        QTest::newRow("1000 less 300") << "700" << "1000" << "-300" << "";
        // Part of each line: 400 - 100 = 300 paid.
        QTest::newRow("part of each") << "300" << "400" << "-100" << "";
        // -400 asks more than the -300 the negative line holds, so the message names -300.00.
        QTest::newRow("beyond the line below zero")
            << "600" << "1000" << "-400" << "本次付款金额大于付款计划的余额【-300.00】，付款计划已有新的付款，请重新选择！";
        // A line below zero accepts only entries below zero, so 100 on it is refused.
        QTest::newRow("above zero on the line below zero") << "1100" << "1000" << "100" << line + "的本次付款金额【100】必须小于零，请检查！";
        // Leaving out the negative line means 1000 is asked against a remainder of 700.
        QTest::newRow("the main line alone, beyond the remainder")
            << "1000" << "1000" << "" << "付款金额超出合同支付余额【700.00】，请检查！";
        // 300 - 300 = 0, and a claim's total must stay above zero.
        QTest::newRow("a total of zero") << "0" << "300" << "-300" << "付款金额【0】必须大于零，请检查！";
    }
    void aLineBelowZeroLowersTheClaim()
    {
        QFETCH(QString, amount);
        QFETCH(QString, onMain);
        QFETCH(QString, onSupplement);
        QFETCH(QString, refusal);
        LedgerFixture f;
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::supplement("S1", "M1", "-300");
        const int a = LedgerFixture::paymentLine("M1", "1000");
        const int b = LedgerFixture::paymentLine("S1", "-300");
        // M1's line is always picked. S1's line is added only when the row gives an entry for it.
        std::vector<PickedLine> lines{{a, onMain}};
        if (!onSupplement.isEmpty())
            lines.push_back({b, onSupplement});
        const QString before = LedgerFixture::footprint();
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(claim("M1", amount, lines));
        // A refused row stops here after showing that nothing was written.
        if (!refusal.isEmpty()) {
            QCOMPARE(r.message(), refusal);
            QCOMPARE(LedgerFixture::footprint(), before);
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // Each line keeps its own record at the typed sign, for example "-300" read and formatted
        // as -300.00 on S1's line.
        QCOMPARE(paidOn(a), ledger::money(common::readLeadingNumber(onMain)));
        QCOMPARE(paidOn(b), ledger::money(common::readLeadingNumber(onSupplement)));
        // The remainder after the save is 700 less the claim, for example 700 - 300 = 400.00 for
        // "part of each".
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, "M1")),
                 ledger::money(ledger::minus(common::readLeadingNumber(QStringLiteral("700")), common::readLeadingNumber(amount))));
    }

    // A picked line that stands but no longer fits its contract (the supplement S1 of M1, merged
    // and in force, saved since with the other sign or the other category) is refused naming the
    // line and why; a line voided or deleted since is still told so. Nothing is written.
    void aPickedLineThatNoLongerFits_data()
    {
        QTest::addColumn<QString>("change"); // run after the window loaded; :line is S1's line
        QTest::addColumn<QString>("refusal");
        // Fills the month label now and turns %2 into a fresh %1, which each row fills with its
        // reason. :line stays literal until the slot puts in S1's line id.
        const QString line = QStringLiteral("合同【S1】的付款计划【%1，ID :line】已不属于该合同（%2），不能再记付款。")
                                 .arg(LedgerFixture::thisMonth(), QStringLiteral("%1"));
        // S1 saved at -500 while its line is +500, so the positive line no longer fits a contract
        // below zero.
        QTest::newRow("its supplement saved below zero")
            << "UPDATE 合同信息 SET 合同金额 = -500 WHERE 合同编号 = 'S1'" << line.arg("合同金额低于零的补充合同只能有低于零的计划");
        QTest::newRow("its supplement saved a receipt contract")
            << "UPDATE 合同信息 SET 合同类型 = 'SK' WHERE 合同编号 = 'S1'" << line.arg("收款合同不能有付款计划");
        // A voided or deleted line gets the older generic message rather than the one naming S1.
        QTest::newRow("its line voided") << "UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = :line"
                                         << "付款计划已被删除或作废，请重新选择！";
        QTest::newRow("its line deleted") << "DELETE FROM 合同付款计划表 WHERE ID = :line" << "付款计划已被删除或作废，请重新选择！";
    }
    void aPickedLineThatNoLongerFits()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        LedgerFixture f;
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::supplement("S1", "M1", "500");
        const int a = LedgerFixture::paymentLine("M1", "1000");
        const int b = LedgerFixture::paymentLine("S1", "500");
        // The change runs after both lines exist, standing for an edit made after the window
        // loaded. :line becomes S1's line id.
        db::execute(QString(change).replace(":line", QString::number(b)));
        const QString before = LedgerFixture::footprint();
        // The claim picks both merged lines for 1500, as if the window still showed them as valid.
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(claim("M1", "1500", {{a, "1000"}, {b, "500"}}));
        // The expected text gets the same id, so a message naming the line can match exactly.
        QCOMPARE(r.message(), QString(refusal).replace(":line", QString::number(b)));
        QCOMPARE(LedgerFixture::footprint(), before);
    }

    // Gross or net by the stored 是否含税 and the invoice tax by the invoice amount and the rate,
    // decided in the command from the typed texts whatever the window showed; the claim's detail
    // books the invoice less the tax typed. result: the refusal, or the detail's 金额/税额 and the
    // payment records' sum.
    void grossOrNet_data()
    {
        QTest::addColumn<bool>("taxIncluded");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("result");
        // Refusal for a tax-included contract when the paid amount differs from the invoice
        // amount.
        const QString gross = "合同为含税合同！\n\n本次计划金额与发票金额不一致，请检查！";
        // At rate 0 the computed tax is 0.00, so a typed 4.99 is refused before the amounts are
        // compared.
        QTest::newRow("tax included: paid 1000 on an invoice of 5.00 with tax 4.99")
            << true << false << "1000" << "5.00" << "0" << "4.99"
            << "发票税额【4.99】与发票金额【5.00】按税率【0%】计算的税额【0.00】不一致，请检查！";
        QTest::newRow("tax included: paid 1000 on an invoice of 5.00") << true << false << "1000" << "5.00" << "0" << "" << gross;
        QTest::newRow("tax included, open: paid 1000 on an invoice of 5.00") << true << true << "1000" << "5.00" << "0" << "" << gross;
        // 1130 at 13 %: 1130 / 1.13 = 1000 net and 130 tax. The result reads 金额/税额/sum of payment
        // records.
        QTest::newRow("tax included: the invoice at 13 %") << true << false << "1130" << "1130" << "13" << "130" << "1000/130/1130";
        // A blank tax is read as 0.00 and compared with the computed 130.00.
        QTest::newRow("tax included: a blank tax at 13 %")
            << true << false << "1130" << "1130" << "13" << ""
            << "发票税额【0.00】与发票金额【1130.00】按税率【13%】计算的税额【130.00】不一致，请检查！";
        // 1015 at 1.5 %: 1015 / 1.015 = 1000, tax 15.
        QTest::newRow("tax included: 1.5 % taxes at 1.5 %") << true << false << "1015" << "1015" << "1.5" << "15.00" << "1000/15/1015";
        // An invoice's tax is its lines' taxes summed, each rounded: up to 1.27 from the rate's
        // tax on the total (200.00 at 13 %: 23.01) is taken as typed, and booked so.
        const QString off = QStringLiteral("发票税额【%1】与发票金额【200.00】按税率【13%】计算的税额【23.01】不一致，请检查！");
        // 200 / 1.13 = 176.99..., so the computed tax is 23.01. The typed 23.00 is within
        // tolerance and booked, with 200 - 23 = 177 as 金额.
        QTest::newRow("tax included: 200.00 at 13 %, two lines' 11.50 + 11.50")
            << true << false << "200" << "200.00" << "13" << "23.00" << "177/23/200";
        // Net contract: paying 177 matches the invoice less its tax, and the records sum to 177.
        QTest::newRow("net: 200.00 at 13 %, the lines' tax 23.00") << false << false << "177" << "200" << "13" << "23" << "177/23/177";
        // 23.01 + 1.27 = 24.28 is the edge still accepted, booking 200 - 24.28 = 175.72.
        QTest::newRow("1.27 above the rate's tax") << true << false << "200" << "200" << "13" << "24.28" << "175.72/24.28/200";
        // 23.01 - 1.27 = 21.74 is the lower edge, booking 178.26.
        QTest::newRow("1.27 below the rate's tax") << true << false << "200" << "200" << "13" << "21.74" << "178.26/21.74/200";
        // One cent beyond the 1.27 tolerance on either side is refused.
        QTest::newRow("1.28 above the rate's tax") << true << false << "200" << "200" << "13" << "24.29" << off.arg("24.29");
        QTest::newRow("1.28 below the rate's tax") << true << false << "200" << "200" << "13" << "21.73" << off.arg("21.73");
        QTest::newRow("a tax at a rate of 0")
            << true << false << "200" << "200" << "0" << "0.01"
            << "发票税额【0.01】与发票金额【200.00】按税率【0%】计算的税额【0.00】不一致，请检查！";
        // 1.00 / 1.13 = 0.88..., tax 0.115... rounded to 0.12, so 1.30 is refused.
        QTest::newRow("a tax above the invoice")
            << true << false << "1" << "1.00" << "13" << "1.30"
            << "发票税额【1.30】与发票金额【1.00】按税率【13%】计算的税额【0.12】不一致，请检查！";
        // A net contract must be paid the invoice less its tax, 1130 - 130 = 1000, not 1130.
        QTest::newRow("net: paid the whole invoice")
            << false << false << "1130" << "1130" << "13" << "130"
            << "合同为不含税合同！\n\n本次计划金额与发票不含税金额(价)不一致，请检查！\n发票不含税金额为【1000.00】";
        QTest::newRow("net: paid the invoice less its tax") << false << false << "1000" << "1130" << "13" << "130" << "1000/130/1000";
        QTest::newRow("net, open: paid the invoice less its tax") << false << true << "1000" << "1130" << "13" << "130" << "1000/130/1000";
        // "13%" and "-13" both get the not-a-number message. An empty rate gets the required-field
        // one.
        QTest::newRow("a rate that is no number") << true << false << "1130" << "1130" << "13%" << "130" << "税率【13%】不是有效的数字，请检查！";
        QTest::newRow("a negative rate") << true << false << "1130" << "1130" << "-13" << "" << "税率【-13】不是有效的数字，请检查！";
        QTest::newRow("no rate") << true << false << "1130" << "1130" << "" << "" << "发票税率为必填项，税率可以填零！";
        QTest::newRow("an invoice amount that is no number")
            << true << false << "1130" << "12abc" << "0" << "" << "发票金额【12abc】不是有效的金额，请检查！";
        QTest::newRow("a negative tax") << true << false << "1130" << "1130" << "0" << "-1" << "发票税额【-1】不能小于零，请检查！";
    }
    void grossOrNet()
    {
        QFETCH(bool, taxIncluded);
        QFETCH(bool, open);
        QFETCH(QString, amount);
        QFETCH(QString, invoice);
        QFETCH(QString, rate);
        QFETCH(QString, tax);
        QFETCH(QString, result);
        LedgerFixture f;
        // An open contract is stored at 0. A closed one is stored at the claimed amount, so the
        // contract's limit never refuses these rows.
        LedgerFixture::contract("C1", open ? "0" : amount, {{"是否含税", taxIncluded ? 1 : 0}, {"开口合同", open ? 1 : 0}});
        std::vector<PickedLine> lines;
        // A closed contract picks one line planned and entered at the full amount. An open one
        // picks none.
        if (!open)
            lines.push_back({LedgerFixture::paymentLine("C1", amount), amount});
        ClaimInput in = claim("C1", amount, lines, open);
        in.invoiceAmountText = invoice;
        in.taxRateText = rate;
        in.invoiceTaxText = tax;
        const QString before = LedgerFixture::footprint();
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        // A row passes when its result has '/' and no '！'. Every refusal text in this table
        // contains '！'.
        if (result.contains(QLatin1Char('/')) && !result.contains(QStringLiteral("！"))) {
            QVERIFY2(r.ok(), qPrintable(r.message()));
            // Detail rows are joined with '/' and the payment records' sum is appended, for
            // example 1000/130 + /1130.
            QCOMPARE(TestDb::rows("SELECT 金额, 税额 FROM 报销单明细") + '/' + TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录").toString(),
                     result);
        } else {
            QVERIFY(!r.ok());
            QCOMPARE(r.message(), result);
            QCOMPARE(LedgerFixture::footprint(), before);
        }
    }

    // What the claim takes from the rows, not from the window: the payee of a bank transfer from
    // the registered account picked (refused when it was removed or changed on another workstation
    // after the window read it, and a second press is refused alike), the contract's name, the
    // department's category and the approval route they give, the handler's name (of the employee
    // chosen, refused when gone). The department the window showed is compared with the stored one,
    // an emptied one too.
    void factsFromRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        const QString moved = "合同【C1】的对应部门已改变，请重新打开付款窗口！";
        // No change after loading: the claim is accepted and the row values are checked.
        QTest::newRow("account as shown") << "" << "";
        QTest::newRow("account removed elsewhere") << "removed" << "收款账户【城南物业】已从报销银行账户表中删除，请重新选择对方单位！";
        QTest::newRow("account number changed elsewhere") << "renumbered" << "收款账户【城南物业】已在其他工作站被修改，请重新选择对方单位！";
        // Department category 09 has no approval rule.
        QTest::newRow("no rule for the department's category") << "category" << "获取审批路径失败，请检查！";
        QTest::newRow("a rule without steps") << "no steps" << "审批路径未找到，目前你不能生成报销单！";
        // A renamed handler is accepted, and the stored new name is written.
        QTest::newRow("handler renamed elsewhere: the stored name") << "renamed" << "";
        QTest::newRow("handler removed elsewhere") << "handler gone" << "经办人【1001】不在员工档案中，请重新选择经办人！";
        QTest::newRow("department moved elsewhere") << "department" << moved;
        QTest::newRow("department emptied elsewhere") << "no department" << moved;
        // Only a payment contract is paid: its type's category is read in the write.
        QTest::newRow("type now a receipt contract's") << "receipt type" << "合同【C1】是收款合同，不能付款！";
        QTest::newRow("type of another category") << "other type" << "合同【C1】的合同类型不是收款合同或付款合同，不能进行收付款操作！";
        QTest::newRow("type without a category") << "no category" << "合同【C1】的合同类型不是收款合同或付款合同，不能进行收付款操作！";
    }
    void factsFromRows()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        LedgerFixture f;
        LedgerFixture::contract("C1", "1000");
        const int a = LedgerFixture::paymentLine("C1", "1000");
        // The registered account's id is kept so the claim can name the account it picked.
        const int account = db::insertRow("报销银行账户表", {"账户类别", "开户人名称", "开户银行名称", "开户银行账号"},
                                          {"对公", "城南物业", "建设银行", "4400150012345678901"})
                                .toInt();
        ClaimInput in = claim("C1", "100", {{a, "100"}});
        // A bank transfer method, so the payee account is checked against its stored row.
        in.method = "银行-网上银行";
        in.payee = "城南物业";
        in.payeeBank = "建设银行";
        in.payeeAccount = "4400150012345678901";
        in.payeeAccountId = account;
        // Another workstation after the window read the rows.
        db::execute("UPDATE 合同信息 SET 合同名称 = '保洁服务合同（续）' WHERE 合同编号 = 'C1'");
        if (change == "removed")
            db::execute("DELETE FROM 报销银行账户表 WHERE ID = ?", {account});
        else if (change == "renumbered")
            db::execute("UPDATE 报销银行账户表 SET 开户银行账号 = '6222000000000000001' WHERE ID = ?", {account});
        else if (change == "category")
            db::execute("UPDATE 职能部门new SET 职能部门类别代号 = '09' WHERE 职能部门编号 = 'D01'");
        else if (change == "no steps")
            db::execute("DELETE FROM 报销审批路径");
        else if (change == "renamed")
            db::execute("UPDATE 员工档案 SET 姓名 = '张明远' WHERE 工号 = '1001'");
        else if (change == "handler gone")
            db::execute("DELETE FROM 员工档案 WHERE 工号 = '1001'");
        else if (change == "department")
            db::execute("UPDATE 合同信息 SET 对应部门 = 'D02' WHERE 合同编号 = 'C1'");
        else if (change == "no department")
            db::execute("UPDATE 合同信息 SET 对应部门 = NULL WHERE 合同编号 = 'C1'");
        else if (change == "receipt type")
            db::execute("UPDATE 合同类型 SET 合同类别 = '收款合同' WHERE 合同类型编号 = 'FK'");
        else if (change == "other type")
            db::execute("UPDATE 合同类型 SET 合同类别 = '其他合同' WHERE 合同类型编号 = 'FK'");
        else if (change == "no category")
            db::execute("UPDATE 合同类型 SET 合同类别 = NULL WHERE 合同类型编号 = 'FK'");
        const QString before = LedgerFixture::footprint();
        // Refused rows are pressed twice to show that a second press is refused alike and still
        // writes nothing. Accepted rows are pressed once.
        for (int press = 1; press <= (refusal.isEmpty() ? 1 : 2); ++press) {
            const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
            if (!refusal.isEmpty()) {
                QVERIFY(!r.ok());
                QCOMPARE(r.message(), refusal);
                QCOMPARE(LedgerFixture::footprint(), before);
                continue;
            }
            QVERIFY2(r.ok(), qPrintable(r.message()));
            // Payee fields match the stored account. The contract name is the renamed one.
            // Category 01 and route BX01 come from the department rows.
            QCOMPARE(TestDb::rows("SELECT 对方单位名称, 对方银行, 对方帐号, 合同名称, 部门类别编号, 审批路径编号 FROM 报销单表"),
                     QStringLiteral("城南物业/建设银行/4400150012345678901/保洁服务合同（续）/01/BX01"));
            // Both the maker and the claimant take the handler's stored name, so the renamed case
            // shows the new name in both.
            QCOMPARE(TestDb::rows("SELECT 制单人, 报销人 FROM 报销单表"),
                     change == "renamed" ? QStringLiteral("张明远/张明远") : QStringLiteral("张明/张明"));
            QCOMPARE(TestDb::rows("SELECT 项目 FROM 报销附件"), QStringLiteral("C1 保洁服务合同（续）"));
            // The route written has a single step, 0, for D01's post P02.
            QCOMPARE(TestDb::rows("SELECT 序号, 部门代号, 岗位代号 FROM 报销单审批路径"), QStringLiteral("0/D01/P02"));
        }
    }

    // The remainder the payment and receipt windows show: a main contract with its merged
    // supplements together, a supplement that is not merged over itself; void records do not
    // count, nor does a void payment line, but what moved on it counts as moved: it leaves M1's
    // closed amount 70 less to take.
    void remainder()
    {
        // M1 and S1 are merged: 1000 + 500 = 1500. Paid on that pool: 200.10 + 100, and the void
        // 999 is left out. The voided 70 line's payment still counts, so 1500 - 300.10 - 70 =
        // 1129.90.
        LedgerFixture f;
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::supplement("S1", "M1", "500");
        // S2 is not merged, so it stands alone: 300 - 50 = 250.00.
        LedgerFixture::supplement("S2", "M1", "300", false);
        const int a = LedgerFixture::paymentLine("M1", "1000");
        const int b = LedgerFixture::paymentLine("S1", "500");
        const int c = LedgerFixture::paymentLine("S2", "300");
        LedgerFixture::paid(a, "200.10");
        LedgerFixture::paid(b, "100");
        // The true argument stores the 999 record as void, so it is left out of every remainder.
        LedgerFixture::paid(b, "999", "6601", true);
        LedgerFixture::paid(c, "50");
        const int voidLine = LedgerFixture::paymentLine("M1", "70");
        LedgerFixture::paid(voidLine, "70");
        // The line is voided only after its 70 was paid, so its plan drops out while the 70 stays
        // moved.
        db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {voidLine});
        auto rest = [](const char *n) { return ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, n)); };
        QCOMPARE(rest("M1"), QStringLiteral("1129.90"));
        // A merged supplement reports its main contract's pooled remainder.
        QCOMPARE(rest("S1"), QStringLiteral("1129.90"));
        QCOMPARE(rest("S2"), QStringLiteral("250.00"));
        LedgerFixture::contract("R1", "800", {{"合同类型", "SK"}});
        LedgerFixture::received(LedgerFixture::receiptLine("R1", "800"), "300");
        // Receipt side: 800 less 300 received leaves 500.00.
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Receipt, "R1")), QStringLiteral("500.00"));
    }
};

REGISTER_TEST(ClaimCommandTest);
#include "tst_claims.moc"
