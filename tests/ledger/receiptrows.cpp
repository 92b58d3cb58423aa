/*
 * Builds the rows the ledger's receipt and bill tests run on, written straight into the test
 * database: receivable contracts, plan lines, receipt records, books issued to a department with
 * their blank numbers, and charge items with their tax settings. The input builders fix office
 * GL01, user 1001 and buyer 购买方, and fill their lines and total from the same amount list through
 * lines and sum. line reads its rate from the setting that contract's first call writes for item
 * 103. So contract must run before any line or input is built, and book B1 with number 0001 must
 * exist before withoutPrinting or finishing looks up its ID.
 */
#include "receiptrows.h"

#include "common/money.h"
#include "db/query.h"
#include "ledger/amounts.h"

#include <QSqlQuery>

namespace ledger_rows {

void contract(const QString &number, bool open, const QString &state, const QString &mainNumber, bool merged)
{
    // Only the first contract of a database finds no type SK01 and sets up the type, the clerk
    // (only while the staff file is empty) and charge item 103 at rate 0. Later calls skip all
    // three, so item 103 is never inserted twice.
    if (!TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同类型 WHERE 合同类型编号 = 'SK01'")).toInt()) {
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("SK01")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("广告位经营合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
        if (!TestDb::count(QStringLiteral("员工档案")))
            TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("1001")}, {QStringLiteral("姓名"), QStringLiteral("张明")}});
        chargeItem(QStringLiteral("103"), QStringLiteral("6052"), QStringLiteral("0"));
    }
    // 补充 follows from whether a main contract number is given, so passing mainNumber alone makes a
    // supplement. The amount is fixed at 1000000.
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number},
                                               {QStringLiteral("合同类型"), QStringLiteral("SK01")},
                                               {QStringLiteral("对应部门"), QStringLiteral("D01")},
                                               {QStringLiteral("合同状态"), state},
                                               {QStringLiteral("合同金额"), QStringLiteral("1000000")},
                                               {QStringLiteral("开口合同"), open ? 1 : 0},
                                               {QStringLiteral("补充"), mainNumber.isEmpty() ? 0 : 1},
                                               {QStringLiteral("主合同编号"), mainNumber},
                                               {QStringLiteral("收付款计划合并"), merged ? 1 : 0}});
}

int planLine(const QString &contract, const QString &amount, const QString &date)
{
    // 余额 starts equal to the amount, as a line nothing has been received on. The returned ID is
    // what record and PlanShare take as the line.
    return db::insertRow(QStringLiteral("合同收款计划表"),
                         {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("余额")},
                         {contract, date, amount, amount})
        .toInt();
}

void record(int planId, const QString &amount, bool voided, const QString &book, const QString &number)
{
    // The default book OLD and number 0 match no book that book() sets up. The date is fixed at
    // 2025-01-10.
    TestDb::insert(QStringLiteral("合同收款记录"), {{QStringLiteral("合同收款计划ID"), planId},
                                                 {QStringLiteral("收款日期"), QStringLiteral("2025-01-10 00:00:00")},
                                                 {QStringLiteral("收款金额"), amount},
                                                 {QStringLiteral("票据编号"), number},
                                                 {QStringLiteral("入库单编号"), book},
                                                 {QStringLiteral("作废"), voided ? 1 : 0}});
}

void book(const QString &bookNumber, const QString &dept, const QStringList &numbers, const QString &writtenOff,
          const QString &returned)
{
    TestDb::insert(QStringLiteral("票据入库单"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据类型编号"), QStringLiteral("01")}});
    // The issue record's number comes from the book's, e.g. book B1 gives LY-B1, which ties the
    // issue row to its list row below.
    const QString issue = QStringLiteral("LY-") + bookNumber;
    TestDb::insert(QStringLiteral("票据领用记录"), {{QStringLiteral("票据领用记录编号"), issue}, {QStringLiteral("领用部门代号"), dept}});
    // An empty date argument stores Null rather than text, so the book counts as neither written
    // off nor returned.
    TestDb::insert(QStringLiteral("票据领用清单"), {{QStringLiteral("领用记录编号"), issue},
                                                 {QStringLiteral("入库单编号"), bookNumber},
                                                 {QStringLiteral("核销日期"), writtenOff.isEmpty() ? QVariant() : QVariant(writtenOff)},
                                                 {QStringLiteral("归还日期"), returned.isEmpty() ? QVariant() : QVariant(returned)}});
    // Each number becomes a bill row of the book with only its book and number set, a blank bill.
    for (const QString &n : numbers)
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据编号"), n}});
}

int numberId(const QString &bookNumber, const QString &number)
{
    // Gives 0 when no bill matches, since toInt of an invalid QVariant is 0.
    return TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {bookNumber, number}).toInt();
}

void chargeItem(const QString &code, const QString &subject, const QString &percent, const QString &taxSubject)
{
    TestDb::insert(QStringLiteral("SETUPSFXM"), {{QStringLiteral("DH"), code},
                                                {QStringLiteral("XM"), QStringLiteral("广告位租金")},
                                                {QStringLiteral("对应科目"), subject},
                                                {QStringLiteral("收费类别"), QStringLiteral("经营收入")}});
    QList<QPair<QString, QVariant>> setting{{QStringLiteral("管理处"), QStringLiteral("GL01")},
                                            {QStringLiteral("DH"), code},
                                            {QStringLiteral("税率"), percent}};
    // Without a tax subject the column is not written at all.
    if (!taxSubject.isEmpty())
        setting.append({QStringLiteral("应税科目"), taxSubject});
    TestDb::insert(QStringLiteral("税控盘收费项目设置"), setting);
}

ledger::InvoiceLine line(const QString &amount)
{
    ledger::InvoiceLine l;
    // The rate is read back from GL01's stored setting for item 103, so a test that changes that
    // 税率 before building lines gets the new rate. The tax stays 0.00 and the unit price equals the
    // amount.
    l.rate = ledger::rateFraction(common::decimalOf(
        TestDb::value(QStringLiteral("SELECT 税率 FROM 税控盘收费项目设置 WHERE 管理处 = 'GL01' AND DH = '103'"))));
    l.item = QStringLiteral("广告位租金");
    l.itemCode = QStringLiteral("103");
    l.subject = QStringLiteral("6052");
    l.quantity = QStringLiteral("1");
    l.unitPrice = l.amount = amount;
    l.tax = QStringLiteral("0.00");
    return l;
}

namespace {
QString sum(const QStringList &amounts)
{
    common::DecimalText s;
    for (const QString &a : amounts)
        s = common::add(s, common::readLeadingNumber(a));
    return common::formatNumber(s, QStringLiteral("0.00"));
}
// Every line is item 103 at the stored rate. Only the amount differs from one line to the next.
std::vector<ledger::InvoiceLine> lines(const QStringList &amounts)
{
    std::vector<ledger::InvoiceLine> out;
    for (const QString &a : amounts)
        out.push_back(line(a));
    return out;
}
} // namespace

ledger::ReceiptInput withoutPrinting(const QString &contract, const QStringList &lineAmounts,
                                     const std::vector<ledger::PlanShare> &plans)
{
    ledger::ReceiptInput in;
    in.contractNumber = contract;
    in.officeCode = QStringLiteral("GL01");
    in.bookNumber = QStringLiteral("B1");
    // The number's ID is read when the input is built, so bills created after this call are not
    // seen.
    in.number = {QStringLiteral("0001"), numberId(QStringLiteral("B1"), QStringLiteral("0001"))};
    in.lines = lines(lineAmounts);
    in.plans = plans;
    in.totalText = sum(lineAmounts);
    // The invoice and receipt share one date, 2025-05-06, the issue day the bill tests compare
    // collection dates with.
    in.invoiceDate = in.receiptDate = QDate(2025, 5, 6);
    in.buyerName = QStringLiteral("购买方");
    in.paymentMethod = QStringLiteral("现金");
    in.userId = QStringLiteral("1001");
    return in;
}

ledger::AllElectricReceipt allElectric(const QString &contract, const QString &ticket, const QStringList &lineAmounts,
                                       const std::vector<ledger::PlanShare> &plans)
{
    ledger::AllElectricReceipt r;
    r.ticket = ticket;
    r.officeCode = QStringLiteral("GL01");
    r.contractNumber = contract;
    r.buyerName = QStringLiteral("购买方");
    r.totalText = sum(lineAmounts);
    r.buyerCategory = QStringLiteral("单位");
    r.lines = lines(lineAmounts);
    r.plans = plans;
    r.userId = QStringLiteral("1001");
    return r;
}

ledger::FinishingInput finishing(const QString &contract, const QStringList &lineAmounts,
                                 const std::vector<ledger::PlanShare> &plans)
{
    ledger::FinishingInput in;
    in.officeCode = QStringLiteral("GL01");
    // The bill is B1/0001 with its looked-up ID and an empty fourth field.
    in.bill = {QStringLiteral("B1"), QStringLiteral("0001"), numberId(QStringLiteral("B1"), QStringLiteral("0001")), QString()};
    in.contractNumber = contract;
    in.invoiceDate = in.receiptDate = QDate(2025, 5, 6);
    in.buyerName = QStringLiteral("购买方");
    in.totalText = sum(lineAmounts);
    in.lines = lines(lineAmounts);
    in.plans = plans;
    in.userId = QStringLiteral("1001");
    return in;
}

QString recordAmounts()
{
    // rowid order is insertion order here, so the joined text lists the records as they were
    // written.
    db::Query q = db::exec(QStringLiteral("SELECT 收款金额 FROM 合同收款记录 ORDER BY rowid"));
    QStringList amounts;
    while (q.next())
        amounts << common::formatNumber(common::decimalOf(q.value(0)), QStringLiteral("0.00"));
    return amounts.join(QLatin1Char(' '));
}

} // namespace ledger_rows
