#pragma once
// The budget a claim spends: the department's approved plan of the year, the subject's budget line
// in it and what is left of it up to a month. The claim command checks it in its transaction; the
// payment window shows it before the submission. Every function runs on the shared connection.
#include "common/numbertext.h"
#include "ledger/amounts.h"
#include "ledger/result.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace ledger {

using common::DecimalText;

// ---------------------------------------------------------------- a claim as the claims system left it

// Where a claim stands, read once by the payment window's list and by the budget alike. The claims
// system writes these columns: a date is recorded in whatever form (db::dateRecorded: '' and
// blanks are none), a flag is true when it holds a value other than 0 (Null is false). Waiting
// while no 审批日期 is recorded, whatever 审批通过 holds; approved with it recorded and 审批通过
// true; refused with it recorded and 审批通过 false. Returned by the cashier: 出纳退回 true with
// 出纳退回日期 recorded. A claim counts against its budget while waiting or approved, not returned.
enum class ClaimDecision { Waiting, Approved, Refused };
ClaimDecision claimDecision(const QVariant &approved, const QVariant &approvalDate);
bool returnedByCashier(const QVariant &returned, const QVariant &returnDate);

// ---------------------------------------------------------------- the budget line and its balance

QString monthName(int month); // 1 → "一月" … 12 → "十二月"
struct BudgetLine {
    QString planNumber;
    bool formula = false;
    bool extraction = false;
};
// The approved budget line of the department's plan of the year for the subject; of several plans
// the one with the lowest plan number.
std::optional<BudgetLine> findBudgetLine(const QString &deptCode, int year, const QString &subject);
// Whether the department has an approved budget plan of the year at all (with or without a line
// for a given subject): tells "no plan" from "no line for the subject".
bool budgetPlanExists(const QString &deptCode, int year);
// Whether a budget claim can use the subject's budget line; refused in the words the payment window
// shows (deptText: the department as the window shows it, "代号 名称"): no plan, no line for the
// subject, a formula or an extraction line.
Done checkBudgetLine(const QString &deptCode, const QString &deptText, int year, const QString &subject);
// The balance of the subject cumulated from January to the month: "#0.00", or "0" when the plan
// has no line for the subject. One statement.
QString CalcBudgetBalance(const QString &planNumber, const QString &subject, int year, int month,
                          const QString &deptCode);
// The plan lookup and CalcBudgetBalance: the balance text (what the window shows) and whether the
// amount fits. Two statements whatever the number of claims.
struct BudgetCheck {
    bool fits = false;
    QString balanceText;
};
BudgetCheck GetBudgetBalance(const QString &subject, const DecimalText &amount, const QDate &date,
                             const QString &deptCode);
// The refusal of a budget claim the balance does not cover, in the words the payment window and
// the claim command show alike: the balance, and then the department's counted claims on the
// subject whose 报批日期 is recorded in a form that cannot be read as a date, each named with it as
// stored: no period can be told for them, so they count in the balance of every period. One
// statement, made only for the refusal.
QString overBudgetText(const BudgetCheck &check, const QString &subject, const QString &deptCode);
// Budget to date of a subject for the signed-in department, and what its claims used.
DecimalText 预算金额(const QString &planNumber, int month, const QString &subject, const QString &deptCode);
DecimalText 已用预算金额(const QString &subject, const QString &deptCode);

} // namespace ledger
