// The claim submission: one transaction that writes everything or nothing.
#include "common/money.h"
#include "db/connection.h"
#include "paymentfixture.h"
#include "payments/paymentdata.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

using namespace payments;

namespace {

// Fills every field for a D01 claim on 6601 with a tax rate of 0. The amount text serves both as
// the invoice amount and as the claim amount, so they agree unless a test changes one. Lines are
// left empty; a closed contract's test sets them.
ledger::ClaimInput input(const QString &contract, const QString &amount, bool open = false)
{
    ledger::ClaimInput in;
    in.contractNumber = contract;
    in.openContract = open;
    in.payDate = QDate::currentDate();
    in.deptCode = "D01";
    in.handlingDept = "D01";
    in.category = "管理费用";
    in.nature = "预算";
    in.method = "银行-网上银行";
    in.payee = "城南物业";
    in.payeeAccount = "4400150012345678901";
    in.payeeBank = "建设银行";
    // The payee account is the fixture's one row in 报销银行账户表, looked up by its holder.
    in.payeeAccountId = TestDb::value("SELECT ID FROM 报销银行账户表 WHERE 开户人名称 = '城南物业'").toInt();
    in.handlerId = "1001";
    // A remark of blanks only; closedContract expects 报销单表.备注 to be stored as NULL for it.
    in.remark = "  ";
    in.summary = "服务费";
    in.subject = "6601";
    in.invoiceNumber = "No1";
    in.invoiceAmountText = amount;
    in.taxRateText = "0";
    in.amountText = amount;
    in.userId = "1001";
    in.budgetDate = QDate::currentDate();
    in.now = QDateTime::currentDateTime();
    return in;
}

int rows(const char *table) { return TestDb::count(QString::fromUtf8(table)); }

// Everything a submission writes, so that a refused one can be shown to write nothing.
QList<int> footprint()
{
    QList<int> n;
    for (const char *t : {"合同付款计划表", "报销单表", "报销单明细", "报销附件", "报销附件图片", "合同付款记录", "报销单审批路径", "报销单审批"})
        n << rows(t);
    // Sums of balances and contract amounts catch a refused save that changes a value without
    // adding or removing rows.
    n << TestDb::value("SELECT SUM(余额) FROM 合同付款计划表").toInt()
      << TestDb::value("SELECT SUM(合同金额) FROM 合同信息").toInt();
    return n;
}

} // namespace

class TestClaimSave : public QObject {
    Q_OBJECT
private slots:
    // A closed contract paid on two lines: one claim, two records with its number, balances from
    // the stored payments, the route and the first approval step.
    void closedContract()
    {
        PaymentFixture f;
        PaymentFixture::contract("C1", 2000);
        const int a = PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 1000);
        const int b = PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 1000);
        // A stored payment of 400 on line a. With the 600 claimed, it leaves a at 1000 − 400 − 600
        // = 0, and b at 1000 − 200 = 800.
        PaymentFixture::payment(a, 400);
        db::execute("UPDATE 合同付款计划表 SET 余额 = 12345"); // a stale balance is not trusted
        ledger::ClaimInput in = input("C1", "800");
        // A 3% invoice with 23.30 tax: the detail line stores 800 − 23.30 = 776.7.
        in.taxRateText = "3";
        in.invoiceTaxText = "23.30";
        in.taxSubject = "222101";
        in.lines = {{a, "600"}, {b, "200"}};
        // Counts the statements issued from here on, so the position of the exclusive lock can be
        // checked.
        db::StatementCounter counter;
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The lock comes first, after one look at whose lines the contract books on (a merged
        // supplement's main contract is locked before it): the lines and the budget are read again
        // under it.
        QCOMPARE(counter.statements().indexOf(db::DbConnection::dialect().exclusiveLock()), 1);
        QCOMPARE(r->claimNumber, ledger::claimNumber(QDate::currentDate().year(), "D01", 1));
        // The fixture holds no claims, so the first serial is 1, padded to six digits after the
        // year and the department.
        QCOMPARE(r->claimNumber, QString::number(QDate::currentDate().year()) + "-D01-000001");
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款记录 WHERE 凭证编号 = ?", {r->claimNumber}).toInt(), 2);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {a}).toDouble(), 0.0);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {b}).toDouble(), 800.0);
        QCOMPARE(TestDb::value("SELECT 金额 FROM 报销单明细").toDouble(), 776.7);
        QVERIFY(TestDb::value("SELECT 备注 FROM 报销单表").isNull());
        // A 報销附件 row is written even with no files, its 备注 an empty string rather than NULL.
        QCOMPARE(TestDb::value("SELECT 备注 FROM 报销附件").toString(), QString());
        QVERIFY(!TestDb::value("SELECT 备注 FROM 报销附件").isNull());
        QCOMPARE(TestDb::value("SELECT 对方帐号 FROM 报销单表").toString(), QStringLiteral("4400150012345678901"));
        // Two route rows: the rule's head step and its one 报销审批路径 row. The first approval goes to
        // P02, the post marked 部门主管 in D01.
        QCOMPARE(rows("报销单审批路径"), 2);
        QCOMPARE(TestDb::value("SELECT 岗位代号 FROM 报销单审批").toString(), QStringLiteral("P02"));
        QCOMPARE(TestDb::value("SELECT 审批环节序号 FROM 报销单表").toInt(), 0);
        QCOMPARE(TestDb::value("SELECT 审批路径编号 FROM 报销单表").toString(), QStringLiteral("BX01"));
        QCOMPARE(loadPaymentList("C1", false).at(0).state, QStringLiteral("审批中"));
    }

    // An open contract: the plan line of the payment, its record, the amount raised; its state as
    // another program may store it, with blanks after it, is the state the window read.
    void openContract_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("as this program stores it") << "履行中";
        QTest::newRow("blanks after it") << "履行中  ";
    }
    void openContract()
    {
        QFETCH(QString, state);
        PaymentFixture f;
        PaymentFixture::contract("O1", 100, true);
        // Writes the state through another connection to the same file, outside this program's own
        // storing; an empty string means it succeeded.
        QCOMPARE(TestDb::runElsewhere(f.database.file(), QStringLiteral("UPDATE 合同信息 SET 合同状态 = '%1' WHERE 合同编号 = 'O1'").arg(state)), QString());
        ledger::ClaimInput in = input("O1", "500", true);
        in.method = "现金";
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // With no lines, the open contract gets a new plan line of 500, fully paid; the contract
        // amount rises to 100 + 500 = 600.
        QCOMPARE(TestDb::value("SELECT 付款金额 FROM 合同付款计划表 WHERE 合同编号 = 'O1'").toDouble(), 500.0);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE 合同编号 = 'O1'").toDouble(), 0.0);
        QCOMPARE(TestDb::value("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'O1'").toDouble(), 600.0);
        // Paid in cash, so no counterparty account is stored.
        QVERIFY(TestDb::value("SELECT 对方帐号 FROM 报销单表").isNull());
    }

    // What the claim works out or copies before it stores it, against its column: an open
    // contract's amount raised by the payment, a document's suffix. Told, naming the field; nothing
    // is written.
    void composedValuesAgainstTheirColumns_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("open contract's amount past money")
            << "amount" << "【合同“O1”付款后的合同金额】最多15位整数、4位小数，没有写入任何内容，请修改！";
        QTest::newRow("suffix past its column")
            << "suffix" << "【附件文件“报价.xlsx_backup”的后缀】最多10个字符（汉字算一个字符，个别生僻字和表情符号算两个），"
                           "输入的内容有11个字符，没有写入任何内容，请修改！";
    }
    void composedValuesAgainstTheirColumns()
    {
        QFETCH(QString, what);
        QFETCH(QString, refusal);
        PaymentFixture f;
        PaymentFixture::contract("O1", 100, true);
        ledger::ClaimInput in = input("O1", "500", true);
        in.method = "现金";
        QTemporaryDir dir;
        if (what == "amount") {
            // Raising 999999999999600 (15 digits) by 500 gives 1000000000000100, which has 16
            // digits and passes the 15-digit limit.
            db::execute("UPDATE 合同信息 SET 合同金额 = 999999999999600");
        } else {
            // The suffix xlsx_backup has 11 characters, one more than the 10 allowed.
            QFile file(dir.filePath("报价.xlsx_backup"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("xlsx");
            file.close();
            in.attachments = {{false, file.fileName(), {}}};
        }
        const QList<int> before = footprint();
        // The contract amount is also compared as its full text, besides the sum in footprint().
        const QString amountBefore = TestDb::rows("SELECT 合同金额 FROM 合同信息");
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QCOMPARE(r.message(), refusal);
        QCOMPARE(footprint(), before);
        QCOMPARE(TestDb::rows("SELECT 合同金额 FROM 合同信息"), amountBefore);
    }

    // What the transaction checks again: nothing is written when any of it fails.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("over budget") << "budget";
        QTest::newRow("paid elsewhere meanwhile") << "paid";
        QTest::newRow("0.00 line") << "zero";
        QTest::newRow("lines not adding up") << "sum";
        QTest::newRow("above the contract's remainder") << "remainder";
        QTest::newRow("line deleted") << "deleted";
        QTest::newRow("contract deleted") << "contract";
        QTest::newRow("unreadable file") << "file";
        QTest::newRow("failure in the route") << "route";
    }
    void refusals()
    {
        QFETCH(QString, what);
        PaymentFixture f;
        PaymentFixture::contract("C1", 2000);
        const int a = PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 1000);
        ledger::ClaimInput in = input("C1", "600");
        in.lines = {{a, "600"}};
        if (what == "budget")
            db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                        " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 599.99");
        if (what == "budget" && QDate::currentDate().month() != 12)
            db::execute("UPDATE 预算详细 SET 一月 = 599.99, 十二月 = 0");
        if (what == "paid")
            PaymentFixture::payment(a, 500);
        if (what == "zero")
            in.lines = {{a, "600"}, {PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 10), "0.00"}};
        if (what == "sum")
            in.amountText = in.invoiceAmountText = "601";
        if (what == "remainder")
            db::execute("UPDATE 合同信息 SET 合同金额 = 500");
        if (what == "deleted")
            db::execute("UPDATE 合同付款计划表 SET 作废 = 1");
        if (what == "contract")
            db::execute("DELETE FROM 合同信息");
        if (what == "file")
            in.attachments = {{false, "/nonexistent/invoice.pdf", {}}};
        if (what == "route")
            db::execute("DELETE FROM 报销审批路径设置");
        const QList<int> before = footprint();
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QVERIFY(!r.ok());
        // The budget message is expected for the budget case and for no other.
        QCOMPARE(r.message().startsWith(QStringLiteral("支付金额超预算,预算余额是【599.99】")), what == "budget");
        if (what == "route")
            QCOMPARE(r.message(), QStringLiteral("获取审批路径失败，请检查！"));
        QCOMPARE(footprint(), before);
    }

    // The serial: MAX + 1, past numbers already taken; files stored under the attachment record.
    void serialAndFiles()
    {
        PaymentFixture f;
        PaymentFixture::contract("C1", 2000);
        const int a = PaymentFixture::plan("C1", PaymentFixture::thisMonth(), 1000);
        const int y = QDate::currentDate().year();
        // MAX(流水号) is 42, which would give 43. The number for serial 43 is already taken by the
        // next claim, so the save must go on to 44.
        PaymentFixture::claim("OLD", 0, "2000-01-01", {{"流水号", 42}, {"报销类型", "其他"}});
        PaymentFixture::claim(ledger::claimNumber(y, "D01", 43), 0, "2000-01-01", {{"报销类型", "其他"}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath("发票.pdf"), jpg = dir.filePath("a.Jpg"), icon = dir.filePath("a图标.Jpg");
        // The suffix is the file name's, never text after a dot in a folder name.
        QVERIFY(QDir().mkpath(dir.filePath("v1.2")));
        const QString plain = dir.filePath("v1.2/说明");
        for (const QString &p : {pdf, jpg, icon, plain}) {
            QFile file(p);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(p.toUtf8());
        }
        ledger::ClaimInput in = input("C1", "100");
        in.lines = {{a, "100"}};
        // Each attachment is given as whether it is a picture, its path and its icon's path; only
        // the jpg has an icon.
        in.attachments = {{false, pdf, {}}, {true, jpg, icon}, {false, plain, {}}};
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r->claimNumber, ledger::claimNumber(y, "D01", 44));
        QCOMPARE(TestDb::value("SELECT 流水号 FROM 报销单表 WHERE 报销单ID = ?", {r->claimId}).toInt(), 44);
        // All three files are stored under the single 报销附件 row.
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 报销附件图片 WHERE 附件ID = (SELECT ID FROM 报销附件)").toInt(), 3);
        QCOMPARE(TestDb::value("SELECT 后缀 FROM 报销附件图片 WHERE J图标 IS NULL ORDER BY ID").toString(), QStringLiteral("pdf"));
        // The file named 说明, in the folder v1.2, has no suffix of its own, so its stored suffix is
        // empty.
        QCOMPARE(TestDb::value("SELECT 后缀 FROM 报销附件图片 WHERE J图标 IS NULL ORDER BY ID DESC").toString(), QString());
        // The icon's bytes (here the icon file's own path as text) are stored in J图标, and the
        // suffix keeps its case, Jpg.
        QCOMPARE(TestDb::value("SELECT J图标 FROM 报销附件图片 WHERE 后缀 = 'Jpg'").toByteArray(), icon.toUtf8());
        // The claim number is unique in the database itself.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::insertPlain("报销单表", {"报销单编号", "出纳退回"}, {r->claimNumber, 0}));
    }
};

REGISTER_TEST(TestClaimSave);
#include "tst_claimsave.moc"
