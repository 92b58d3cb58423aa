#include "ledger/numbers.h"

#include "common/boxbounds.h"
#include "common/money.h"
#include "common/receiptbooks.h"
#include "common/nextnumber.h"
#include "db/connection.h"
#include "ledger/amounts.h"
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"
#include "ledger/receipts.h"
#include "ledger/rowversions.h"
#include "ledger/staff.h"
#include "ledger/values.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>

#include <stdexcept>
#include <QSqlQuery>
#include <map>
#include <optional>

namespace ledger {

using common::ReceiptNumber;

namespace {

QVariant orNull(const QString &s) { return textOrNull(s); }
// The bill's dates are date-and-time columns: one they cannot hold is refused, naming it.
QVariant dateOrNull(const QDate &d, const QString &field)
{
    if (const QString outside = common::dateRefusal(field, d, common::storableDates()); !outside.isEmpty())
        throw Refused(outside);
    return d.isValid() ? db::DbConnection::dialect().bindValue(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The number is blank and not written off, and (with a department) its book stands open to the
// department: issued to it or to a department sharing its books with it, neither written off nor
// returned.
QString blankNumber()
{
    return QStringLiteral(" WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND ") + common::blankBillSql();
}
// An issue row q (joined to its record r) of the department or of one whose books it shares; binds
// common::departmentValues.
QString issuedToDepartment() { return QStringLiteral(" ") + common::issuedToDepartmentSql(QStringLiteral("r")); }
QString openToDepartment()
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM 票据领用清单 q JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号"
                          " WHERE q.入库单编号 = 票据.入库单编号 AND ")
           + common::bookOpenSql(QStringLiteral("q.")) + QStringLiteral(" AND") + issuedToDepartment() + QLatin1Char(')');
}

// No receipt record names the number (票据 the row's table).
const QString NoRecordNamesIt = QStringLiteral(" NOT EXISTS (SELECT 1 FROM 合同收款记录 h"
                                               " WHERE h.入库单编号 = 票据.入库单编号 AND h.票据编号 = 票据.票据编号)");
// A number a print window wrote itself for a print that went wrong: neither voided nor written
// off, and nothing booked on it yet.
QString writtenForAReprint()
{
    return QStringLiteral(" WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND ") + common::standingBillSql()
           + QStringLiteral(" AND") + NoRecordNamesIt;
}

// Whether the number may be filled as `fill` fills it (in a book open to the department), read
// without writing: for a judgement before a window's question.
bool fillable(const ReceiptNumber &number, const QString &bookNumber, const QString &deptCode, bool writtenHere)
{
    const QString condition = (writtenHere ? writtenForAReprint() : blankNumber()) + openToDepartment();
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据") + condition,
                      QVariantList{number.id, bookNumber, number.number} + common::departmentValues(deptCode))
               .toInt()
           == 1;
}

bool fill(const ReceiptNumber &number, const QString &bookNumber, const QString *deptCode, const BillColumns &columns,
          bool writtenHere = false)
{
    QVariantList params{number.id, bookNumber, number.number};
    QString condition = writtenHere ? writtenForAReprint() : blankNumber();
    if (deptCode) {
        condition += openToDepartment();
        params << common::departmentValues(*deptCode);
    }
    return updateBill(columns, condition, params) == 1;
}

} // namespace

std::optional<ClosedBook> closedBook(const QString &bookNumber, const QString &deptCode)
{
    // Over the book's issues to the department: one still open, one written off.
    db::Query q = db::exec(QStringLiteral("SELECT MAX(CASE WHEN ") + common::bookOpenSql(QStringLiteral("q.")) + QStringLiteral(" THEN 1 ELSE 0 END),"
                                          " MAX(CASE WHEN ") + common::notWrittenOffSql(QStringLiteral("q.")) + QStringLiteral(" THEN 0 ELSE 1 END), COUNT(*)"
                                          " FROM 票据领用清单 q JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号"
                                          " WHERE q.入库单编号 = ? AND")
                               + issuedToDepartment(),
                           QVariantList{bookNumber} + common::departmentValues(deptCode));
    if (!q.next() || q.value(2).toInt() == 0 || q.value(0).toInt() == 1)
        return std::nullopt;
    return ClosedBook{bookNumber, q.value(1).toInt() == 1};
}

QString closedBookText(const ClosedBook &book)
{
    return QStringLiteral("票据簿 ") + book.bookNumber + (book.writtenOff ? QStringLiteral(" 已核销") : QStringLiteral(" 已归还"));
}

bool numberWrittenOff(int numberId)
{
    return db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND NOT ") + common::notWrittenOffSql(), {numberId});
}

Refused numberNotClaimed(const QString &book, const QString &deptCode, int numberId, const NotClaimedTexts &texts)
{
    const std::optional<ClosedBook> closed = closedBook(book, deptCode);
    const QString text = closed                       ? texts.number + QStringLiteral(" 所在的") + closedBookText(*closed) + texts.closedThen
                         : numberWrittenOff(numberId) ? texts.writtenOff
                                                      : texts.taken;
    return Refused(text, QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
}

bool blankNumberOpen(const ReceiptNumber &number, const QString &bookNumber, const QString &deptCode)
{
    return fillable(number, bookNumber, deptCode, false);
}

namespace {

// The numbers' books and numbers by ID, as stored now.
struct StoredNumber {
    QString book, number;
};
std::map<int, StoredNumber> storedNumbers(const QList<int> &ids)
{
    std::map<int, StoredNumber> stored;
    db::forEachBatch(ids, [&](const QVariantList &params, const QString &marks) {
        db::Query q = db::exec(QStringLiteral("SELECT ID, 入库单编号, 票据编号 FROM 票据 WHERE ID IN (%1)").arg(marks), params);
        while (q.next())
            stored[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString()};
    });
    return stored;
}

// Each number claimed by `claim` (blank, its book open to the department), or the void refused
// naming the first that is not.
void requireEachNumber(const QList<int> &ids, const std::map<int, StoredNumber> &stored, const QString &deptCode,
                       const std::function<bool(const ReceiptNumber &, const QString &book)> &claim)
{
    for (int id : ids) {
        const auto row = stored.find(id);
        if (row == stored.end())
            throw Refused(QStringLiteral("所选票据已在其他工作站删除，没有作废任何票据！"), QStringLiteral("系统提示"),
                          Refusal::Kind::NumberTaken);
        if (!claim({row->second.number, id}, row->second.book))
            throw numberNotClaimed(row->second.book, deptCode, id,
                                   {QStringLiteral("票据 ") + row->second.number, QStringLiteral("，没有作废任何票据！"),
                                    QStringLiteral("票据 %1 已核销，没有作废任何票据！").arg(row->second.number),
                                    QStringLiteral("票据 %1 已在其他工作站使用或作废，没有作废任何票据！").arg(row->second.number)});
    }
}

// A spoiled print's number: blank, or the one the print window wrote (binds the ID, then the
// written ID) with nothing booked on it yet.
QString spoiledNumber()
{
    return QStringLiteral(" WHERE ID = ? AND ") + common::standingBillSql() + QStringLiteral(" AND (")
           + db::DbConnection::dialect().noDate(QStringLiteral("开票日期")) + QStringLiteral(" OR (ID = ? AND") + NoRecordNamesIt
           + QStringLiteral("))");
}

} // namespace

bool claimBlankNumber(const ReceiptNumber &number, const QString &bookNumber, const QString &deptCode, const BillColumns &columns)
{
    requireWrite("claimBlankNumber");
    return fill(number, bookNumber, &deptCode, columns);
}

bool fillMadeNumber(const ReceiptNumber &number, const QString &bookNumber, const BillColumns &columns)
{
    requireWrite("fillMadeNumber");
    return fill(number, bookNumber, nullptr, columns);
}

QString customReceiptNumberText(qint64 serial)
{
    return QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

ReceiptNumber 获取自定义编号(const QString &bookNumber, const QString &deptCode)
{
    requireWrite("获取自定义编号");
    // From the serial after the book's highest 流水号 (1 without one), every number a row of the
    // book holds (blank, issued or voided, with a serial or without) is passed over: the numbers
    // from the start on are read in one statement (eight digits compare as their texts).
    const qint64 start = common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = ?"), {bookNumber});
    QSet<QString> held;
    db::Query q = db::exec(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 >= ?"),
                           {bookNumber, customReceiptNumberText(start)});
    while (q.next())
        held.insert(q.value(0).toString());
    q.finish();
    // A number another workstation took since is found when the book's unique key refuses it.
    const common::Numbering numbering{customReceiptNumberText, [&](const QString &number) { return held.contains(number); },
                                      [&](const QString &number) {
                                          return db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"),
                                                            {bookNumber, number});
                                      },
                                      5};
    const common::NewNumber n = common::insertUnderNextNumber(start, numbering, [&](const QString &number, qint64 serial) {
        BillColumns made;
        made.开票部门编号 = deptCode;
        made.more = {{QStringLiteral("流水号"), serial}};
        return QVariant(insertBill(bookNumber, number, made));
    });
    return {n.number, n.row.toInt()};
}

Done voidBlankNumbers(const QList<int> &ids, const QString &deptCode, const QString &reason, const QString &userId,
                      const QDateTime &at)
{
    return attempt([&] {
        if (ids.isEmpty())
            return;
        // The numbers as stored now: their books are locked, then each is voided only while blank.
        const std::map<int, StoredNumber> stored = storedNumbers(ids);
        QStringList books;
        for (const auto &[id, row] : stored)
            if (!books.contains(row.book))
                books << row.book;
        books.sort();
        ContractWrite w = ContractWrite::onLock(bookLockName(books.value(0)), contractsMenuRight());
        for (qsizetype i = 1; i < books.size(); ++i)
            db::exec(db::DbConnection::dialect().exclusiveLock(), {bookLockName(books.at(i))});
        BillColumns voided;
        voided.more = {{QStringLiteral("作废日期"), db::DbConnection::dialect().bindValue(at)}, {QStringLiteral("作废原因"), reason},
                       {QStringLiteral("作废人"), userId}};
        requireEachNumber(ids, stored, deptCode, [&](const ReceiptNumber &number, const QString &book) {
            return claimBlankNumber(number, book, deptCode, voided);
        });
        w.commit();
    });
}

Done judgeVoidBlankNumbers(const QList<int> &ids, const QString &deptCode)
{
    return attempt([&] {
        judgeRight({}, contractsMenuRight());
        requireEachNumber(ids, storedNumbers(ids), deptCode, [&](const ReceiptNumber &number, const QString &book) {
            return blankNumberOpen(number, book, deptCode);
        });
    });
}

Done voidSpoiledPrint(int id, int writtenId, const QString &userId, const QDateTime &at)
{
    return attempt([&] {
        db::Query row = db::exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE ID = ?"), {id});
        const bool found = row.next();
        const QString book = found ? row.value(0).toString() : QString();
        const QString number = found ? row.value(1).toString() : QString();
        row.finish();
        const Refused used(QStringLiteral("票据 %1 已经使用或作废，不能再作废").arg(number), QStringLiteral("系统提示"),
                           Refusal::Kind::NumberTaken);
        if (!found)
            throw used;
        ContractWrite w = ContractWrite::onLock(bookLockName(book), contractsMenuRight());
        // Blank, or the number this print just wrote and nothing has booked on yet.
        const int changed = db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印错误', 作废人 = ?") + spoiledNumber(),
                                        {db::DbConnection::dialect().bindValue(at), userId, id, writtenId});
        if (changed != 1)
            throw numberWrittenOff(id) ? Refused(QStringLiteral("票据 %1 已核销，不能再作废").arg(number), QStringLiteral("系统提示"),
                                                 Refusal::Kind::NumberTaken)
                                       : used;
        w.commit();
    });
}

Done judgeVoidSpoiledPrint(int id, int writtenId)
{
    return attempt([&] {
        judgeRight({}, contractsMenuRight());
        db::Query row = db::exec(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE ID = ?"), {id});
        const QString number = row.next() ? row.value(0).toString() : QString();
        row.finish();
        if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据") + spoiledNumber(), {id, writtenId}).toInt() != 1)
            throw Refused(QStringLiteral("票据 %1 已经使用或作废，不能再作废").arg(number), QStringLiteral("系统提示"),
                          Refusal::Kind::NumberTaken);
    });
}

// ---- The custom receipt ----

namespace {

// A custom receipt's lines and total as the command reads them (numbers.h); throws Refused naming
// the line.
struct CustomAmounts {
    std::vector<InvoiceLine> lines;
    common::DecimalText total, tax;
};

CustomAmounts readCustomReceipt(const CustomReceipt &r)
{
    CustomAmounts read;
    int row = 0;
    for (const InvoiceLine &given : r.lines) {
        InvoiceLine l = readInvoiceLine(given, ++row);
        for (QString *cell : {&l.quantity, &l.unitPrice, &l.netUnitPrice, &l.netAmount})
            if (cell->isEmpty())
                *cell = QStringLiteral("0");
        read.total = common::add(read.total, common::decimalOf(l.amount));
        read.tax = common::add(read.tax, common::decimalOf(l.tax));
        read.lines.push_back(l);
    }
    if (read.lines.empty()) {
        if (!r.contractNumber.isEmpty())
            throw Refused(QStringLiteral("请确定收费项目！"));
        if (const QString bad = readMoney(r.totalText, QStringLiteral("票据金额"), read.total, AmountSign::NotNegative);
            !bad.isEmpty())
            throw Refused(bad);
    } else if (!r.totalText.trimmed().isEmpty()) {
        const std::optional<common::DecimalText> shown = moneyOf(r.totalText);
        const QString sum = common::formatNumber(read.total, QStringLiteral("0.00"));
        if (!shown || common::formatNumber(*shown, QStringLiteral("0.00")) != sum)
            throw Refused(QStringLiteral("票据金额【%1】与收费明细的金额合计【%2】不符，请核对！").arg(r.totalText, sum));
    }
    return read;
}

// The start of a custom receipt once its lines are read. For a contract, in the contract's write
// (made here in `write`), the contract read and asked whether it may receive as every receipt of a
// contract asks (receivingContract); its department issues the receipt. For no contract, the department
// chosen. Either way the total and tax are the custom receipt's own (every line it prints counts).
ReceiptStart startCustomReceipt(std::optional<ContractWrite> &write, const CustomReceipt &r, const CustomAmounts &read)
{
    ReceiptStart s;
    if (r.contractNumber.isEmpty()) {
        s.contract.department = r.department;
    } else {
        // The receipt desk's right, as without a contract.
        write.emplace(r.contractNumber, ContractWrite::Lock::WithPlanOwner, contractsMenuRight());
        s.contract = receivingContract(r.contractNumber);
    }
    s.total = s.lineSum = read.total;
    s.tax = read.tax;
    return s;
}

// An invoice line is one with its item's name (readInvoiceLines); it names its item by the code.
bool namesItem(const InvoiceLine &l) { return !l.item.isEmpty() && !l.itemCode.isEmpty(); }

// The lines that name their charge item, in order.
std::vector<InvoiceLine> itemLines(const std::vector<InvoiceLine> &lines)
{
    std::vector<InvoiceLine> named;
    for (const InvoiceLine &l : lines)
        if (namesItem(l))
            named.push_back(l);
    return named;
}

// A line that names its charge item (a front desk's line) takes the item's facts as the office's
// settings hold them in the write, as every receipt's line does (settledLines: a rate changed
// since the window read it is refused); a line without one stores what it says. The receipt's tax
// is then its lines' again.
void settleItemLines(const QString &officeCode, CustomAmounts &read, ReceiptStart &s)
{
    const std::vector<InvoiceLine> named = itemLines(read.lines);
    if (named.empty())
        return;
    const std::vector<InvoiceLine> settled = settledLines(officeCode, named);
    if (settled.size() != named.size())
        throw std::logic_error("settledLines gave another number of lines");
    auto next = settled.cbegin();
    read.tax = {};
    for (InvoiceLine &l : read.lines) {
        if (namesItem(l))
            l = *next++;
        read.tax = common::add(read.tax, common::decimalOf(l.tax));
    }
    s.tax = read.tax;
}

// The header of a custom receipt: the one bill writer's (billHeader), dated as the receipt's dates
// were chosen, and what a custom layout writes its own way: the payee and the method on a
// pre-issued receipt too, whose collection date is emptied, the pre-issue mark only when set, no tax
// number or account (a layout has no such box), and the payer, address and remark as the layout's
// boxes hold them, each only where the layout has the box: a blank number keeps an empty box's
// empty text; a number made here takes Null for it, the receipt's address always and no remark.
// The issuer and payee are the user, by the name the staff file holds (read in the write).
BillColumns customColumns(const CustomReceipt &r, const ReceiptStart &s, bool madeHere)
{
    BillColumns h = billHeader(s.contract, r, s, dateOrNull(r.invoiceDate, QStringLiteral("开票日期")), dateOrNull(r.receiptDate, QStringLiteral("收款日期")));
    const QString user = operatorName(r.userId, QStringLiteral("开具票据"));
    h.开票人 = user;
    h.收款人 = user;
    h.收款方式 = r.paymentMethod;
    if (r.preIssued)
        h.收款日期 = QVariant(QMetaType(QMetaType::QDateTime));
    else
        h.预开.reset();
    h.税号.reset();
    h.账号.reset();
    h.管理处.reset(); // the office only names the settings the lines were read by
    const auto box = [&](bool shown, const QString &text) -> BillColumns::Value {
        if (!shown)
            return std::nullopt;
        return madeHere ? orNull(text) : QVariant(text);
    };
    h.付款人 = box(r.payerBox, r.buyerName);
    h.地址 = box(madeHere || r.addressBox, r.address);
    h.备注 = box(!madeHere && r.remarkBox, r.remark);
    return h;
}

} // namespace

void saveReceiptLines(int receiptId, const QString &bookNumber, const QString &number, const std::vector<InvoiceLine> &lines)
{
    requireWrite("saveReceiptLines");
    db::Transaction t;
    db::execute(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据ID = ?"), {receiptId});
    const QStringList cols{QStringLiteral("票据编号"), QStringLiteral("入库单编号"), QStringLiteral("项目"),
                           QStringLiteral("科目代号"), QStringLiteral("票据ID"), QStringLiteral("数量"),
                           QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("金额"),
                           QStringLiteral("摘要"), QStringLiteral("税率"), QStringLiteral("税额"),
                           QStringLiteral("应税科目"), QStringLiteral("收费项目代号"), QStringLiteral("非日常"),
                           QStringLiteral("不含税单价"), QStringLiteral("不含税金额")};
    for (const InvoiceLine &l : lines)
        db::insertPlain(QStringLiteral("票据开票数据"), cols,
                        {number, bookNumber, l.item, l.subject, receiptId, l.quantity, l.unit, l.unitPrice, l.amount,
                         l.summary, l.rate.toString(), l.tax, l.taxSubject, l.itemCode, l.picked ? 0 : 1, l.netUnitPrice,
                         l.netAmount});
    t.commit();
}

namespace {
NotClaimedTexts customNumberTexts(const ReceiptNumber &n)
{
    return {QStringLiteral("票据编号 ") + n.number, QStringLiteral("，请重新选择票据簿"),
            QStringLiteral("票据编号 %1 已核销，请重新选择票据编号").arg(n.number),
            QStringLiteral("票据编号 %1 已经使用或作废，请重新选择票据编号").arg(n.number)};
}
} // namespace

Result<ReceiptNumber> saveOnBlankNumber(const CustomReceipt &r)
{
    return attempt([&]() -> ReceiptNumber {
        CustomAmounts read = readCustomReceipt(r);
        std::optional<ContractWrite> contract;
        ReceiptStart s = startCustomReceipt(contract, r, read);
        ContractWrite w = ContractWrite::onLock(bookLockName(r.bookNumber), contractsMenuRight());
        settleItemLines(r.officeCode, read, s);
        // The number this window wrote for a print that went wrong takes the print again.
        const bool again = r.writtenId != 0 && r.number.id == r.writtenId;
        requireWrite("saveOnBlankNumber");
        if (!fill(r.number, r.bookNumber, &s.contract.department, customColumns(r, s, false), again))
            throw numberNotClaimed(r.bookNumber, s.contract.department, r.number.id, customNumberTexts(r.number));
        saveReceiptLines(r.number.id, r.bookNumber, r.number.number, read.lines);
        w.commit();
        if (contract)
            contract->commit();
        return r.number;
    });
}

Result<ReceiptNumber> saveUnderNewNumber(const CustomReceipt &r)
{
    return attempt([&]() -> ReceiptNumber {
        CustomAmounts read = readCustomReceipt(r);
        std::optional<ContractWrite> contract;
        ReceiptStart s = startCustomReceipt(contract, r, read);
        ContractWrite w = ContractWrite::onLock(bookLockName(r.bookNumber), contractsMenuRight());
        settleItemLines(r.officeCode, read, s);
        const ReceiptNumber n = 获取自定义编号(r.bookNumber, s.contract.department);
        if (!fillMadeNumber(n, r.bookNumber, customColumns(r, s, true)))
            throw db::DbError(QStringLiteral("-1"), QStringLiteral("新建的票据编号 %1 没有能写入").arg(n.number));
        saveReceiptLines(n.id, r.bookNumber, n.number, read.lines);
        w.commit();
        if (contract)
            contract->commit();
        return n;
    });
}

Done judgeCustomReceipt(const CustomReceipt &r, bool onBlankNumber)
{
    return attempt([&] {
        judgeRight(r.contractNumber, contractsMenuRight());
        const CustomAmounts read = readCustomReceipt(r);
        const QString dept = r.contractNumber.isEmpty() ? r.department : receivableContract(r.contractNumber).department;
        const std::vector<InvoiceLine> named = itemLines(read.lines);
        if (!named.empty())
            if (const Result<std::vector<InvoiceLine>> settled = checkLineSettings(r.officeCode, named); !settled)
                throw Refused(settled.refusal());
        (void)operatorName(r.userId, QStringLiteral("开具票据"));
        // The number this window wrote for a print that went wrong takes the print again.
        if (onBlankNumber && !fillable(r.number, r.bookNumber, dept, r.writtenId != 0 && r.number.id == r.writtenId))
            throw numberNotClaimed(r.bookNumber, dept, r.number.id, customNumberTexts(r.number));
    });
}

Done judgeVoidFailedPrint(const QString &userId)
{
    return attempt([&] {
        judgeRight({}, contractsMenuRight());
        (void)operatorName(userId, QStringLiteral("作废票据"));
    });
}

Done voidFailedPrint(const QString &bookNumber, const QString &number, const QString &userId, const QDateTime &at)
{
    return attempt([&] {
        ContractWrite w = ContractWrite::onLock(bookLockName(bookNumber), contractsMenuRight());
        const QString userName = operatorName(userId, QStringLiteral("作废票据"));
        if (db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印失败', 作废人 = ?"
                                       " WHERE 入库单编号 = ? AND 票据编号 = ? AND ") + common::standingBillSql(),
                        {db::DbConnection::dialect().bindValue(at), userName, bookNumber, number})
            != 1)
            throw Refused(QStringLiteral("票据 %1 已经作废或核销，没有作废").arg(number), QStringLiteral("系统提示"),
                          Refusal::Kind::NumberTaken);
        w.commit();
    });
}

// ---- Print file, VAT export ----

namespace {
bool claimPrinted(const PrintedNumber &n, const QString &deptCode)
{
    BillColumns b;
    b.开票部门编号 = deptCode;
    b.开票日期 = db::DbConnection::dialect().bindValue(QDate::currentDate());
    b.more = {{QStringLiteral("实际票据编号"), orNull(n.actualNumber)}};
    return claimBlankNumber({n.number, n.id}, n.bookNumber, deptCode, b);
}

// The number the paper bears longer than its column: refused naming the field (and the receipt of
// a batch), before any number is claimed.
void refuseOverlongActualNumber(const PrintedNumber &n, const QString &which = {})
{
    const QString tooLong = common::lengthRefusal(which + QStringLiteral("实际票据编号"), n.actualNumber,
                                                  QStringLiteral("票据"), QStringLiteral("实际票据编号"));
    if (!tooLong.isEmpty())
        throw Refused(tooLong);
}
} // namespace

Done completePrintedNumber(const PrintedNumber &n, const QString &deptCode)
{
    return attempt([&] {
        refuseOverlongActualNumber(n);
        ContractWrite w = ContractWrite::onLock(bookLockName(n.bookNumber), contractsMenuRight());
        if (!claimPrinted(n, deptCode))
            throw numberNotClaimed(n.bookNumber, deptCode, n.id,
                                   {QStringLiteral("票据 ") + n.number, QStringLiteral("，请重新选择票据簿"),
                                    QStringLiteral("票据 ") + n.number + QStringLiteral(" 已核销，请重新选择票据"),
                                    QStringLiteral("票据 ") + n.number + QStringLiteral(" 已经使用或作废，请重新选择票据")});
        w.commit();
    });
}

Done completePrintedBatch(const std::vector<PrintedNumber> &batch, const QString &deptCode)
{
    return attempt([&] {
        for (size_t i = 0; i < batch.size(); ++i)
            if (batch[i].id <= 0)
                throw Refused(QStringLiteral("第%1份票据没有确认票据编号").arg(int(i + 1)));
        for (size_t i = 0; i < batch.size(); ++i)
            refuseOverlongActualNumber(batch[i], QStringLiteral("第%1份票据的").arg(int(i + 1)));
        ContractWrite w = ContractWrite::onLock(bookLockName(batch.empty() ? QString() : batch.front().bookNumber), contractsMenuRight());
        for (size_t i = 0; i < batch.size(); ++i)
            if (!claimPrinted(batch[i], deptCode)) {
                const QString number = QStringLiteral("第%1份票据的票据编号 %2").arg(int(i + 1)).arg(batch[i].number);
                throw numberNotClaimed(batch[i].bookNumber, deptCode, batch[i].id,
                                       {number, QStringLiteral("，请重新选择票据簿"), number + QStringLiteral(" 已核销，请重新确认票据编号"),
                                        number + QStringLiteral(" 已经使用或作废，请重新确认票据编号")});
            }
        w.commit();
    });
}

qint64 nextFileNumber(const QVariant &stored)
{
    return stored.isNull() ? 1 : stored.toLongLong();
}

Done finishVatInvoice(const QString &officeCode, qint64 startUsed, int numberId, const QString &book, const QString &number,
                      const QString &deptCode, const QString &userId)
{
    return attempt([&] {
        ContractWrite w = ContractWrite::onLock(bookLockName(book), contractsMenuRight());
        const QString userName = operatorName(userId, QStringLiteral("开具发票"));
        // A finish that already raised it from this number leaves it as it is.
        // 起始编号 read as nextFileNumber reads it.
        db::execute(QStringLiteral("UPDATE 设置管理处 SET 起始编号 = COALESCE(起始编号, 1) + 1 "
                                   "WHERE GYD_DH = ? AND COALESCE(起始编号, 1) = ?"),
                    {officeCode, startUsed});
        BillColumns b;
        b.开票部门编号 = deptCode;
        b.开票日期 = db::DbConnection::dialect().bindValue(QDate::currentDate());
        b.开票人 = userName;
        if (!claimBlankNumber({number, numberId}, book, deptCode, b))
            throw numberNotClaimed(book, deptCode, numberId,
                                   {QStringLiteral("票据 ") + number, QStringLiteral("，请重新定位票据"),
                                    QStringLiteral("票据 ") + number + QStringLiteral(" 已核销，请重新定位票据"),
                                    QStringLiteral("票据 ") + number + QStringLiteral(" 已经使用或作废，请重新定位票据")});
        w.commit();
    });
}

Done storeNumbering(const QString &officeCode, const QString &seenVersion, const QString &prefixText,
                    const QString &nextText)
{
    return attempt([&] {
        if (prefixText.isEmpty() || nextText.isEmpty())
            throw Refused(QStringLiteral("编号字和起始编号不能为空"));
        static const QRegularExpression prefixForm(QStringLiteral("^[1-9][0-9]{0,2}$"));
        static const QRegularExpression nextForm(QStringLiteral("^[1-9][0-9]{0,8}$"));
        if (!prefixForm.match(prefixText).hasMatch())
            throw Refused(QStringLiteral("编号字必须是1到3位数字，第一位不能为0"));
        if (!nextForm.match(nextText).hasMatch())
            throw Refused(QStringLiteral("起始编号必须是不以0开头的整数"));
        const int prefix = prefixText.toInt();
        const qint64 next = nextText.toLongLong();
        ContractWrite w = ContractWrite::onLock(officeLockName(officeCode), contractsMenuRight());
        // The office's row otherwise than the panel read it (the window reads it again).
        const auto moved = [&] {
            return Refused::changed(rowChangedElsewhereText(QStringLiteral("管理处【") + officeCode + QStringLiteral("】的导出文件编号")));
        };
        if (db::exists(QStringLiteral("SELECT 1 FROM 设置管理处 WHERE GYD_DH <> ? AND 编号字 = ?"), {officeCode, prefix}))
            throw Refused(QLatin1Char('[') + prefixText + QStringLiteral("]已经被其他项目使用，请设置另外的编号字"));
        db::Query q = db::exec(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
        if (!q.next())
            throw Refused(QStringLiteral("管理处【") + officeCode + QStringLiteral("】不存在"));
        const QVariant storedPrefix = q.value(0);
        const QVariant storedNext = q.value(1);
        q.finish();
        if (storedRowVersion(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), officeCode) != seenVersion)
            throw moved();
        // Under its prefix the office's files are numbered on from where they stand; a changed
        // prefix, or none stored, starts where the user says.
        if (!storedPrefix.isNull() && storedPrefix.toLongLong() == prefix) {
            const qint64 stored = nextFileNumber(storedNext);
            if (next < stored)
                throw Refused(QStringLiteral("起始编号必须大于等于") + QString::number(stored));
        }
        // Written only while the office holds what was judged (the VAT export raises the number
        // under its book's lock, not the office's).
        const auto holds = [](const QString &column, const QVariant &value) {
            return value.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ?");
        };
        QVariantList params{prefix, next, officeCode};
        for (const QVariant &v : {storedPrefix, storedNext})
            if (!v.isNull())
                params << v;
        if (db::execute(QStringLiteral("UPDATE 设置管理处 SET 编号字 = ?, 起始编号 = ? WHERE GYD_DH = ? AND %1 AND %2")
                            .arg(holds(QStringLiteral("编号字"), storedPrefix), holds(QStringLiteral("起始编号"), storedNext)),
                        params)
            != 1)
            throw moved();
        w.commit();
    });
}

} // namespace ledger
