#include "ledger/bills.h"

#include "common/datetext.h"
#include "common/money.h"
#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlitedates.h"
#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/billcolumns.h"
#include "ledger/receipts.h"
#include "ledger/rowversions.h"
#include "ledger/staff.h"

#include <QDateTime>
#include <QSqlQuery>
#include <map>

namespace ledger {

using common::DecimalText;

namespace {

// The bill query reads its list again before it tells this.
const QString BillChangedText = QStringLiteral("这张票据已在其他工作站被修改，本次操作没有保存，票据列表已重新读取！");
// The same told by the receipt window, which has no list of bills to read again.
const QString BillMovedText = QStringLiteral("这张票据已在其他工作站被修改，没有写入任何内容！");

// The bill's state as its row holds it, read in the command's ContractWrite.
struct BillRow {
    bool found = false;
    QString book, number, contractNumber, department;
    // Each date recorded, in whatever form it was written ('' is none).
    bool issued = false, voided = false, writtenOff = false, collected = false;
    std::optional<QDate> issuedOn; // 开票日期 as a date: none where it cannot be read
    QString issuedText;            // 开票日期 as stored
    QString voidKey; // billVoidKey of 作废日期
};

std::optional<QDate> billDate(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return common::readDate(common::dateText(v));
}

BillRow readBillRow(int billId)
{
    BillRow b;
    db::Query q = db::exec(QStringLiteral("SELECT 入库单编号, 票据编号, 合同编号, 开票部门编号, 开票日期, 作废日期, 核销日期, 收款日期"
                                          " FROM %1 WHERE ID = ?")
                               .arg(db::heldTable(QStringLiteral("票据"))),
                           {billId});
    if (!q.next())
        return b;
    b.found = true;
    b.book = q.value(0).toString();
    b.number = q.value(1).toString();
    b.contractNumber = q.value(2).toString();
    b.department = db::storedFact(q.value(3).toString()); // compared with the contract's, as every reader reads it
    b.issued = db::dateRecorded(q.value(4));
    b.issuedOn = billDate(q.value(4));
    b.issuedText = q.value(4).toString();
    b.voided = db::dateRecorded(q.value(5));
    b.voidKey = billVoidKey(q.value(5));
    b.writtenOff = db::dateRecorded(q.value(6));
    b.collected = db::dateRecorded(q.value(7));
    return b;
}

// The receipt records that name the bill, as billRecordKey gives them, sorted.
QStringList recordsOfBill(const QString &book, const QString &number)
{
    QStringList keys;
    db::Query q = db::exec(QStringLiteral("SELECT 合同收款计划ID, 收款金额, 收款日期, 作废 FROM %1 WHERE 入库单编号 = ? AND 票据编号 = ?")
                               .arg(db::heldTable(QStringLiteral("合同收款记录"))),
                           {book, number});
    while (q.next())
        keys << billRecordKey(q.value(0), q.value(1), q.value(2), q.value(3));
    keys.sort();
    return keys;
}

// The contracts whose plan lines the bill's records stand on: each bill command changes those
// lines with the records (takes them away, dates them).
QStringList lineOwnersOfBill(const QString &book, const QString &number)
{
    QStringList owners;
    db::Query q = db::exec(QStringLiteral("SELECT DISTINCT p.合同编号 FROM 合同收款记录 h INNER JOIN 合同收款计划表 p ON p.ID = h.合同收款计划ID"
                                          " WHERE h.入库单编号 = ? AND h.票据编号 = ?"),
                           {book, number});
    while (q.next())
        owners << q.value(0).toString();
    return owners;
}

// Inside the ContractWrite of the contract the window showed (with its plan owner's lock, taken
// first, since a merged supplement's records stand on its lines): the bill read again, still naming
// that contract and the records the window showed, with the contract's facts.
struct BillInWrite {
    BillRow bill;
    ContractFacts contract;
};
// `removal`: the verb of a command that takes the bill's records away ("作废", "重开"), whose
// refusal says so in the words of a removal; empty for the collection.
BillInWrite readBillAsSeen(const BillSeen &seen, const QString &removal)
{
    BillInWrite r;
    r.bill = readBillRow(seen.billId);
    const QString name = billName(seen.book.isEmpty() ? r.bill.book : seen.book, seen.number.isEmpty() ? r.bill.number : seen.number);
    const auto changed = [&] {
        return Refused::changed(removal.isEmpty() ? BillChangedText : rowChangedBeforeRemovalText(name, removal));
    };
    if (!r.bill.found && !removal.isEmpty())
        throw Refused::changed(rowDeletedElsewhereText(name));
    const std::optional<ContractFacts> c = readContract(seen.contractNumber);
    if (!r.bill.found || r.bill.contractNumber != seen.contractNumber || !c)
        throw changed();
    QStringList seenRecords = seen.records;
    seenRecords.sort();
    if (recordsOfBill(r.bill.book, r.bill.number) != seenRecords || r.bill.voidKey != seen.voided)
        throw changed();
    // (A bill written off since is refused as such by the command, in its own words.)
    if (!removal.isEmpty() && !seen.version.isEmpty() && !r.bill.writtenOff
        && storedRowVersion(QStringLiteral("票据"), QStringLiteral("ID"), seen.billId) != seen.version)
        throw changed();
    r.contract = *c;
    return r;
}

BillInWrite readBillInWrite(ContractWrite &w, const BillSeen &seen, const QString &removal = QString())
{
    BillInWrite r = readBillAsSeen(seen, removal);
    if (r.contract.planOwner() != r.contract.number)
        w.alsoLock(r.contract.planOwner()); // merged since the look before the lock
    return r;
}

QString removalOf(BillAction action)
{
    switch (action) {
    case BillAction::Reissue: return QStringLiteral("重开");
    case BillAction::Void: return QStringLiteral("作废");
    case BillAction::Collect: break;
    }
    return {};
}

// What each action refuses of the bill as stored: written off, voided (a void of a bill another
// program voided takes back its records), not issued by the contract's department, collected.
void requireBillStateFor(BillAction action, const BillInWrite &r)
{
    const BillRow &b = r.bill;
    switch (action) {
    case BillAction::Reissue:
        if (b.writtenOff)
            throw Refused(QStringLiteral("票据已核销，不能重开！"));
        if (b.voided)
            throw Refused(QStringLiteral("票据已作废，不能重开！"));
        return;
    case BillAction::Void:
        if (b.writtenOff)
            throw Refused(QStringLiteral("票据已核销，不能作废！"));
        if (b.voided && (!b.issued || b.department != r.contract.department))
            throw Refused::changed(BillChangedText);
        return;
    case BillAction::Collect:
        if (b.writtenOff)
            throw Refused(QStringLiteral("票据已核销，不能进行预开票据收款！"));
        if (b.voided)
            throw Refused(QStringLiteral("票据已作废，不能进行预开票据收款！"));
        if (!b.issued || b.collected || b.department != r.contract.department)
            throw Refused::changed(BillChangedText);
        return;
    }
}

// The contract a bill command locks: the one the window showed; a bill shown without one is no
// contract's to change.
QString contractSeen(const BillSeen &seen)
{
    if (seen.contractNumber.trimmed().isEmpty())
        throw Refused(QStringLiteral("这张票据不属于任何合同，不能在合同的票据中修改！"));
    return seen.contractNumber;
}

// The WHERE of a change of an issued bill of the department: issued, not voided, not written off;
// its department as every reader reads it, as readBill did (the department bound as the fact).
QString issuedBill()
{
    return QStringLiteral(" WHERE ID = ? AND %1 = ? AND ").arg(db::storedFactSql(QStringLiteral("开票部门编号"))) + common::issuedBillSql();
}

QVariant billNow() { return db::DbConnection::dialect().bindValue(QDateTime::currentDateTime()); }

void endWait(int billId) { db::execute(QStringLiteral("DELETE FROM 全电发票待开具 WHERE 票据ID = ?"), {billId}); }

// The plan lines an open contract's own receipt made (AddOpenContractReceipt, when no line was
// ticked) that the bill's records stand on, to be taken back with them. No column marks such a line,
// so a line goes only when every stored fact says the receipt made it and nothing happened to it
// since: the bill names that open contract and the line is that contract's; the line stores 余额 0
// and its 收款日期 is its updatedate, as the receipt writes them (the plan dialog stores the date
// typed and the time of its save, and rewrites both on every save); its amount is exactly what this
// bill's valid records hold on it, and no other record stands there (another bill's, or one marked
// void). A planned line received in part or in full, one received through another contract's
// window (an open-ended supplement's line taken by its main contract's bill), one taken by another
// receipt as well, or one whose amount or dates were written since stays whole: a line kept in
// doubt shows as still open in every window, a plan cut would be lost without a word.
QList<int> linesTheReceiptMade(const QString &book, const QString &number, const QString &billContract)
{
    QList<int> made;
    std::map<int, std::pair<DecimalText, DecimalText>> candidates; // line: its amount, this bill's records on it
    db::Query q = db::exec(QStringLiteral("SELECT p.ID, p.收款金额, h.收款金额 FROM 合同收款记录 h"
                                          " INNER JOIN 合同收款计划表 p ON p.ID = h.合同收款计划ID"
                                          " INNER JOIN 合同信息 c ON c.合同编号 = p.合同编号"
                                          " WHERE h.入库单编号 = ? AND h.票据编号 = ? AND h.作废 = 0 AND c.开口合同 <> 0"
                                          " AND p.合同编号 = ? AND p.余额 = 0 AND p.收款日期 = p.updatedate"),
                           {book, number, billContract});
    while (q.next()) {
        auto &[amount, held] = candidates[q.value(0).toInt()];
        amount = common::decimalOf(q.value(1));
        held = common::add(held, common::decimalOf(q.value(2)));
    }
    q.finish();
    for (const auto &[line, sums] : candidates) {
        if (compare(sums.first, sums.second) != 0)
            continue;
        // Every record on the line is one of this bill's valid ones.
        const QVariant others = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 合同收款计划ID = ?"
                                                          " AND NOT (COALESCE(入库单编号, '') = ? AND COALESCE(票据编号, '') = ? AND 作废 = 0)"),
                                           {line, book, number});
        if (others.toInt() == 0)
            made << line;
    }
    return made;
}

// The receipt records of the bill deleted, and the lines its own receipt made with them
// (linesTheReceiptMade), so that the open contract's balance is as before the receipt. Every other
// line loses the bill's records only and stays as planned.
void deleteBillRecords(const QString &book, const QString &number, const QString &billContract)
{
    const QList<int> made = linesTheReceiptMade(book, number, billContract);
    db::execute(QStringLiteral("DELETE FROM 合同收款记录 WHERE 票据编号 = ? AND 入库单编号 = ?"), {number, book});
    for (int line : made)
        db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE ID = ?"), {line});
}

} // namespace

QString billRecordKey(const QVariant &planId, const QVariant &amount, const QVariant &date, const QVariant &voided)
{
    return QStringLiteral("%1|%2|%3|%4").arg(planId.toString(), common::decimalOf(amount).toString(), date.toString(), voided.toString());
}

QString billVoidKey(const QVariant &voidDate) { return voidDate.isNull() ? QString() : voidDate.toString(); }

QString billName(const QString &book, const QString &number)
{
    return QStringLiteral("入库单编号【%1】票据编号【%2】的票据").arg(book, number);
}

BillSeen billAsStored(int billId)
{
    BillSeen seen;
    seen.billId = billId;
    const BillRow b = readBillRow(billId);
    if (!b.found)
        return seen;
    seen.contractNumber = b.contractNumber;
    seen.records = recordsOfBill(b.book, b.number);
    seen.voided = b.voidKey;
    seen.version = storedRowVersion(QStringLiteral("票据"), QStringLiteral("ID"), billId);
    seen.book = b.book;
    seen.number = b.number;
    return seen;
}

Done reissueBill(const BillSeen &seen)
{
    return attempt([&] {
        ContractWrite w(contractSeen(seen), ContractWrite::Lock::WithPlanOwner);
        const BillInWrite r = readBillInWrite(w, seen, removalOf(BillAction::Reissue));
        requireBillStateFor(BillAction::Reissue, r);
        // The number is blank again: its issue, collection and people cleared, not pre-issued.
        BillColumns blank;
        blank.开票部门编号 = blank.收款人 = blank.管理处 = blank.付款人 = blank.收款方式 = blank.开票人 =
            QVariant(QMetaType(QMetaType::QString));
        blank.开票日期 = blank.收款日期 = QVariant(QMetaType(QMetaType::QDateTime));
        blank.金额 = QVariant(QMetaType(QMetaType::Double));
        blank.预开 = 0;
        const int changed = updateBill(blank, issuedBill(), {seen.billId, r.contract.department});
        if (changed != 1)
            throw Refused::changed(BillChangedText);
        const QString &book = r.bill.book, &number = r.bill.number;
        db::execute(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据编号 = ? AND 入库单编号 = ?"), {number, book});
        db::execute(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL, 票据入库单编号 = NULL, 收款方式 = NULL, 收款人 = NULL"
                                   " WHERE 发票号码 = ? AND 票据入库单编号 = ?"),
                    {number, book});
        deleteBillRecords(book, number, r.bill.contractNumber);
        endWait(seen.billId);
        w.commit();
    });
}

Done voidBill(const BillSeen &seen, const QString &userId)
{
    return attempt([&] {
        ContractWrite w(contractSeen(seen), ContractWrite::Lock::WithPlanOwner);
        const BillInWrite r = readBillInWrite(w, seen, removalOf(BillAction::Void));
        requireBillStateFor(BillAction::Void, r);
        if (r.bill.voided) {
            // Voided by another program, its records left standing: the void stays as stored, the
            // records go as a void here takes them.
            deleteBillRecords(r.bill.book, r.bill.number, r.bill.contractNumber);
            endWait(seen.billId);
            w.commit();
            return;
        }
        const QString userName = operatorName(userId, QStringLiteral("作废票据"));
        const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ?") + issuedBill(),
                                        {billNow(), QStringLiteral("信息出错"), userName, seen.billId, r.contract.department});
        if (changed != 1)
            throw Refused::changed(BillChangedText);
        deleteBillRecords(r.bill.book, r.bill.number, r.bill.contractNumber);
        endWait(seen.billId);
        w.commit();
    });
}

Done judgeBillAction(BillAction action, const BillSeen &seen)
{
    return attempt([&] {
        const QString contract = contractSeen(seen);
        judgeRight(contract);
        const BillInWrite r = readBillAsSeen(seen, removalOf(action));
        requireBillStateFor(action, r);
        judgeRightOfOthers(contract, lineOwnersOfBill(r.bill.book, r.bill.number));
    });
}

Done collectBill(const BillSeen &seen, const QDate &date, const QString &payee, const QString &method)
{
    return attempt([&] {
        ContractWrite w(contractSeen(seen), ContractWrite::Lock::WithPlanOwner);
        const BillInWrite r = readBillInWrite(w, seen, removalOf(BillAction::Collect));
        requireBillStateFor(BillAction::Collect, r);
        const BillRow &b = r.bill;
        if (!b.issuedOn) // recorded by another program in a form that cannot be read as a date
            throw Refused(QStringLiteral("票据的开票日期“%1”不能识别为日期，无法核对收款日期，没有保存！").arg(b.issuedText.trimmed()));
        if (date < *b.issuedOn)
            throw Refused(QStringLiteral("收款日期不能小于开票日期！"));
        const QVariant when = db::DbConnection::dialect().bindValue(QDateTime(date, QTime(0, 0)));
        BillColumns collected;
        collected.收款日期 = when;
        collected.收款人 = payee;
        collected.收款方式 = method;
        const int changed = updateBill(collected, issuedBill() + QStringLiteral(" AND ") + db::dialect().noDate(QStringLiteral("收款日期")),
                                       {seen.billId, r.contract.department});
        if (changed != 1)
            throw Refused::changed(BillChangedText);
        db::execute(QStringLiteral("UPDATE 合同收款记录 SET 收款日期 = ? WHERE 入库单编号 = ? AND 票据编号 = ?"), {when, b.book, b.number});
        w.commit();
    });
}

// ---- The all-electronic bill waiting for its invoice ----

namespace {

// A waiting bill of the book "PC小票" that is still issued, not voided and not written off: one
// another program voided, reissued or wrote off waits no more.
QString waitingBill()
{
    return QStringLiteral("SELECT b.ID, b.票据编号, b.合同编号, b.金额 FROM 全电发票待开具 p INNER JOIN 票据 b ON b.ID = p.票据ID"
                          " AND b.入库单编号 = ? AND ")
           + common::issuedBillSql(QStringLiteral("b."));
}

std::optional<PendingInvoice> readWaiting(db::Query &q)
{
    if (!q.next())
        return std::nullopt;
    PendingInvoice p;
    p.billId = q.value(0).toInt();
    p.ticket = q.value(1).toString();
    p.contractNumber = q.value(2).toString();
    p.amount = common::decimalOf(q.value(3));
    return p;
}

// The oldest waiting bill whose contract shares its plan owner with the given contract's: the
// bills on the lines that contract's window shows. One statement.
std::optional<PendingInvoice> firstWaiting(const QString &contractNumber)
{
    db::Query q = db::exec(waitingBill()
                               + QStringLiteral(" INNER JOIN 合同信息 bc ON bc.合同编号 = b.合同编号"
                                                " INNER JOIN 合同信息 wc ON wc.合同编号 = ?"
                                                " WHERE %1 = %2 ORDER BY p.ID")
                                     .arg(planOwnerSql(QStringLiteral("bc")), planOwnerSql(QStringLiteral("wc"))),
                           {PcTicketBook, contractNumber});
    return readWaiting(q);
}

// The contract the bill's row names, read before its lock is taken; the bill read again in the
// write must still name it.
QString contractOfBill(int billId)
{
    const QVariant v = db::scalar(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE ID = ?"), {billId});
    if (!v.isValid() || v.toString().trimmed().isEmpty())
        throw Refused::changed(BillMovedText);
    return v.toString();
}
void requireBillOf(int billId, const QString &contractNumber)
{
    if (readBillRow(billId).contractNumber != contractNumber)
        throw Refused::changed(BillMovedText);
}

QVariant claimCutoff()
{
    return db::DbConnection::dialect().bindValue(QDateTime::currentDateTime().addSecs(-60 * PendingClaimMinutes));
}

} // namespace

std::optional<PendingInvoice> pendingInvoice(const QString &contractNumber) { return firstWaiting(contractNumber); }

std::optional<PendingInvoice> waitingTicket(const QString &ticket)
{
    if (ticket.isEmpty())
        return std::nullopt;
    db::Query q = db::exec(waitingBill() + QStringLiteral(" WHERE b.票据编号 = ?"), {PcTicketBook, ticket});
    return readWaiting(q);
}

Refusal waitingRefusal(const PendingInvoice &p)
{
    return {QStringLiteral("PC小票“%1”的收款（%2元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                           "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。")
                .arg(p.ticket, common::formatNumber(p.amount, QStringLiteral("0.00")))};
}

void refuseWhileInvoicePending(const ContractFacts &c)
{
    const std::optional<PendingInvoice> p = firstWaiting(c.number);
    if (!p)
        return;
    const Refusal r = waitingRefusal(*p);
    throw Refused(r.text, r.title);
}

void markInvoicePending(int billId)
{
    db::insertPlain(QStringLiteral("全电发票待开具"), {QStringLiteral("票据ID"), QStringLiteral("登记时间"), QStringLiteral("请求时间")},
                    {billId, billNow(), billNow()});
}

Result<PendingRequest> claimPendingRequest(const QString &ticket, const std::optional<PendingBuyer> &corrected)
{
    return attempt([&] {
        const std::optional<PendingInvoice> waiting = waitingTicket(ticket);
        if (!waiting)
            throw Refused::changed(QStringLiteral("PC小票“%1”的票据已不存在、已重开、已作废或已开具发票，不需要重新请求！").arg(ticket));
        ContractWrite w(contractOfBill(waiting->billId));
        requireBillOf(waiting->billId, waiting->contractNumber);
        const int claimed = db::execute(
            QStringLiteral("UPDATE 全电发票待开具 SET 请求时间 = ? WHERE 票据ID = ? AND (请求时间 IS NULL OR 请求时间 < ?)"
                           " AND EXISTS (SELECT 1 FROM 票据 b WHERE b.ID = 全电发票待开具.票据ID AND b.入库单编号 = ?"
                           " AND ") + common::issuedBillSql(QStringLiteral("b.")) + QStringLiteral(")"),
            {billNow(), waiting->billId, claimCutoff(), PcTicketBook});
        if (claimed != 1)
            throw Refused::changed(QStringLiteral("PC小票“%1”的全电发票正在请求中，请稍后再试！").arg(ticket));
        if (corrected) {
            const QVariant taxNumber = corrected->taxNumber.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                      : QVariant(requestText(corrected->taxNumber));
            BillColumns buyer;
            buyer.付款人 = requestText(corrected->buyerName);
            buyer.税号 = taxNumber;
            buyer.发票代码 = corrected->ordinary ? QStringLiteral("02") : QStringLiteral("01");
            buyer.more = {{QStringLiteral("PDFURL"), corrected->buyerCategory}};
            updateBill(buyer, QStringLiteral(" WHERE ID = ?"), {waiting->billId});
        }
        db::Query q = db::exec(QStringLiteral("SELECT 付款人, 税号, 发票代码, PDFURL FROM 票据 WHERE ID = ?"), {waiting->billId});
        PendingRequest r;
        r.billId = waiting->billId;
        r.ticket = waiting->ticket;
        if (q.next()) {
            r.buyer.buyerName = q.value(0).toString();
            r.buyer.taxNumber = q.value(1).toString();
            r.buyer.ordinary = q.value(2).toString() == QStringLiteral("02");
            r.buyer.buyerCategory = q.value(3).toString();
        }
        q.finish();
        w.commit();
        return r;
    });
}

Done releasePendingRequest(int billId)
{
    return attempt([&] {
        db::Transaction t;
        db::execute(QStringLiteral("UPDATE 全电发票待开具 SET 请求时间 = NULL WHERE 票据ID = ?"), {billId});
        t.commit();
    });
}

Done invoiceAccepted(int billId)
{
    return attempt([&] {
        const QString contract = contractOfBill(billId);
        ContractWrite w(contract);
        requireBillOf(billId, contract);
        endWait(billId);
        w.commit();
    });
}

// ---- Finishing of a printed bill ----

QString finishableBillCondition(bool paper)
{
    const QString finishable = db::dialect().dateRecorded(QStringLiteral("开票日期")) + QStringLiteral(" AND ") + common::notWrittenOffSql()
                               + QStringLiteral(" AND (合同编号 IS NULL OR 合同编号 = ?)");
    const QString notVoided = db::dialect().noDate(QStringLiteral("作废日期"));
    if (paper)
        return finishable + QStringLiteral(" AND 金额 IS NULL AND (%1 OR 作废原因 = '纸质发票打印作废')").arg(notVoided);
    return finishable + QStringLiteral(" AND ") + notVoided + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM 合同收款记录 h"
                                       " WHERE h.入库单编号 = 票据.入库单编号 AND h.票据编号 = 票据.票据编号)");
}

void requireFinishableBill(int billId, const QString &book, const QString &number, const QString &contractNumber, bool paper)
{
    const QString bill = book + QLatin1Char(' ') + number;
    db::Query q = db::exec(QStringLiteral("SELECT 开票日期, 作废日期, 作废原因, 核销日期, 合同编号, 金额 FROM 票据"
                                          " WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?"),
                           {billId, book, number});
    if (!q.next())
        throw Refused(QStringLiteral("票据“%1”不存在，不能保存开票数据！").arg(bill));
    // Its dates as the statements read them: another program's '' is none, any other text a date.
    const bool issued = db::dateRecorded(q.value(0)), voided = db::dateRecorded(q.value(1)), writtenOff = db::dateRecorded(q.value(3));
    const bool printVoid = voided && q.value(2).toString() == QStringLiteral("纸质发票打印作废");
    const QString owner = q.value(4).toString();
    const bool amountStored = !q.value(5).isNull();
    q.finish();
    if (!issued)
        throw Refused(QStringLiteral("票据“%1”不是已开具的票据（已重开或尚未开具），不能保存开票数据！").arg(bill));
    if (writtenOff || (voided && !(paper && printVoid)))
        throw Refused(QStringLiteral("票据“%1”已作废或已核销，开票数据已经保存过或不能再保存！").arg(bill));
    if (!owner.isEmpty() && owner != contractNumber)
        throw Refused(QStringLiteral("票据“%1”是合同“%2”的票据，不能保存为本合同的开票数据！").arg(bill, owner));
    if (paper && amountStored)
        throw Refused(QStringLiteral("票据“%1”的开票数据已经保存过，不能重复保存！").arg(bill));
    if (!paper && db::exists(QStringLiteral("SELECT 1 FROM 合同收款记录 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number}))
        throw Refused(QStringLiteral("票据“%1”的收款已经保存过，不能重复保存！").arg(bill));
}

} // namespace ledger
