#include "payments/paymentdata.h"

#include "common/attachmentcopy.h"
#include "common/datetext.h"
#include "common/likepattern.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <map>

namespace payments {

namespace {

const db::Dialect &dialect() { return db::DbConnection::dialect(); }
QVariant bindDate(const QDate &d) { return dialect().bindValue(d); }
QVariant bindTime(const QDateTime &t) { return dialect().bindValue(t); }
QVariant bindMoney(const DecimalText &d) { return cents(d).toString(); }
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
bool flag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }

// IN lists are bound element by element, in batches the servers accept.
constexpr int BatchSize = 500;
template <class F>
void forEachBatch(const QVariantList &values, F &&run)
{
    for (qsizetype i = 0; i < values.size(); i += BatchSize)
        run(values.mid(i, BatchSize));
}

// The contracts whose plan lines a contract shows: the plan key and the supplementary contracts
// whose plans are merged into it.
const QString planContracts = QStringLiteral(
    "SELECT 合同编号 FROM 合同信息 WHERE 合同编号 = ? OR (主合同编号 = ? AND 收付款计划合并 = 1)");

QString monthSum(int month)
{
    QStringList parts;
    for (int m = 1; m <= month; ++m)
        parts << QStringLiteral("COALESCE(%1, 0)").arg(monthName(m));
    return parts.join(QStringLiteral(" + "));
}

QVariantList monthNames(int month)
{
    QVariantList names;
    for (int m = 1; m <= month; ++m)
        names << monthName(m);
    return names;
}

QDate monthEnd(int year, int month) { return month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1); }

// The claims that count against a budget (approved or waiting, valid, of a budget nature, not a
// distribution, not returned by the cashier).
const QString countedClaims = QStringLiteral(
    " ((报销单表.审批通过 = 1 AND 报销单表.审批日期 IS NOT NULL) OR (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL))"
    " AND 报销单表.作废日期 IS NULL AND 报销单表.报销类型 <> '其他' AND 报销单表.报销类型 <> '非预算'"
    " AND 报销单表.报销单类型 <> '分摊' AND 报销单表.出纳退回 = 0");

const QString countedVouchers = QStringLiteral(
    " 收入凭证.交审日期 IS NOT NULL AND 收入凭证.作废日期 IS NULL"
    " AND (收入凭证.审批日期 IS NULL OR 收入凭证.审批同意 = 1)");

QString clean(const QString &s) { return s.trimmed().remove(QStringLiteral("\r\n")).trimmed(); }

BankAccount accountOf(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
}

const QString accountColumns = QStringLiteral("SELECT ID, 账户类别, 开户人名称, 开户银行名称, 开户银行账号 FROM 报销银行账户表");

std::vector<BankAccount> accounts(const QString &sql, const QVariantList &params)
{
    std::vector<BankAccount> out;
    QSqlQuery q = db::exec(sql, params);
    while (q.next())
        out.push_back(accountOf(q));
    return out;
}

} // namespace

// ---- amounts

std::optional<DecimalText> readAmount(const QString &text) { return common::readTypedNumber(text); }

DecimalText cents(const DecimalText &n) { return n.rounded(2); }

DecimalText minus(const DecimalText &a, const DecimalText &b)
{
    DecimalText nb = b;
    nb.negative = !b.negative;
    return common::add(a, nb);
}

int compare(const DecimalText &a, const DecimalText &b)
{
    const DecimalText d = minus(a, b);
    return d.isZero() ? 0 : d.negative ? -1 : 1;
}

QString money(const DecimalText &n) { return common::formatNumber(n, QStringLiteral("0.00")); }

// ---- the plan grid

PlanLoad loadPaymentPlans(const QString &contractNumber)
{
    PlanLoad out;
    QSqlQuery c = db::exec(QStringLiteral("SELECT 补充, 主合同编号, 收付款计划合并, 是否含税, 约定税率, 开口合同 FROM 合同信息"
                                          " WHERE 合同编号 = ?"),
                           {contractNumber});
    if (!c.next())
        return out;
    PlanHeader &h = out.header;
    h.found = true;
    h.planKey = flag(c.value(0)) && flag(c.value(2)) ? c.value(1).toString() : contractNumber;
    h.includesTax = flag(c.value(3));
    h.agreedRate = c.value(4).isNull() ? QString() : common::formatNumber(common::decimalOf(c.value(4)), QStringLiteral("0"));
    h.openContract = flag(c.value(5));

    QSqlQuery q = db::exec(
        QStringLiteral("SELECT L.ID, L.付款日期, L.付款金额, P.已付金额, P.科目代号, P.税金科目 FROM 合同付款计划表 L"
                       " LEFT JOIN (SELECT 合同付款记录.合同付款计划ID, SUM(合同付款记录.付款金额) AS 已付金额,"
                       " 合同付款记录.科目代号, 合同付款记录.税金科目 FROM 合同付款记录"
                       " INNER JOIN 合同付款计划表 ON 合同付款计划表.ID = 合同付款记录.合同付款计划ID"
                       " WHERE 合同付款记录.作废 = 0 AND 合同付款计划表.合同编号 IN (%1)"
                       " GROUP BY 合同付款记录.合同付款计划ID, 合同付款记录.科目代号, 合同付款记录.税金科目) P"
                       " ON L.ID = P.合同付款计划ID"
                       " WHERE L.作废 = 0 AND L.合同编号 IN (%1) ORDER BY L.付款日期, L.ID")
            .arg(planContracts),
        {h.planKey, h.planKey, h.planKey, h.planKey});
    while (q.next()) {
        PlanLine l;
        l.id = q.value(0).toInt();
        l.date = common::readDate(common::dateText(q.value(1))).value_or(QDate());
        l.amount = cents(common::decimalOf(q.value(2)));
        l.paid = cents(common::decimalOf(q.value(3)));
        l.balance = minus(l.amount, l.paid);
        l.subject = q.value(4).toString();
        l.taxSubject = q.value(5).toString();
        out.lines.push_back(l);
    }
    return out;
}

bool dueForPayment(const PlanLine &line, const QDate &today)
{
    const bool due = line.date.isValid()
                     && line.date.year() * 100 + line.date.month() <= today.year() * 100 + today.month();
    return due && compare(line.balance, {}) > 0;
}

// ---- window lists

std::vector<Category> loadCategories()
{
    std::vector<Category> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 科目类别.类别, 科目类别.税额科目, 财务科目.科目名称 FROM 科目类别"
                                          " LEFT JOIN 财务科目 ON 财务科目.科目代号 = 科目类别.税额科目"
                                          " WHERE 科目类别.终止 = 0 ORDER BY 科目类别.类别"));
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<Subject> findSubject(const QString &code)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 科目代号, 科目名称, 费用类别 FROM 财务科目 WHERE 科目代号 = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return Subject{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

std::vector<Handler> loadHandlers(const QString &deptCode)
{
    std::vector<Handler> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名 FROM 岗位信息new"
                                          " INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                          " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 岗位信息new.岗位代号"),
                           {deptCode});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

std::vector<Counterparty> loadCounterparties(int contractId)
{
    std::vector<Counterparty> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 单位名称, 开户行, 银行账号 FROM 合同相关方设置 WHERE 合同id = ? ORDER BY ID"),
                           {contractId});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// ---- budget

QString monthName(int month)
{
    static const QStringList names{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                   QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                   QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                   QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

std::optional<BudgetLine> findBudgetLine(const QString &deptCode, int year, const QString &subject)
{
    QSqlQuery q = db::exec(dialect().selectTop(1)
                               + QStringLiteral("预算计划.计划编号, 预算详细.公式, 预算详细.数据代号 FROM 预算计划"
                                                " INNER JOIN 预算详细 ON 预算计划.计划编号 = 预算详细.计划编号"
                                                " WHERE 预算计划.部门代号 = ? AND 预算计划.年度 = ? AND 预算详细.科目代码 = ?"
                                                " AND 预算计划.审核通过 = 1 AND 预算计划.审核完成日期 IS NOT NULL"
                                                " ORDER BY 预算计划.计划编号")
                               + dialect().limit(1),
                           {deptCode, QString::number(year), subject});
    if (!q.next())
        return std::nullopt;
    return BudgetLine{q.value(0).toString(), !q.value(1).toString().isEmpty(), !q.value(2).toString().isEmpty()};
}

QString CalcBudgetBalance(const QString &planNumber, const QString &subject, int year, int month,
                          const QString &deptCode)
{
    const QVariantList months = monthNames(month);
    const QVariant from = bindDate(QDate(year, 1, 1));
    const QVariant to = bindDate(monthEnd(year, month));
    QVariantList params{planNumber, subject, subject, planNumber};
    params += months;
    params += QVariantList{deptCode, from, to, subject, deptCode, from, to, subject};
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT JH.计划数, TZ.调整数, BX.支出额, SR.收入数, JH.数据来源, SR.支出数 FROM"
                       " (SELECT %1 AS 计划数, 计划编号, 数据来源 FROM 预算详细 WHERE 计划编号 = ? AND 科目代码 = ?) JH"
                       " LEFT JOIN (SELECT 预算调整审批单.预算计划编号 AS 计划编号,"
                       " SUM(预算调整详细.拟调整预算额 - 预算调整详细.原预算金额) AS 调整数"
                       " FROM 预算调整审批单 INNER JOIN 预算调整详细 ON 预算调整审批单.ID = 预算调整详细.预算调整ID"
                       " WHERE 预算调整详细.科目代码 = ? AND 预算调整审批单.是否通过 = 1 AND 预算调整审批单.预算计划编号 = ?"
                       " AND 预算调整详细.月份 IN (%2) GROUP BY 预算调整审批单.预算计划编号) TZ ON JH.计划编号 = TZ.计划编号"
                       " LEFT JOIN (SELECT SUM(报销单明细.金额) AS 支出额 FROM 报销单明细"
                       " INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID"
                       " WHERE 报销单表.部门代号 = ? AND 报销单表.报批日期 >= ? AND 报销单表.报批日期 < ? AND %3"
                       " AND 报销单明细.科目代号 = ?) BX ON 1 = 1"
                       " LEFT JOIN (SELECT SUM(收入凭证明细.贷方金额) AS 收入数, SUM(收入凭证明细.借方金额) AS 支出数"
                       " FROM 收入凭证 INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID"
                       " INNER JOIN 财务科目 ON 收入凭证明细.科目代号 = 财务科目.科目代号"
                       " WHERE 收入凭证.收款部门编号 = ? AND 收入凭证.凭证日期 >= ? AND 收入凭证.凭证日期 < ? AND %4"
                       " AND 收入凭证明细.科目代号 = ?) SR ON 1 = 1")
            .arg(monthSum(month), db::placeholders(months.size()), countedClaims, countedVouchers),
        params);
    if (!q.next())
        return QStringLiteral("0");
    const DecimalText plan = cents(common::decimalOf(q.value(0)));
    const DecimalText adjust = cents(common::decimalOf(q.value(1)));
    const DecimalText claims = cents(common::decimalOf(q.value(2)));
    const DecimalText income = cents(common::decimalOf(q.value(3)));
    const DecimalText debit = cents(common::decimalOf(q.value(5)));
    const QString kind = q.value(4).toString();
    DecimalText balance;
    if (kind == QStringLiteral("收入预算"))
        balance = minus(common::add(common::add(plan, adjust), claims), income);
    else if (kind == QStringLiteral("支出预算") || kind == QStringLiteral("代收代付"))
        balance = minus(minus(common::add(common::add(plan, adjust), income), claims), debit);
    return common::formatNumber(balance, QStringLiteral("#0.00"));
}

BudgetCheck GetBudgetBalance(const QString &subject, const DecimalText &amount, const QDate &date,
                             const QString &deptCode)
{
    BudgetCheck out;
    const std::optional<BudgetLine> line = findBudgetLine(deptCode, date.year(), subject);
    out.balanceText = line ? CalcBudgetBalance(line->planNumber, subject, date.year(), date.month(), deptCode)
                           : QStringLiteral("0");
    out.fits = compare(cents(amount), common::readLeadingNumber(out.balanceText)) <= 0;
    return out;
}

DecimalText 预算金额(const QString &planNumber, int month, const QString &subject, const QString &deptCode)
{
    const int year = QDate::currentDate().year();
    const QVariantList months = monthNames(month);
    QVariantList params{planNumber, subject, subject, planNumber};
    params += months;
    params += QVariantList{deptCode, bindDate(QDate(year, 1, 1)), bindDate(monthEnd(year, month)), subject};
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT JH.计划数, TZ.调整数, SR.SR1 FROM"
                       " (SELECT %1 AS 计划数, 计划编号 FROM 预算详细 WHERE 计划编号 = ? AND 科目代码 = ?) JH"
                       " LEFT JOIN (SELECT 预算调整审批单.预算计划编号 AS 计划编号,"
                       " SUM(预算调整详细.拟调整预算额 - 预算调整详细.原预算金额) AS 调整数"
                       " FROM 预算调整审批单 INNER JOIN 预算调整详细 ON 预算调整审批单.ID = 预算调整详细.预算调整ID"
                       " WHERE 预算调整详细.科目代码 = ? AND 预算调整审批单.是否通过 = 1 AND 预算调整审批单.预算计划编号 = ?"
                       " AND 预算调整详细.月份 IN (%2) GROUP BY 预算调整审批单.预算计划编号) TZ ON JH.计划编号 = TZ.计划编号"
                       " LEFT JOIN (SELECT SUM(CASE WHEN 财务科目.支出项 = 1 THEN -收入凭证明细.贷方金额"
                       " ELSE 收入凭证明细.贷方金额 END) AS SR1"
                       " FROM 收入凭证 INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID"
                       " INNER JOIN 财务科目 ON 收入凭证明细.科目代号 = 财务科目.科目代号"
                       " WHERE 收入凭证.收款部门编号 = ? AND 收入凭证.凭证日期 >= ? AND 收入凭证.凭证日期 < ? AND %3"
                       " AND 收入凭证明细.科目代号 = ?) SR ON 1 = 1")
            .arg(monthSum(month), db::placeholders(months.size()), countedVouchers),
        params);
    if (!q.next())
        return {};
    return common::add(common::add(cents(common::decimalOf(q.value(0))), cents(common::decimalOf(q.value(1)))),
                       cents(common::decimalOf(q.value(2))));
}

DecimalText 已用预算金额(const QString &subject, const QString &deptCode)
{
    return cents(common::decimalOf(db::scalar(
        QStringLiteral("SELECT SUM(报销单明细.金额) FROM 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID"
                       " WHERE 报销单表.部门代号 = ? AND 报销单明细.科目代号 = ? AND 报销单表.报批日期 IS NOT NULL AND ")
            + countedClaims,
        {deptCode, subject})));
}

// ---- approval route

QString 获取部门类别(const QString &deptCode)
{
    return db::scalar(QStringLiteral("SELECT 职能部门类别代号 FROM 职能部门new WHERE 职能部门编号 = ?"), {deptCode}).toString();
}

RouteOutcome findRoute(const QString &deptCategory, const QString &claimCategory, const DecimalText &amount,
                       const QString &deptCode, const QDate &serverDate, Route &route)
{
    route = {};
    QSqlQuery rule = db::exec(dialect().selectTop(1)
                                  + QStringLiteral("ID, 审批路径代号, 本部门主管审批 FROM 报销审批路径设置"
                                                   " WHERE 报销部门类别代号 = ? AND 报销类别 = ? AND 金额下限 <= ? AND 金额上限 >= ?"
                                                   " ORDER BY ID")
                                  + dialect().limit(1),
                              {deptCategory, claimCategory, amount.toDouble(), amount.toDouble()});
    if (!rule.next())
        return RouteOutcome::NoRule;
    const int ruleId = rule.value(0).toInt();
    route.code = rule.value(1).toString();
    if (flag(rule.value(2))) {
        const QVariant head = db::scalar(
            dialect().selectTop(1)
                + QStringLiteral("岗位代号 FROM 岗位信息new WHERE 职能部门代号 = ? AND 部门主管 = 1 AND 起始日期 <= ?"
                                 " AND (终止日期 IS NULL OR 终止日期 > ?) ORDER BY 岗位代号")
                + dialect().limit(1),
            {deptCode, bindDate(serverDate), bindDate(serverDate)});
        if (!head.isValid())
            return RouteOutcome::NoHeadPost;
        route.steps.push_back({0, deptCode, head.toString()});
    }
    QSqlQuery steps = db::exec(QStringLiteral("SELECT 审批环节序号, 部门代号, 岗位代号 FROM 报销审批路径 WHERE 报销审批ID = ?"
                                              " ORDER BY 审批环节序号, 部门代号, 岗位代号"),
                               {ruleId});
    while (steps.next())
        route.steps.push_back({steps.value(0).toInt(), steps.value(1).toString(), steps.value(2).toString()});
    return route.steps.empty() ? RouteOutcome::Empty : RouteOutcome::Found;
}

void 保存审批信息(int claimId, const Route &route, const QDateTime &submitted)
{
    if (route.steps.empty())
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("审批路径为空"));
    const RouteStep *first = &route.steps.front();
    for (const RouteStep &s : route.steps) {
        db::insertPlain(QStringLiteral("报销单审批路径"),
                        {QStringLiteral("报销单ID"), QStringLiteral("序号"), QStringLiteral("部门代号"), QStringLiteral("岗位代号")},
                        {claimId, s.seq, s.dept, s.post});
        if (s.seq < first->seq)
            first = &s;
    }
    db::insertRow(QStringLiteral("报销单审批"),
                  {QStringLiteral("报销单ID"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"),
                   QStringLiteral("审批环节序号"), QStringLiteral("同意")},
                  {claimId, first->dept, first->post, first->seq, 0});
    const int changed = db::execute(QStringLiteral("UPDATE 报销单表 SET 审批路径编号 = ?, 报批日期 = ?, 审批环节序号 = ?,"
                                                   " 审批通过 = 0, updatedate = ? WHERE 报销单ID = ? AND 审批日期 IS NULL"),
                                    {route.code, bindTime(submitted), first->seq, bindTime(QDateTime::currentDateTime()),
                                     claimId});
    if (changed != 1)
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("报销单已不存在"));
}

// ---- payee accounts

QString maskedAccount(const QString &number)
{
    const QString n = number.trimmed();
    return n.left(5) + QStringLiteral("*********") + n.right(5);
}

QString BankAccount::entry() const
{
    return clean(holder) + QStringLiteral("★") + clean(bank) + QStringLiteral("★") + maskedAccount(number);
}

std::vector<BankAccount> listAccounts(const QString &kind)
{
    if (kind.isEmpty())
        return accounts(accountColumns + QStringLiteral(" ORDER BY 开户人名称, ID"), {});
    return accounts(accountColumns + QStringLiteral(" WHERE 账户类别 = ? ORDER BY 开户人名称, ID"), {kind});
}

std::vector<BankAccount> searchAccounts(const QString &text)
{
    const QString t = text.trimmed();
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

// ---- payment list

std::vector<PaymentListLine> loadPaymentList(const QString &contractNumber, bool withCancelled)
{
    std::vector<PaymentListLine> out;
    QSqlQuery q = db::exec(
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
        l.amount = cents(common::decimalOf(q.value(1)));
        l.claimNumber = q.value(2).toString();
        const QString confirmation = q.value(3).toString();
        if (q.value(5).isNull() || q.value(5).toString().isEmpty())
            l.state = QStringLiteral("审批中");
        else if (!flag(q.value(6)))
            l.state = QStringLiteral("审批未通过");
        else if (!q.value(8).isNull() && !q.value(8).toString().isEmpty() && flag(q.value(7)))
            l.state = QStringLiteral("出纳退回");
        else if (confirmation.isEmpty())
            l.state = QStringLiteral("审批完成");
        else if (q.value(9).toString().isEmpty())
            l.state = QStringLiteral("支付中");
        else
            l.state = QStringLiteral("支付完成");
        if (l.state == QStringLiteral("支付中") || l.state == QStringLiteral("支付完成"))
            l.confirmation = QString(confirmation).remove(QStringLiteral("\r\n"));
        if (l.state == QStringLiteral("支付完成"))
            l.paidOn = common::dateText(q.value(4));
        out.push_back(l);
    }
    return out;
}

bool AttachmentTotalMatches(int claimLineId, const DecimalText &amount)
{
    const QVariant total = db::scalar(QStringLiteral("SELECT SUM(金额) FROM 报销附件 WHERE 报销单明细ID = ?"), {claimLineId});
    if (!total.isValid() || total.isNull())
        return false;
    return compare(cents(common::decimalOf(total)), cents(amount)) == 0;
}

// ---- submission

QString claimNumber(int year, const QString &dept, int serial)
{
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(dept).arg(serial, 6, 10, QLatin1Char('0'));
}

namespace {

struct FileBytes {
    QByteArray main;
    QByteArray icon;
    QString suffix;
};

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

SaveResult refused(const QString &message)
{
    SaveResult r;
    r.message = message;
    return r;
}

// Checks the picked lines against the stored plan and payments; an empty text when they hold.
QString checkPickedLines(const ClaimInput &in, const QString &planKey, const DecimalText &contractAmount)
{
    DecimalText picked;
    QVariantList ids;
    for (const PickedLine &l : in.lines) {
        if (compare(l.amount, {}) <= 0)
            return QStringLiteral("选中的付款计划的本次付款金额必须大于零，请检查！");
        picked = common::add(picked, l.amount);
        ids << l.planId;
    }
    if (compare(picked, in.amount) != 0)
        return QStringLiteral("选中的付款计划的本次付款金额合计与计划金额不一致，请检查！");
    std::map<int, DecimalText> open;
    forEachBatch(ids, [&](const QVariantList &batch) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT L.ID, L.付款金额, (SELECT SUM(R.付款金额) FROM 合同付款记录 R"
                                              " WHERE R.合同付款计划ID = L.ID AND R.作废 = 0) FROM 合同付款计划表 L"
                                              " WHERE L.作废 = 0 AND L.合同编号 IN (%1) AND L.ID IN (%2)")
                                   .arg(planContracts, db::placeholders(batch.size())),
                               QVariantList{planKey, planKey} + batch);
        while (q.next())
            open[q.value(0).toInt()] = minus(cents(common::decimalOf(q.value(1))), cents(common::decimalOf(q.value(2))));
    });
    for (const PickedLine &l : in.lines) {
        auto it = open.find(l.planId);
        if (it == open.end())
            return QStringLiteral("付款计划已被删除或作废，请重新打开付款窗口！");
        if (compare(l.amount, it->second) > 0)
            return QStringLiteral("本次付款金额大于付款计划的余额【%1】，付款计划已有新的付款，请重新打开付款窗口！")
                .arg(money(it->second));
    }
    const DecimalText paid = cents(common::decimalOf(db::scalar(
        QStringLiteral("SELECT SUM(R.付款金额) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L ON R.合同付款计划ID = L.ID"
                       " WHERE R.作废 = 0 AND L.合同编号 IN (%1)")
            .arg(planContracts),
        {planKey, planKey})));
    const DecimalText remainder = minus(contractAmount, paid);
    if (compare(picked, remainder) > 0)
        return QStringLiteral("付款金额超出合同支付余额【%1】，请检查！").arg(money(remainder));
    return {};
}

int insertClaim(const ClaimInput &in, QString &number)
{
    const QStringList columns{QStringLiteral("报销单编号"), QStringLiteral("部门类别编号"), QStringLiteral("部门代号"),
                              QStringLiteral("流水号"), QStringLiteral("报销费用类别"), QStringLiteral("报销类型"),
                              QStringLiteral("报销日期"), QStringLiteral("付款方式"), QStringLiteral("对方单位名称"),
                              QStringLiteral("对方帐号"), QStringLiteral("对方银行"), QStringLiteral("发卡银行"),
                              QStringLiteral("银行卡种类"), QStringLiteral("银行卡号"), QStringLiteral("报销单类型"),
                              QStringLiteral("制单人"), QStringLiteral("报销人"), QStringLiteral("备注"),
                              QStringLiteral("一事一报"), QStringLiteral("合同编号"), QStringLiteral("合同名称"),
                              QStringLiteral("金额"), QStringLiteral("CzyDH"), QStringLiteral("updatedate")};
    const bool bank = in.method == QStringLiteral("银行-网上银行");
    const QVariant none(QMetaType(QMetaType::QString));
    int serial = db::scalar(QStringLiteral("SELECT MAX(流水号) FROM 报销单表")).toInt() + 1;
    for (int attempt = 0; attempt < 50; ++attempt, ++serial) {
        number = claimNumber(in.payDate.year(), in.handlingDept, serial);
        if (db::exists(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 报销单编号 = ?"), {number}))
            continue;
        try {
            return db::insertRow(QStringLiteral("报销单表"), columns,
                                 {number, in.deptCategory, in.deptCode, serial, in.category, in.nature,
                                  bindDate(in.payDate), in.method, bank ? QVariant(in.payee) : none,
                                  bank ? QVariant(in.payeeAccount) : none, bank ? QVariant(in.payeeBank) : none, none,
                                  none, none, QStringLiteral("合同付款"), in.handlerName, in.handlerName,
                                  textOrNull(in.remark.trimmed()), 0, in.contractNumber, in.contractName,
                                  bindMoney(in.invoiceAmount), in.userId, bindTime(in.now)},
                                 QStringLiteral("报销单ID"))
                .toInt();
        } catch (const db::DbError &) {
            // Another workstation took the number between the look-up and the insert: take the next.
            if (!db::exists(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 报销单编号 = ?"), {number}))
                throw;
        }
    }
    throw db::DbError(QStringLiteral("-1"), QStringLiteral("无法取得报销单编号"));
}

} // namespace

SaveResult SaveExpenseClaim(const ClaimInput &in)
{
    // The files are read before anything is written.
    std::vector<FileBytes> files;
    for (const AttachmentFile &a : in.attachments) {
        FileBytes f;
        const std::optional<QByteArray> main = readWhole(a.path);
        if (!main)
            return refused(QStringLiteral("附件文件【%1】无法读取，请检查！").arg(a.path));
        f.main = *main;
        if (a.picture) {
            const std::optional<QByteArray> icon = readWhole(a.iconPath);
            if (!icon)
                return refused(QStringLiteral("附件文件【%1】无法读取，请检查！").arg(a.iconPath));
            f.icon = *icon;
            f.suffix = QStringLiteral("Jpg");
        } else {
            // The file name's suffix, never text after a dot in a folder name.
            const QString name = common::fileNameOf(a.path);
            const int dot = int(name.lastIndexOf(QLatin1Char('.')));
            f.suffix = dot >= 0 ? name.mid(dot + 1) : QString();
        }
        files.push_back(f);
    }
    if (compare(in.amount, {}) <= 0)
        return refused(QStringLiteral("付款金额必须大于零！"));

    db::Transaction t;
    // Two workstations spending one department's budget on one subject wait for each other here.
    db::exec(dialect().exclusiveLock(), {QStringLiteral("报销预算|%1|%2").arg(in.deptCode, in.subject)});

    QSqlQuery c = db::exec(QStringLiteral("SELECT 合同金额, 补充, 主合同编号, 收付款计划合并, 开口合同 FROM 合同信息 WHERE 合同编号 = ?"),
                           {in.contractNumber});
    if (!c.next())
        return refused(QStringLiteral("合同【%1】已不存在，不能付款！").arg(in.contractNumber));
    const QString planKey = flag(c.value(1)) && flag(c.value(3)) ? c.value(2).toString() : in.contractNumber;
    const DecimalText contractAmount = cents(common::decimalOf(c.value(0)));
    if (flag(c.value(4)) != in.openContract)
        return refused(QStringLiteral("合同【%1】的开口/闭口设置已改变，请重新打开付款窗口！").arg(in.contractNumber));
    if (!in.openContract) {
        const QString problem = checkPickedLines(in, planKey, contractAmount);
        if (!problem.isEmpty())
            return refused(problem);
    }
    if (in.nature == QStringLiteral("预算")) {
        const BudgetCheck check = GetBudgetBalance(in.subject, in.amount, in.budgetDate, in.deptCode);
        if (!check.fits) {
            SaveResult r = refused({});
            r.overBudget = true;
            r.balanceText = check.balanceText;
            return r;
        }
    }

    std::vector<PickedLine> lines = in.lines;
    if (in.openContract) {
        const int id = db::insertRow(QStringLiteral("合同付款计划表"),
                                     {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                      QStringLiteral("余额"), QStringLiteral("作废")},
                                     {in.contractNumber, bindDate(in.payDate), bindMoney(in.amount), bindMoney(in.amount), 0})
                           .toInt();
        lines = {{id, in.amount}};
    }

    SaveResult r;
    r.claimId = insertClaim(in, r.claimNumber);
    const DecimalText net = cents(minus(in.invoiceAmount, in.invoiceTax));
    const int lineId = db::insertRow(QStringLiteral("报销单明细"),
                                     {QStringLiteral("报销单ID"), QStringLiteral("摘要"), QStringLiteral("科目代号"),
                                      QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("应税科目"),
                                      QStringLiteral("CzyDH"), QStringLiteral("updatedate")},
                                     {r.claimId, in.summary, in.subject, bindMoney(net), bindMoney(in.invoiceTax),
                                      textOrNull(in.taxSubject), in.userId, bindTime(in.now)})
                           .toInt();
    const int attachmentId =
        db::insertRow(QStringLiteral("报销附件"),
                      {QStringLiteral("报销单明细ID"), QStringLiteral("附件类型"), QStringLiteral("项目"),
                       QStringLiteral("金额"), QStringLiteral("备注"), QStringLiteral("附件数量"), QStringLiteral("票据编号"),
                       QStringLiteral("合同编号"), QStringLiteral("出票单位"), QStringLiteral("CzyDH"),
                       QStringLiteral("updatedate")},
                      {lineId, QStringLiteral("合同"), in.contractNumber + QLatin1Char(' ') + in.contractName,
                       bindMoney(net), in.remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(in.remark.trimmed()),
                       1, textOrNull(in.invoiceNumber.trimmed()), in.contractNumber, in.payee, in.userId, bindTime(in.now)})
            .toInt();
    for (const FileBytes &f : files)
        db::insertRow(QStringLiteral("报销附件图片"),
                      {QStringLiteral("附件ID"), QStringLiteral("后缀"), QStringLiteral("J图片"), QStringLiteral("J图标")},
                      {attachmentId, f.suffix, f.main, f.icon.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(f.icon)});

    QVariantList paidIds;
    for (const PickedLine &l : lines) {
        db::insertRow(QStringLiteral("合同付款记录"),
                      {QStringLiteral("合同付款计划ID"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                       QStringLiteral("科目代号"), QStringLiteral("税金科目"), QStringLiteral("凭证编号"), QStringLiteral("作废")},
                      {l.planId, bindDate(in.payDate), bindMoney(l.amount), in.subject, textOrNull(in.taxSubject),
                       r.claimNumber, 0});
        paidIds << l.planId;
    }
    // 余额 follows the stored payments, whatever the grid showed.
    forEachBatch(paidIds, [](const QVariantList &batch) {
        db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 付款金额 - COALESCE((SELECT SUM(合同付款记录.付款金额)"
                                   " FROM 合同付款记录 WHERE 合同付款记录.合同付款计划ID = 合同付款计划表.ID"
                                   " AND 合同付款记录.作废 = 0), 0) WHERE ID IN (%1)")
                        .arg(db::placeholders(batch.size())),
                    batch);
    });
    if (in.openContract
        && db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = COALESCE(合同金额, 0) + ? WHERE 合同编号 = ?"),
                       {bindMoney(in.amount), in.contractNumber})
               != 1)
        return refused(QStringLiteral("合同【%1】已不存在，不能付款！").arg(in.contractNumber));
    保存审批信息(r.claimId, in.route, in.previousYear ? QDateTime(in.payDate, QTime(0, 0)) : in.now);
    t.commit();
    r.saved = true;
    return r;
}

} // namespace payments
