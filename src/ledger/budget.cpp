/*
 * Builds and runs the budget statements: the department's approved plan line for a subject, and
 * the planned months, approved adjustments, counted claims and income vouchers from January up to
 * a month. The helpers in the anonymous namespace append a SQL fragment to a statement and push
 * its bound values onto params in the same order. A caller must therefore append text and values
 * in step, or the placeholders take the wrong values. findBudgetLine picks the plan,
 * CalcBudgetBalance turns the sums into a balance, and GetBudgetBalance compares an amount with
 * it. overBudgetText and checkBudgetLine word the refusals.
 */
#include "ledger/budget.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlitedates.h"
#include "db/storedfact.h"
#include "ledger/values.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace ledger {

namespace {


// Sums the month columns one to month, each Null taken as 0. For month 3 it gives "COALESCE(一月, 0)
// + COALESCE(二月, 0) + COALESCE(三月, 0)". For month 0 or below the text is empty.
QString monthSum(int month)
{
    QStringList parts;
    for (int m = 1; m <= month; ++m)
        parts << QStringLiteral("COALESCE(%1, 0)").arg(monthName(m));
    return parts.join(QStringLiteral(" + "));
}

// The same month names as bound values for the adjustments' IN list, so the count of placeholders
// there equals month.
QVariantList monthNames(int month)
{
    QVariantList names;
    for (int m = 1; m <= month; ++m)
        names << monthName(m);
    return names;
}

// Exclusive upper bound of the period: the first day of the next month. For December 2025 it gives
// 2026-01-01, which the "before ?" half of within() excludes.
QDate monthEnd(int year, int month) { return month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1); }

// The dates of claims and income vouchers, which other programs write too: recorded in whatever
// form they were written ('' is no date, "2026年1月5日" is a date), and read as dates: a claim
// dated "2026/1/5" counts in January, one whose date cannot be read counts in every period.
QString claimDate(const char *column) { return QStringLiteral("报销单表.") + QString::fromUtf8(column); }
QString voucherDate(const char *column) { return QStringLiteral("收入凭证.") + QString::fromUtf8(column); }
QString recorded(const QString &column) { return dialect().dateRecorded(column); }
QString none(const QString &column) { return dialect().noDate(column); }
// Takes two values, the start and then the end, which the caller must push in that order right
// after appending this text.
QString within(const QString &column) { return dialect().dateOnOrAfter(column) + QStringLiteral(" AND ") + dialect().dateBefore(column); }

// The claims that count against a budget: waiting or approved and not returned by the cashier, as
// claimDecision and returnedByCashier read them; valid, of a budget nature, not a distribution.
QString countedClaims()
{
    // Mirrors claimDecision: the first arm is Waiting (no 审批日期). The flag arm adds Approved, since
    // when no date is recorded the first arm already holds. The NOT clause mirrors
    // returnedByCashier. The text starts with a space because callers append it straight after "
    // AND".
    return QStringLiteral(" (%1 OR COALESCE(报销单表.审批通过, 0) <> 0) AND NOT (报销单表.出纳退回 <> 0 AND %2)"
                          " AND %3 AND 报销单表.报销类型 <> '其他' AND 报销单表.报销类型 <> '非预算'"
                          " AND 报销单表.报销单类型 <> '分摊'")
        .arg(none(claimDate("审批日期")), recorded(claimDate("出纳退回日期")), none(claimDate("作废日期")));
}

QString countedVouchers()
{
    // Submitted (交审日期 recorded), not voided, and either not yet decided or approved. No bound
    // values, so the values of a preceding within() stay next in line.
    return QStringLiteral(" %1 AND %2 AND (%3 OR 收入凭证.审批同意 <> 0)")
        .arg(recorded(voucherDate("交审日期")), none(voucherDate("作废日期")), none(voucherDate("审批日期")));
}

// Claims put forward, and income vouchers dated, from ? up to the day before ?.
QString claimsWithin() { return within(claimDate("报批日期")); }
QString vouchersWithin() { return within(voucherDate("凭证日期")); }
// A budget plan approved to its end (its 审核完成日期 a date).
QString planApproved(const QString &table)
{
    // Approved only with both the flag and a recorded completion date: a flag alone does not
    // count.
    return QStringLiteral("%1.审核通过 <> 0 AND %2").arg(table, recorded(table + QStringLiteral(".审核完成日期")));
}

// The codes the budget goes by (a department's, a subject's, a plan's), which the budget, claims
// and finance programs write too: a row names the code the check is given, or the one another row
// holds, as every reader reads a code (db/storedfact.h), each found through its column's index.
// Appends the condition to the statement and its values to params, in the statement's order.
void codeIs(QString &sql, const char *table, const char *column, const QString &value, QVariantList &params)
{
    // The condition may bind values of its own, so params grows here and nowhere else for a code.
    sql += db::factIsSql(QString::fromUtf8(table), QString::fromUtf8(column), value, params);
}
QString planNumberOf(const char *column) { return db::storedFactSql(QString::fromUtf8(column)); }

// The plan's line of the subject (JH: 计划数, 计划编号 and what is asked besides) and its approved
// adjustments in the months (TZ: 调整数), for the balance statements.
void planLineAndAdjustments(QString &sql, const QString &planned, const QString &planNumber, const QString &subject,
                            const QVariantList &months, QVariantList &params)
{
    // JH holds the plan line of the subject. TZ sums, per plan number, each approved adjustment
    // line's new amount less its original. Because of the LEFT JOIN, a plan without adjustments in
    // the months still gives its row.
    sql += QStringLiteral(" (SELECT %1, %2 AS 计划编号 FROM 预算详细 WHERE ").arg(planned, planNumberOf("计划编号"));
    codeIs(sql, "预算详细", "计划编号", planNumber, params);
    sql += QStringLiteral(" AND ");
    codeIs(sql, "预算详细", "科目代码", subject, params);
    sql += QStringLiteral(") JH LEFT JOIN (SELECT %1 AS 计划编号, SUM(预算调整详细.拟调整预算额 - 预算调整详细.原预算金额) AS 调整数"
                          " FROM 预算调整审批单 INNER JOIN 预算调整详细 ON 预算调整审批单.ID = 预算调整详细.预算调整ID WHERE ")
               .arg(planNumberOf("预算调整审批单.预算计划编号"));
    codeIs(sql, "预算调整详细", "科目代码", subject, params);
    sql += QStringLiteral(" AND 预算调整审批单.是否通过 <> 0 AND ");
    codeIs(sql, "预算调整审批单", "预算计划编号", planNumber, params);
    // The month names are pushed last, matching the IN list, the last placeholders of this
    // fragment.
    sql += QStringLiteral(" AND 预算调整详细.月份 IN (%1) GROUP BY %2) TZ ON JH.计划编号 = TZ.计划编号")
               .arg(db::placeholders(months.size()), planNumberOf("预算调整审批单.预算计划编号"));
    params += months;
}

// The income vouchers of the department on the subject, from ? up to the day before ?.
void departmentVouchers(QString &sql, const QString &deptCode, const QString &subject, const QVariant &from, const QVariant &to,
                        QVariantList &params)
{
    sql += QStringLiteral(" FROM 收入凭证 INNER JOIN 收入凭证明细 ON 收入凭证.ID = 收入凭证明细.凭证ID"
                          " INNER JOIN 财务科目 ON %1 WHERE ")
               .arg(db::sameFactSql(QStringLiteral("财务科目.科目代号"), QStringLiteral("收入凭证明细.科目代号")));
    codeIs(sql, "收入凭证", "收款部门编号", deptCode, params);
    // Values follow the text order: department code, then from and to for vouchersWithin, then the
    // subject.
    sql += QStringLiteral(" AND ") + vouchersWithin() + QStringLiteral(" AND") + countedVouchers() + QStringLiteral(" AND ");
    params << from << to;
    codeIs(sql, "收入凭证明细", "科目代号", subject, params);
}

// The claim lines of the department on the subject.
void departmentClaims(QString &sql, const QString &deptCode, const QString &subject, QVariantList &params)
{
    // No date condition: each caller adds its own period or recorded-date test after this.
    sql += QStringLiteral(" FROM 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE ");
    codeIs(sql, "报销单表", "部门代号", deptCode, params);
    sql += QStringLiteral(" AND ");
    codeIs(sql, "报销单明细", "科目代号", subject, params);
}

} // namespace

namespace {
// Null is false; any other value is true when it converts to a nonzero integer.
bool claimFlag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }
} // namespace

ClaimDecision claimDecision(const QVariant &approved, const QVariant &approvalDate)
{
    // Without a recorded approval date a claim waits, whatever 审批通过 holds.
    if (!db::dateRecorded(approvalDate))
        return ClaimDecision::Waiting;
    return claimFlag(approved) ? ClaimDecision::Approved : ClaimDecision::Refused;
}

bool returnedByCashier(const QVariant &returned, const QVariant &returnDate)
{
    return claimFlag(returned) && db::dateRecorded(returnDate);
}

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
    QVariantList params;
    // Both selectTop and limit are applied, so the dialect can place its row limit where its
    // syntax wants it. Bound values: department code, year as text, subject.
    QString sql = dialect().selectTop(1)
                  + QStringLiteral("%1, 预算详细.公式, 预算详细.数据代号 FROM 预算计划 INNER JOIN 预算详细 ON %2 WHERE ")
                        .arg(planNumberOf("预算计划.计划编号"), db::sameFactSql(QStringLiteral("预算详细.计划编号"), QStringLiteral("预算计划.计划编号")));
    codeIs(sql, "预算计划", "部门代号", deptCode, params);
    sql += QStringLiteral(" AND 预算计划.年度 = ? AND ");
    params << QString::number(year);
    codeIs(sql, "预算详细", "科目代码", subject, params);
    sql += QStringLiteral(" AND %1 ORDER BY %2").arg(planApproved(QStringLiteral("预算计划")), planNumberOf("预算计划.计划编号"))
           + dialect().limit(1);
    db::Query q = db::exec(sql, params);
    if (!q.next())
        return std::nullopt;
    // A line is a formula or an extraction line when the column holds any non-empty text.
    return BudgetLine{q.value(0).toString(), !q.value(1).toString().isEmpty(), !q.value(2).toString().isEmpty()};
}

QString CalcBudgetBalance(const QString &planNumber, const QString &subject, int year, int month,
                          const QString &deptCode)
{
    const QVariantList months = monthNames(month);
    const QVariant from = bindDate(QDate(year, 1, 1));
    const QVariant to = bindDate(monthEnd(year, month));
    QVariantList params;
    // BX and SR are single aggregate rows joined ON 1 = 1, so the statement yields one row per
    // plan line, or none when the plan has no line for the subject.
    QString sql = QStringLiteral("SELECT JH.计划数, TZ.调整数, BX.支出额, SR.收入数, JH.数据来源, SR.支出数 FROM");
    planLineAndAdjustments(sql, monthSum(month) + QStringLiteral(" AS 计划数, 数据来源"), planNumber, subject, months, params);
    sql += QStringLiteral(" LEFT JOIN (SELECT SUM(报销单明细.金额) AS 支出额");
    departmentClaims(sql, deptCode, subject, params);
    sql += QStringLiteral(" AND ") + claimsWithin() + QStringLiteral(" AND") + countedClaims()
           + QStringLiteral(") BX ON 1 = 1 LEFT JOIN (SELECT SUM(收入凭证明细.贷方金额) AS 收入数, SUM(收入凭证明细.借方金额) AS 支出数");
    // Pushed here because claimsWithin() was just appended and the voucher fragment comes after
    // it.
    params << from << to;
    departmentVouchers(sql, deptCode, subject, from, to, params);
    sql += QStringLiteral(") SR ON 1 = 1");
    db::Query q = db::exec(sql, params);
    if (!q.next())
        return QStringLiteral("0");
    const DecimalText plan = cents(common::decimalOf(q.value(0)));
    const DecimalText adjust = cents(common::decimalOf(q.value(1)));
    const DecimalText claims = cents(common::decimalOf(q.value(2)));
    const DecimalText income = cents(common::decimalOf(q.value(3)));
    const DecimalText debit = cents(common::decimalOf(q.value(5)));
    const QString kind = q.value(4).toString();
    DecimalText balance;
    // An income budget grows with claims and shrinks with income. For example, plan 1000 plus
    // adjustment 200 plus claims 300 less income 50 gives 1450.00.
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
    // Without an approved line the balance is "0", so any positive amount does not fit.
    out.balanceText = line ? CalcBudgetBalance(line->planNumber, subject, date.year(), date.month(), deptCode)
                           : QStringLiteral("0");
    // The amount, rounded to cents, fits when it is no more than the balance read back from its
    // text. 950.00 fits a balance "950.00"; 950.01 does not.
    out.fits = compare(cents(amount), common::readLeadingNumber(out.balanceText)) <= 0;
    return out;
}

DecimalText 预算金额(const QString &planNumber, int month, const QString &subject, const QString &deptCode)
{
    // The year is the workstation's current year, not one the caller gives.
    const int year = QDate::currentDate().year();
    const QVariantList months = monthNames(month);
    QVariantList params;
    QString sql = QStringLiteral("SELECT JH.计划数, TZ.调整数, SR.SR1 FROM");
    planLineAndAdjustments(sql, monthSum(month) + QStringLiteral(" AS 计划数"), planNumber, subject, months, params);
    // Credits count as income; on a subject marked 支出项 they are negated, so they lower the budget
    // to date.
    sql += QStringLiteral(" LEFT JOIN (SELECT SUM(CASE WHEN 财务科目.支出项 <> 0 THEN -收入凭证明细.贷方金额"
                          " ELSE 收入凭证明细.贷方金额 END) AS SR1");
    departmentVouchers(sql, deptCode, subject, bindDate(QDate(year, 1, 1)), bindDate(monthEnd(year, month)), params);
    sql += QStringLiteral(") SR ON 1 = 1");
    db::Query q = db::exec(sql, params);
    if (!q.next())
        return {};
    return common::add(common::add(cents(common::decimalOf(q.value(0))), cents(common::decimalOf(q.value(1)))),
                       cents(common::decimalOf(q.value(2))));
}

DecimalText 已用预算金额(const QString &subject, const QString &deptCode)
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT SUM(报销单明细.金额)");
    departmentClaims(sql, deptCode, subject, params);
    // Every counted claim with a recorded 报批日期 counts, whatever its period.
    sql += QStringLiteral(" AND %1 AND").arg(recorded(claimDate("报批日期"))) + countedClaims();
    return cents(common::decimalOf(db::scalar(sql, params)));
}

QString overBudgetText(const BudgetCheck &check, const QString &subject, const QString &deptCode)
{
    QString text = QStringLiteral("支付金额超预算,预算余额是【%1】，请调整部门预算！\n\n您暂时无法做支付处理！")
                       .arg(money(common::readLeadingNumber(check.balanceText)));
    QVariantList params;
    QString sql = QStringLiteral("SELECT 报销单表.报销单编号, 报销单表.报批日期");
    departmentClaims(sql, deptCode, subject, params);
    // Only counted claims whose 报批日期 cannot be read as a date are listed. They are grouped so that
    // each claim appears once, however many lines it has.
    sql += QStringLiteral(" AND %1 AND %2 GROUP BY 报销单表.报销单编号, 报销单表.报批日期 ORDER BY 报销单表.报销单编号")
               .arg(dialect().dateUnreadable(claimDate("报批日期")), countedClaims());
    db::Query q = db::exec(sql, params);
    QStringList unread;
    while (q.next())
        unread << QStringLiteral("报销单【%1】的报批日期“%2”").arg(q.value(0).toString(), q.value(1).toString());
    if (unread.isEmpty())
        return text;
    constexpr qsizetype shownAtMost = 10;
    const qsizetype all = unread.size();
    // With 13 such claims the first 10 are named and a last line "……共13张报销单" tells the whole
    // count.
    if (all > shownAtMost) {
        unread = unread.mid(0, shownAtMost);
        unread << QStringLiteral("……共%1张报销单").arg(all);
    }
    return text + QStringLiteral("\n\n以下报销单的报批日期不能识别为日期，无法判断属于哪个期间，预算余额在每个期间都计入了这些报销单：\n")
           + unread.join(QLatin1Char('\n'));
}

bool budgetPlanExists(const QString &deptCode, int year)
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT 计划编号 FROM 预算计划 WHERE ");
    codeIs(sql, "预算计划", "部门代号", deptCode, params);
    sql += QStringLiteral(" AND 年度 = ? AND %1").arg(planApproved(QStringLiteral("预算计划")));
    params << QString::number(year);
    return db::exists(sql, params);
}

Done checkBudgetLine(const QString &deptCode, const QString &deptText, int year, const QString &subject)
{
    const std::optional<BudgetLine> line = findBudgetLine(deptCode, year, subject);
    // With no line, budgetPlanExists tells a missing plan from a plan that lacks the subject, so
    // each gets its own words.
    if (!line) {
        if (!budgetPlanExists(deptCode, year))
            return Refusal{QStringLiteral("部门【") + deptText + QStringLiteral("】没有【") + QString::number(year)
                           + QStringLiteral("】年度预算计划，暂时无法处理支付！")};
        return Refusal{QStringLiteral("部门【") + deptText + QStringLiteral("】的【") + QString::number(year)
                       + QStringLiteral("】年度预算计划中没有科目【") + subject + QStringLiteral("】的预算，暂时无法处理支付！")};
    }
    // A formula line is refused before the extraction test, so a line that is both gets the
    // formula message.
    if (line->formula)
        return Refusal{QStringLiteral("科目是有公式项，不可使用，请更改，暂时无法处理支付！")};
    if (line->extraction)
        return Refusal{QStringLiteral("科目是提取项目，不可使用，请更改，暂时无法处理支付！")};
    return {};
}

} // namespace ledger
