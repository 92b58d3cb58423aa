#include "ledger/receipts.h"

#include "common/boxbounds.h"
#include "common/datetext.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/planmoney.h"
#include "ledger/billcolumns.h"
#include "ledger/bills.h"
#include "ledger/itemsettings.h"
#include "ledger/life.h"
#include "ledger/numbers.h"
#include "ledger/planlines.h"
#include "ledger/signedinpost.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace ledger {

using common::DecimalText;

namespace {

DecimalText negated(DecimalText d)
{
    d.negative = !d.negative;
    return d;
}
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant textCell(const QString &s) { return s.isEmpty() ? nullText() : QVariant(s); }
// A number cell readInvoiceLines has read (blank: 0).
QVariant amountValue(const QString &s) { return common::readLeadingNumber(s).toString(); }
// A chosen date as a bill's datetime column takes it: one the column cannot hold (before
// 1753-01-01) is refused naming the field, never written.
QVariant dateValue(const QDate &d, const QString &field)
{
    if (const QString outside = common::dateRefusal(field, d, common::storableDates()); !outside.isEmpty())
        throw Refused(outside);
    return db::DbConnection::dialect().bindValue(QDateTime(d, QTime(0, 0)));
}
QVariant nowValue() { return db::DbConnection::dialect().bindValue(QDateTime::currentDateTime()); }
QVariant orNull(const QString &box, const QString &stored) { return box.isEmpty() ? nullText() : QVariant(stored); }
constexpr int BatchRows = 40;

bool belowZero(const DecimalText &d) { return d.negative && !d.isZero(); }

const QString PlanChanged = QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！");

// The receipt plan lines of the contracts counted together with the owner (with Merged::Any, of
// every merged supplement: the lines a receipt may have picked).
std::vector<ReceiptPlanLine> linesOfOwner(const QString &owner, Merged merged = Merged::InForce)
{
    const QStringList contracts = planContracts(owner, merged);
    QVariantList params;
    for (const QString &c : contracts)
        params << c;
    db::Query q = db::exec(QStringLiteral("SELECT L.ID, L.合同编号, L.收款金额, L.收款日期 FROM 合同收款计划表 L WHERE L.合同编号 IN (%1)"
                                          " AND %2 ORDER BY L.收款日期, L.ID")
                               .arg(db::placeholders(contracts.size()), lineFits(PlanKind::Receipt, QStringLiteral("L"))),
                           params);
    std::vector<ReceiptPlanLine> lines;
    QList<int> ids;
    while (q.next()) {
        ReceiptPlanLine l;
        l.id = q.value(0).toInt();
        l.contractNumber = q.value(1).toString();
        l.planned = common::decimalOf(q.value(2));
        l.date = common::dateText(q.value(3));
        lines.push_back(l);
        ids << l.id;
    }
    const std::map<int, DecimalText> received = recordedOnLines(PlanKind::Receipt, ids);
    for (ReceiptPlanLine &l : lines)
        l.received = received.at(l.id);
    return lines;
}

// The bill's total (价税合计) as shown: above zero, rounded to cents.
DecimalText billTotal(const QString &text)
{
    DecimalText total;
    if (const QString bad = readMoney(text, QStringLiteral("价税合计"), total); !bad.isEmpty())
        throw Refused(bad);
    return total;
}

// A bill's total is the sum of its lines.
void requireLinesMatchTotal(const DecimalText &lineSum, const DecimalText &total)
{
    if (compareAmounts(lineSum, total) != 0)
        throw Refused(QStringLiteral("开票明细的金额合计【%1】与价税合计【%2】不符，请核对！")
                          .arg(common::formatNumber(lineSum, QStringLiteral("0.00")), common::formatNumber(total, QStringLiteral("0.00"))));
}

// The records of a receipt; the bill's total must be the sum of its lines. The receipt books on
// the plan lines the user ticked, whatever the contract's kind; an open contract's receipt with no
// line ticked is booked on a new line of its own.
void bookReceipt(const ContractFacts &c, const QString &book, const QString &number, const std::vector<PlanShare> &plans,
                 const DecimalText &total, const DecimalText &lineSum, const QString &subject, const QString &userId)
{
    refuseWhileInvoicePending(c);
    requireLinesMatchTotal(lineSum, total);
    if (c.open && plans.empty())
        AddOpenContractReceipt(c, book, number, total, subject, userId);
    else
        AddClosedContractReceipt(c, book, number, plans, total, subject);
}

} // namespace

bool readAmount(const QString &text, DecimalText &out)
{
    const auto n = common::readTypedNumber(text);
    if (n)
        out = *n;
    return n.has_value();
}

int compareAmounts(const DecimalText &a, const DecimalText &b)
{
    const DecimalText diff = common::add(a, negated(b));
    if (diff.isZero())
        return 0;
    return diff.negative ? -1 : 1;
}

std::vector<ReceiptPlanLine> receiptPlanLines(const QString &contractNumber)
{
    const auto c = readContract(contractNumber);
    return linesOfOwner(c ? c->planOwner() : contractNumber);
}

DecimalText receiptRemainder(const QString &contractNumber)
{
    // A line whose contract takes no receipt now (a merged supplement suspended or ended since,
    // the main contract suspended) has nothing still to be received.
    return planMoney(PlanKind::Receipt, contractNumber).remainder;
}

// The contract as stored, refused when it cannot take a receipt now.
ContractFacts receivableContract(const QString &contractNumber)
{
    const auto c = readContract(contractNumber);
    if (!c)
        throw Refused(QStringLiteral("合同“%1”不存在，不能收款！").arg(contractNumber));
    if (const QString wrong = wrongMoneyText(contractNumber, c->category, PlanKind::Receipt); !wrong.isEmpty())
        throw Refused(wrong);
    if (!allows(*c, ContractAction::Receive))
        throw Refused(QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！"));
    return *c;
}

ContractFacts receivingContract(const QString &contractNumber)
{
    requireWrite("receivingContract", contractNumber);
    const ContractFacts c = receivableContract(contractNumber);
    if (c.planOwner() != c.number)
        openWrite("receivingContract").alsoLock(c.planOwner()); // merged since the look before the lock
    return c;
}

QString receiptSubject(const std::vector<InvoiceLine> &lines)
{
    for (const InvoiceLine &l : lines)
        if (!l.item.isEmpty())
            return l.subject;
    return {};
}

InvoiceLine readInvoiceLine(InvoiceLine l, int row)
{
    DecimalText amount, tax;
    if (const QString bad = readMoney(l.amount, QStringLiteral("第%1行的金额").arg(row), amount); !bad.isEmpty())
        throw Refused(bad);
    if (!l.tax.trimmed().isEmpty())
        if (const QString bad = readMoney(l.tax, QStringLiteral("第%1行的税额").arg(row), tax, AmountSign::NotNegative); !bad.isEmpty())
            throw Refused(bad);
    l.amount = amount.toString();
    l.tax = tax.toString();
    const std::pair<QString, QString *> cells[] = {{QStringLiteral("数量"), &l.quantity},
                                                   {QStringLiteral("单价"), &l.unitPrice},
                                                   {QStringLiteral("不含税单价"), &l.netUnitPrice},
                                                   {QStringLiteral("不含税金额"), &l.netAmount}};
    for (const auto &[name, cell] : cells) {
        if (cell->trimmed().isEmpty()) {
            cell->clear();
            continue;
        }
        const std::optional<DecimalText> n = common::readTypedNumber(*cell);
        if (!n)
            throw Refused(QStringLiteral("第%1行的“%2”不是数字（%3），请修改后再保存！").arg(row).arg(name, *cell));
        // Stored as read or refused: never rounded by its column.
        if (const QString past = common::placesRefusal(QStringLiteral("第%1行的%2").arg(row).arg(name), n->toString(),
                                                       common::columnBound(QStringLiteral("票据开票数据"), name).number);
            !past.isEmpty())
            throw Refused(past);
        *cell = n->toString();
    }
    return l;
}

std::vector<InvoiceLine> readInvoiceLines(const std::vector<InvoiceLine> &lines)
{
    std::vector<InvoiceLine> read;
    int row = 0;
    for (const InvoiceLine &l : lines) {
        ++row;
        if (!l.item.isEmpty())
            read.push_back(readInvoiceLine(l, row));
    }
    return read;
}

DecimalText linesTotal(const std::vector<InvoiceLine> &lines)
{
    DecimalText sum;
    for (const InvoiceLine &l : readInvoiceLines(lines))
        sum = common::add(sum, common::decimalOf(l.amount));
    return sum;
}

DecimalText linesTax(const std::vector<InvoiceLine> &lines)
{
    DecimalText sum;
    for (const InvoiceLine &l : readInvoiceLines(lines))
        sum = common::add(sum, common::decimalOf(l.tax));
    return sum;
}

QString requestText(const QString &box)
{
    QString t = box;
    t.remove(QStringLiteral("\r\n"));
    t = t.trimmed();
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

namespace {

std::vector<InvoiceLine> settleBySettings(const QString &officeCode, const std::vector<InvoiceLine> &lines)
{
    const std::vector<InvoiceLine> read = readInvoiceLines(lines);
    QStringList codes;
    for (const InvoiceLine &l : read) {
        if (l.itemCode.isEmpty())
            throw Refused(QStringLiteral("请确定收费项目！"));
        if (!codes.contains(l.itemCode))
            codes << l.itemCode;
    }
    // The lines' items as the window reads them. Every active item may be invoiced; one the office
    // has no setting for goes at rate 0 with empty settings, as the window's item tree offers it.
    const std::vector<ChargeItemSetting> settings = officeItemSettings(officeCode, codes);
    std::vector<InvoiceLine> settled;
    for (InvoiceLine l : read) {
        const auto it = std::find_if(settings.begin(), settings.end(), [&](const ChargeItemSetting &s) { return s.DH == l.itemCode; });
        if (it == settings.end())
            throw Refused::changed(QStringLiteral("收费项目“%1”已在其他工作站停用，请重新选择收费项目！").arg(l.item));
        // The window keeps a rate to four places (查找当前税率).
        const DecimalText rate = rateFraction(it->税率).rounded(4);
        if (compareAmounts(rate, l.rate) != 0)
            throw Refused::changed(QStringLiteral("收费项目“%1”的开票设置已在其他工作站修改（税率现为%2%），请重新选择收费项目！")
                                      .arg(l.item, common::scaled(rate, 2).toString()));
        l.rate = rate;
        l.subject = it->对应科目;
        l.taxSubject = it->应税科目;
        l.skdh = it->SKDH;
        l.skxm = it->SKXM;
        l.constraintCode = it->特定约束类型代码;
        const LineVat v = vatOnPick(l.unitPrice, l.amount, rate);
        l.tax = common::readLeadingNumber(v.tax).toString();
        l.netUnitPrice = common::readLeadingNumber(v.netUnitPrice).toString();
        l.netAmount = common::readLeadingNumber(v.netAmount).toString();
        settled.push_back(l);
    }
    return settled;
}

} // namespace

std::vector<InvoiceLine> settledLines(const QString &officeCode, const std::vector<InvoiceLine> &lines)
{
    requireWrite("settledLines");
    return settleBySettings(officeCode, lines);
}

Result<std::vector<InvoiceLine>> checkLineSettings(const QString &officeCode, const std::vector<InvoiceLine> &lines)
{
    return attempt([&] {
        // readInvoiceLines keeps the lines with an item, in order: they take their settled form.
        const std::vector<InvoiceLine> settled = settleBySettings(officeCode, lines);
        std::vector<InvoiceLine> stated;
        auto next = settled.cbegin();
        for (const InvoiceLine &l : lines)
            stated.push_back(l.item.isEmpty() ? l : *next++);
        return stated;
    });
}

// A line's item, summary or unit composed longer than its column (a summary of many periods, an
// item named elsewhere) is refused with the line and the field named; the transaction writes nothing.
static void refuseOverlongLineTexts(const std::vector<InvoiceLine> &lines)
{
    const QString table = QStringLiteral("票据开票数据");
    for (size_t i = 0; i < lines.size(); ++i) {
        const InvoiceLine &l = lines[i];
        for (const auto &[column, text] : {std::pair{QStringLiteral("项目"), l.item}, std::pair{QStringLiteral("摘要"), l.summary},
                                           std::pair{QStringLiteral("单位"), l.unit}})
            if (const QString tooLong = common::lengthRefusal(QStringLiteral("第%1行的%2").arg(i + 1).arg(column), text, table, column);
                !tooLong.isEmpty())
                throw Refused(tooLong);
    }
}

void insertInvoiceLines(const std::vector<InvoiceLine> &lines, const QString &bookNumber, const QString &number, int receiptId)
{
    requireWrite("insertInvoiceLines");
    refuseOverlongLineTexts(lines);
    const std::vector<InvoiceLine> read = readInvoiceLines(lines);
    std::vector<const InvoiceLine *> withItem;
    for (const InvoiceLine &l : read)
        withItem.push_back(&l);
    const QString head = QStringLiteral(
        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
        " 科目代号, 收费项目代号, 应税科目, 不含税单价, 不含税金额, 非日常) VALUES ");
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    for (size_t start = 0; start < withItem.size(); start += BatchRows) {
        QStringList rows;
        QVariantList params;
        for (size_t i = start; i < withItem.size() && i < start + BatchRows; ++i) {
            const InvoiceLine &l = *withItem[i];
            rows << row;
            params << number << bookNumber << receiptId << textCell(l.item) << textCell(l.summary) << textCell(l.unit)
                   << amountValue(l.quantity) << amountValue(l.unitPrice) << amountValue(l.amount) << l.rate.toString()
                   << amountValue(l.tax) << textCell(l.subject) << textCell(l.itemCode) << textCell(l.taxSubject)
                   << amountValue(l.netUnitPrice) << amountValue(l.netAmount);
        }
        db::execute(head + rows.join(QStringLiteral(", ")), params);
    }
}

namespace {

// A receipt's shares as they go on the plan lines: each share read, and what they put on each line.
struct SharesOnLines {
    std::vector<std::pair<int, DecimalText>> shares;
    std::map<int, DecimalText> perLine;
    QStringList owners; // the contracts whose lines they go on
};

// The shares of a receipt judged by the stored rows (what AddClosedContractReceipt refuses), read
// and rounded to cents. Writes nothing; in a write or outside one.
SharesOnLines sharesOnLines(const ContractFacts &contract, const std::vector<PlanShare> &plans, const DecimalText &billTotal)
{
    if (plans.empty())
        throw Refused(QStringLiteral("请选择收款计划！"));
    // The lines the contract's window shows, with what their valid records hold now.
    std::map<int, ReceiptPlanLine> shown;
    for (const ReceiptPlanLine &l : linesOfOwner(contract.planOwner(), Merged::Any))
        shown.emplace(l.id, l);
    // Every share of this receipt, read and rounded to cents first, counted together per line; each
    // on a line of a contract that may receive.
    SharesOnLines s;
    std::vector<std::pair<int, DecimalText>> &shares = s.shares;
    std::map<int, DecimalText> &perLine = s.perLine;
    DecimalText sum;
    LineOwners owners(contract, ContractAction::Receive);
    for (const PlanShare &p : plans) {
        const auto it = shown.find(p.planId);
        if (it == shown.end()) {
            if (const QString misfit = pickedLineNoLongerFits(PlanKind::Receipt, p.planId); !misfit.isEmpty())
                throw Refused(misfit);
            throw Refused::changed(PlanChanged);
        }
        const QString line = QStringLiteral("收款计划【%1】").arg(it->second.date);
        DecimalText amount;
        // A line below zero (of a supplement that lowers its main contract) takes a share below
        // zero, which lowers what the receipt takes.
        const AmountSign sign = belowZero(it->second.planned) ? AmountSign::Negative : AmountSign::Positive;
        if (const QString bad = readMoney(p.amountText, line + QStringLiteral("的本次收款金额"), amount, sign); !bad.isEmpty())
            throw Refused(bad);
        if (const QString refusal = owners.refusal(it->second.contractNumber, line); !refusal.isEmpty())
            throw Refused(refusal);
        shares.emplace_back(p.planId, amount);
        perLine[p.planId] = common::add(perLine[p.planId], amount);
        sum = common::add(sum, amount);
    }
    if (compareAmounts(sum, billTotal) != 0)
        throw Refused(QStringLiteral("所选收款计划的本次收款合计与开票金额不符，请核对！"));
    // What the lines that count still take, those below zero (of a supplement that lowers the
    // contract) lowering it: a receipt that leaves such a line out takes no more than that. Only
    // where such lines are shown: a line above zero taken beyond its amount (an older program's
    // rows) lowers nothing.
    if (std::any_of(shown.begin(), shown.end(), [](const auto &l) { return belowZero(l.second.planned); })) {
        // Only the lines that take a receipt now: a merged supplement suspended or ended since lowers nothing.
        const DecimalText left = planMoney(PlanKind::Receipt, contract.number).remainder;
        if (compareAmounts(sum, left) > 0)
            throw Refused(QStringLiteral("收款金额超出合同收款余额【%1】，请检查！").arg(money(left.rounded(2))));
    }
    for (const auto &[id, amount] : perLine) {
        const ReceiptPlanLine &l = shown.at(id);
        const DecimalText left = common::add(common::add(l.planned, negated(l.received)), negated(amount));
        if (belowZero(l.planned) ? compareAmounts(left, DecimalText{}) > 0 : compareAmounts(left, DecimalText{}) < 0)
            throw Refused::changed(PlanChanged);
    }
    // Each closed contract's lines take between them no more than its share, whichever lines were
    // received first.
    std::map<QString, DecimalText> perContract;
    for (const auto &[id, amount] : perLine)
        perContract[shown.at(id).contractNumber] = common::add(perContract[shown.at(id).contractNumber], amount);
    for (const auto &[owner, onLines] : perContract)
        s.owners << owner;
    if (const auto beyond = beyondShare(perContract, closedShares(PlanKind::Receipt, s.owners)))
        throw Refused(QStringLiteral("收款金额超出合同【%1】的收款余额【%2】（合同金额减已收金额），请检查！")
                          .arg(beyond->first, money(beyond->second.rounded(2))));
    return s;
}

} // namespace

void AddClosedContractReceipt(const ContractFacts &contract, const QString &bookNumber, const QString &number,
                              const std::vector<PlanShare> &plans, const DecimalText &billTotal, const QString &subject)
{
    ContractWrite &write = requireWrite("AddClosedContractReceipt", contract.number);
    const SharesOnLines on = sharesOnLines(contract, plans, billTotal);
    const auto &shares = on.shares;
    const auto &perLine = on.perLine;
    write.noteBill(bookNumber, number);
    const QVariant now = nowValue();
    const QString head = QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 科目代号, 票据编号, 入库单编号, 作废) VALUES ");
    QList<int> lines;
    for (const auto &[id, amount] : perLine)
        lines << id;
    const TouchingLines touching(PlanKind::Receipt, lines);
    for (size_t start = 0; start < shares.size(); start += BatchRows) {
        QStringList rows;
        QVariantList params;
        for (size_t i = start; i < shares.size() && i < start + BatchRows; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, 0)");
            params << shares[i].first << now << shares[i].second.toString() << subject << number << bookNumber;
        }
        db::execute(head + rows.join(QStringLiteral(", ")), params);
    }
}

void AddOpenContractReceipt(const ContractFacts &contract, const QString &bookNumber, const QString &number,
                            const DecimalText &amount, const QString &subject, const QString &userId)
{
    ContractWrite &write = requireWrite("AddOpenContractReceipt", contract.number);
    if (compareAmounts(amount, DecimalText{}) <= 0)
        throw Refused(QStringLiteral("收款金额必须大于零，请重新输入！"));
    write.noteBill(bookNumber, number);
    const QVariant now = nowValue();
    const QVariant planId = db::insertRow(
        QStringLiteral("合同收款计划表"),
        {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("余额"),
         QStringLiteral("updatedate"), QStringLiteral("CzyDH")},
        {contract.number, now, amount.toString(), 0, now, userId});
    db::execute(QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 科目代号, 票据编号, 入库单编号, 作废)"
                               " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {planId, now, amount.toString(), subject, number, bookNumber});
}

namespace {
// What booking the receipt refuses of a contract that may receive now: its lines and their items,
// the total against the lines, the shares on the plan lines as stored (bookReceipt's refusals), and
// the post's right of every other contract whose lines they go on (the write's at its commit).
void judgeBooking(const ContractFacts &c, const BillDraft &d)
{
    const DecimalText total = billTotal(d.totalText);
    (void)settleBySettings(d.officeCode, d.lines);
    requireLinesMatchTotal(linesTotal(d.lines), total);
    if (c.open && d.plans.empty()) {
        if (compareAmounts(total, DecimalText{}) <= 0)
            throw Refused(QStringLiteral("收款金额必须大于零，请重新输入！"));
    } else {
        judgeRightOfOthers(c.number, sharesOnLines(c, d.plans, total).owners);
    }
}
} // namespace

Done judgeReceipt(const BillDraft &d)
{
    return attempt([&] {
        judgeRight(d.contractNumber);
        const ContractFacts c = receivableContract(d.contractNumber);
        refuseWhileInvoicePending(c);
        judgeBooking(c, d);
    });
}

// ---- Receipt without printing ----

QString checkReceipt(const ReceiptInput &in)
{
    bool any = false;
    for (const InvoiceLine &l : in.lines) {
        if (l.item.isEmpty() || l.itemCode.isEmpty())
            return QStringLiteral("请确定收费项目！");
        any = true;
    }
    if (!any)
        return QStringLiteral("请确定收费项目！");
    return {};
}

ReceiptStart startReceipt(const BillDraft &d, bool receiving)
{
    requireWrite("startReceipt");
    ReceiptStart s;
    if (receiving) {
        s.contract = receivingContract(d.contractNumber);
    } else {
        const std::optional<ContractFacts> c = readContract(d.contractNumber);
        if (!c)
            throw Refused(QStringLiteral("合同“%1”不存在，不能保存开票数据！").arg(d.contractNumber));
        s.contract = *c;
    }
    s.total = billTotal(d.totalText);
    s.lineSum = linesTotal(d.lines);
    s.tax = linesTax(d.lines);
    return s;
}

void settleLines(ReceiptStart &s, const BillDraft &d)
{
    s.lines = settledLines(d.officeCode, d.lines);
    s.tax = linesTax(s.lines);
}

BillColumns billHeader(const ContractFacts &c, const BillDraft &d, const ReceiptStart &s, const QVariant &issuedAt,
                       const QVariant &collectedAt)
{
    auto text = [](const QString &box) { return orNull(box, requestText(box)); };
    BillColumns h;
    h.开票部门编号 = c.department;
    if (!d.officeCode.isEmpty())
        h.管理处 = d.officeCode;
    h.合同编号 = c.number.isEmpty() ? nullText() : QVariant(c.number);
    h.开票日期 = issuedAt;
    h.开票人 = d.issuer;
    h.付款人 = requestText(d.buyerName); // the buyer's name as typed, the empty text too
    h.金额 = s.total.toString();
    h.税额 = s.tax.toString();
    h.预开 = d.preIssued ? 1 : 0;
    if (!d.preIssued) {
        h.收款日期 = collectedAt;
        h.收款人 = d.payee;
        h.收款方式 = d.paymentMethod;
    }
    h.税号 = text(d.taxNumber);
    h.地址 = text(d.address);
    h.账号 = text(d.account);
    h.备注 = text(d.remark);
    return h;
}

namespace {

// Whether the book is a layout numbered by the receipt window: a layout with 票据管理 = 0 under that
// 编号字 of the signed-in post's department (the layouts the window offers it, whatever the
// contract's department), and no issued book of that name. No post held: none.
bool numberedHere(const QString &book)
{
    const QString department = signedInPost().deptCode;
    if (department.isEmpty())
        return false;
    // The layout's department as every reader reads it, as the window's list of layouts does.
    return db::exists(QStringLiteral("SELECT 1 FROM 票据自定义格式 f WHERE f.编号字 = ? AND f.票据管理 = 0 AND %1 = ?"
                                     " AND NOT EXISTS (SELECT 1 FROM 票据入库单 r WHERE r.入库单编号 = f.编号字)")
                          .arg(db::storedFactSql(QStringLiteral("f.部门编号"))),
                      {book, db::storedFact(department)});
}

// The refusal of a receipt's number that its book no longer holds blank for the department.
Refused receiptNumberNotClaimed(const QString &bookNumber, const QString &deptCode, const ReceiptNumber &number)
{
    return numberNotClaimed(bookNumber, deptCode, number.id,
                            {QStringLiteral("票据“%1”").arg(number.number), QStringLiteral("，请重新选择票据簿！"),
                             QStringLiteral("票据“%1”已核销，请重新选择票据！").arg(number.number),
                             QStringLiteral("票据“%1”已被使用或作废，请重新选择票据！").arg(number.number)});
}

} // namespace

Done judgeReceiptWithoutPrinting(const ReceiptInput &in)
{
    if (const QString bad = checkReceipt(in); !bad.isEmpty())
        return Refusal{bad};
    if (in.bookNumber.isEmpty())
        return Refusal{QStringLiteral("请选择票据簿！")};
    return attempt([&] {
        judgeRight(in.contractNumber);
        const ContractFacts c = receivableContract(in.contractNumber);
        refuseWhileInvoicePending(c);
        if (!numberedHere(in.bookNumber)) {
            if (in.number.id == 0)
                throw Refused(QStringLiteral("请选择票据！"));
            if (!blankNumberOpen(in.number, in.bookNumber, c.department))
                throw receiptNumberNotClaimed(in.bookNumber, c.department, in.number);
        }
        judgeBooking(c, in);
    });
}

Result<RecordedReceipt> recordReceiptWithoutPrinting(const ReceiptInput &in)
{
    if (const QString bad = checkReceipt(in); !bad.isEmpty())
        return Refusal{bad};
    if (in.bookNumber.isEmpty())
        return Refusal{QStringLiteral("请选择票据簿！")};
    return attempt([&] {
        ContractWrite w(in.contractNumber, ContractWrite::Lock::WithPlanOwner);
        ReceiptStart s = startReceipt(in);
        settleLines(s, in);
        const ContractFacts &c = s.contract;
        RecordedReceipt r;
        r.bookNumber = in.bookNumber;
        r.madeHere = numberedHere(in.bookNumber);
        if (!r.madeHere && in.number.id == 0)
            throw Refused(QStringLiteral("请选择票据！"));
        r.number = r.madeHere ? 获取自定义编号(in.bookNumber, c.department) : in.number;

        BillColumns h = billHeader(c, in, s, dateValue(in.invoiceDate, QStringLiteral("开票日期")), dateValue(in.receiptDate, QStringLiteral("收款日期")));
        h.无需打印票据 = 1;
        const bool claimed = r.madeHere ? fillMadeNumber(r.number, r.bookNumber, h) : claimBlankNumber(r.number, r.bookNumber, c.department, h);
        if (!claimed)
            throw receiptNumberNotClaimed(r.bookNumber, c.department, r.number);
        insertInvoiceLines(s.lines, r.bookNumber, r.number.number, r.number.id);
        bookReceipt(c, r.bookNumber, r.number.number, in.plans, s.total, s.lineSum, receiptSubject(s.lines), in.userId);
        w.commit();
        return r;
    });
}

// ---- All-electronic receipt ----

QString receiptTypeNamed(const QString &word)
{
    const db::Dialect &d = db::DbConnection::dialect();
    return db::scalar(d.selectTop(1) + QStringLiteral("票据类型代号 FROM 票据类型 WHERE COALESCE(定额, 0) = 0 AND 票据类型 LIKE ?"
                                                       " ORDER BY 票据类型代号")
                          + d.limit(1),
                      {QLatin1Char('%') + word + QLatin1Char('%')})
        .toString();
}

Result<int> SaveAllElectricReceipt(const AllElectricReceipt &r)
{
    if (r.ticket.trimmed().isEmpty())
        return Refusal{QStringLiteral("PC小票号码为空，不能保存全电发票！")};
    // The ticket is stored as the service gave it, as the number of the bill, its lines and its
    // records: one longer than the column holds is told, naming it, before anything is written.
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("PC小票号码"), r.ticket, QStringLiteral("票据"), QStringLiteral("票据编号"));
        !tooLong.isEmpty())
        return Refusal{tooLong};
    bool anyLine = false;
    for (const InvoiceLine &l : r.lines)
        anyLine = anyLine || !l.item.isEmpty();
    if (!anyLine)
        return Refusal{QStringLiteral("请确定收费项目！")};
    return attempt([&] {
        const db::Dialect &dialect = db::DbConnection::dialect();
        const QVariant now = dialect.bindValue(QDateTime::currentDateTime());
        ContractWrite w(r.contractNumber, ContractWrite::Lock::WithPlanOwner);
        ReceiptStart s = startReceipt(r);
        settleLines(s, r);
        const ContractFacts &c = s.contract;
        if (db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {PcTicketBook, r.ticket}))
            throw Refused(QStringLiteral("PC小票“%1”已经保存过，不能重复保存！").arg(r.ticket));
        if (!db::exists(QStringLiteral("SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?"), {PcTicketBook}))
            db::insertPlain(QStringLiteral("票据入库单"), {QStringLiteral("入库单编号"), QStringLiteral("票据类型编号"), QStringLiteral("入库时间")},
                            {PcTicketBook, receiptTypeNamed(PcTicketBook), now});

        BillColumns h = billHeader(c, r, s, now, dialect.bindValue(QDateTime(QDate::currentDate(), QTime(0, 0))));
        const QVariant nullInt{QMetaType(QMetaType::Int)};
        h.无需打印票据 = 0;
        h.发票代码 = r.ordinary ? QStringLiteral("02") : QStringLiteral("01");
        h.more = {{QStringLiteral("DJ_ID"), nullInt}, {QStringLiteral("ZH_ID"), nullInt}, {QStringLiteral("CW_ID"), nullInt},
                  {QStringLiteral("PDFURL"), r.buyerCategory}, {QStringLiteral("SPURL"), nullText()}};
        if (r.leasePeriod)
            h.more.append({QStringLiteral("不动产租赁起止日期"), r.leasePeriod->first.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                                            + r.leasePeriod->second.toString(QStringLiteral("yyyy-MM-dd"))});
        h.more.append({QStringLiteral("手机号码"), orNull(r.mobile, r.mobile)});
        h.more.append({QStringLiteral("邮箱地址"), orNull(r.email, r.email)});
        const int billId = insertBill(PcTicketBook, r.ticket, h);

        insertInvoiceLines(s.lines, PcTicketBook, r.ticket, billId);
        bookReceipt(c, PcTicketBook, r.ticket, r.plans, s.total, s.lineSum, receiptSubject(s.lines), r.userId);
        markInvoicePending(billId);
        w.commit();
        return billId;
    });
}

// ---- Finishing ----

namespace {

// Cells readInvoiceLines has read: blank stays Null, or becomes 0.
QVariant numberOrNull(const QString &cell)
{
    return cell.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(common::readLeadingNumber(cell).toString());
}
QVariant numberOrZero(const QString &cell) { return common::readLeadingNumber(cell).toString(); }

void insertFinishedLines(const FinishingInput &in, const std::vector<InvoiceLine> &lines, bool paper)
{
    const PrintedBill &f = in.bill;
    refuseOverlongLineTexts(lines);
    for (const InvoiceLine &l : lines) {
        db::execute(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
                                   " 科目代号, 收费项目代号, 应税科目, 不含税单价, 不含税金额, 非日常)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {f.number, f.book, f.billId, textCell(l.item), textCell(l.summary), textCell(l.unit),
                     numberOrNull(l.quantity), numberOrNull(l.unitPrice), numberOrNull(l.amount), l.rate.toString(),
                     numberOrZero(l.tax), textCell(l.subject), textCell(l.itemCode), textCell(l.taxSubject),
                     numberOrZero(l.netUnitPrice), numberOrZero(l.netAmount), paper && l.picked ? 0 : 1});
    }
}

// Fills the printed bill while it is still live (not voided, not written off); false when not.
bool updateFinishedBill(const FinishingInput &in, const ReceiptStart &s, bool paper)
{
    BillColumns h = billHeader(s.contract, in, s, dateValue(in.invoiceDate, QStringLiteral("开票日期")), dateValue(in.receiptDate, QStringLiteral("收款日期")));
    h.发票代码 = in.bill.invoiceCode;
    QVariantList values;
    QString sets = h.assignments(values);
    if (paper) {
        // The paper window's own void of the print stays as it recorded it.
        sets += QStringLiteral(", 作废日期 = CASE WHEN %1 THEN ? ELSE 作废日期 END, 作废原因 = ?, 作废人 = COALESCE(作废人, ?)")
                    .arg(db::dialect().noDate(QStringLiteral("作废日期")));
        values << dateValue(in.invoiceDate, QStringLiteral("开票日期")) << QStringLiteral("纸质发票打印作废") << in.issuer;
    }
    values << in.bill.book << in.bill.number << in.bill.billId << s.contract.number;
    return db::execute(QStringLiteral("UPDATE 票据 SET ") + sets
                           + QStringLiteral(" WHERE 入库单编号 = ? AND 票据编号 = ? AND ID = ? AND ") + finishableBillCondition(paper),
                       values)
        == 1;
}

Done saveFinished(const FinishingInput &in, bool paper)
{
    const PrintedBill &b = in.bill;
    return attempt([&] {
        // A paper invoice books nothing: its contract's lock alone.
        ContractWrite w(in.contractNumber, paper ? ContractWrite::Lock::Contract : ContractWrite::Lock::WithPlanOwner);
        ReceiptStart s = startReceipt(in, !paper);
        const ContractFacts &c = s.contract;
        requireFinishableBill(b.billId, b.book, b.number, c.number, paper);
        // The lines the print window wrote stay as they are; otherwise the window's lines go in.
        // Either way the bill's 税额 is its lines'.
        QString subject;
        DecimalText storedSum, storedTax;
        db::Query stored = db::exec(QStringLiteral("SELECT 金额, 科目代号, 税额 FROM 票据开票数据 WHERE 票据ID = ? ORDER BY ID"), {b.billId});
        bool printWindowLines = false;
        while (stored.next()) {
            if (!printWindowLines)
                subject = stored.value(1).toString();
            printWindowLines = true;
            storedSum = common::add(storedSum, common::decimalOf(stored.value(0)));
            storedTax = common::add(storedTax, common::decimalOf(stored.value(2)));
        }
        stored.finish();
        if (printWindowLines) {
            s.lineSum = storedSum;
            s.tax = storedTax;
        } else {
            settleLines(s, in);
            insertFinishedLines(in, s.lines, paper);
            subject = receiptSubject(s.lines);
        }
        // A paper invoice books no receipt, but its bill holds the total of its lines all the same.
        if (paper)
            requireLinesMatchTotal(s.lineSum, s.total);
        if (!updateFinishedBill(in, s, paper))
            throw Refused(QStringLiteral("票据“%1 %2”已在其他工作站被修改，不能保存开票数据！").arg(b.book, b.number));
        if (!paper)
            bookReceipt(c, b.book, b.number, in.plans, s.total, s.lineSum, subject, in.userId);
        w.commit();
    });
}

} // namespace

Done SaveCustomReceiptData(const FinishingInput &in) { return saveFinished(in, false); }

Done SavePaperInvoiceData(const FinishingInput &in) { return saveFinished(in, true); }

} // namespace ledger
