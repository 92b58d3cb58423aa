#include "receiptsfixture.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "receipts/bills.h"
#include "ledger/bills.h"
#include "ledger/rowversions.h"
#include "ledger/receipts.h"
#include "receipts/finishing.h"
#include "platform/focushandover.h"
#include "platform/dialogrunner.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "support/helddatabase.h"
#include "support/refusaltext.h"
#include "support/helddatabase.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <optional>

using namespace receipts_test;

namespace {
// A bill of book RK1 issued by a department, with a record of the contract's plan naming it.
int bill(const QString &number, const QString &dept = QStringLiteral("D01"), const QString &collected = QStringLiteral("2025-03-02"),
         const QString &payee = QStringLiteral("张明"))
{
    TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("RK1")},
                                           {QStringLiteral("票据编号"), number},
                                           {QStringLiteral("开票部门编号"), dept},
                                           {QStringLiteral("开票日期"), QStringLiteral("2025-03-01 10:00:00")},
                                           {QStringLiteral("付款人"), QStringLiteral("星图传媒")},
                                           {QStringLiteral("金额"), 113},
                                           {QStringLiteral("税额"), 13},
                                           {QStringLiteral("开票人"), QStringLiteral("张明")},
                                           {QStringLiteral("收款人"), collected.isEmpty() ? QVariant() : QVariant(payee)},
                                           {QStringLiteral("收款日期"), collected.isEmpty() ? QVariant() : QVariant(collected)},
                                           {QStringLiteral("预开"), collected.isEmpty() ? 1 : 0},
                                           {QStringLiteral("合同编号"), QStringLiteral("HT-1")}});
    return numberId(QStringLiteral("RK1"), number);
}
void recordOf(int planId, const QString &number, double amount = 50)
{
    TestDb::insert(QStringLiteral("合同收款记录"), {{QStringLiteral("合同收款计划ID"), planId},
                                                 {QStringLiteral("收款日期"), QStringLiteral("2025-03-01 10:00:00")},
                                                 {QStringLiteral("收款金额"), amount},
                                                 {QStringLiteral("票据编号"), number},
                                                 {QStringLiteral("入库单编号"), QStringLiteral("RK1")},
                                                 {QStringLiteral("作废"), 0}});
}
void lineOf(int billId, const QString &number, const QVariant &quantity, const QVariant &price)
{
    TestDb::insert(QStringLiteral("票据开票数据"), {{QStringLiteral("票据编号"), number},
                                                 {QStringLiteral("入库单编号"), QStringLiteral("RK1")},
                                                 {QStringLiteral("票据ID"), billId},
                                                 {QStringLiteral("项目"), QStringLiteral("广告位经营费")},
                                                 {QStringLiteral("数量"), quantity},
                                                 {QStringLiteral("单价"), price},
                                                 {QStringLiteral("金额"), price},
                                                 {QStringLiteral("税率"), 0.13},
                                                 {QStringLiteral("科目代号"), QStringLiteral("6051")}});
}
void rentEntry(int id, const QString &number)
{
    TestDb::insert(QStringLiteral("WYZJ"), {{QStringLiteral("ZJ_ID"), id},
                                           {QStringLiteral("ZJ_SKRQ"), QStringLiteral("2025/03/01")},
                                           {QStringLiteral("收款方式"), QStringLiteral("现金")},
                                           {QStringLiteral("收款人"), QStringLiteral("张明")},
                                           {QStringLiteral("发票号码"), number},
                                           {QStringLiteral("票据入库单编号"), QStringLiteral("RK1")},
                                           {QStringLiteral("收入"), 40}});
}

// Contract HT-1 with one plan; bills 0001 (collected, two records, two lines, two rent entries),
// 0002 (pre-issued), 0003 (another department), 0004 (blank), 0005 (written off).
int fixture()
{
    contract(QStringLiteral("HT-1"));
    TestDb::employee(QStringLiteral("1001"), QStringLiteral("张明"), {});
    TestDb::post(QStringLiteral("1001"), QStringLiteral("P01"), QStringLiteral("合同管理员"), QStringLiteral("D01"), QStringLiteral("合同管理部"), true);
    TestDb::employee(QStringLiteral("1002"), QStringLiteral("李华"), {});
    TestDb::post(QStringLiteral("1002"), QStringLiteral("P02"), QStringLiteral("收费员"), QStringLiteral("D01"), QStringLiteral("合同管理部"), true);
    db::execute(QStringLiteral("UPDATE 岗位信息new SET 工号 = CASE 岗位代号 WHEN 'P01' THEN '1001' ELSE '1002' END"));
    TestDb::insert(QStringLiteral("收款方式列表"), {{QStringLiteral("收款方式"), QStringLiteral("现金")}});
    TestDb::insert(QStringLiteral("收款方式列表"), {{QStringLiteral("收款方式"), QStringLiteral("银行转账")}});
    const int p = plan(QStringLiteral("HT-1"), QStringLiteral("2025-03-31"), 1000);
    const int b1 = bill(QStringLiteral("0001"));
    recordOf(p, QStringLiteral("0001"));
    recordOf(p, QStringLiteral("0001"));
    lineOf(b1, QStringLiteral("0001"), QVariant(), 3.5);
    lineOf(b1, QStringLiteral("0001"), 2, QVariant());
    rentEntry(1, QStringLiteral("0001"));
    rentEntry(2, QStringLiteral("0001"));
    rentEntry(3, QStringLiteral("0009"));
    bill(QStringLiteral("0002"), QStringLiteral("D01"), {});
    recordOf(p, QStringLiteral("0002"));
    bill(QStringLiteral("0003"), QStringLiteral("D02"));
    recordOf(p, QStringLiteral("0003"));
    TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("RK1")}, {QStringLiteral("票据编号"), QStringLiteral("0004")}});
    recordOf(p, QStringLiteral("0004"));
    bill(QStringLiteral("0005"), QStringLiteral("D01"), {});
    db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = '2025-04-01' WHERE 票据编号 = '0005'"));
    recordOf(p, QStringLiteral("0005"));
    return p;
}

receipts::ContractBill listed(const QString &number)
{
    for (const receipts::ContractBill &b : receipts::LoadContractBills(QStringLiteral("HT-1"), QStringLiteral("D01")))
        if (b.票据编号 == number)
            return b;
    return {};
}

QString billState(const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT COALESCE(开票部门编号, '-') || '|' || COALESCE(开票日期, '-') || '|' || COALESCE(收款日期, '-') || '|'"
                                        " || COALESCE(收款人, '-') || '|' || COALESCE(作废原因, '-') || '|' || 预开 FROM 票据 WHERE 票据编号 = ?"),
                         {number})
        .toString();
}
int records(const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = ?"), {number}).toInt();
}

std::unique_ptr<frm票据查询> openQuery()
{
    auto w = std::make_unique<frm票据查询>();
    w->Tag = QStringLiteral("HT-1");
    w->List1Tag = QStringLiteral("D01");
    w->show();
    return w;
}
// The receipt window of HT-1 over the fixture, a second line of 3000 due 2025-06-30 added: what
// the tests of a receipt being entered under the bill query share.
struct ReceiptBeingEntered {
    TestDb db;
    int first = fixture();
    int second = plan(QStringLiteral("HT-1"), QStringLiteral("2025-06-30"), 3000);
    platform::PromptRecorder prompts;
    std::unique_ptr<frm合同收款> w = openShown(QStringLiteral("HT-1"));
    grid::FlexGrid *plans = w->MSFlexGrid1;
    // A click on the line's tick, and Return takes the amount it offers.
    void tick(int line)
    {
        testing_support::clickCell(plans, rowOf(*w, line), 1);
        press(Qt::Key_Return);
    }
};
ledger::InvoiceLine finishingLine(const QString &quantity, bool picked)
{
    ledger::InvoiceLine l;
    l.item = QStringLiteral("广告位经营费");
    l.itemCode = QStringLiteral("101");
    l.quantity = quantity;
    l.unitPrice = l.amount = QStringLiteral("113.00");
    l.rate = common::readLeadingNumber(QStringLiteral("0.13"));
    l.tax = QStringLiteral("13.00");
    l.subject = QStringLiteral("6051");
    l.netAmount = QStringLiteral("100.00");
    l.picked = picked;
    return l;
}
// Bill 0007 of RK1 as the print window leaves it (issued, its 作废日期 as given), charge item 101,
// and its finishing for HT-1 on 2025-04-01 by 张明 in cash; the caller gives lines, total and plans.
ledger::FinishingInput printedBillFinishing(const QVariant &voided = {})
{
    TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("RK1")}, {QStringLiteral("票据编号"), QStringLiteral("0007")},
                                           {QStringLiteral("开票日期"), QStringLiteral("2025-04-01 09:00:00")},
                                           {QStringLiteral("作废日期"), voided}});
    chargeItem(QStringLiteral("101"), QStringLiteral("广告位经营费"), QStringLiteral("6051"), QStringLiteral("13"));
    ledger::FinishingInput in;
    in.officeCode = QStringLiteral("GL01");
    in.bill = {QStringLiteral("RK1"), QStringLiteral("0007"), numberId(QStringLiteral("RK1"), QStringLiteral("0007")), QStringLiteral("04400")};
    in.contractNumber = QStringLiteral("HT-1");
    in.invoiceDate = in.receiptDate = QDate(2025, 4, 1);
    in.buyerName = QStringLiteral("星图传媒");
    in.issuer = in.payee = QStringLiteral("张明");
    in.paymentMethod = QStringLiteral("现金");
    return in;
}
} // namespace

class BillsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    void listsTheContractsIssuedBillsOnce()
    {
        TestDb db;
        fixture();
        // Blank 0004, its issue date left blanks by another program: not issued, not listed.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = ' ', 开票部门编号 = 'D01' WHERE 票据编号 = '0004'"));
        db::StatementCounter counter;
        const std::vector<receipts::ContractBill> bills = receipts::LoadContractBills(QStringLiteral("HT-1"), QStringLiteral("D01"));
        QCOMPARE(counter.count(), 1);
        QStringList texts;
        for (const receipts::ContractBill &b : bills)
            texts << b.listText();
        QCOMPARE(texts, (QStringList{"0001", "0002 [预开]", "0005 [预开]"}));
        QCOMPARE(bills[0].收款日期, QStringLiteral("2025-03-02"));
        QCOMPARE(bills[0].开票日期, QStringLiteral("2025-03-01"));
        const std::vector<receipts::BillLine> lines = receipts::loadBillLines(QStringLiteral("RK1"), QStringLiteral("0001"));
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].quantity, QStringLiteral("0"));
        QCOMPARE(lines[0].unitPrice, QStringLiteral("3.50"));
        QCOMPARE(lines[1].unitPrice, QStringLiteral("0.00"));
        QCOMPARE(lines[1].rate, QStringLiteral("0.13"));
    }

    // A bill's department as another program may store it: with blanks around the code the
    // department's bill, listed as the bill commands read it; with a tab or a full-width space after
    // it, or in another case or width, another department's.
    void aBillsDepartmentIsReadAsTheCommandsReadIt_data() { testing_support::addStoredCodeRows({{"票据", "开票部门编号", "D01"}}); }
    void aBillsDepartmentIsReadAsTheCommandsReadIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        fixture();
        db::execute(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ? WHERE 票据编号 = '0002'"), {stored});
        QStringList texts;
        for (const receipts::ContractBill &b : receipts::LoadContractBills(QStringLiteral("HT-1"), QStringLiteral("D01")))
            texts << b.listText();
        QCOMPARE(texts.contains(QStringLiteral("0002 [预开]")), itsCode);
    }

    // A collection another program recorded in its own words is a collection: the bill is listed
    // without "[预开]", shows the date as recorded, and 收款 is not offered; blanks are none, a bill
    // issued ahead that 收款 collects.
    void aCollectionInAnotherFormIsACollection_data()
    {
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("offered");
        QTest::newRow("month first, PM") << "3/2/2025 2:00:00 PM" << "0001" << "3/2/2025 2:00:00 PM" << false;
        QTest::newRow("blanks") << "  " << "0001 [预开]" << "" << true;
    }
    void aCollectionInAnotherFormIsACollection()
    {
        QFETCH(QString, collected);
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        QFETCH(bool, offered);
        TestDb db;
        fixture();
        db::execute(QStringLiteral("UPDATE 票据 SET 收款日期 = ? WHERE 票据编号 = '0001'"), {collected});
        auto w = openQuery();
        QListWidget *list = w->List1;
        QCOMPARE(list->item(0)->text(), entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(w->Label2[9]->text(), shown);
        QCOMPARE(w->Command2->isEnabled(), offered);
    }

    // Bills another program left with no collection or no void in its own form ('', blanks, a
    // full-width blank; Null as this program leaves them) are what the list shows them: 0002, issued
    // ahead with neither date, is collected by 预开票据收款; 0001 and 0006, their 作废日期 so left,
    // are voided by 作废 and taken back by 票据重开. None is refused as changed elsewhere.
    void aDateLeftEmptyByAnotherProgramIsNoDate_data()
    {
        QTest::addColumn<QVariant>("empty");
        QTest::newRow("''") << QVariant(QStringLiteral(""));
        QTest::newRow("blanks") << QVariant(QStringLiteral(" \t"));
        QTest::newRow("full-width blank") << QVariant(QStringLiteral("　"));
        QTest::newRow("Null") << QVariant(QMetaType(QMetaType::QString));
    }
    void aDateLeftEmptyByAnotherProgramIsNoDate()
    {
        QFETCH(QVariant, empty);
        TestDb db;
        const int p = fixture();
        bill(QStringLiteral("0006"));
        recordOf(p, QStringLiteral("0006"));
        db::execute(QStringLiteral("UPDATE 票据 SET 收款日期 = ?, 作废日期 = ? WHERE 票据编号 = '0002'"), {empty, empty});
        db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ? WHERE 票据编号 IN ('0001', '0006')"), {empty});
        platform::PromptRecorder prompts;
        auto w = openQuery();
        QCOMPARE(entries(w->List1), (QStringList{"0001", "0002 [预开]", "0005 [预开]", "0006"}));
        const auto choose = [&](const QString &entry) {
            QListWidget *list = w->List1;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(int(entries(list).indexOf(entry)))).center());
        };
        choose(QStringLiteral("0002 [预开]"));
        w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("李华")));
        w->DTPicker1->setDate(QDate(2025, 3, 5));
        for (const auto &[entry, button] : {std::pair{QStringLiteral("0002 [预开]"), w->Command2}, {QStringLiteral("0001"), w->Command3},
                                            {QStringLiteral("0006"), w->Command1}}) {
            if (entry != QStringLiteral("0002 [预开]"))
                choose(entry);
            QVERIFY2(button->isEnabled(), qPrintable(entry));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY2(!prompts.texts().join(QLatin1Char('|')).contains(QStringLiteral("其他工作站")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(billState(QStringLiteral("0002")), QStringLiteral("D01|2025-03-01 10:00:00|2025-03-05 00:00:00|李华|-|1"));
        QCOMPARE(billState(QStringLiteral("0001")), QStringLiteral("D01|2025-03-01 10:00:00|2025-03-02|张明|信息出错|0"));
        QCOMPARE(billState(QStringLiteral("0006")), QStringLiteral("-|-|-|-|-|0"));
        // The collection dates the record; the void and the reissue take the records back.
        QCOMPARE((QList<int>{records(QStringLiteral("0002")), records(QStringLiteral("0001")), records(QStringLiteral("0006"))}),
                 (QList<int>{1, 0, 0}));
    }

    void reissueFreesEverything()
    {
        TestDb db;
        fixture();
        QVERIFY(ledger::reissueBill(listed(QStringLiteral("0001")).seen()));
        QCOMPARE(billState(QStringLiteral("0001")), QStringLiteral("-|-|-|-|-|0"));
        // Its issue, collection and people are cleared; it is no longer pre-issued.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(开票部门编号), quote(开票日期), quote(金额), quote(收款人), quote(管理处),"
                                             " quote(付款人), quote(收款日期), quote(收款方式), quote(开票人), quote(预开)"
                                             " FROM 票据 WHERE 票据编号 = '0001'")),
                 QStringLiteral("NULL/NULL/NULL/NULL/NULL/NULL/NULL/NULL/NULL/0"));
        QCOMPARE(records(QStringLiteral("0001")), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0001'")).toInt(), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND 票据入库单编号 IS NULL"
                                              " AND 收款方式 IS NULL AND 收款人 IS NULL AND 收入 = 40")).toInt(), 2);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 发票号码 FROM WYZJ WHERE ZJ_ID = 3")).toString(), QStringLiteral("0009"));
        QCOMPARE(records(QStringLiteral("0002")), 1);
    }

    void voidKeepsLinesAndRent()
    {
        TestDb db;
        fixture();
        QVERIFY(ledger::voidBill(listed(QStringLiteral("0001")).seen(), QStringLiteral("1001")));
        QCOMPARE(billState(QStringLiteral("0001")), QStringLiteral("D01|2025-03-01 10:00:00|2025-03-02|张明|信息出错|0"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废人 || (作废日期 IS NOT NULL) FROM 票据 WHERE 票据编号 = '0001'")).toString(), QStringLiteral("张明1"));
        QCOMPARE(records(QStringLiteral("0001")), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0001'")).toInt(), 2);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE 发票号码 = '0001'")).toInt(), 2);
    }

    void actionsWriteNothingWhenTheBillChanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("change"); // done by another workstation after loading
        QTest::addColumn<int>("outcome");
        const int written = 1, changed = 2; // refused as written off; changed elsewhere
        QTest::newRow("reissue written off") << "reissue" << "" << written;
        QTest::newRow("void written off") << "void" << "" << written;
        for (const char *action : {"reissue", "void"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 after a void").arg(action))) << action << "作废日期 = '2025-05-01'" << changed;
            QTest::newRow(qPrintable(QStringLiteral("%1 after a write-off").arg(action))) << action << "核销日期 = '2025-05-01'" << written;
            QTest::newRow(qPrintable(QStringLiteral("%1 after a reissue").arg(action))) << action << "开票日期 = NULL" << changed;
            QTest::newRow(qPrintable(QStringLiteral("%1 by another department").arg(action))) << action << "开票部门编号 = 'D02'" << changed;
        }
        QTest::newRow("collect after a collection") << "collect" << "收款日期 = '2025-05-01'" << changed;
    }
    void actionsWriteNothingWhenTheBillChanged()
    {
        QFETCH(QString, action);
        QFETCH(QString, change);
        QFETCH(int, outcome);
        TestDb db;
        fixture();
        const QString number = change.isEmpty() ? QStringLiteral("0005") : QStringLiteral("0002");
        const receipts::ContractBill b = listed(number);
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET %1 WHERE 票据编号 = ?").arg(change), {number});
        const QString before = billState(number);
        const ledger::Done done = action == QStringLiteral("reissue") ? ledger::reissueBill(b.seen())
                                  : action == QStringLiteral("void")  ? ledger::voidBill(b.seen(), QStringLiteral("1001"))
                                                                      : ledger::collectBill(b.seen(), QDate(2025, 6, 1), QStringLiteral("张明"), QStringLiteral("现金"));
        QVERIFY(!done);
        QCOMPARE(done.refusal().kind == ledger::Refusal::Kind::Changed ? 2 : 1, outcome);
        QCOMPARE(billState(number), before);
        QCOMPARE(records(number), 1);
    }

    void collectionDatesBillAndRecords()
    {
        TestDb db;
        fixture();
        QVERIFY(ledger::collectBill(listed(QStringLiteral("0002")).seen(), QDate(2025, 6, 1), QStringLiteral("李华"), QString()));
        QCOMPARE(billState(QStringLiteral("0002")), QStringLiteral("D01|2025-03-01 10:00:00|2025-06-01 00:00:00|李华|-|1"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 合同收款记录 WHERE 票据编号 = '0002'")).toString(), QStringLiteral("2025-06-01 00:00:00"));
    }

    // The payment method is not required: after a reissue the list of methods has no choice, and a
    // collection then stores the empty text as the bill's 收款方式.
    void aCollectionWithoutAPaymentMethod()
    {
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openQuery();
        const auto clickEntry = [&](int row) {
            QListWidget *list = w->List1;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        clickEntry(0);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据重开处理成功！"));
        QCOMPARE(w->Combo2->currentIndex(), -1);
        clickEntry(0); // 0002 [预开]
        QVERIFY(w->Command2->isEnabled());
        QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->findText(QStringLiteral("李华"))));
        QCOMPARE(w->Combo2->currentIndex(), -1);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 收款人, quote(收款方式) FROM 票据 WHERE 票据编号 = '0002'")), QStringLiteral("李华/''"));
    }

    // 票据重开, 作废 and 预开票据收款 stored in the bill query, and the database failing right after:
    // the write is told as stored, in the words of a write the window could not read again, never
    // as a failure that wrote nothing (the receipt window reads its plans as the query closes).
    void storedThenNotReadAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("stored");
        QTest::newRow("票据重开") << "Command1" << 0 << "票据重开处理成功！";
        QTest::newRow("作废") << "Command3" << 0 << "票据作废处理成功！";
        QTest::newRow("预开票据收款") << "Command2" << 1 << "票据收款已保存！";
    }
    void storedThenNotReadAgain()
    {
        QFETCH(QString, button);
        QFETCH(int, entry);
        QFETCH(QString, stored);
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("HT-1"));
        std::optional<testing_support::FailingAfterWrite> failing;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &query = static_cast<frm票据查询 &>(d);
            query.show();
            QListWidget *list = query.List1;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
            if (button == QStringLiteral("Command2"))
                testing_support::chooseItem(query.Combo3, 0);
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            failing.emplace();
            QTest::mouseClick(button == QStringLiteral("Command1")   ? query.Command1
                              : button == QStringLiteral("Command2") ? query.Command2
                                                                     : query.Command3,
                              Qt::LeftButton);
            QTest::mouseClick(query.Command4, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(failing && failing->failing());
        // Told once as stored (by the query where its own reading failed first), then the receipt
        // window's reading in the same words, or as a reading that failed.
        const QStringList texts = prompts.texts();
        // A collection reads the query's list again, which shows no bill when it cannot be read.
        const QString words = button == QStringLiteral("Command2") ? common::storedNotReadText(stored, QStringLiteral("票据"))
                                                                   : common::storedNotShownText(stored);
        const auto storedWords = [&](const QString &t) { return t.startsWith(words); };
        QVERIFY2(std::count_if(texts.cbegin(), texts.cend(), storedWords) == 1
                     && (storedWords(texts.last()) || texts.last().startsWith(common::notShownAgainText())),
                 qPrintable(texts.join(QLatin1Char('|'))));
    }

    // The bill query, opened by 已开票据查询 or a double click in 收款记录, over a receipt being
    // entered (line 2 ticked for 3000): closed with nothing done it changes nothing, and 收款处理
    // takes the receipt; a void stored there reads the plans again (line 1 has 100 more to take),
    // the tick, its amount and the line chosen kept, and the total what is ticked.
    void theQueryKeepsTheReceiptBeingEntered_data()
    {
        QTest::addColumn<bool>("fromHistory");
        QTest::newRow("已开票据查询") << false;
        QTest::newRow("收款记录's double click") << true;
    }
    void theQueryKeepsTheReceiptBeingEntered()
    {
        QFETCH(bool, fromHistory);
        ReceiptBeingEntered r;
        const int first = r.first, second = r.second;
        platform::PromptRecorder &prompts = r.prompts;
        frm合同收款 *w = r.w.get();
        grid::FlexGrid *plans = r.plans;
        const int row = rowOf(*w, second);
        r.tick(second);
        QCOMPARE(plans->TextMatrix(row, 6), QStringLiteral("3000.00"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("3000.00"));
        const QString firstBalance = plans->TextMatrix(rowOf(*w, first), 5);

        bool voiding = false;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &query = static_cast<frm票据查询 &>(d);
            query.show();
            if (voiding) {
                QListWidget *list = query.List1;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(query.Command3, Qt::LeftButton);
            }
            QTest::mouseClick(query.Command4, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        const auto openQuery = [&] {
            if (!fromHistory) {
                QTest::mouseClick(w->Command3, Qt::LeftButton);
                return;
            }
            QTest::mouseClick(w->Command11, Qt::LeftButton);
            testing_support::doubleClickCell(w->MSFlexGrid3, 1, 1);
        };
        const auto kept = [&] {
            QCOMPARE(plans->TextMatrix(row, 1), QStringLiteral("√"));
            QCOMPARE(plans->TextMatrix(row, 6), QStringLiteral("3000.00"));
            QCOMPARE(plans->Row(), row);
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("3000.00"));
        };

        openQuery();
        kept();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(plans->TextMatrix(rowOf(*w, first), 5), firstBalance);
        QCOMPARE(prompts.texts(), QStringList());

        voiding = true;
        openQuery();
        QCOMPARE(prompts.texts().size(), 2); // the question and the void done: nothing of the plans
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
        QCOMPARE(records(QStringLiteral("0001")), 0);
        QCOMPARE(plans->TextMatrix(rowOf(*w, first), 5).toDouble(), firstBalance.toDouble() + 100);
        QCOMPARE(rowOf(*w, second), row);
        kept();
        prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList());
        QVERIFY(w->Picture4->isVisible());
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("3000.00"));
    }

    // A ticked line another program removed while the query voided a bill: the plans read again keep
    // the other line ticked with its amount, the total is that amount, and the line gone is told.
    void aTickedLineGoneMeanwhileIsTold()
    {
        ReceiptBeingEntered r;
        const int first = r.first, second = r.second;
        platform::PromptRecorder &prompts = r.prompts;
        frm合同收款 *w = r.w.get();
        grid::FlexGrid *plans = r.plans;
        r.tick(first);
        r.tick(second);
        const QString firstAmount = plans->TextMatrix(rowOf(*w, first), 6);
        QVERIFY(!firstAmount.isEmpty());
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &query = static_cast<frm票据查询 &>(d);
            query.show();
            QListWidget *list = query.List1;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(query.Command3, Qt::LeftButton);
            db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE ID = ?"), {second});
            QTest::mouseClick(query.Command4, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        prompts.clear();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(rowOf(*w, second), 0);
        QCOMPARE(plans->TextMatrix(rowOf(*w, first), 1), QStringLiteral("√"));
        QCOMPARE(plans->TextMatrix(rowOf(*w, first), 6), firstAmount);
        QCOMPARE(w->Text3[2]->text(), firstAmount);
        QVERIFY2(prompts.texts().last().contains(QStringLiteral("收款计划【2025-06-30】已不在合同的收款计划中。")),
                 qPrintable(prompts.texts().join(QLatin1Char('|'))));
    }

    void queryWindowRoad()
    {
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        std::unique_ptr<frm票据查询> w;
        {
            // Payment methods, payees, the bills, the first bill's lines.
            db::StatementCounter counter;
            w = openQuery();
            QCOMPARE(counter.count(), 4);
        }
        QCOMPARE(entries(w->List1), (QStringList{"0001", "0002 [预开]", "0005 [预开]"}));
        // The first bill shows at once, with its lines; its payee box is locked on the payee.
        QCOMPARE(w->Label2[5]->text(), QStringLiteral("113.00"));
        QCOMPARE(w->Label2[9]->text(), QStringLiteral("2025-03-02"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("0"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 4), QStringLiteral("3.50"));
        QCOMPARE(w->MSFlexGrid1->ColWidth(8), 45);
        QCOMPARE(w->MSFlexGrid1->ColWidth(10), 0);
        QVERIFY(!w->Combo3->isEnabled());
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("张明"));
        QVERIFY(!w->Command2->isEnabled());
        w->grab().save(QDir::temp().filePath(QStringLiteral("bill-query.png")));

        // A bill clicked while another workstation holds the database: told, and neither its lines
        // nor its collection are offered on lines that could not be read.
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(1)).center());
            QCOMPARE(prompts.texts().size(), 1);
            QCOMPARE(w->MSFlexGrid1->Rows(), 1);
            QVERIFY(!w->Command2->isEnabled() && !w->Picture2->isEnabled());
        }
        w->List1->setCurrentRow(0);

        // Collection of the pre-issued bill: payee first, not before the issue date, each told
        // alone before the question.
        w->List1->setCurrentRow(1);
        QVERIFY(w->Command2->isEnabled() && w->Picture2->isEnabled() && w->Combo3->isEnabled());
        QCOMPARE(w->Combo3->currentIndex(), -1);
        QCOMPARE(w->Label2[9]->text(), QString());
        prompts.clear();
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请确定收款人")});
        w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("李华")));
        w->DTPicker1->setDate(QDate(2025, 2, 28));
        prompts.clear();
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("收款日期不能小于开票日期！")});
        QCOMPARE(billState(QStringLiteral("0002")), QStringLiteral("D01|2025-03-01 10:00:00|-|-|-|1"));
        w->DTPicker1->setDate(QDate(2025, 3, 1));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("确认预开票据收款？\n收款日期为：2025-03-01"));
        QCOMPARE(billState(QStringLiteral("0002")), QStringLiteral("D01|2025-03-01 10:00:00|2025-03-01 00:00:00|李华|-|1"));
        QCOMPARE(entries(w->List1)[1], QStringLiteral("0002"));
        QVERIFY(!w->Command2->isEnabled());
        // Collected, 收款 is offered no more: the focus is on the list, not passed on to the next button.
        QCOMPARE(platform::windowFocus(w.get()), static_cast<QWidget *>(w->List1));
        w->List1->setCurrentRow(0);
        w->List1->setCurrentRow(1);
        QCOMPARE(w->Label2[8]->text() + w->Label2[9]->text(), QStringLiteral("李华2025-03-01"));
        QVERIFY(!w->Command2->isEnabled());

        // Reissue of the first bill: it leaves the list, nothing is chosen, the others stay.
        w->List1->setCurrentRow(0);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据重开处理成功！"));
        QCOMPARE(entries(w->List1), (QStringList{"0002", "0005 [预开]"}));
        QVERIFY(w->List1->selectedItems().isEmpty());
        QCOMPARE(w->Label2[0]->text(), QString());
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        const int asked = prompts.texts().size();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().size(), asked);

        // Changed by another workstation: told, nothing written, the list reloads.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票部门编号 = 'D02' WHERE 票据编号 = '0002'"));
        w->List1->setCurrentRow(0);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(prompts.texts().last().contains(QStringLiteral("其他工作站")));
        QCOMPARE(records(QStringLiteral("0002")), 1);
        QCOMPARE(entries(w->List1), QStringList{"0005 [预开]"});

        // A written-off bill: refused before the question, 作废 and 预开票据收款 alike.
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据已核销，不能作废！")});
        QVERIFY(w->Command2->isEnabled());
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据已核销，不能进行预开票据收款！")});
        QCOMPARE(records(QStringLiteral("0005")), 1);

        // The next opening: a payee who left shows no entry; voiding the last bill disables the actions.
        db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = NULL, 收款人 = '王五' WHERE 票据编号 = '0005'"));
        auto again = openQuery();
        QVERIFY(!again->Combo3->isEnabled());
        QCOMPARE(again->Combo3->currentIndex(), -1);
        prompts.script({platform::PromptAnswer::No});
        QTest::mouseClick(again->Command3, Qt::LeftButton);
        QCOMPARE(records(QStringLiteral("0005")), 1);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(again->Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
        QVERIFY(!again->Command1->isEnabled() && !again->Command2->isEnabled() && !again->Command3->isEnabled());
        QCOMPARE(platform::windowFocus(again.get()), static_cast<QWidget *>(again->List1));
    }

    // A click below the bills chooses none: the bill chosen stays chosen and shown, its buttons on,
    // and they act on it (their question names it).
    void aClickBelowTheBillsKeepsTheBillShown()
    {
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openQuery();
        QListWidget *list = w->List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        const QPoint below = testing_support::belowEntries(list);
        QVERIFY(!below.isNull());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QCOMPARE(w->Label2[4]->text(), QStringLiteral("2025-03-01"));
        QVERIFY(w->Command1->isEnabled() && w->Command2->isEnabled() && w->Command3->isEnabled());
        QVERIFY(testing_support::chooseItem(w->Combo3, 0)); // 预开票据收款 asks once a payee is chosen
        prompts.script({platform::PromptAnswer::No, platform::PromptAnswer::No});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("入库单编号【RK1】\n票据编号【0002】\n\n您确定要作废这张票据吗？"),
                                               QStringLiteral("确认预开票据收款？\n收款日期为：") + common::dateText(QDate::currentDate())}));
        QCOMPARE(records(QStringLiteral("0002")), 1);
    }

    // The window still lists a bill that another workstation reissued and then used for another
    // contract's receipt of 300: 票据重开, 作废 and 预开票据收款 are refused as changed elsewhere, the
    // other contract's receipt and bill stay as they are, and the list is read again without it
    // before the refusal, which says it was.
    void aBillReusedElsewhereIsRefusedInTheWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("collected"); // as the other contract's receipt left it
        QTest::newRow("票据重开") << "Command1" << "0001" << true;
        QTest::newRow("作废") << "Command3" << "0001" << true;
        QTest::newRow("预开票据收款") << "Command2" << "0002" << false;
    }
    void aBillReusedElsewhereIsRefusedInTheWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, number);
        QFETCH(bool, collected);
        TestDb db;
        fixture();
        contract(QStringLiteral("HT-2"));
        const int otherPlan = plan(QStringLiteral("HT-2"), QStringLiteral("2025-06-30"), 1000);
        platform::PromptRecorder prompts;
        auto w = openQuery();
        w->List1->setFocus();
        if (number == QStringLiteral("0002"))
            QTest::keyClick(w->List1, Qt::Key_Down);
        QCOMPARE(w->List1->currentItem()->text().left(4), number);

        // Another workstation: the bill reissued, its number used for HT-2's receipt of 300.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(db.file());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            const auto run = [&](const QString &sql, const QVariantList &values) {
                QVERIFY(q.prepare(sql));
                for (const QVariant &v : values)
                    q.addBindValue(v);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            };
            run(QStringLiteral("UPDATE 票据 SET 开票部门编号 = NULL, 开票日期 = NULL, 金额 = NULL, 收款人 = NULL, 收款日期 = NULL WHERE 票据编号 = ?"), {number});
            run(QStringLiteral("DELETE FROM 合同收款记录 WHERE 票据编号 = ?"), {number});
            run(QStringLiteral("UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2025-06-01 09:00:00', 金额 = 300, 合同编号 = 'HT-2',"
                               " 收款日期 = ?, 收款人 = ?, 预开 = ? WHERE 票据编号 = ?"),
                {collected ? QVariant(QStringLiteral("2025-06-01 00:00:00")) : QVariant(), collected ? QVariant(QStringLiteral("李华")) : QVariant(),
                 collected ? 0 : 1, number});
            run(QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 票据编号, 入库单编号, 作废)"
                               " VALUES (?, '2025-06-01 09:00:00', 300, ?, 'RK1', 0)"),
                {otherPlan, number});
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            q = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QString before = billState(number);

        w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("李华")));
        prompts.script({platform::PromptAnswer::Yes});
        QPushButton *pressed = button == QStringLiteral("Command1") ? w->Command1 : button == QStringLiteral("Command3") ? w->Command3 : w->Command2;
        bool listedAtTheRefusal = true;
        prompts.onAsk = [&] { listedAtTheRefusal = entries(w->List1).join(QLatin1Char(' ')).contains(number); };
        QTest::mouseClick(pressed, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QVERIFY(!listedAtTheRefusal);
        // A void or a reissue says so in the words of a removal, naming the bill.
        const QString action = button == QStringLiteral("Command1") ? QStringLiteral("重开") : QStringLiteral("作废");
        QCOMPARE(prompts.texts().last(), button == QStringLiteral("Command2")
                                             ? QStringLiteral("这张票据已在其他工作站被修改，本次操作没有保存，票据列表已重新读取！")
                                             : ledger::rowChangedBeforeRemovalText(ledger::billName(QStringLiteral("RK1"), number), action));
        QCOMPARE(billState(number), before);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额, 收款日期 FROM 合同收款记录 WHERE 票据编号 = ?"), {number}),
                 QStringLiteral("%1/300/2025-06-01 09:00:00").arg(otherPlan));
        QVERIFY(!entries(w->List1).join(QLatin1Char(' ')).contains(number));
    }

    // The bill's row changed on another workstation after the list read it, its records as they were
    // (its payer and account retyped): 作废 and 票据重开 are refused naming the bill in the words of a
    // removal, nothing is voided or taken back, the list is read again with the bill still chosen
    // (the first or another), and a second press acts on the bill as now read.
    void aBillChangedElsewhereIsNotTakenAway_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("recorded");
        QTest::newRow("作废") << "Command3" << "0001" << 2;
        QTest::newRow("票据重开") << "Command1" << "0001" << 2;
        QTest::newRow("作废 of the second") << "Command3" << "0002" << 1;
        QTest::newRow("票据重开 of the second") << "Command1" << "0002" << 1;
    }
    void aBillChangedElsewhereIsNotTakenAway()
    {
        QFETCH(QString, button);
        QFETCH(QString, number);
        QFETCH(int, recorded);
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openQuery();
        QCOMPARE(w->List1->currentItem()->text().left(4), QStringLiteral("0001"));
        if (number != QStringLiteral("0001")) {
            w->List1->setFocus();
            QTest::keyClick(w->List1, Qt::Key_Down);
            QCOMPARE(w->List1->currentItem()->text().left(4), number);
        }
        QCOMPARE(TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 付款人 = '乙公司', 账号 = '6222' WHERE 票据编号 = '%1'").arg(number)),
                 QString());
        const QString before = billState(number);
        const int lines = TestDb::count(QStringLiteral("票据开票数据"));
        const bool voiding = button == QStringLiteral("Command3");
        QPushButton *pressed = voiding ? w->Command3 : w->Command1;
        prompts.script({platform::PromptAnswer::Yes});
        // The refusal, which says the list was read again, stands over the bill as stored now.
        QString payerAtTheRefusal;
        prompts.onAsk = [&] { payerAtTheRefusal = w->Label2[0]->text(); };
        QTest::mouseClick(pressed, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts().last(), ledger::rowChangedBeforeRemovalText(ledger::billName(QStringLiteral("RK1"), number),
                                                                             voiding ? QStringLiteral("作废") : QStringLiteral("重开")));
        QCOMPARE(payerAtTheRefusal, QStringLiteral("乙公司"));
        QCOMPARE(billState(number), before);
        QCOMPARE(records(number), recorded);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), lines);
        // Read again: the list shows the payer stored elsewhere, and a second press acts.
        QCOMPARE(w->List1->currentItem()->text().left(4), number);
        QCOMPARE(w->Label2[0]->text(), QStringLiteral("乙公司"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), voiding ? QStringLiteral("票据作废处理成功！") : QStringLiteral("票据重开处理成功！"));
        QCOMPARE(records(number), 0);
        QCOMPARE(records(QStringLiteral("0001")), number == QStringLiteral("0001") ? 0 : 2);
    }

    // 预开票据收款 refused because another workstation changed the bill's receipt records, or
    // collected it: the list is read again with the bill still chosen. Still to collect, it keeps the
    // payee, the method and the date chosen for it, and a second press collects with them; collected
    // meanwhile, it shows its stored payee, and nothing more is offered to collect.
    void aCollectionRefusedKeepsWhatWasChosenForIt_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("payee"); // shown after the refusal
        QTest::addColumn<bool>("offered");  // 预开票据收款 still
        QTest::newRow("a record changed") << "UPDATE 合同收款记录 SET 收款金额 = 60 WHERE 票据编号 = '0002'" << "李华" << true;
        QTest::newRow("collected elsewhere")
            << "UPDATE 票据 SET 收款日期 = '2025-03-03 00:00:00', 收款人 = '张明' WHERE 票据编号 = '0002'" << "张明" << false;
    }
    void aCollectionRefusedKeepsWhatWasChosenForIt()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, payee);
        QFETCH(bool, offered);
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openQuery();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->List1->setFocus();
        QTest::keyClick(w->List1, Qt::Key_Down);
        QCOMPARE(w->List1->currentItem()->text(), QStringLiteral("0002 [预开]"));
        QCOMPARE(w->Combo3->currentIndex(), -1);
        QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->findText(QStringLiteral("李华"))));
        QVERIFY(testing_support::chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("银行转账"))));
        QCalendarWidget *calendar = testing_support::openCalendar(w->DTPicker1);
        QVERIFY(calendar);
        QVERIFY(testing_support::clickDay(calendar, QDate(2025, 3, 5)));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(w->DTPicker1->date(), QDate(2025, 3, 5));
        QCOMPARE(TestDb::runElsewhere(db.file(), elsewhere), QString());

        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("这张票据已在其他工作站被修改，本次操作没有保存，票据列表已重新读取！")});
        QCOMPARE(w->List1->currentItem()->text().left(4), QStringLiteral("0002"));
        QCOMPARE(w->Combo3->currentText(), payee);
        QCOMPARE(w->Combo3->isEnabled(), offered);
        QCOMPARE(w->Command2->isEnabled(), offered);
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("银行转账"));
        QCOMPARE(w->DTPicker1->date(), QDate(2025, 3, 5));
        if (!offered)
            return;
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().first(), QStringLiteral("确认预开票据收款？\n收款日期为：2025-03-05"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 收款人, 收款方式, 收款日期 FROM 票据 WHERE 票据编号 = '0002'")),
                 QStringLiteral("李华/银行转账/2025-03-05 00:00:00"));
    }

    // The bill changed on another workstation while the action's question is up, and the list then
    // not readable again: the failed reading is told first, then the refusal, which says nothing of
    // a list read again; nothing is stored.
    void aBillChangedWhileAskedThenNotReadAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("told");
        const QString voided = ledger::rowChangedBeforeRemovalText(ledger::billName(QStringLiteral("RK1"), QStringLiteral("0001")),
                                                                   QStringLiteral("作废"));
        QTest::newRow("作废") << "Command3" << "0001" << "UPDATE 票据 SET 付款人 = '乙公司' WHERE 票据编号 = '0001'"
                            << voided.left(voided.indexOf(QLatin1Char('\n')));
        QTest::newRow("预开票据收款") << "Command2" << "0002"
                                << "UPDATE 票据 SET 作废日期 = '2025-04-02 08:00:00', 作废原因 = '开错', 作废人 = '王五' WHERE 票据编号 = '0002'"
                                << "这张票据已在其他工作站被修改，本次操作没有保存！";
    }
    void aBillChangedWhileAskedThenNotReadAgain()
    {
        QFETCH(QString, button);
        QFETCH(QString, number);
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        auto w = openQuery();
        w->List1->setFocus();
        if (number == QStringLiteral("0002")) {
            QTest::keyClick(w->List1, Qt::Key_Down);
            QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->findText(QStringLiteral("李华"))));
        }
        QCOMPARE(w->List1->currentItem()->text().left(4), number);
        const auto collection = [](const QString &n) {
            return TestDb::value(QStringLiteral("SELECT COALESCE(收款日期, '-') || '|' || COALESCE(收款人, '-') FROM 票据 WHERE 票据编号 = ?"), {n});
        };
        const QString before = billState(number);
        const QVariant collectedBefore = collection(number);
        const int recordsBefore = records(number);
        prompts.script({platform::PromptAnswer::Yes});
        QString ranElsewhere = QStringLiteral("not run");
        prompts.onAsk = [&] { ranElsewhere = TestDb::runElsewhere(db.file(), elsewhere); };
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(button == QStringLiteral("Command2") ? w->Command2 : w->Command3, Qt::LeftButton);
            QVERIFY2(failing.failing(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        }
        prompts.onAsk = nullptr;
        QCOMPARE(ranElsewhere, QString());
        const QStringList texts = prompts.texts();
        QVERIFY2(texts.size() == 3 && texts.last() == told, qPrintable(texts.join(QLatin1Char('|'))));
        // Neither collected nor voided here, its records as they were (0002's void is the other
        // workstation's).
        QCOMPARE(collection(number), collectedBefore);
        QCOMPARE(records(number), recordsBefore);
        if (number == QStringLiteral("0001"))
            QCOMPARE(billState(number), before);
    }

    // Another program voided the pre-issued bill 0002 and left its receipt record: the window still
    // lists it. Voided before the list was read, it is the bill shown: 预开票据收款 and 票据重开 refuse
    // it as voided, and 票据作废 takes back its record, keeping the void as stored. Voided after the
    // list was read, the first press is told of the change and the list is read again; then as before.
    void aBillVoidedElsewhereGivesBackItsReceipts_data()
    {
        QTest::addColumn<bool>("beforeReading");
        QTest::newRow("voided before the list was read") << true;
        QTest::newRow("voided after the list was read") << false;
    }
    void aBillVoidedElsewhereGivesBackItsReceipts()
    {
        QFETCH(bool, beforeReading);
        TestDb db;
        fixture();
        platform::PromptRecorder prompts;
        const QString voidElsewhere = QStringLiteral("UPDATE 票据 SET 作废日期 = '2025-04-02 08:00:00', 作废原因 = '开错', 作废人 = '王五'"
                                                     " WHERE 票据编号 = '0002'");
        if (beforeReading)
            QCOMPARE(TestDb::runElsewhere(db.file(), voidElsewhere), QString());
        auto w = openQuery();
        QListWidget *list = w->List1;
        const auto clickEntry = [&](const QString &text) {
            const int row = entries(list).indexOf(text);
            QVERIFY(row >= 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        clickEntry(QStringLiteral("0002 [预开]"));
        if (!beforeReading) {
            QCOMPARE(TestDb::runElsewhere(db.file(), voidElsewhere), QString());
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(),
                     ledger::rowChangedBeforeRemovalText(ledger::billName(QStringLiteral("RK1"), QStringLiteral("0002")), QStringLiteral("作废")));
            QCOMPARE(records(QStringLiteral("0002")), 1);
            clickEntry(QStringLiteral("0002 [预开]"));
        }
        const QString stored = billState(QStringLiteral("0002"));
        QCOMPARE(stored, QStringLiteral("D01|2025-03-01 10:00:00|-|-|开错|1"));
        QVERIFY(w->Command2->isEnabled());
        QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->findText(QStringLiteral("李华"))));
        // Refused before their questions.
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据已作废，不能进行预开票据收款！")});
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据已作废，不能重开！")});
        QCOMPARE(billState(QStringLiteral("0002")), stored);
        QCOMPARE(records(QStringLiteral("0002")), 1);

        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
        QCOMPARE(records(QStringLiteral("0002")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 作废日期, 作废原因, 作废人 FROM 票据 WHERE 票据编号 = '0002'")),
                 QStringLiteral("2025-04-02 08:00:00/开错/王五"));
        QCOMPARE(billState(QStringLiteral("0002")), stored);
        QCOMPARE(entries(list), (QStringList{"0001", "0005 [预开]"}));
        // The other bills' records stay; the next opening lists the voided bill no more.
        QCOMPARE(records(QStringLiteral("0001")), 2);
        QCOMPARE(entries(openQuery()->List1), (QStringList{"0001", "0005 [预开]"}));
    }

    // An open contract's receipt of 800, voided in the window: the plan line the receipt made goes
    // with it, and the contract owes what it owed before. 作废人 is the name the staff file holds
    // for the signed-in user now (renamed on another workstation after the sign-in).
    void voidingAnOpenContractsReceiptTakesItsLine()
    {
        TestDb db;
        fixture();
        contract(QStringLiteral("HT-O"), true);
        const int earlier = plan(QStringLiteral("HT-O"), QStringLiteral("2025-01-31"), 200);
        const int made = plan(QStringLiteral("HT-O"), QStringLiteral("2025-05-06"), 800);
        // The receipt's line stores 余额 0 and its date as its updatedate, as the open contract's
        // receipt writes them.
        db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 余额 = 0, updatedate = 收款日期 WHERE ID = ?"), {made});
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("RK1")}, {QStringLiteral("票据编号"), QStringLiteral("0008")},
                                               {QStringLiteral("开票部门编号"), QStringLiteral("D01")}, {QStringLiteral("开票日期"), QStringLiteral("2025-05-06 00:00:00")},
                                               {QStringLiteral("金额"), 800}, {QStringLiteral("收款日期"), QStringLiteral("2025-05-06 00:00:00")},
                                               {QStringLiteral("收款人"), QStringLiteral("张明")}, {QStringLiteral("预开"), 0},
                                               {QStringLiteral("合同编号"), QStringLiteral("HT-O")}});
        recordOf(made, QStringLiteral("0008"), 800);
        platform::PromptRecorder prompts;
        auto w = std::make_unique<frm票据查询>();
        w->Tag = QStringLiteral("HT-O");
        w->List1Tag = QStringLiteral("D01");
        w->show();
        QCOMPARE(entries(w->List1), QStringList{"0008"});
        db::execute(QStringLiteral("UPDATE 员工档案 SET 姓名 = '张明远' WHERE 工号 = '1001'"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废人 FROM 票据 WHERE 票据编号 = '0008'")).toString(), QStringLiteral("张明远"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT ID, 收款金额 FROM 合同收款计划表 WHERE 合同编号 = 'HT-O'")), QStringLiteral("%1/200").arg(earlier));
        QCOMPARE(common::formatNumber(ledger::receiptRemainder(QStringLiteral("HT-O")), QStringLiteral("0.00")), QStringLiteral("200.00"));
    }

    void shortensModelTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortened");
        QTest::newRow("fits") << "1001,1002,1003" << "1001,1002,1003";
        QTest::newRow("two runs") << "1001,1002,1003,1004,1005,1006,1007,1010,1011" << "1001-07,1010-11";
        QTest::newRow("run then single") << "1001,1002,1003,1004,1005,1006,1007,1008,1009,1020" << "1001-09,1020";
        QTest::newRow("steps of 13") << "1001,1014,1015,1016,1017,1018,1019,1020,1021" << "1001-21";
        QTest::newRow("descending ends a run") << "1005,1006,1004,1005,1006,1007,1008,1009,1010" << "1005-06,1004-10";
        QTest::newRow("equal ends a run") << "1001,1002,1002,1003,1004,1005,1006,1007,1008" << "1001-02,1002-08";
        QTest::newRow("text ends a run") << "1001,1002,abcd,1003,1004,1005,1006,1007,1008" << "1001-02,abcd,1003-08";
        QTest::newRow("no comma") << QString(25, QChar(0x5E7F)) << QString(20, QChar(0x5E7F));
    }
    void shortensModelTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortened);
        QCOMPARE(receipts::规格型号处理(text), shortened);
    }

    void finishesPrintedReceipts()
    {
        TestDb db;
        const int p = fixture();
        ledger::FinishingInput in = printedBillFinishing();
        const int blank = in.bill.billId;
        in.buyerName = QStringLiteral("O'Neil \"广告\"");
        in.totalText = QStringLiteral("226.00");
        in.lines = {finishingLine(QStringLiteral("1"), true), finishingLine(QStringLiteral("abc"), false)};
        in.plans = {{p, QStringLiteral("226.00")}};
        const int recordsBefore = TestDb::count(QStringLiteral("合同收款记录"));
        QVERIFY(testing_support::refusalText(ledger::SaveCustomReceiptData(in)).contains(QStringLiteral("abc")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0007'")).toInt(), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), recordsBefore);

        in.lines[1].quantity = QStringLiteral("2");
        QCOMPARE(testing_support::refusalText(ledger::SaveCustomReceiptData(in)), QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 || '|' || 发票代码 || '|' || 金额 || '|' || 收款人 || '|' || 预开 FROM 票据 WHERE ID = ?"), {blank}).toString(),
                 QStringLiteral("O'Neil \"广告\"|04400|226|张明|0"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT GROUP_CONCAT(非日常, ',') FROM 票据开票数据 WHERE 票据ID = ?"), {blank}).toString(), QStringLiteral("1,1"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), recordsBefore + 1);

        // A paper invoice voided while printing: stored issued and voided, no records. As the paper
        // window left it: issued by the key, no amount, no contract.
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("RK1")}, {QStringLiteral("票据编号"), QStringLiteral("0006")},
                                               {QStringLiteral("开票日期"), QStringLiteral("2025-04-01 09:00:00")},
                                               {QStringLiteral("开票人"), QStringLiteral("张明")}});
        const int paper = numberId(QStringLiteral("RK1"), QStringLiteral("0006"));
        in.bill = {QStringLiteral("RK1"), QStringLiteral("0006"), paper, QStringLiteral("04401")};
        // Its total is its lines' total although it books no receipt: 999 beside lines of 226.00
        // is refused and nothing is stored.
        in.totalText = QStringLiteral("999");
        QCOMPARE(testing_support::refusalText(ledger::SavePaperInvoiceData(in)),
                 QStringLiteral("开票明细的金额合计【226.00】与价税合计【999.00】不符，请核对！"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据 WHERE ID = ?"), {paper}).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ?"), {paper}).toInt(), 0);
        in.totalText = QStringLiteral("226.00");
        QCOMPARE(testing_support::refusalText(ledger::SavePaperInvoiceData(in)), QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 || '|' || 作废人 || '|' || (开票日期 IS NOT NULL) FROM 票据 WHERE ID = ?"), {paper}).toString(),
                 QStringLiteral("纸质发票打印作废|张明|1"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT GROUP_CONCAT(非日常, ',') FROM 票据开票数据 WHERE 票据ID = ?"), {paper}).toString(), QStringLiteral("0,1"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), recordsBefore + 1);

        // A hand-back naming no stored bill stores nothing.
        in.bill.billId = 9999;
        QVERIFY(!testing_support::refusalText(ledger::SavePaperInvoiceData(in)).isEmpty());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = 9999")).toInt(), 0);
    }

    // A number another program left with no void in its own form ('', blanks, a full-width blank)
    // is blank to the print windows, which issue it; its finishing then takes it as not voided: the
    // receipt's data and records are stored, and a paper invoice's void of the print is recorded.
    void aPrintedBillWithoutAVoidInAnotherFormIsFinished_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("paper");
        for (const char *empty : {"", "  ", "　"})
            for (const bool paper : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("'%1', %2").arg(QString::fromUtf8(empty), paper ? "paper" : "receipt")))
                    << QString::fromUtf8(empty) << paper;
    }
    void aPrintedBillWithoutAVoidInAnotherFormIsFinished()
    {
        QFETCH(QString, empty);
        QFETCH(bool, paper);
        TestDb db;
        const int p = fixture();
        ledger::FinishingInput in = printedBillFinishing(empty);
        const int printed = in.bill.billId;
        in.totalText = QStringLiteral("113.00");
        in.lines = {finishingLine(QStringLiteral("1"), true)};
        in.plans = {{p, QStringLiteral("113.00")}};
        QCOMPARE(testing_support::refusalText(paper ? ledger::SavePaperInvoiceData(in) : ledger::SaveCustomReceiptData(in)), QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ?"), {printed}).toInt(), 1);
        QCOMPARE(records(QStringLiteral("0007")), paper ? 0 : 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COALESCE(作废原因, '-') || '|' || (date_value(作废日期) IS NOT NULL) FROM 票据 WHERE ID = ?"),
                               {printed})
                     .toString(),
                 paper ? QStringLiteral("纸质发票打印作废|1") : QStringLiteral("-|0"));
    }
};

REGISTER_TEST(BillsTest);
#include "tst_bills.moc"
