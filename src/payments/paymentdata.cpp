/*
 * Reads the data the contract payment window shows: a contract's payment plan lines with their
 * paid amounts and balances, the category, subject and counterparty lists, payee bank accounts,
 * and the contract's payment records with their approval state. Each function runs its own
 * parameterised query through db::exec and copies the rows into plain structs. Amounts stay
 * decimal text rounded with ledger::cents. loadPaymentPlans fills the lines that dueForPayment
 * then judges month by month against today.
 */
#include "payments/paymentdata.h"

#include "common/attachmentcopy.h"
#include "common/datetext.h"
#include "common/likepattern.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/budget.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/planlines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <array>
#include <map>

namespace payments {

namespace {
using db::dialect;

// The contracts whose plan lines a contract shows: the plan key and the supplementary contracts
// whose plans are merged into it and that have taken effect (ledger::planContracts).
QString planContracts()
{
    // Takes two parameters, both the plan key. The first matches the contract itself; the second
    // matches supplements whose main contract it is and that pass ledger::mergedInForce.
    return QStringLiteral("SELECT C.合同编号 FROM 合同信息 C WHERE C.合同编号 = ? OR (C.主合同编号 = ? AND %1)")
        .arg(ledger::mergedInForce(QStringLiteral("C")));
}

// Trims, removes every "\r\n" pair, then trims again. " A\r\nB " becomes "AB". A lone "\n" stays.
QString clean(const QString &s) { return s.trimmed().remove(QStringLiteral("\r\n")).trimmed(); }

// Reads the columns in the order accountColumns selects them: ID, kind, holder, bank, number.
BankAccount accountOf(const db::Query &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
}

// Callers append their own WHERE and ORDER BY clauses to this select.
const QString accountColumns = QStringLiteral("SELECT ID, 账户类别, 开户人名称, 开户银行名称, 开户银行账号 FROM 报销银行账户表");

std::vector<BankAccount> accounts(const QString &sql, const QVariantList &params)
{
    std::vector<BankAccount> out;
    db::Query q = db::exec(sql, params);
    while (q.next())
        out.push_back(accountOf(q));
    return out;
}

} // namespace

// ---- amounts

std::optional<DecimalText> readAmount(const QString &text) { return common::readTypedNumber(text); }

// ---- the plan grid

PlanLoad loadPaymentPlans(const QString &contractNumber)
{
    PlanLoad out;
    db::Query c = db::exec(QStringLiteral("SELECT 补充, 主合同编号, 收付款计划合并, 是否含税, 约定税率, 开口合同 FROM 合同信息"
                                          " WHERE 合同编号 = ?"),
                           {contractNumber});
    // An unknown contract returns the PlanLoad as constructed, without setting header.found.
    if (!c.next())
        return out;
    PlanHeader &h = out.header;
    h.found = true;
    h.includesTax = db::storedFlag(c.value(3));
    // A null rate stays an empty text rather than "0". A stored rate is formatted with the pattern
    // "0".
    h.agreedRate = c.value(4).isNull() ? QString() : common::formatNumber(common::decimalOf(c.value(4)), QStringLiteral("0"));
    h.openContract = db::storedFlag(c.value(5));
    c.finish();
    const ledger::PlanMoney money = ledger::planMoney(ledger::PlanKind::Payment, contractNumber);
    h.total = money.total;
    h.paid = money.taken;
    h.remainder = money.remainder;
    const ledger::ContractFacts contract = ledger::readContract(contractNumber).value_or(ledger::ContractFacts{});
    // When no plan owner is given, the contract is its own plan key.
    h.planKey = contract.planOwner();
    if (h.planKey.isEmpty())
        h.planKey = contractNumber;

    // planContracts is inserted twice, so the plan key is bound four times. Payments are grouped
    // per plan line and per subject and tax-subject pair, so a line paid to two subjects comes
    // back as two rows with the same ID.
    db::Query q = db::exec(
        QStringLiteral("SELECT L.ID, L.付款日期, L.付款金额, P.已付金额, P.科目代号, P.税金科目, L.合同编号, LC.合同状态,"
                       " LC.对应部门, LC.合同类型"
                       " FROM 合同付款计划表 L LEFT JOIN 合同信息 LC ON LC.合同编号 = L.合同编号"
                       " LEFT JOIN (SELECT 合同付款记录.合同付款计划ID, SUM(合同付款记录.付款金额) AS 已付金额,"
                       " 合同付款记录.科目代号, 合同付款记录.税金科目 FROM 合同付款记录"
                       " INNER JOIN 合同付款计划表 ON 合同付款计划表.ID = 合同付款记录.合同付款计划ID"
                       " WHERE 合同付款记录.作废 = 0 AND 合同付款计划表.合同编号 IN (%1)"
                       " GROUP BY 合同付款记录.合同付款计划ID, 合同付款记录.科目代号, 合同付款记录.税金科目) P"
                       " ON L.ID = P.合同付款计划ID"
                       " WHERE L.作废 = 0 AND L.合同编号 IN (%1) AND %2 ORDER BY L.付款日期, L.ID")
            .arg(planContracts(), ledger::lineFits(ledger::PlanKind::Payment, QStringLiteral("L"))),
        {h.planKey, h.planKey, h.planKey, h.planKey});
    out.offers = ledger::LineOffers(ledger::ContractAction::Pay, money.shares);
    // Kept parallel to out.lines by index: state, department, type and date text of each row's
    // contract.
    std::vector<std::array<QString, 4>> owners; // each line's contract state, department, type and date
    while (q.next()) {
        PlanLine l;
        l.id = q.value(0).toInt();
        // A date that cannot be read becomes an invalid QDate, which dueBy never counts as due.
        l.date = common::readDate(common::dateText(q.value(1))).value_or(QDate());
        l.amount = ledger::cents(common::decimalOf(q.value(2)));
        l.paid = ledger::cents(common::decimalOf(q.value(3)));
        l.subject = q.value(4).toString();
        l.taxSubject = q.value(5).toString();
        l.contract = q.value(6).toString();
        owners.push_back({q.value(7).toString(), q.value(8).toString(), q.value(9).toString(), common::dateText(q.value(1))});
        out.lines.push_back(l);
    }
    // A merged supplement's line takes nothing once its contract's life allows no payment, nor a
    // line of a contract the signed-in post does not handle (read once every line is).
    for (size_t i = 0; i < out.lines.size(); ++i)
        out.lines[i].refusal = out.offers.refusal(out.lines[i].contract, owners[i][0], owners[i][1], owners[i][2],
                                                  QStringLiteral("付款计划【%1】").arg(owners[i][3]));
    // A line's balance counts all its valid payments, those of its other rows too.
    std::map<int, DecimalText> paidOnLine;
    for (const PlanLine &l : out.lines)
        paidOnLine[l.id] = common::add(paidOnLine[l.id], l.paid);
    for (PlanLine &l : out.lines)
        l.balance = ledger::minus(l.amount, paidOnLine[l.id]);
    // A contract without plan lines (an older build took it into force without a plan): 总额 is its
    // amount and 余额 what was paid leaves of it, so that it is not told paid in full while nothing
    // of it could be paid. Its plan is made first (the record form's 付款计划).
    if (out.lines.empty()) {
        // For example, an amount of 50000 with nothing paid gives a total and a remainder of
        // 50000.
        h.total = ledger::cents(contract.amount);
        h.remainder = ledger::minus(h.total, h.paid);
    }
    return out;
}

// Compares whole months: 100 × year + month. A line dated any day of the current month is due from
// the first day of that month. Month 12 of year Y gives 100Y + 12, which stays below 100(Y + 1) +
// 1.
bool dueBy(const QDate &date, const QDate &today)
{
    return date.isValid() && date.year() * 100 + date.month() <= today.year() * 100 + today.month();
}

// A line with a refusal is never proposed. A line of zero follows the positive rule. Amount −500
// with −200 paid leaves −300 and is proposed; with −500 paid the balance is 0 and it is not.
bool dueForPayment(const PlanLine &line, const QDate &today)
{
    if (!line.refusal.isEmpty())
        return false;
    const bool due = dueBy(line.date, today);
    // A line below zero (of a supplement that lowers the contract) is proposed with what it still
    // lowers: its balance below zero.
    if (ledger::compare(line.amount, {}) < 0)
        return due && ledger::compare(line.balance, {}) < 0;
    return due && ledger::compare(line.balance, {}) > 0;
}

// ---- window lists

std::vector<Category> loadCategories()
{
    std::vector<Category> out;
    // Only categories not terminated. A tax subject missing from the chart gives an empty name,
    // because the left join yields null.
    db::Query q = db::exec(QStringLiteral("SELECT 科目类别.类别, 科目类别.税额科目, 财务科目.科目名称 FROM 科目类别"
                                          " LEFT JOIN 财务科目 ON %1"
                                          " WHERE 科目类别.终止 = 0 ORDER BY 科目类别.类别")
                               .arg(db::sameFactSql(QStringLiteral("财务科目.科目代号"), QStringLiteral("科目类别.税额科目"))));
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<Subject> findSubject(const QString &code)
{
    // The subject's code as every reader reads it (db/storedfact.h).
    QVariantList params;
    // factIsSql appends its own parameters to params and returns the condition. When several rows
    // match, the lowest code is taken.
    const QString ofCode = db::factIsSql(QStringLiteral("财务科目"), QStringLiteral("科目代号"), code, params);
    db::Query q = db::exec(QStringLiteral("SELECT 科目代号, 科目名称, 费用类别 FROM 财务科目 WHERE %1 ORDER BY 科目代号").arg(ofCode), params);
    if (!q.next())
        return std::nullopt;
    return Subject{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

std::vector<Counterparty> loadCounterparties(int contractId)
{
    std::vector<Counterparty> out;
    db::Query q = db::exec(QStringLiteral("SELECT 单位名称, 开户行, 银行账号 FROM 合同相关方设置 WHERE 合同id = ? ORDER BY ID"),
                           {contractId});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// ---- payee accounts

QString maskedAccount(const QString &number)
{
    // First five characters, nine stars, last five. A number shorter than ten repeats characters:
    // "1234567" gives "12345*********34567" and "123" gives "123*********123".
    const QString n = number.trimmed();
    return n.left(5) + QStringLiteral("*********") + n.right(5);
}

QString BankAccount::entry() const
{
    return clean(holder) + QStringLiteral("★") + clean(bank) + QStringLiteral("★") + maskedAccount(number);
}

std::vector<BankAccount> listAccounts(const QString &kind)
{
    // An empty kind lists every account.
    if (kind.isEmpty())
        return accounts(accountColumns + QStringLiteral(" ORDER BY 开户人名称, ID"), {});
    return accounts(accountColumns + QStringLiteral(" WHERE 账户类别 = ? ORDER BY 开户人名称, ID"), {kind});
}

std::vector<BankAccount> searchAccounts(const QString &text)
{
    const QString t = text.trimmed();
    // Holder and bank are matched as escaped LIKE patterns containing the trimmed text. The
    // account number must equal that text exactly.
    const QString like = common::likeContains(t) ;
    return accounts(accountColumns
                        + QStringLiteral(" WHERE 开户人名称 LIKE ?%1 OR 开户银行名称 LIKE ?%1 OR 开户银行账号 = ?"
                                         " ORDER BY 开户人名称, ID")
                              .arg(common::likeEscapeClause()),
                    {like, like, t});
}

std::optional<BankAccount> accountById(int id)
{
    std::vector<BankAccount> a = accounts(accountColumns + QStringLiteral(" WHERE ID = ?"), {id});
    if (a.empty())
        return std::nullopt;
    return a.front();
}

// Reads every account and keeps those whose cleaned holder equals the contract's cleaned
// counterparty. The account with the contract's stored number is taken (the last such one if
// several). Otherwise the account is taken only when the holder has exactly one; with two or more
// and no number match, none is set.
ContractPayee contractPayee(const QString &contractNumber)
{
    ContractPayee out;
    db::Query c = db::exec(QStringLiteral("SELECT 对方单位, 对方帐号 FROM 合同信息 WHERE 合同编号 = ?"), {contractNumber});
    if (!c.next())
        return out;
    out.counterparty = clean(c.value(0).toString());
    const QString number = c.value(1).toString().trimmed();
    c.finish();
    if (out.counterparty.isEmpty())
        return out;
    std::vector<BankAccount> own;
    for (const BankAccount &a : listAccounts({}))
        if (clean(a.holder) == out.counterparty)
            own.push_back(a);
    for (const BankAccount &a : own)
        if (!number.isEmpty() && a.number.trimmed() == number)
            out.account = a;
    if (!out.account && own.size() == 1)
        out.account = own.front();
    return out;
}

// ---- payment list

std::vector<PaymentListLine> loadPaymentList(const QString &contractNumber, bool withCancelled)
{
    std::vector<PaymentListLine> out;
    // Records are grouped per date, claim, confirmation and subject, so a claim paid to two
    // subjects on one date lists as two lines. withCancelled drops the filter on cancelled
    // records.
    db::Query q = db::exec(
        QStringLiteral("SELECT 合同付款记录.付款日期, SUM(合同付款记录.付款金额) AS 付款金额, 合同付款记录.凭证编号,"
                       " 合同付款记录.支付确认单编号, 报销支付确认单.支付日期, B.审批日期, B.审批通过, B.出纳退回,"
                       " B.出纳退回日期, B.报销单支付状态"
                       " FROM 合同付款记录"
                       " INNER JOIN 合同付款计划表 ON 合同付款记录.合同付款计划ID = 合同付款计划表.ID"
                       " INNER JOIN 报销单表 B ON 合同付款记录.凭证编号 = B.报销单编号"
                       " LEFT JOIN 报销支付确认单 ON 合同付款记录.支付确认单编号 = 报销支付确认单.报销支付单编号"
                       " WHERE 合同付款计划表.合同编号 = ?%1"
                       " GROUP BY 合同付款记录.付款日期, 合同付款记录.凭证编号, 合同付款记录.支付确认单编号,"
                       " 合同付款记录.科目代号, 报销支付确认单.支付日期, B.部门代号, B.报批日期, B.审批日期, B.审批通过,"
                       " B.作废日期, B.出纳退回, B.出纳退回日期, B.报销单支付状态, B.报销单支付日期"
                       " ORDER BY 合同付款记录.付款日期, 合同付款记录.凭证编号")
            .arg(withCancelled ? QString() : QStringLiteral(" AND 合同付款记录.作废 = 0")),
        {contractNumber});
    while (q.next()) {
        PaymentListLine l;
        l.date = common::readDate(common::dateText(q.value(0))).value_or(QDate());
        l.amount = ledger::cents(common::decimalOf(q.value(1)));
        l.claimNumber = q.value(2).toString();
        const QString confirmation = q.value(3).toString();
        // The claim as the budget reads it too (ledger::claimDecision).
        const ledger::ClaimDecision decision = ledger::claimDecision(q.value(6), q.value(5));
        // Checked in this order: approval waiting or refused, returned by the cashier, no
        // confirmation yet (approved), no payment state yet (paying), else paid.
        if (decision == ledger::ClaimDecision::Waiting)
            l.state = QStringLiteral("审批中");
        else if (decision == ledger::ClaimDecision::Refused)
            l.state = QStringLiteral("审批未通过");
        else if (ledger::returnedByCashier(q.value(7), q.value(8)))
            l.state = QStringLiteral("出纳退回");
        else if (confirmation.isEmpty())
            l.state = QStringLiteral("审批完成");
        else if (q.value(9).toString().isEmpty())
            l.state = QStringLiteral("支付中");
        else
            l.state = QStringLiteral("支付完成");
        // Only paying and paid lines carry the confirmation number, with "\r\n" removed. Only paid
        // lines carry the payment date.
        if (l.state == QStringLiteral("支付中") || l.state == QStringLiteral("支付完成"))
            l.confirmation = QString(confirmation).remove(QStringLiteral("\r\n"));
        if (l.state == QStringLiteral("支付完成"))
            l.paidOn = common::dateText(q.value(4));
        out.push_back(l);
    }
    return out;
}

// With no attachments the sum is null and the result is false, even for a zero amount. Both sides
// are rounded to cents before comparing.
bool AttachmentTotalMatches(int claimLineId, const DecimalText &amount)
{
    const QVariant total = db::scalar(QStringLiteral("SELECT SUM(金额) FROM 报销附件 WHERE 报销单明细ID = ?"), {claimLineId});
    if (!total.isValid() || total.isNull())
        return false;
    return ledger::compare(ledger::cents(common::decimalOf(total)), ledger::cents(amount)) == 0;
}

} // namespace payments
