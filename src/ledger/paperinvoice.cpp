/*
 * Records a paper VAT invoice from the tax-control key in the ledger: request serials are taken
 * and dropped, an issue fills its request row and marks the number's blank 票据 row, and a void
 * marks the request row and, when it can, that 票据 row. Each public command runs its body through
 * attempt, so a Refused thrown anywhere inside ends it with a refusal. Locks are taken outermost
 * first: the contract when one is named, then the department's request serials, then the book.
 * Commits go innermost first. paperInvoiceTotals checks lines and totals before anything is
 * written, and whyNoBlankPaperInvoice reads the rows again to explain a number that could not be
 * claimed.
 */
#include "ledger/paperinvoice.h"

#include "common/boxbounds.h"
#include "common/nextnumber.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlitedates.h"
#include "ledger/billcolumns.h"
#include "common/money.h"
#include "ledger/amounts.h"
#include "ledger/contractwrite.h"
#include "ledger/numbers.h"
#include "ledger/values.h"

#include <QSqlQuery>
#include <optional>

namespace ledger {

namespace {

// The 作废原因 voidIssue writes, both on the request row and on the 票据 row it voids.
const QString PaperPrintVoid = QStringLiteral("纸质发票打印作废");

// The request row as stored.
struct RequestRow {
    // Stays false when no row holds the serial; the other fields are then left empty.
    bool found = false;
    QString batchNo, invoiceCode, invoiceNumber;
    bool voided = false;
};
RequestRow readRequestRow(const QString &serial)
{
    RequestRow r;
    db::Query q = db::exec(QStringLiteral("SELECT 入库单编号, 发票代码, 发票号码, 发票作废日期 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"),
                           {serial});
    // No row with this serial: the empty RequestRow is returned, not an error, so each caller
    // decides how to refuse.
    if (!q.next())
        return r;
    r.found = true;
    r.batchNo = q.value(0).toString();
    r.invoiceCode = q.value(1).toString();
    r.invoiceNumber = q.value(2).toString();
    r.voided = db::dateRecorded(q.value(3)); // '' and blanks another program left are no void
    return r;
}

// The lock of a department's request serials.
QString requestSerialLock(const QString &deptCode) { return QStringLiteral("发票请求流水号|") + deptCode; }

// The write of a paper invoice: the contract's lock when one is named (refused when it is gone),
// then the lock of what it numbers.
void lockPaperInvoiceContract(std::optional<ContractWrite> &contract, const QString &contractNumber)
{
    if (contractNumber.isEmpty())
        return;
    // The lock is taken before readContract, so the existence check is made while the contract is
    // held.
    contract.emplace(contractNumber, contractsMenuRight()); // the receipt desk's right, as without a contract
    if (!readContract(contractNumber))
        throw Refused(QStringLiteral("合同【%1】已不存在，开票记录没有保存！").arg(contractNumber));
}

// Totals are compared in this two-place form, so a shown "15.5" matches lines of 10.00 and 5.50,
// whose sum formats to "15.50".
QString paperAmountText(const common::DecimalText &d) { return common::formatNumber(d, QStringLiteral("0.00")); }

} // namespace

Result<PaperInvoiceTotals> paperInvoiceTotals(const std::vector<PaperInvoiceLine> &lines, const QString &totalAmountText,
                                              const QString &totalTaxText)
{
    return attempt([&] {
        PaperInvoiceTotals sum;
        int row = 0;
        for (const PaperInvoiceLine &l : lines) {
            ++row;
            common::DecimalText amount, tax;
            // The tax is read only when the amount passed and the tax is not blank, so a line's
            // amount is refused before its tax, and a blank tax adds only a default DecimalText.
            QString bad = readMoney(l.amount, QStringLiteral("第%1行的金额").arg(row), amount);
            if (bad.isEmpty() && !l.tax.trimmed().isEmpty())
                bad = readMoney(l.tax, QStringLiteral("第%1行的税额").arg(row), tax, AmountSign::NotNegative);
            if (!bad.isEmpty())
                throw Refused(bad);
            sum.amount = common::add(sum.amount, amount);
            sum.tax = common::add(sum.tax, tax);
        }
        // Checked after the loop: with no lines the loop reads nothing and the sums stay at their
        // defaults, so this refusal comes first.
        if (lines.empty())
            throw Refused(QStringLiteral("发票没有开票明细，不能开具发票！"));
        // Each shown text is paired with its computed sum, in the same order as names below.
        const std::pair<QString, const common::DecimalText *> totals[] = {{totalAmountText, &sum.amount}, {totalTaxText, &sum.tax}};
        const QString names[] = {QStringLiteral("合计金额"), QStringLiteral("合计税额")};
        for (int i = 0; i < 2; ++i) {
            const QString &text = totals[i].first;
            // A blank total counts as a default DecimalText; a text moneyOf cannot read gives
            // nullopt and is refused as not matching.
            const std::optional<common::DecimalText> shown =
                text.trimmed().isEmpty() ? std::optional<common::DecimalText>(common::DecimalText{}) : moneyOf(text);
            if (!shown || paperAmountText(*shown) != paperAmountText(*totals[i].second))
                throw Refused(QStringLiteral("%1【%2】与开票明细的合计【%3】不符，不能开具发票！")
                                  .arg(names[i], text, paperAmountText(*totals[i].second)));
            // Stored in a money column of the request row once the key has issued the invoice.
            if (const QString past = common::placesRefusal(names[i], totals[i].second->toString(), common::moneyPlaces());
                !past.isEmpty())
                throw Refused(past + QStringLiteral("\n不能开具发票！"));
        }
        return sum;
    });
}

// Each query sees the rows as they stand when it runs, so its message can trail the failed claim.
QString whyNoBlankPaperInvoice(const QString &number, const QString &deptCode)
{
    // In an open book: used, or (never issued nor voided) written off by another program.
    db::Query used = db::exec(
        QStringLiteral("SELECT MIN(CASE WHEN %1 AND %2 AND NOT %3 THEN 1 ELSE 0 END)")
                .arg(db::DbConnection::dialect().noDate(QStringLiteral("p.开票日期")),
                     db::DbConnection::dialect().noDate(QStringLiteral("p.作废日期")), common::notWrittenOffSql(QStringLiteral("p.")))
            + QStringLiteral(" FROM 票据 p WHERE p.票据编号 = ? AND p.入库单编号 IN (SELECT q.入库单编号 FROM 票据领用清单 q "
                       "JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号 "
                       "WHERE ") + common::bookOpenSql(QStringLiteral("q.")) + QStringLiteral(" AND ") + common::issuedToDepartmentSql(QStringLiteral("r"))
            + QStringLiteral(")"),
        QVariantList{number} + common::departmentValues(deptCode));
    // MIN without GROUP BY always yields one row: Null when the number has no row in an open book
    // issued to the department, 1 only when every such row is undated yet written off, otherwise 0
    // (one undated written-off row and one issued row give 0, the "used elsewhere" text).
    const QVariant writtenOff = used.next() ? used.value(0) : QVariant();
    // The aggregate is released before the further reads below.
    used.finish();
    if (!writtenOff.isNull())
        return QStringLiteral("发票号码【") + number
               + (writtenOff.toInt() == 1 ? QStringLiteral("】\n已核销，不是空白发票！\n请重新读取发票号码！")
                                          : QStringLiteral("】\n已在其他工作站开具或作废，不是空白发票！\n请重新读取发票号码！"));
    // In a book issued to the department that no longer stands open to it: the book named.
    for (const QString &book : db::textColumn(QStringLiteral("SELECT DISTINCT 入库单编号 FROM 票据 WHERE 票据编号 = ? ORDER BY 入库单编号"), {number}))
        if (const std::optional<ClosedBook> closed = closedBook(book, deptCode))
            return QStringLiteral("发票号码【") + number + QStringLiteral("】\n所在的") + closedBookText(*closed)
                   + QStringLiteral("，不是可用的空白发票！");
    // Reached when the number lies in no open book of the department and in no book of it that has
    // closed.
    return QStringLiteral("发票号码【") + number + QStringLiteral("】\n未做票据入库及领用处理！\n请先进行发票入库及领用操作！");
}

Result<QString> newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode)
{
    return attempt([&] {
        // Serials are numbered under the department's lock, so two workstations of one department
        // do not race the MAX below.
        ContractWrite w = ContractWrite::onLock(requestSerialLock(deptCode), contractsMenuRight());
        // One year value goes both into the serial text and into 发票请求年度.
        const int year = QDate::currentDate().year();
        // A serial another workstation stored (the key is the serial, whatever its department) is passed over.
        const common::Numbering numbering{
            [&](qint64 n) { return deptCode + QString::number(year) + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); },
            [](const QString &serial) { return db::exists(QStringLiteral("SELECT 1 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {serial}); },
            {}, 100};
        // The MAX is over every year of the department, so the serial count does not restart with
        // a new year. Serial 7 reads as the department code, the year, then "00000007"; a serial
        // already stored, under any department, is skipped.
        const common::NewNumber made = common::insertUnderNextNumber(
            common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 发票请求流水号 WHERE 部门代号 = ?"), {deptCode}), numbering,
            [&](const QString &serial, qint64 n) {
                db::insertPlain(QStringLiteral("发票请求流水号"),
                                {QStringLiteral("发票请求流水号"), QStringLiteral("部门代号"), QStringLiteral("百旺发票类型代码"),
                                 QStringLiteral("流水号"), QStringLiteral("发票请求年度")},
                                {serial, deptCode, typeCode, n, year});
                return QVariant();
            });
        // Committed before the serial is handed back, so the window holds only a serial whose row
        // is stored.
        w.commit();
        return made.number;
    });
}

Done dropUnusedRequestSerial(const QString &requestSerial, const QString &contractNumber)
{
    return attempt([&] {
        std::optional<ContractWrite> contract;
        // The contract's lock comes before the serial lock, the same order recordIssue takes.
        lockPaperInvoiceContract(contract, contractNumber);
        // Read before locking, to name the lock. A missing row gives an empty department; its
        // delete then removes nothing and is refused.
        const QString dept =
            db::scalar(QStringLiteral("SELECT 部门代号 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {requestSerial}).toString();
        ContractWrite w = ContractWrite::onLock(requestSerialLock(dept), contractsMenuRight());
        // Deleted only while no invoice code is recorded; one count covers both a row that is gone
        // and a row an issue already filled.
        if (db::execute(QStringLiteral("DELETE FROM 发票请求流水号 WHERE 发票请求流水号 = ? AND 发票代码 IS NULL"), {requestSerial}) != 1)
            throw Refused(QStringLiteral("发票请求流水号【") + requestSerial + QStringLiteral("】不存在或已开具发票，没有删除！"));
        w.commit();
        if (contract)
            contract->commit();
    });
}

namespace {

IssuedPaperInvoice recordIssue(const PaperInvoiceIssue &in)
{
    // The issue time is bound once, through the dialect, and shared by the request row and the 票据
    // row.
    const QVariant at = db::DbConnection::dialect().bindValue(in.at);
    QStringList buyer = in.buyer;
    // Padded to four entries, so buyer[0] to buyer[3] below always exist, however short the
    // window's list.
    while (buyer.size() < 4)
        buyer << QString();
    std::optional<ContractWrite> contract;
    lockPaperInvoiceContract(contract, in.contractNumber);
    ContractWrite serials = ContractWrite::onLock(requestSerialLock(in.deptCode), contractsMenuRight());
    // Recorded before (a reprint asks again): the row that issue marked, nothing written, while
    // that bill is still issued and live.
    const RequestRow request = readRequestRow(in.requestSerial);
    // A reprint is recognised only with a non-empty code; an empty code goes on to the normal
    // path, whose update needs 发票代码 still Null.
    if (request.found && !in.invoiceCode.isEmpty() && request.invoiceCode == in.invoiceCode
        && request.invoiceNumber == in.invoiceNumber) {
        const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? AND ") + common::issuedBillSql(),
                                       {request.batchNo, request.invoiceNumber});
        if (!id.isValid())
            throw Refused(QStringLiteral("票据【") + in.invoiceNumber
                              + QStringLiteral("】已在其他工作站作废或核销，不能再打印！\n请选择【发票作废】操作！"),
                          QStringLiteral("系统提示"), Refusal::Kind::Changed);
        return {id.toInt(), request.batchNo};
    }
    // Checked only on a first issue; a reprint returns above without reading the lines again.
    const Result<PaperInvoiceTotals> totals = paperInvoiceTotals(in.lines, in.totalAmountText, in.totalTaxText);
    if (!totals)
        throw Refused(totals.refusal().text, totals.refusal().title);
    common::BlankInvoice blank;
    if (!common::findBlankPaperInvoice(in.invoiceNumber, in.deptCode, &blank))
        throw Refused(whyNoBlankPaperInvoice(in.invoiceNumber, in.deptCode), QStringLiteral("系统提示"),
                      Refusal::Kind::NumberTaken);
    // The book is locked only after the blank is found, so the update below checks blankness and
    // the open book again under that lock.
    ContractWrite book = ContractWrite::onLock(bookLockName(blank.batchNo), contractsMenuRight());

    QString sql = QStringLiteral("UPDATE 发票请求流水号 SET 发票请求日期 = ?, 入库单编号 = ?, 发票代码 = ?, 发票号码 = ?, 开票类型 = ?, ");
    QVariantList params{at, blank.batchNo, in.invoiceCode, in.invoiceNumber,
                        in.negative ? QStringLiteral("负数票开具") : QStringLiteral("正数票开具")};
    // A negative invoice also records the code and number of the invoice it reverses.
    if (in.negative) {
        sql += QStringLiteral("原发票代码 = ?, 原发票号码 = ?, ");
        params << in.reversedCode << in.reversedNumber;
    }
    sql += QStringLiteral("购方名称 = ?, 购方税号 = ?, 购方地址电话 = ?, 购方银行账号 = ?, 合计金额 = ?, 合计税额 = ? "
                          "WHERE 发票请求流水号 = ? AND 发票代码 IS NULL");
    params << textOrNull(buyer[0]) << textOrNull(buyer[1]) << textOrNull(buyer[2]) << textOrNull(buyer[3])
           << totals->amount.toString() << totals->tax.toString() << in.requestSerial;
    // The 发票代码 IS NULL guard refuses a request row that another issue filled meanwhile.
    if (db::execute(sql, params) != 1)
        throw Refused(QStringLiteral("发票请求流水号【") + in.requestSerial + QStringLiteral("】不存在或已被使用"));

    // Marked only while it is still blank in a book still open.
    BillColumns issued;
    issued.开票日期 = at;
    issued.开票人 = in.issuer;
    // The row must still match the found ID, number and book, be blank, and have an open issue
    // list entry; otherwise another workstation used it or its book closed after
    // findBlankPaperInvoice.
    const int marked = updateBill(issued,
                                  QStringLiteral(" WHERE ID = ? AND 票据编号 = ? AND 入库单编号 = ? "
                                                 "AND ") + common::blankBillSql() + QStringLiteral(" "
                                                 "AND EXISTS (SELECT 1 FROM 票据领用清单 q WHERE q.入库单编号 = 票据.入库单编号 "
                                                 "AND ") + common::bookOpenSql(QStringLiteral("q.")) + QStringLiteral(")"),
                                  {blank.id, in.invoiceNumber, blank.batchNo});
    if (marked != 1)
        throw Refused(whyNoBlankPaperInvoice(in.invoiceNumber, in.deptCode), QStringLiteral("系统提示"),
                      Refusal::Kind::NumberTaken);
    // A buyer is added only when no header already holds its tax id; its 拼音 is left Null.
    db::execute(QStringLiteral("INSERT INTO 发票抬头库 (纳税人名称, 纳税人识别号, 拼音, 地址电话, 银行账号) "
                               "SELECT ?, ?, NULL, ?, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM 发票抬头库 WHERE 纳税人识别号 = ?)"),
                {buyer[0], buyer[1], textOrNull(buyer[2]), textOrNull(buyer[3]), buyer[1]});
    // Committed innermost first: book, then serials, then contract.
    book.commit();
    serials.commit();
    if (contract)
        contract->commit();
    return {blank.id, blank.batchNo};
}

PaperInvoiceVoid voidIssue(const QString &requestSerial, const QString &voidedBy, const QDateTime &at)
{
    // The request row records the day of the void, the 票据 row its time as every void of a bill does.
    const QVariant day = db::DbConnection::dialect().bindValue(at.date());
    const QVariant when = db::DbConnection::dialect().bindValue(at);
    // The bill the issue marked, and the contract it names: their locks first, then the rows again.
    const RequestRow seen = readRequestRow(requestSerial);
    std::optional<ContractWrite> contract;
    if (seen.found && !seen.invoiceNumber.isEmpty()) {
        const QString named = db::scalar(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                         {seen.batchNo, seen.invoiceNumber})
                                  .toString();
        // The contract's lock is taken only when the bill names a contract that readContract still
        // finds.
        if (!named.isEmpty() && readContract(named))
            contract.emplace(named, contractsMenuRight());
    }
    ContractWrite book = ContractWrite::onLock(bookLockName(seen.batchNo), contractsMenuRight());
    // Read again under the book lock, so a void recorded meanwhile is seen.
    const RequestRow request = readRequestRow(requestSerial);
    // Refused for a missing row, a row already voided, or an update that the noDate guard blocked.
    if (!request.found || request.voided
        || db::execute(QStringLiteral("UPDATE 发票请求流水号 SET 发票作废日期 = ?, 作废人 = ?, 作废原因 = ? "
                                      "WHERE 发票请求流水号 = ? AND ") + db::DbConnection::dialect().noDate(QStringLiteral("发票作废日期")),
                       {day, voidedBy, PaperPrintVoid, requestSerial})
               != 1)
        throw Refused(QStringLiteral("发票请求流水号【") + requestSerial + QStringLiteral("】不存在或已作废，作废没有记录！"));
    PaperInvoiceVoid done;
    done.invoiceNumber = request.invoiceNumber;
    // An empty number means the issue was never recorded, so only the request row is voided.
    if (!request.invoiceNumber.isEmpty()) {
        const QVariant id = db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                       {request.batchNo, request.invoiceNumber});
        // A bill that took a receipt keeps it: its receipt is voided with it in 票据查询.
        done.billTookReceipt =
            id.isValid()
            && db::exists(QStringLiteral("SELECT 1 FROM 合同收款记录 WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废 = 0"),
                          {request.batchNo, request.invoiceNumber});
        // The NOT EXISTS check repeats the receipt test in the update itself; billId is set only
        // when exactly one row changed.
        if (id.isValid() && !done.billTookReceipt
            && db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ? WHERE ID = ?"
                                          " AND ") + common::issuedBillSql() + QStringLiteral(""
                                          " AND NOT EXISTS (SELECT 1 FROM 合同收款记录 h WHERE h.入库单编号 = 票据.入库单编号"
                                          " AND h.票据编号 = 票据.票据编号 AND h.作废 = 0)"),
                           {when, PaperPrintVoid, voidedBy, id})
                   == 1)
            done.billId = id.toInt();
    }
    book.commit();
    if (contract)
        contract->commit();
    return done;
}

} // namespace

// Wrapped in attempt, so a Refused thrown inside recordIssue comes back as this Result's refusal.
Result<IssuedPaperInvoice> recordPaperInvoiceIssue(const PaperInvoiceIssue &issue)
{
    return attempt([&] { return recordIssue(issue); });
}

// Wrapped in attempt in the same way, for voidIssue.
Result<PaperInvoiceVoid> voidPaperInvoice(const QString &requestSerial, const QString &voidedBy, const QDateTime &at)
{
    return attempt([&] { return voidIssue(requestSerial, voidedBy, at); });
}

} // namespace ledger
