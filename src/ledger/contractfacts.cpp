/*
 * Reads a contract's stored facts into ContractFacts in one statement, and builds SQL condition
 * fragments that read rows the way the C++ readings do, so statements and commands judge the same
 * rows alike. readApproval turns the state, the two route dates and the 流转通过 flag into one
 * approval reading. planContracts uses mergedSupplement or mergedInForce to list the contracts
 * whose plan lines are shown together. moneyOnLinesItCannotHave and pickedLineNoLongerFits use
 * lineFits to find plan lines that no longer fit their contract, and turn them into refusal texts
 * through misfitReason and lineText.
 */
#include "ledger/contractfacts.h"

#include "common/datetext.h"
#include "ledger/writeinternals.h"
#include "db/connection.h"
#include "db/sqlitedates.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace ledger {

using namespace detail;

QString ContractFacts::planOwner() const
{
    // mergedIntoMain requires a non-empty mainNumber, so the number returned here is never an
    // empty main number.
    return mergedIntoMain() ? mainNumber : number;
}

std::optional<ContractFacts> readContract(const QString &number)
{
    // The facts as every reader reads them (db/storedfact.h), as mergedSupplement, planOwnerSql and
    // lineFits read them in a statement: the type's and the department's codes, the state and the
    // categories, and the flags (-1 is set).
    db::Query q = db::exec(QStringLiteral(
                               "SELECT 合同信息.ID, 合同信息.合同编号, 合同信息.合同状态, 合同信息.合同类型, 合同类型.合同类别,"
                               " 合同信息.对应部门, 合同信息.开口合同, 合同信息.是否含税, 合同信息.补充, 合同信息.主合同编号,"
                               " 合同信息.收付款计划合并, 合同信息.合同金额, 合同信息.提交日期, 合同信息.流转结束日期,"
                               " 合同信息.流转通过, (SELECT MT.合同类别 FROM 合同信息 M INNER JOIN 合同类型 MT ON %1"
                               " WHERE M.合同编号 = 合同信息.主合同编号)"
                               " FROM 合同信息 LEFT JOIN 合同类型 ON %2"
                               " WHERE 合同信息.合同编号 = ?")
                               .arg(db::sameFactSql(QStringLiteral("MT.合同类型编号"), QStringLiteral("M.合同类型")),
                                    db::sameFactSql(QStringLiteral("合同类型.合同类型编号"), QStringLiteral("合同信息.合同类型"))),
                           {number});
    // Matched on 合同编号, only the first row is read. Column 15 is the correlated subquery: it is
    // Null, read as an empty category, when there is no main contract row.
    if (!q.next())
        return std::nullopt;
    ContractFacts c;
    c.id = q.value(0).toInt();
    c.number = q.value(1).toString();
    c.state = db::storedFact(q.value(2).toString());
    c.typeCode = db::storedFact(q.value(3).toString());
    c.category = db::storedFact(q.value(4).toString());
    c.department = db::storedFact(q.value(5).toString());
    c.open = db::storedFlag(q.value(6));
    c.taxIncluded = db::storedFlag(q.value(7));
    c.supplementary = db::storedFlag(q.value(8));
    c.mainNumber = q.value(9).toString();
    c.plansMerged = db::storedFlag(q.value(10));
    c.amount = common::decimalOf(q.value(11));
    // Going through readApproval means a state past submission counts as submitted even when 提交日期
    // was left Null.
    c.submitted = readApproval(c.state, q.value(12), q.value(13), q.value(14)).submitted;
    c.mainCategory = db::storedFact(q.value(15).toString());
    return c;
}

bool dateStored(const QVariant &stored) { return db::dateRecorded(stored); }

QString dateStoredSql(const QString &column)
{
    // The dialect's fragment is wrapped in parentheses so callers can join it with AND or OR
    // without changing its meaning.
    return QStringLiteral("(%1)").arg(db::DbConnection::dialect().dateRecorded(column));
}

QString noDateSql(const QString &column) { return QStringLiteral("(%1)").arg(db::DbConnection::dialect().noDate(column)); }

QString routeNotEndedSql(const QString &alias)
{
    const QString state = db::storedFactSql(alias + QStringLiteral(".合同状态"));
    // Reads readApproval's routeEnded in SQL: no end date, not passed by flag with a signing-side
    // state, and neither refused nor signed. COALESCE keeps a Null state from turning NOT IN into
    // unknown, so such a row still counts as not ended.
    return QStringLiteral("(%1 AND NOT (COALESCE(%2.流转通过, 0) <> 0 AND %3 IN ('审批通过', '签约中', '签约完成'))"
                          " AND COALESCE(%3, '') NOT IN ('审批未通过', '签约完成'))")
        .arg(noDateSql(alias + QStringLiteral(".流转结束日期")), alias, state);
}

ApprovalReading readApproval(const QString &state, const QVariant &submittedAt, const QVariant &routeEndedAt,
                             const QVariant &passed)
{
    const QString s = db::storedFact(state);
    const auto stateIn = [&s](std::initializer_list<const char16_t *> states) {
        for (const char16_t *t : states)
            if (s == QString::fromUtf16(t))
                return true;
        return false;
    };
    ApprovalReading r;
    const bool endDated = dateStored(routeEndedAt);
    // A Null flag is no verdict at all, not a refusal.
    const bool flagged = !passed.isNull();
    // A refusal recorded (流转通过 0 with the route's end) outweighs every state.
    const bool refusalRecorded = flagged && passed.toInt() == 0 && endDated;
    // Example: state 签约中, flag 1, no end date gives approved, which makes routeEnded and then
    // submitted true as well.
    r.approved = (flagged && passed.toInt() != 0 && (endDated || stateIn({u"审批通过", u"签约中", u"签约完成"})))
                 || (s == QStringLiteral("签约完成") && !refusalRecorded);
    r.routeEnded = endDated || r.approved || s == QStringLiteral("审批未通过");
    r.submitted = dateStored(submittedAt) || r.routeEnded || stateIn({u"审批中", u"审批通过"});
    return r;
}

namespace {
// 1 for a contract type of the receipt category, else 0, of the type code `typeCode` (SQL).
QString receivesOfType(const QString &typeCode)
{
    // When no type row matches the code, the subquery is Null and the CASE yields 0, so the
    // contract reads as one that pays.
    return QStringLiteral("(CASE WHEN (SELECT %2 FROM %3 WHERE T.代号事实 = %1) = '收款合同'"
                          " THEN 1 ELSE 0 END)")
        .arg(db::storedFactSql(typeCode), db::storedFactSql(QStringLiteral("T.合同类别")),
             db::factTableSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), QStringLiteral("T")));
}
} // namespace

QString mergedSupplement(const QString &alias)
{
    // Both sides go through receivesOfType, so the supplement and its main contract must have the
    // same receipt-or-pay reading. Here 主合同编号 is only used to find the main row; planOwnerSql adds
    // the non-empty test.
    return QStringLiteral("%1.补充 <> 0 AND %1.收付款计划合并 <> 0 AND %2 = %3")
        .arg(alias, receivesOfType(alias + QStringLiteral(".合同类型")),
             receivesOfType(QStringLiteral("(SELECT M.合同类型 FROM 合同信息 M WHERE M.合同编号 = %1.主合同编号)").arg(alias)));
}

QString mergedInForce(const QString &alias)
{
    return QStringLiteral("%1 AND %2 IN ('履行中', '已中止', '中止', '履行完成')")
        .arg(mergedSupplement(alias), db::storedFactSql(alias + QStringLiteral(".合同状态")));
}

QString planOwnerSql(const QString &alias)
{
    // The `<> ''` test stands in for mergedIntoMain's !mainNumber.isEmpty().
    return QStringLiteral("(CASE WHEN %2 AND %1.主合同编号 <> '' THEN %1.主合同编号 ELSE %1.合同编号 END)")
        .arg(alias, mergedSupplement(alias));
}

QString lineFits(PlanKind kind, const QString &alias)
{
    const bool payment = kind == PlanKind::Payment;
    // A supplement that lowers its main contract (补充, 合同金额 below zero) has lines below zero only.
    return QStringLiteral("EXISTS (SELECT 1 FROM 合同信息 FC WHERE FC.合同编号 = %1.合同编号 AND %2 = %3 AND"
                          " (CASE WHEN FC.补充 <> 0 AND COALESCE(FC.合同金额, 0) < 0 THEN 1 ELSE 0 END)"
                          " = (CASE WHEN COALESCE(%1.%4, 0) < 0 THEN 1 ELSE 0 END))")
        .arg(alias, receivesOfType(QStringLiteral("FC.合同类型")), payment ? QStringLiteral("0") : QStringLiteral("1"),
             payment ? QStringLiteral("付款金额") : QStringLiteral("收款金额"));
}

QStringList planContracts(const QString &owner, Merged merged)
{
    db::Query q = db::exec(QStringLiteral("SELECT 合同编号 FROM 合同信息 C WHERE C.合同编号 = ?"
                                          " OR (C.主合同编号 = ? AND %1) ORDER BY C.ID")
                               .arg(merged == Merged::InForce ? mergedInForce(QStringLiteral("C"))
                                                              : mergedSupplement(QStringLiteral("C"))),
                           {owner, owner});
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    // If no stored row has the owner's number, the owner is still listed, first.
    if (!numbers.contains(owner))
        numbers.prepend(owner);
    return numbers;
}

namespace detail {

// A line as a refusal names it.
QString lineText(const LineKey &key)
{
    const QString k = kindText(key.kind);
    // The table name is built from kindText, so kindText must yield the word that appears inside
    // the plan table's name.
    const QVariant date = db::scalar(QStringLiteral("SELECT %1日期 FROM 合同%1计划表 WHERE ID = ?").arg(k), {key.id});
    return QStringLiteral("%1计划【%2，ID %3】").arg(k, common::dateText(date)).arg(key.id);
}

// Why a plan line of `kind` (0 payment, 1 receipt) does not fit its contract as it stands now.
QString misfitReason(bool receives, bool lowers, int kind, qint64 amount)
{
    // Only called for lines that fail lineFits: category is checked first. Reaching the last
    // return then means a contract that does not lower its main contract holds a line below zero.
    if (receives != (kind == 1))
        return receives ? QStringLiteral("收款合同不能有付款计划") : QStringLiteral("付款合同不能有收款计划");
    if (lowers && amount >= 0)
        return QStringLiteral("合同金额低于零的补充合同只能有低于零的计划");
    return QStringLiteral("合同金额不低于零的合同不能有低于零的计划");
}

// No more money on a line that no longer fits its contract, and why.
QString noMoreMoneyText(const QString &contract, const LineKey &key, const QString &reason)
{
    return QStringLiteral("合同【%1】的%2已不属于该合同（%3），不能再记%4。").arg(contract, lineText(key), reason, kindText(key.kind));
}

} // namespace detail

QString moneyOnLinesItCannotHave(const QString &number)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        return {};
    QStringList named;
    QString reason;
    int kind = 0;
    // k is 0 for payment and 1 for receipt, the numbering misfitReason and LineKey use.
    for (int k = 0; k < 2; ++k) {
        const PlanKind planKind = k == 0 ? PlanKind::Payment : PlanKind::Receipt;
        const PlanTexts t = texts(planKind);
        // ROUND(amount * 100, 0) turns the line's amount into whole cents before centsOf reads it;
        // for example 12.34 becomes 1234.
        db::Query q = db::exec(QStringLiteral("SELECT L.ID, ROUND(L.%1 * 100, 0) FROM %2 L WHERE L.合同编号 = ? AND NOT (%3)"
                                              " AND EXISTS (SELECT 1 FROM %4 R WHERE R.%5 = L.ID AND R.作废 = 0) ORDER BY L.ID")
                                   .arg(t.planAmount, t.plan, lineFits(planKind, QStringLiteral("L")), t.record, t.key),
                               {number});
        QList<qint64> ids;
        while (q.next()) {
            ids << q.value(0).toLongLong();
            // reason and kind are overwritten on every misfit line. The text therefore gives the
            // last line's reason, and names the receipt kind whenever both kinds misfit.
            reason = misfitReason(c->receives(), c->lowersItsMain(), k, centsOf(q.value(1)));
            kind = k;
        }
        for (const qint64 id : ids) // each named once its statement is read
            named << lineText({k, id});
    }
    if (named.isEmpty())
        return {};
    return QStringLiteral("合同【%1】的%2上已有有效%3记录，而%4，这些%3不能留在不属于该合同的计划上。请先作废这些%3记录。")
        .arg(number, named.join(QStringLiteral("、")), kindText(kind), reason);
}

QString pickedLineNoLongerFits(PlanKind kind, int lineId)
{
    const PlanTexts t = texts(kind);
    // t.lineValid is appended right after the ID test, so a voided line matches nothing and yields
    // an empty result.
    db::Query q = db::exec(QStringLiteral("SELECT L.合同编号, ROUND(L.%1 * 100, 0) FROM %2 L WHERE L.ID = ?%3 AND NOT (%4)")
                               .arg(t.planAmount, t.plan, t.lineValid, lineFits(kind, QStringLiteral("L"))),
                           {lineId});
    if (!q.next())
        return {};
    const QString number = q.value(0).toString();
    const qint64 amount = centsOf(q.value(1));
    // The statement is finished before readContract issues its own query.
    q.finish();
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        return {};
    // Maps PlanKind onto misfitReason's 0/1 kind.
    const int k = kind == PlanKind::Payment ? 0 : 1;
    return noMoreMoneyText(number, {k, lineId}, misfitReason(c->receives(), c->lowersItsMain(), k, amount));
}

} // namespace ledger
