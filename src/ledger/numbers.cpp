#include "ledger/numbers.h"

#include "common/money.h"
#include "common/nextnumber.h"
#include "db/connection.h"
#include "ledger/amounts.h"
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"
#include "ledger/receipts.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <map>
#include <optional>

namespace ledger {

using common::ReceiptNumber;

namespace {

QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant dateOrNull(const QDate &d) { return d.isValid() ? db::DbConnection::dialect().bindValue(d) : QVariant(); }

// The number is blank and not written off, and (with a department) its book stands open to the
// department: issued to it or to a department sharing its books with it, neither written off nor
// returned.
const QString BlankNumber = QStringLiteral(" WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?"
                                           " AND 开票日期 IS NULL AND 作废日期 IS NULL AND 核销日期 IS NULL");
const QString OpenToDepartment = QStringLiteral(
    " AND EXISTS (SELECT 1 FROM 票据领用清单 q JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号"
    " WHERE q.入库单编号 = 票据.入库单编号 AND q.核销日期 IS NULL AND q.归还日期 IS NULL"
    " AND (r.领用部门代号 = ? OR r.领用部门代号 IN (SELECT LTRIM(RTRIM(s.领用部门编号)) FROM 票据共用设置 s"
    " WHERE s.共用部门编号 = ?)))");

bool fill(const ReceiptNumber &number, const QString &bookNumber, const QString *deptCode, const QStringList &columns,
          const QVariantList &values)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    QVariantList params = values;
    params << number.id << bookNumber << number.number;
    QString sql = QStringLiteral("UPDATE 票据 SET ") + sets.join(QStringLiteral(", ")) + BlankNumber;
    if (deptCode) {
        sql += OpenToDepartment;
        params << *deptCode << *deptCode;
    }
    return db::execute(sql, params) == 1;
}

} // namespace

bool claimBlankNumber(const ReceiptNumber &number, const QString &bookNumber, const QString &deptCode,
                      const QStringList &columns, const QVariantList &values)
{
    requireWrite("claimBlankNumber");
    return fill(number, bookNumber, &deptCode, columns, values);
}

bool fillMadeNumber(const ReceiptNumber &number, const QString &bookNumber, const QStringList &columns, const QVariantList &values)
{
    requireWrite("fillMadeNumber");
    return fill(number, bookNumber, nullptr, columns, values);
}

QString customReceiptNumberText(qint64 serial)
{
    return QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

ReceiptNumber 获取自定义编号(const QString &bookNumber, const QString &deptCode)
{
    requireWrite("获取自定义编号");
    const db::Dialect &d = db::DbConnection::dialect();
    // The highest serial, and the highest eight-digit number for rows written without a serial.
    QSqlQuery q = db::exec(QStringLiteral("SELECT MAX(流水号), MAX(CASE WHEN %1 = 8 THEN 票据编号 END)"
                                          " FROM 票据 WHERE 入库单编号 = ?")
                               .arg(d.length(QStringLiteral("票据编号"))),
                           {bookNumber});
    qint64 next = 1;
    if (q.next()) {
        next = q.value(0).toLongLong() + 1;
        bool ok = false;
        const qint64 highest = q.value(1).toString().toLongLong(&ok);
        if (ok && highest + 1 > next)
            next = highest + 1;
    }
    q.finish();
    // The book's unique key tells a taken number: it is looked up only after an insert failed.
    const common::Numbering numbering{customReceiptNumberText, [](const QString &) { return false; }, [&](const QString &number) {
        return db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {bookNumber, number});
    }, 5};
    const common::NewNumber n = common::insertUnderNextNumber(next, numbering, [&](const QString &number, qint64 serial) {
        return db::insertRow(QStringLiteral("票据"),
                             {QStringLiteral("入库单编号"), QStringLiteral("票据编号"), QStringLiteral("开票部门编号"), QStringLiteral("流水号")},
                             {bookNumber, number, deptCode, serial});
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
        struct Stored {
            QString book, number;
        };
        std::map<int, Stored> stored;
        for (qsizetype from = 0; from < ids.size(); from += 500) {
            const QList<int> part = ids.mid(from, 500);
            QVariantList params;
            for (int id : part)
                params << id;
            QSqlQuery q = db::exec(QStringLiteral("SELECT ID, 入库单编号, 票据编号 FROM 票据 WHERE ID IN (%1)")
                                       .arg(db::placeholders(part.size())),
                                   params);
            while (q.next())
                stored[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString()};
        }
        QStringList books;
        for (const auto &[id, row] : stored)
            if (!books.contains(row.book))
                books << row.book;
        books.sort();
        ContractWrite w = ContractWrite::onLock(bookLockName(books.value(0)));
        for (qsizetype i = 1; i < books.size(); ++i)
            db::exec(db::DbConnection::dialect().exclusiveLock(), {bookLockName(books.at(i))});
        const QVariant when = db::DbConnection::dialect().bindValue(at);
        for (int id : ids) {
            const auto row = stored.find(id);
            if (row == stored.end())
                throw Refused(QStringLiteral("所选票据已在其他工作站删除，没有作废任何票据！"), QStringLiteral("系统提示"),
                              Refusal::Kind::NumberTaken);
            if (!claimBlankNumber({row->second.number, id}, row->second.book, deptCode,
                                  {QStringLiteral("作废日期"), QStringLiteral("作废原因"), QStringLiteral("作废人")},
                                  {when, reason, userId}))
                throw Refused(QStringLiteral("票据 %1 已在其他工作站使用或作废，或其票据簿已核销或归还，没有作废任何票据！")
                                  .arg(row->second.number),
                              QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
        }
        w.commit();
    });
}

Done voidSpoiledPrint(int id, int writtenId, const QString &userId, const QDateTime &at)
{
    return attempt([&] {
        QSqlQuery row = db::exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE ID = ?"), {id});
        const bool found = row.next();
        const QString book = found ? row.value(0).toString() : QString();
        const QString number = found ? row.value(1).toString() : QString();
        row.finish();
        const Refused used(QStringLiteral("票据 %1 已经使用或作废，不能再作废").arg(number), QStringLiteral("系统提示"),
                           Refusal::Kind::NumberTaken);
        if (!found)
            throw used;
        ContractWrite w = ContractWrite::onLock(bookLockName(book));
        // Blank, or the number this print just wrote and nothing has booked on yet.
        const int changed = db::execute(
            QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印错误', 作废人 = ?"
                           " WHERE ID = ? AND 作废日期 IS NULL AND 核销日期 IS NULL"
                           " AND (开票日期 IS NULL OR (ID = ? AND NOT EXISTS (SELECT 1 FROM 合同收款记录 h"
                           " WHERE h.入库单编号 = 票据.入库单编号 AND h.票据编号 = 票据.票据编号)))"),
            {db::DbConnection::dialect().bindValue(at), userId, id, writtenId});
        if (changed != 1)
            throw used;
        w.commit();
    });
}

// ---- The custom receipt window's own rows ----

namespace {
// The header of a custom receipt: department, dates (collected on the collection date unless
// pre-issued), the pre-issue mark, the layout's boxes, total and tax, the people and the method.
// A blank number of a book takes the address and remark of the layout's boxes; a new number under
// the layout's 编号字 takes the receipt's address.
BillColumns customColumns(const ReceiptHeader &h, const QString &total, const QString &tax, bool newNumber)
{
    BillColumns b;
    b.开票部门编号 = h.deptCode;
    b.开票日期 = dateOrNull(h.issueDate);
    b.收款日期 = h.preIssued ? QVariant() : dateOrNull(h.collectionDate);
    if (h.preIssued)
        b.预开 = 1;
    if (h.hasPayerBox)
        b.付款人 = newNumber ? orNull(h.payer) : QVariant(h.payer);
    if (newNumber)
        b.地址 = orNull(h.payerAddress);
    else if (h.hasAddressBox)
        b.地址 = h.address;
    if (!newNumber && h.hasRemarkBox)
        b.备注 = h.remark;
    b.金额 = total;
    b.税额 = tax;
    b.开票人 = h.userName;
    b.收款人 = h.userName;
    b.收款方式 = h.paymentMethod;
    b.合同编号 = orNull(h.contractNumber);
    return b;
}
// A custom receipt's lines and total as the command reads them: each line's 金额 above zero and
// 税额 not below (blank: 0), rounded to cents, its other numbers numbers or 0; the total the sum of
// the lines. A receipt for a contract needs lines; one without lines (no contract) keeps the total
// it was given. The refusal names the line.
struct CustomReceiptAmounts {
    std::vector<CustomReceiptLine> lines;
    QString total, taxTotal;
    QString refusal;
};

CustomReceiptAmounts readCustomReceipt(const ReceiptHeader &h, const std::vector<CustomReceiptLine> &given)
{
    CustomReceiptAmounts r;
    common::DecimalText total, taxTotal;
    int row = 0;
    for (CustomReceiptLine l : given) {
        ++row;
        common::DecimalText amount, tax;
        r.refusal = readMoney(l.金额, QStringLiteral("第%1行的金额").arg(row), amount);
        if (r.refusal.isEmpty() && !l.税额.trimmed().isEmpty())
            r.refusal = readMoney(l.税额, QStringLiteral("第%1行的税额").arg(row), tax, AmountSign::NotNegative);
        if (!r.refusal.isEmpty())
            return r;
        l.金额 = amount.toString();
        l.税额 = tax.toString();
        const std::pair<const char *, QString *> numbers[] = {{"数量", &l.数量}, {"单价", &l.单价}, {"税率", &l.税率},
                                                              {"不含税单价", &l.不含税单价}, {"不含税金额", &l.不含税金额}};
        for (const auto &[name, cell] : numbers) {
            const std::optional<common::DecimalText> n =
                cell->trimmed().isEmpty() ? common::DecimalText{} : common::readTypedNumber(*cell);
            if (!n) {
                r.refusal = QStringLiteral("第%1行的“%2”不是数字（%3），请检查！").arg(row).arg(QString::fromUtf8(name), *cell);
                return r;
            }
            *cell = n->toString();
        }
        total = common::add(total, amount);
        taxTotal = common::add(taxTotal, tax);
        r.lines.push_back(l);
    }
    if (r.lines.empty()) {
        if (!h.contractNumber.isEmpty()) {
            r.refusal = QStringLiteral("请确定收费项目！");
            return r;
        }
        r.refusal = readMoney(h.total, QStringLiteral("票据金额"), total, AmountSign::NotNegative);
        if (!r.refusal.isEmpty())
            return r;
    } else if (!h.total.trimmed().isEmpty()) {
        const std::optional<common::DecimalText> given = moneyOf(h.total);
        if (!given || common::formatNumber(*given, QStringLiteral("0.00")) != common::formatNumber(total, QStringLiteral("0.00"))) {
            r.refusal = QStringLiteral("票据金额【%1】与收费明细的金额合计【%2】不符，请核对！")
                            .arg(h.total, common::formatNumber(total, QStringLiteral("0.00")));
            return r;
        }
    }
    r.total = total.toString();
    r.taxTotal = taxTotal.toString();
    return r;
}

// The contract a custom receipt is taken for, read in the receipt's write under its lock: it must
// exist, receive and be in a state that lets it receive (Refused otherwise). A receipt for no
// contract takes no lock. The receipt is issued by the contract's department, as every receipt of
// a contract is (so that it can be voided and reissued like them); by the header's without one.
ReceiptHeader lockReceivingContract(std::optional<ContractWrite> &write, const ReceiptHeader &h)
{
    ReceiptHeader issued = h;
    if (h.contractNumber.isEmpty())
        return issued;
    write.emplace(h.contractNumber);
    issued.deptCode = receivingContract(h.contractNumber).department;
    return issued;
}

} // namespace

void saveReceiptLines(int receiptId, const QString &bookNumber, const QString &number, const std::vector<CustomReceiptLine> &lines)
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
    for (const CustomReceiptLine &l : lines)
        db::insertPlain(QStringLiteral("票据开票数据"), cols,
                        {number, bookNumber, l.项目, l.科目代号, receiptId, l.数量, l.单位, l.单价, l.金额,
                         l.摘要, l.税率, l.税额, l.应税科目, l.收费项目代号, l.非日常, l.不含税单价, l.不含税金额});
    t.commit();
}

Result<SavedReceipt> saveOnBlankNumber(int numberId, const QString &bookNumber, const QString &number, const ReceiptHeader &h,
                                       const std::vector<CustomReceiptLine> &given)
{
    return attempt([&]() -> SavedReceipt {
        const CustomReceiptAmounts read = readCustomReceipt(h, given);
        if (!read.refusal.isEmpty())
            throw Refused(read.refusal);
        std::optional<ContractWrite> contract;
        const ReceiptHeader issued = lockReceivingContract(contract, h);
        QStringList cols;
        QVariantList vals;
        customColumns(issued, read.total, read.taxTotal, false).columns(cols, vals);
        ContractWrite w = ContractWrite::onLock(bookLockName(bookNumber));
        if (!claimBlankNumber({number, numberId}, bookNumber, issued.deptCode, cols, vals))
            throw Refused(QStringLiteral("票据编号 %1 已经使用或作废，请重新选择票据编号").arg(number), QStringLiteral("系统提示"),
                          Refusal::Kind::NumberTaken);
        saveReceiptLines(numberId, bookNumber, number, read.lines);
        w.commit();
        if (contract)
            contract->commit();
        return {numberId, number};
    });
}

Result<SavedReceipt> saveUnderNewNumber(const QString &bookNumber, const ReceiptHeader &h, const std::vector<CustomReceiptLine> &given)
{
    return attempt([&]() -> SavedReceipt {
        const CustomReceiptAmounts read = readCustomReceipt(h, given);
        if (!read.refusal.isEmpty())
            throw Refused(read.refusal);
        std::optional<ContractWrite> contract;
        const ReceiptHeader issued = lockReceivingContract(contract, h);
        ContractWrite w = ContractWrite::onLock(bookLockName(bookNumber));
        const ReceiptNumber n = 获取自定义编号(bookNumber, issued.deptCode);
        QStringList cols;
        QVariantList vals;
        customColumns(issued, read.total, read.taxTotal, true).columns(cols, vals);
        if (!fillMadeNumber(n, bookNumber, cols, vals))
            throw db::DbError(QStringLiteral("-1"), QStringLiteral("新建的票据编号 %1 没有能写入").arg(n.number));
        saveReceiptLines(n.id, bookNumber, n.number, read.lines);
        w.commit();
        if (contract)
            contract->commit();
        return {n.id, n.number};
    });
}

Done voidFailedPrint(const QString &bookNumber, const QString &number, const QString &userName, const QDateTime &at)
{
    return attempt([&] {
        ContractWrite w = ContractWrite::onLock(bookLockName(bookNumber));
        if (db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印失败', 作废人 = ?"
                                       " WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NULL AND 核销日期 IS NULL"),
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
    QStringList cols;
    QVariantList vals;
    b.columns(cols, vals);
    return claimBlankNumber({n.number, n.id}, n.bookNumber, deptCode, cols, vals);
}
} // namespace

Done completePrintedNumber(const PrintedNumber &n, const QString &deptCode)
{
    return attempt([&] {
        ContractWrite w = ContractWrite::onLock(bookLockName(n.bookNumber));
        if (!claimPrinted(n, deptCode))
            throw Refused(QStringLiteral("票据 ") + n.number + QStringLiteral(" 已经使用或作废，请重新选择票据"),
                          QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
        w.commit();
    });
}

Done completePrintedBatch(const std::vector<PrintedNumber> &batch, const QString &deptCode)
{
    return attempt([&] {
        for (size_t i = 0; i < batch.size(); ++i)
            if (batch[i].id <= 0)
                throw Refused(QStringLiteral("第%1份票据没有确认票据编号").arg(int(i + 1)));
        ContractWrite w = ContractWrite::onLock(bookLockName(batch.empty() ? QString() : batch.front().bookNumber));
        for (size_t i = 0; i < batch.size(); ++i)
            if (!claimPrinted(batch[i], deptCode))
                throw Refused(QStringLiteral("第%1份票据的票据编号 %2 已经使用或作废，请重新确认票据编号").arg(int(i + 1)).arg(batch[i].number),
                              QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
        w.commit();
    });
}

Done finishVatInvoice(const QString &officeCode, qint64 startUsed, int numberId, const QString &book, const QString &number,
                      const QString &deptCode, const QString &userName)
{
    return attempt([&] {
        ContractWrite w = ContractWrite::onLock(bookLockName(book));
        // A finish that already raised it from this number leaves it as it is.
        db::execute(QStringLiteral("UPDATE 设置管理处 SET 起始编号 = 起始编号 + 1 WHERE GYD_DH = ? AND 起始编号 = ?"),
                    {officeCode, startUsed});
        BillColumns b;
        b.开票部门编号 = deptCode;
        b.开票日期 = db::DbConnection::dialect().bindValue(QDate::currentDate());
        b.开票人 = userName;
        QStringList cols;
        QVariantList vals;
        b.columns(cols, vals);
        if (!claimBlankNumber({number, numberId}, book, deptCode, cols, vals))
            throw Refused(QStringLiteral("票据 ") + number + QStringLiteral(" 已经使用或作废，请重新定位票据"),
                          QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
        w.commit();
    });
}

Done storeNumbering(const QString &officeCode, const QString &prefixText, const QString &nextText)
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
        ContractWrite w = ContractWrite::onLock(officeLockName(officeCode));
        if (db::exists(QStringLiteral("SELECT 1 FROM 设置管理处 WHERE GYD_DH <> ? AND 编号字 = ?"), {officeCode, prefix}))
            throw Refused(QLatin1Char('[') + prefixText + QStringLiteral("]已经被其他项目使用，请设置另外的编号字"));
        QSqlQuery q = db::exec(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
        if (!q.next())
            throw Refused(QStringLiteral("管理处【") + officeCode + QStringLiteral("】不存在"));
        // The office's files are numbered on from where they stand, whatever the prefix: a changed
        // prefix and a change back never number a file again.
        if (!q.value(1).isNull()) {
            const qint64 stored = q.value(1).toLongLong();
            if (next < stored)
                throw Refused(QStringLiteral("起始编号必须大于等于") + QString::number(stored));
        }
        q.finish();
        if (db::execute(QStringLiteral("UPDATE 设置管理处 SET 编号字 = ?, 起始编号 = ? WHERE GYD_DH = ? AND (起始编号 IS NULL OR 起始编号 <= ?)"),
                        {prefix, next, officeCode, next})
            != 1)
            throw Refused(QStringLiteral("管理处【") + officeCode + QStringLiteral("】的编号已在其他工作站被修改，请重新读取"),
                          QStringLiteral("系统提示"), Refusal::Kind::Changed);
        w.commit();
    });
}

} // namespace ledger
