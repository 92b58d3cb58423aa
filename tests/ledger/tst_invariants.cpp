// The invariants a ledger write checks at its commit, whatever wrote the rows: each rule broken by
// a write inside a ContractWrite and by a command that breaks it, the commit refused with the
// rule's words and nothing kept; and what holds commits.
#include "ledger/signedinpost.h"
#include "common/money.h"
#include "ledger/budget.h"
#include "ledger/claims.h"
#include "ledger/contractlife.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/numbers.h"
#include "ledger/plans.h"
#include "ledger/receipts.h"
#include "ledgerfixture.h"
#include "receiptrows.h"
#include "support/testmain.h"

#include <QtTest>

namespace {

common::DecimalText dec(const QString &s) { return common::readLeadingNumber(s); }

// Every table the rules read, to show that a refused write kept nothing.
QString everything()
{
    QStringList all;
    for (const char *t : {"合同信息", "合同付款计划表", "合同收款计划表", "合同付款记录", "合同收款记录", "票据", "票据开票数据", "报销单表"})
        all << TestDb::rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t)));
    return all.join(QStringLiteral("\n--\n"));
}

// The world of the rules: C1 pays (closed, 1000, a line of 1000 with 800 paid), R1 receives (closed,
// 1000, a line of 500 and bill B1/0001 of 100 with its line), M1 pays with its merged supplement S1
// (a line each), O1 pays open (amount 100, a line of 300).
struct World {
    LedgerFixture fixture;
    int pay = 0, receive = 0, supplementLine = 0, mainLine = 0;

    World()
    {
        LedgerFixture::contract("C1", "1000");
        pay = LedgerFixture::paymentLine("C1", "1000");
        LedgerFixture::paid(pay, "800");
        ledger_rows::contract("R1");
        db::execute("UPDATE 合同信息 SET 合同金额 = 1000 WHERE 合同编号 = 'R1'");
        receive = ledger_rows::planLine("R1", "500");
        ledger_rows::book("B1", "D01", {"0001"});
        db::execute("UPDATE 票据 SET 开票日期 = '2025-03-01', 开票部门编号 = 'D01', 金额 = 100, 合同编号 = 'R1'");
        TestDb::insert("票据开票数据", {{"票据编号", "0001"}, {"入库单编号", "B1"}, {"票据ID", ledger_rows::numberId("B1", "0001")},
                                        {"项目", "广告位租金"}, {"金额", "100"}});
        LedgerFixture::contract("M1", "1000");
        LedgerFixture::supplement("S1", "M1", "500");
        mainLine = LedgerFixture::paymentLine("M1", "1000");
        supplementLine = LedgerFixture::paymentLine("S1", "500");
        LedgerFixture::contract("O1", "100", {{"开口合同", 1}});
        LedgerFixture::paymentLine("O1", "300");
    }
    // A statement of the test table with the IDs of this world.
    QString sql(QString statement) const
    {
        return statement.replace(":pay", QString::number(pay))
            .replace(":receive", QString::number(receive))
            .replace(":supplement", QString::number(supplementLine))
            .replace(":main", QString::number(mainLine));
    }
};

// A write's outcome: committed (no rule named) and something kept, or refused in the rule's words
// and nothing kept.
void compareOutcome(const QString &refusal, const QString &broken, const QString &before)
{
    if (broken.isEmpty()) {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QVERIFY(everything() != before);
        return;
    }
    QVERIFY2(refusal.startsWith(QStringLiteral("账务检查未通过：")), qPrintable(refusal));
    QVERIFY2(refusal.contains(broken), qPrintable(refusal));
    QVERIFY(refusal.endsWith(QStringLiteral("本次操作已全部撤销，没有保存任何内容。")));
    QCOMPARE(everything(), before);
}

// A budget claim of the amount on one plan line of the contract, as the payment window sends it.
ledger::ClaimInput claim(const QString &contract, int line, const QString &amount)
{
    ledger::ClaimInput in;
    in.contractNumber = contract;
    in.payDate = in.budgetDate = QDate::currentDate();
    in.deptCode = in.handlingDept = "D01";
    in.category = "管理费用";
    in.nature = "预算";
    in.method = "现金";
    in.handlerId = "1001";
    in.subject = "6601";
    in.taxRateText = "0";
    in.userId = "1001";
    in.now = QDateTime::currentDateTime();
    in.amountText = in.invoiceAmountText = amount;
    in.lines = {{line, amount}};
    return in;
}

} // namespace

class InvariantsTest : public QObject {
    Q_OBJECT

private slots:
    // Each case twice where it can be: as any statement writes the rows (the commit reads every
    // line), and inside a TouchingLines scope naming the lines, as a command that names the lines it
    // changes runs them (the commit reads those lines alone).
    void aWriteIsCheckedAtItsCommit_data()
    {
        QTest::addColumn<QString>("contract");   // the write's lock
        QTest::addColumn<QStringList>("writes"); // run inside the write
        QTest::addColumn<QString>("broken");     // the refusal's words, after "账务检查未通过：" ("" commits)
        QTest::addColumn<bool>("named");         // run inside TouchingLines naming the world's lines
        // A line added to the plan cannot be named: those cases run once.
        const auto row = [](const char *name, const QString &contract, const QStringList &writes, const QString &broken) {
            QTest::newRow(name) << contract << writes << broken << false;
            if (!writes.join(' ').contains("INTO 合同付款计划表"))
                QTest::newRow(qPrintable(QString::fromUtf8(name) + " (lines named)")) << contract << writes << broken << true;
        };

        // Records never above their line, none 0 or less.
        row("a payment line's records above it", "C1",
            QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 300, 0)"},
            "上有效付款记录合计1100.00，超过计划金额1000.00。");
        row("a receipt line's records above it", "R1",
            QStringList{"INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 作废) VALUES (:receive, 600, 0)"},
            "上有效收款记录合计600.00，超过计划金额500.00。");
        row("a line lowered below its records", "C1",
            QStringList{"UPDATE 合同付款计划表 SET 付款金额 = 700 WHERE ID = :pay"},
            "上有效付款记录合计800.00，超过计划金额700.00。");
        row("a record of 0", "C1", QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 0, 0)"}, "有金额为零或负数的付款记录。");
        row("a negative receipt record", "R1",
            QStringList{"INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 作废) VALUES (:receive, -5, 0)"},
            "有金额为零或负数的收款记录。");
        row("a void record of 300 does not count", "C1", QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 300, 1)"}, "");
        row("the line's last 200", "C1", QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 200, 0)"}, "");

        // A supplement that lowers its main contract (S1 made -300 with its line -300): records
        // below zero on its line, down to the line's amount; so on a supplement's line below zero
        // an older program wrote; a line below zero of a contract that is no supplement takes none.
        const QStringList lowering{"UPDATE 合同信息 SET 合同金额 = -300 WHERE 合同编号 = 'S1'",
                                   "UPDATE 合同付款计划表 SET 付款金额 = -300, 余额 = -300 WHERE ID = :supplement"};
        row("a record below zero on the line below zero of a supplement that lowers its main", "M1",
            lowering + QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, -300, 0)"}, "");
        row("records below the amount of a line below zero", "M1",
            lowering + QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, -400, 0)"},
            "上有效付款记录合计-400.00，超过计划金额-300.00。");
        row("a record of 0 on a line below zero", "M1",
            lowering + QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, 0, 0)"},
            "有金额为零或正数的付款记录。");
        row("a record above zero on a line below zero", "M1",
            lowering + QStringList{"INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, 100, 0)"},
            "有金额为零或正数的付款记录。");
        // A line is judged by its contract as stored at the commit, whenever the line was saved: no
        // money moves on a line its contract can no longer have, whoever wrote it.
        row("a record below zero on an older program's line below zero of a supplement above zero", "M1",
            QStringList{"UPDATE 合同付款计划表 SET 付款金额 = -300, 余额 = -300 WHERE ID = :supplement",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, -300, 0)"},
            "已不属于该合同（合同金额不低于零的合同不能有低于零的计划），不能再记付款。");
        row("a payment on a supplement's line above zero once its amount is below zero", "M1",
            QStringList{"UPDATE 合同信息 SET 合同金额 = -300 WHERE 合同编号 = 'S1'",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, 100, 0)"},
            "已不属于该合同（合同金额低于零的补充合同只能有低于零的计划），不能再记付款。");
        row("a payment on a supplement's payment line once it is a receipt contract", "M1",
            QStringList{"UPDATE 合同信息 SET 合同类型 = 'SK' WHERE 合同编号 = 'S1'",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, 100, 0)"},
            "已不属于该合同（收款合同不能有付款计划），不能再记付款。");
        row("a supplement made a receipt contract before money moved on its payment line", "M1",
            QStringList{"UPDATE 合同信息 SET 合同类型 = 'SK' WHERE 合同编号 = 'S1'"}, "");
        row("a contract made a receipt contract with payments on its line", "C1",
            QStringList{"UPDATE 合同信息 SET 合同类型 = 'SK' WHERE 合同编号 = 'C1'"},
            "上已有有效付款记录，而收款合同不能有付款计划，这些付款不能留在不属于该合同的计划上。");
        // O1's line is not one a scope names: once.
        QTest::newRow("a record below zero on a line below zero of a contract that is no supplement")
            << "O1"
            << QStringList{"UPDATE 合同付款计划表 SET 付款金额 = -300, 余额 = -300 WHERE 合同编号 = 'O1'",
                           "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) SELECT ID, -300, 0 FROM 合同付款计划表 WHERE 合同编号 = 'O1'"}
            << "有金额为零或负数的付款记录。" << false;

        // A closed contract's plan within its amount.
        row("a closed contract's plan above its amount", "C1",
            QStringList{"INSERT INTO 合同付款计划表 (合同编号, 付款金额, 余额, 作废) VALUES ('C1', 200, 200, 0)"},
            "闭口合同【C1】的付款计划合计1200.00，超过合同金额1000.00。");
        row("a closed contract's amount below its plan", "R1",
            QStringList{"UPDATE 合同信息 SET 合同金额 = 400 WHERE 合同编号 = 'R1'"},
            "闭口合同【R1】的收款计划合计500.00，超过合同金额400.00。");
        row("a voided payment line does not count", "C1",
            QStringList{"INSERT INTO 合同付款计划表 (合同编号, 付款金额, 余额, 作废) VALUES ('C1', 200, 200, 1)"},
            "");
        // What moved on a closed contract within its amount, a record on a payment line voided
        // since counted with the others.
        row("what moved on a closed contract beyond its amount, on a line voided since", "C1",
            QStringList{"INSERT INTO 合同付款计划表 (合同编号, 付款金额, 余额, 作废) VALUES ('C1', 500, 500, 1)",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废)"
                        " SELECT ID, 300, 0 FROM 合同付款计划表 WHERE 合同编号 = 'C1' AND 作废 = 1"},
            "闭口合同【C1】的有效付款记录合计1100.00，超过合同金额1000.00。");
        row("an open contract's plan above its amount", "O1",
            QStringList{"INSERT INTO 合同付款计划表 (合同编号, 付款金额, 余额, 作废) VALUES ('O1', 200, 200, 0)"},
            "");

        // Money moves only in a state that allows it.
        row("a payment on a voided contract", "C1",
            QStringList{"UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'C1'",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 100, 0)"},
            "合同【C1】当前状态为【已作废】，不能付款！");
        row("a receipt on a suspended contract", "R1",
            QStringList{"UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'R1'",
                        "INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 作废) VALUES (:receive, 100, 0)"},
            "合同【R1】当前状态为【已中止】，不能收款！");
        row("the main contract's payment on a voided supplement's line", "M1",
            QStringList{"UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'S1'",
                        "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:supplement, 100, 0)"},
            "合同【S1】当前状态为【已作废】，不能付款！");
        row("voiding a contract that moves no money", "C1", QStringList{"UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'C1'"}, "");
        row("a record voided on a voided contract", "C1",
            QStringList{"UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'C1'", "UPDATE 合同付款记录 SET 作废 = 1"},
            "");

        // A bill's total equals its lines and its records.
        row("a bill's records short of it", "R1",
            QStringList{"INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 票据编号, 入库单编号, 作废) VALUES (:receive, 60, '0001', 'B1', 0)"},
            "合同【R1】的票据【B1 0001】金额100.00，开票明细合计100.00，有效收款记录合计60.00，三者应当相等。");
        row("a bill's lines short of it", "R1",
            QStringList{"UPDATE 票据开票数据 SET 金额 = 40",
                        "INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 票据编号, 入库单编号, 作废) VALUES (:receive, 100, '0001', 'B1', 0)"},
            "合同【R1】的票据【B1 0001】金额100.00，开票明细合计40.00，有效收款记录合计100.00，三者应当相等。");
        row("records on a voided bill", "R1",
            QStringList{"UPDATE 票据 SET 作废日期 = '2025-03-02'",
                        "INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 票据编号, 入库单编号, 作废) VALUES (:receive, 100, '0001', 'B1', 0)"},
            "合同【R1】的收款记录所在的票据【B1 0001】不存在、未开具或已作废。");
        row("records on a bill that does not exist", "R1",
            QStringList{"INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 票据编号, 入库单编号, 作废) VALUES (:receive, 100, '0009', 'B1', 0)"},
            "合同【R1】的收款记录所在的票据【B1 0009】不存在、未开具或已作废。");
        row("a bill that adds up", "R1",
            QStringList{"INSERT INTO 合同收款记录 (合同收款计划ID, 收款金额, 票据编号, 入库单编号, 作废) VALUES (:receive, 100, '0001', 'B1', 0)"},
            "");
    }
    void aWriteIsCheckedAtItsCommit()
    {
        QFETCH(QString, contract);
        QFETCH(QStringList, writes);
        QFETCH(QString, broken);
        QFETCH(bool, named);
        World world;
        const QString before = everything();
        QString refusal;
        try {
            ledger::ContractWrite w(contract);
            {
                std::optional<ledger::TouchingLines> payments, receipts;
                if (named) {
                    payments.emplace(ledger::PlanKind::Payment, QList<int>{world.pay, world.supplementLine});
                    receipts.emplace(ledger::PlanKind::Receipt, QList<int>{world.receive});
                }
                for (const QString &statement : writes)
                    db::execute(world.sql(statement));
            }
            w.commit();
        } catch (const ledger::Refused &e) {
            QCOMPARE(e.refusal().kind, ledger::Refusal::Kind::Broken);
            refusal = e.text();
        }
        compareOutcome(refusal, broken, before);
        if (broken.isEmpty() || QTest::currentTestFailed())
            return;
        // The next write on the contract starts from what was kept.
        ledger::ContractWrite again(contract);
        again.commit();
    }

    // A supplement's write asks the handler right of its main contract when it changes any column
    // of the main contract's rows: a line, a record on it, a bill naming it or the bill's line, the
    // contract's row. S1 is made a type that the post P09 handles and M1 is not; the write locks
    // S1, then M1 as a supplement's command does. Refused naming M1 with nothing kept; the
    // supplement's own rows change without M1's right.
    void aWriteAsksTheRightOfEveryContractWhoseRowsItChanges_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("named"); // inside TouchingLines naming the lines
        const auto row = [](const char *name, const char *statement, bool refused, bool lines) {
            QTest::newRow(name) << QString::fromUtf8(statement) << refused << false;
            if (lines)
                QTest::newRow(qPrintable(QString::fromUtf8(name) + " (lines named)")) << QString::fromUtf8(statement) << refused << true;
        };
        row("the main contract's line, its condition", "UPDATE 合同付款计划表 SET 付款条件 = '第二期' WHERE ID = :main", true, true);
        row("a record on the main contract's line, its subject", "UPDATE 合同付款记录 SET 科目代号 = '6602' WHERE 合同付款计划ID = :main", true, true);
        row("a record on the main contract's line, its date", "UPDATE 合同付款记录 SET 付款日期 = '2020-01-02' WHERE 合同付款计划ID = :main", true, true);
        row("a bill naming the main contract", "UPDATE 票据 SET 备注 = '改' WHERE 合同编号 = 'M1'", true, false);
        row("the line of a bill naming the main contract", "UPDATE 票据开票数据 SET 摘要 = '改' WHERE 票据编号 = '0002'", true, false);
        row("the main contract's row", "UPDATE 合同信息 SET 合同名称 = '改' WHERE 合同编号 = 'M1'", true, false);
        row("the supplement's line, its condition", "UPDATE 合同付款计划表 SET 付款条件 = '第二期' WHERE ID = :supplement", false, true);
        row("a record on the supplement's line", "UPDATE 合同付款记录 SET 科目代号 = '6602' WHERE 合同付款计划ID = :supplement", false, true);
        row("the supplement's row", "UPDATE 合同信息 SET 合同名称 = '改' WHERE 合同编号 = 'S1'", false, false);
    }
    void aWriteAsksTheRightOfEveryContractWhoseRowsItChanges()
    {
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        QFETCH(bool, named);
        World world;
        TestDb::insert("合同类型", {{"合同类型编号", "FK2"}, {"合同类型", "工程维修合同"}, {"合同类别", "付款合同"}});
        db::execute("UPDATE 合同信息 SET 合同类型 = 'FK2' WHERE 合同编号 = 'S1'");
        const int handler = db::insertRow("合同事务处理人", {"部门", "岗位", "起草", "查看"}, {"D01", "P09", 1, 1}).toInt();
        TestDb::insert("合同事务处理人覆盖部门", {{"处理人ID", handler}, {"部门", "D01"}});
        TestDb::insert("合同事务处理人合同类型授权", {{"处理人ID", handler}, {"合同类型", "FK2"}});
        LedgerFixture::paid(world.mainLine, "100");
        LedgerFixture::paid(world.supplementLine, "100");
        ledger_rows::book("B2", "D01", {"0002"});
        db::execute("UPDATE 票据 SET 开票日期 = '2025-03-01', 开票部门编号 = 'D01', 合同编号 = 'M1' WHERE 票据编号 = '0002'");
        TestDb::insert("票据开票数据", {{"票据编号", "0002"}, {"入库单编号", "B2"}, {"票据ID", ledger_rows::numberId("B2", "0002")},
                                        {"项目", "维修"}, {"金额", "100"}});
        testing_support::HeldPost as("D01", "P09");
        const QString before = everything();
        QString refusal;
        try {
            ledger::ContractWrite w("S1");
            w.alsoLock("M1");
            {
                std::optional<ledger::TouchingLines> lines;
                if (named)
                    lines.emplace(ledger::PlanKind::Payment, QList<int>{world.mainLine, world.supplementLine});
                QCOMPARE(db::execute(world.sql(statement)), 1);
            }
            w.commit();
        } catch (const ledger::Refused &e) {
            refusal = e.text();
        }
        if (!refused) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QVERIFY(everything() != before);
            return;
        }
        QCOMPARE(refusal, QStringLiteral("您所在的岗位【P09】没有处理合同【M1】的权限，没有写入任何内容！"));
        QCOMPARE(everything(), before);
    }

    // A TouchingLines scope names every line its statements change; one that changes another line
    // is a fault of the program, which a debug build finds at the commit.
    void aScopeNamesTheLinesItChanges()
    {
#ifdef NDEBUG
        QSKIP("checked in a debug build");
#else
        World world;
        ledger::ContractWrite w("C1");
        {
            const ledger::TouchingLines touching(ledger::PlanKind::Payment, {world.supplementLine});
            db::execute(world.sql("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 100, 0)"));
        }
        QVERIFY_THROWS_EXCEPTION(std::logic_error, w.commit());
#endif
    }

    // Rows an older program left in the shared database break a rule before any write: a closed
    // plan of 1100 on a contract of 1000, a line paid 1100 of 1000, a payment record of 0.00, 1100
    // moved on a contract of 1000 (500 of it on a line voided since). A write that leaves them as
    // they were, or mends them in part, commits; one that takes them further, or breaks a rule that
    // held, is refused. P1: closed, 1000, line A 600 (600 paid) and line B 400.
    void aRuleBrokenBeforeTheWrite_data()
    {
        QTest::addColumn<QString>("before");  // the older program's row
        QTest::addColumn<QString>("write");   // what the write does
        QTest::addColumn<QString>("broken");  // the refusal's words ("" commits)
        QTest::addColumn<bool>("named");      // a statement run inside TouchingLines naming lines A and B
        // A statement that changes lines A or B runs twice: as any statement, and named.
        const auto row = [](const QString &name, const QString &before, const QString &write, const QString &broken) {
            QTest::newRow(qPrintable(name)) << before << write << broken << false;
            if (write.startsWith("record") || write.startsWith("line B") || write.startsWith("amount lowered by")
                || write.startsWith("zero"))
                QTest::newRow(qPrintable(name + " (lines named)")) << before << write << broken << true;
        };

        const QStringList broken{"plan above the amount", "line paid above it", "record of 0.00"};
        const QStringList allowed{"claim on line B", "suspension", "termination writing off line B", "the counterparty's phone"};
        for (const QString &b : broken)
            for (const QString &w : allowed)
                row(b + " / " + w, b, w, "");

        row("plan above the amount / one more line", "plan above the amount",
            "one more line of 50",
            "闭口合同【P1】的付款计划合计1150.00，超过合同金额1000.00。");
        row("plan above the amount / amount lowered", "plan above the amount",
            "amount lowered to 900",
            "闭口合同【P1】的付款计划合计1100.00，超过合同金额900.00。");
        row("plan above the amount / mended in part", "plan above the amount", "amount lowered by 50 on line A", "");
        row("line paid above it / a line raised above the plan", "line paid above it",
            "line B raised by 50",
            "闭口合同【P1】的付款计划合计1050.00，超过合同金额1000.00。");
        row("line paid above it / paid further", "line paid above it", "record of 50 on line A", "上有效付款记录合计750.00，超过计划金额600.00。");
        row("line paid above it / lowered", "line paid above it", "amount lowered by 50 on line A", "上有效付款记录合计700.00，超过计划金额550.00。");
        row("line paid above it / line B paid above it", "line paid above it", "record of 500 on line B", "上有效付款记录合计500.00，超过计划金额400.00。");
        row("record of 0.00 / another", "record of 0.00", "record of 0 on line B", "有金额为零或负数的付款记录。");
        row("record of 0.00 / voided", "record of 0.00", "zero record voided", "");
        // Each line within its amount, the contract's records within the contract's.
        row("plan above the amount / line B paid", "plan above the amount", "record of 400 on line B", "");
        row("plan above the amount / both lines paid", "plan above the amount", "records of 100 on line A and 400 on line B",
            "闭口合同【P1】的有效付款记录合计1100.00，超过合同金额1000.00。");
        row("moved above the amount / the counterparty's phone", "moved above the amount", "the counterparty's phone", "");
        row("moved above the amount / paid further", "moved above the amount", "record of 50 on line B",
            "闭口合同【P1】的有效付款记录合计1150.00，超过合同金额1000.00。");
    }
    void aRuleBrokenBeforeTheWrite()
    {
        QFETCH(QString, before);
        QFETCH(QString, write);
        QFETCH(QString, broken);
        QFETCH(bool, named);
        LedgerFixture fixture;
        LedgerFixture::contract("P1", "1000");
        const int a = LedgerFixture::paymentLine("P1", "600");
        const int b = LedgerFixture::paymentLine("P1", "400");
        LedgerFixture::paid(a, "600");
        if (before == "plan above the amount") // 1100 of 1000
            db::execute("UPDATE 合同付款计划表 SET 付款金额 = 700 WHERE ID = ?", {a});
        else if (before == "line paid above it") // 700 of 600
            LedgerFixture::paid(a, "100");
        else if (before == "moved above the amount") { // 600 on line A, 500 on a line voided since
            const int voided = LedgerFixture::paymentLine("P1", "500");
            LedgerFixture::paid(voided, "500");
            db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {voided});
        }
        else
            LedgerFixture::paid(a, "0");

        const QString kept = everything();
        QString refusal;
        try {
            if (write == "claim on line B") {
                const auto r = ledger::SaveExpenseClaim(claim("P1", b, "100"));
                QVERIFY2(r.ok(), qPrintable(r.message()));
            } else if (write == "suspension") {
                const ledger::Done done = ledger::suspendContract("P1", TestDb::contractId("P1"), "履行中", QDate(2025, 12, 31), "停工");
                QVERIFY2(done.ok(), qPrintable(done.message()));
            } else if (write == "termination writing off line B") {
                TestDb::insert("专项审核权限表", {{"类型", "合同管理"}, {"部门代号", "D01"}, {"岗位代号", "P01"}});
                ledger::Termination t("P1", TestDb::contractId("P1"));
                t.loadedState = "履行中";
                t.shown = *ledger::readTermination("P1");
                ledger::holdSignedInPost({"D01", "P01"});
                t.category = ledger::terminationCategories().value(1);
                t.date = QDate(2025, 12, 31);
                t.writeOff = true;
                t.paymentLines = ledger::readPlanLines(ledger::PlanTable::of(false), "P1", t.shownId);
                const ledger::Done done = ledger::terminateContract(t);
                QVERIFY2(done.ok(), qPrintable(done.message()));
                QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {b}).toInt(), 0);
            } else {
                ledger::ContractWrite w("P1");
                const std::map<QString, QString> statements{
                    {"the counterparty's phone", "UPDATE 合同信息 SET 对方电话 = '021-55550000' WHERE 合同编号 = 'P1'"},
                    {"line B raised by 50", "UPDATE 合同付款计划表 SET 付款金额 = 付款金额 + 50 WHERE ID = :b"},
                    {"one more line of 50", "INSERT INTO 合同付款计划表 (合同编号, 付款金额, 余额, 作废) VALUES ('P1', 50, 50, 0)"},
                    {"amount lowered to 900", "UPDATE 合同信息 SET 合同金额 = 900 WHERE 合同编号 = 'P1'"},
                    {"amount lowered by 50 on line A", "UPDATE 合同付款计划表 SET 付款金额 = 付款金额 - 50 WHERE ID = :a"},
                    {"record of 50 on line A", "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:a, 50, 0)"},
                    {"record of 500 on line B", "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:b, 500, 0)"},
                    {"record of 400 on line B", "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:b, 400, 0)"},
                    {"record of 50 on line B", "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:b, 50, 0)"},
                    {"records of 100 on line A and 400 on line B",
                     "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:a, 100, 0), (:b, 400, 0)"},
                    {"record of 0 on line B", "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:b, 0, 0)"},
                    {"zero record voided", "UPDATE 合同付款记录 SET 作废 = 1 WHERE 付款金额 = 0"}};
                QVERIFY2(statements.count(write), qPrintable(write));
                {
                    std::optional<ledger::TouchingLines> touching;
                    if (named)
                        touching.emplace(ledger::PlanKind::Payment, QList<int>{a, b});
                    db::execute(QString(statements.at(write)).replace(":a", QString::number(a)).replace(":b", QString::number(b)));
                }
                w.commit();
            }
        } catch (const ledger::Refused &e) {
            QCOMPARE(e.refusal().kind, ledger::Refusal::Kind::Broken);
            refusal = e.text();
        }
        compareOutcome(refusal, broken, kept);
        QVERIFY2(broken.isEmpty() || refusal.contains(QStringLiteral("合同【P1】")), qPrintable(refusal));
    }

    // The closed-plan rule is one: the plan save sets the whole plan and makes it the amount
    // exactly; the commit lets any other write leave it short, never above.
    void theClosedPlanRule_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("exact");  // what the plan save misses by
        QTest::addColumn<QString>("within"); // what the commit misses by
        QTest::newRow("equal") << false << "1000" << "1000.00" << "0" << "0";
        QTest::newRow("short") << false << "900" << "1000" << "100" << "0";
        QTest::newRow("above") << false << "1100.004" << "1000" << "100" << "100";
        QTest::newRow("no plan") << false << "0" << "1000" << "1000" << "0";
        QTest::newRow("a supplement lowering its main contract") << false << "0" << "-200" << "200" << "0";
        QTest::newRow("open") << true << "3000" << "1000" << "0" << "0";
    }
    void theClosedPlanRule()
    {
        QFETCH(bool, open);
        QFETCH(QString, planned);
        QFETCH(QString, amount);
        QFETCH(QString, exact);
        QFETCH(QString, within);
        QCOMPARE(ledger::money(ledger::closedPlanBreach(open, dec(planned), dec(amount), ledger::PlanTotal::Exact)),
                 ledger::money(dec(exact)));
        QCOMPARE(ledger::money(ledger::closedPlanBreach(open, dec(planned), dec(amount), ledger::PlanTotal::Within)),
                 ledger::money(dec(within)));
    }

    // A write nested in another is checked at its own commit, and a broken rule undoes the outer
    // write as well.
    void aNestedWriteUndoesItsOuterWrite()
    {
        World world;
        const QString before = everything();
        bool refused = false;
        try {
            ledger::ContractWrite outer("R1");
            db::execute("UPDATE 票据 SET 付款人 = '某公司'");
            try {
                ledger::ContractWrite inner("C1");
                db::execute(world.sql("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (:pay, 300, 0)"));
                inner.commit();
            } catch (const ledger::Refused &e) {
                refused = e.refusal().kind == ledger::Refusal::Kind::Broken;
            }
            outer.commit();
        } catch (const db::DbError &) {
        }
        QVERIFY(refused);
        QCOMPARE(everything(), before);
    }

    // Commands that would break a rule keep nothing, whether their own checks or the commit refuse
    // them: two plan dialogs of one closed contract each saving a plan of the whole amount; a claim
    // of 0.004 (a record of 0.00); the main contract paying on its voided supplement's line.
    void aCommandThatBreaksARuleKeepsNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("two plan dialogs") << "plans";
        QTest::newRow("a claim of 0.004") << "tiny claim";
        QTest::newRow("a claim on a voided supplement's line") << "supplement claim";
    }
    void aCommandThatBreaksARuleKeepsNothing()
    {
        QFETCH(QString, command);
        World world;
        bool stored = true;
        QString before;
        auto run = [&](const std::function<bool()> &f) {
            before = everything();
            try {
                stored = f();
            } catch (const ledger::Refused &) {
                stored = false;
            }
        };
        if (command == "plans") {
            LedgerFixture::contract("D1", "2000", {{"合同状态", "未提交"}});
            QList<ledger::PlanRow> first{{0, "2025-03-01", "1000", "1000", {}}, {0, "2025-04-01", "1000", "1000", {}}};
            QVERIFY(LedgerFixture::savePlan("D1", first, {}, "1001").isEmpty());
            const QSet<qint64> loaded{first[0].id, first[1].id};
            // Both dialogs opened on 1000 + 1000; one makes it 1000 + 500 + 500.
            QList<ledger::PlanRow> one{first[0], {first[1].id, "2025-04-01", "500", "500", {}}, {0, "2025-05-01", "500", "500", {}}};
            QVERIFY(LedgerFixture::savePlan("D1", one, loaded, "1001").isEmpty());
            // The other saves its 1000 + 1000: with the first dialog's new line, 2500.
            QList<ledger::PlanRow> other = first;
            run([&] { return LedgerFixture::savePlan("D1", other, loaded, "1001").isEmpty(); });
            QCOMPARE(TestDb::value("SELECT SUM(付款金额) FROM 合同付款计划表 WHERE 合同编号 = 'D1'").toDouble(), 2000.0);
        } else if (command == "tiny claim") {
            run([&] { return ledger::SaveExpenseClaim(claim("C1", world.pay, "0.004")).ok(); });
        } else {
            db::execute("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'S1'");
            run([&] { return ledger::SaveExpenseClaim(claim("M1", world.supplementLine, "100")).ok(); });
        }
        QVERIFY(!stored);
        QCOMPARE(everything(), before);
    }
};

// Functions that join a ledger write's transaction and rely on its lock refuse to run outside one.
class OpenWriteTest : public QObject {
    Q_OBJECT

private slots:
    void onlyInsideAWrite_data()
    {
        QTest::addColumn<QString>("function");
        for (const char *f : {"insertInvoiceLines", "获取自定义编号", "claimBlankNumber", "fillMadeNumber", "saveReceiptLines",
                              "AddClosedContractReceipt", "AddOpenContractReceipt", "receivingContract"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void onlyInsideAWrite()
    {
        QFETCH(QString, function);
        TestDb db;
        ledger_rows::contract("R1", true);
        ledger_rows::book("HTSK", "D01", {"00000001"});
        const int id = ledger_rows::numberId("HTSK", "00000001");
        auto call = [&] {
            if (function == "insertInvoiceLines")
                ledger::insertInvoiceLines({ledger_rows::line("100")}, "HTSK", "00000001", id);
            else if (function == "获取自定义编号")
                ledger::获取自定义编号("HTSK", "D01");
            else if (function == "claimBlankNumber")
                ledger::claimBlankNumber({"00000001", id}, "HTSK", "D01", ledger::BillColumns{.合同编号 = "R1"});
            else if (function == "fillMadeNumber")
                ledger::fillMadeNumber({"00000001", id}, "HTSK", ledger::BillColumns{.合同编号 = "R1"});
            else if (function == "saveReceiptLines")
                ledger::saveReceiptLines(id, "HTSK", "00000001", {ledger::InvoiceLine{}});
            else if (function == "AddClosedContractReceipt")
                ledger::AddClosedContractReceipt(*ledger::readContract("R1"), "HTSK", "00000001", {}, dec("100"), "6052");
            else if (function == "AddOpenContractReceipt")
                ledger::AddOpenContractReceipt(*ledger::readContract("R1"), "HTSK", "00000001", dec("100"), "6052", "1001");
            else if (function == "receivingContract")
                ledger::receivingContract("R1");
        };
        const QString before = everything();
        QVERIFY(!ledger::writeOpen());
        try {
            call();
            QFAIL("ran outside a ledger write");
        } catch (const std::logic_error &e) {
            QVERIFY2(QString::fromStdString(e.what()).startsWith(function + QStringLiteral(" 只能在账务命令的写入")), e.what());
        }
        QCOMPARE(everything(), before);

        // Inside a write, on a book or on the contract, it runs (the closed receipt refuses its
        // empty plan in its own words).
        try {
            ledger::ContractWrite w(QStringLiteral("R1"));
            ledger::ContractWrite book = ledger::ContractWrite::onLock(ledger::bookLockName("HTSK"), ledger::contractsMenuRight());
            QVERIFY(ledger::writeOpen());
            call();
        } catch (const ledger::Refused &r) {
            QCOMPARE(r.text(), QStringLiteral("请选择收款计划！"));
        }
        QVERIFY(!ledger::writeOpen());
    }

    // A function that writes a contract's rows runs only under that contract's lock: inside a
    // write on another contract it refuses as it does outside any write.
    void onlyUnderItsContractsLock_data()
    {
        QTest::addColumn<QString>("function");
        for (const char *f : {"AddClosedContractReceipt", "AddOpenContractReceipt", "receivingContract"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void onlyUnderItsContractsLock()
    {
        QFETCH(QString, function);
        TestDb db;
        ledger_rows::contract("R1", true);
        ledger_rows::contract("R2", true);
        const QString before = everything();
        try {
            ledger::ContractWrite other(QStringLiteral("R2"));
            if (function == "AddClosedContractReceipt")
                ledger::AddClosedContractReceipt(*ledger::readContract("R1"), "HTSK", "00000001", {}, dec("100"), "6052");
            else if (function == "AddOpenContractReceipt")
                ledger::AddOpenContractReceipt(*ledger::readContract("R1"), "HTSK", "00000001", dec("100"), "6052", "1001");
            else
                ledger::receivingContract("R1");
            QFAIL("ran under another contract's lock");
        } catch (const std::logic_error &e) {
            QVERIFY2(QString::fromStdString(e.what()).startsWith(function + QStringLiteral(" 只能在锁定合同【R1】的账务命令写入")), e.what());
        }
        QCOMPARE(everything(), before);
        QVERIFY(!ledger::writeOpen());
        // Under R1's lock, nested in R2's write, it runs.
        ledger::ContractWrite other(QStringLiteral("R2"));
        ledger::ContractWrite own(QStringLiteral("R1"));
        QCOMPARE(ledger::receivingContract("R1").number, QStringLiteral("R1"));
    }
};

REGISTER_TEST(InvariantsTest);
REGISTER_TEST(OpenWriteTest);
#include "tst_invariants.moc"
