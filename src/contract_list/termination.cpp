#include "contract_list/termination.h"

#include "common/datetext.h"
#include "common/money.h"
#include "common/nextnumber.h"
#include "common/renewallink.h"
#include "db/connection.h"
#include "db/query.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace contract_list {

namespace {

QVariant dateValue(const QDate &d) { return db::DbConnection::dialect().bindValue(d); }

std::optional<QDate> storedDate(const QVariant &v)
{
    const QString text = common::dateText(v);
    if (text.isEmpty())
        return std::nullopt;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QStringList terminationCategories()
{
    return {QStringLiteral("合同到期"), QStringLiteral("合同无法履行"), QStringLiteral("合同履行基础变化"),
            QStringLiteral("存在争议"), QStringLiteral("对方违约"), QStringLiteral("本方违约"),
            QStringLiteral("双方违约"), QStringLiteral("其他原因")};
}

QString statusAfterTermination(const QString &category)
{
    return category == terminationCategories().first() ? QStringLiteral("履行完成") : QStringLiteral("中止");
}

QDate earliestEnteredDate() { return QDate(1978, 1, 1); }

TerminationEntries loadTermination(const QString &number)
{
    TerminationEntries e;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 合同金额, 合同生效日期, 合同终止日期, 中止类别, 合同中止日期, 中止原因,"
                                          " 违约金处理方式, 违约金, 违约金收付日期, 余款勾销, 合同续签"
                                          " FROM 合同信息 WHERE 合同编号 = ?"),
                           {number});
    if (!q.next())
        return e;
    e.found = true;
    const common::DecimalText amount = common::decimalOf(q.value(0));
    e.effectiveDate = common::dateText(q.value(1));
    e.endDate = common::dateText(q.value(2));
    if (e.endDate.isEmpty())
        e.endDate = QStringLiteral("长期");
    e.category = q.value(3).toString();
    e.terminated = storedDate(q.value(4));
    e.reason = q.value(5).toString();
    if (!q.value(6).isNull())
        e.penaltyHandling = q.value(6).toString();
    if (!q.value(7).isNull())
        e.penalty = common::formatNumber(common::decimalOf(q.value(7)), QStringLiteral("0.00"));
    e.penaltyDate = storedDate(q.value(8));
    e.writeOff = !q.value(9).isNull() && q.value(9).toInt() != 0;
    e.renewed = !q.value(10).isNull() && q.value(10).toInt() != 0;

    const QVariant balance =
        db::scalar(QStringLiteral("SELECT SUM(余额) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
    if (!balance.isNull() && balance.isValid()) {
        const common::DecimalText b = common::decimalOf(balance);
        e.balance = common::formatNumber(b, QStringLiteral("0.00"));
        if (!b.rounded(2).isZero()) {
            common::DecimalText negated = b;
            negated.negative = !negated.negative;
            e.paid = common::formatNumber(common::add(amount, negated), QStringLiteral("0.00"));
        }
    }
    if (e.paid.isEmpty())
        e.paid = QStringLiteral("0");
    return e;
}

bool hasRenewal(const QString &number)
{
    return common::hasRenewal(number);
}

QString terminationRefusal(const TerminationInput &input)
{
    if (!terminationCategories().contains(input.category))
        return QStringLiteral("请确定合同中止类型");
    if (!input.date.isValid() || input.date < earliestEnteredDate())
        return QStringLiteral("请输入合法的中止日期");
    if (!input.penalty.trimmed().isEmpty() && !common::wholeNumber(input.penalty))
        return QStringLiteral("违约金必须是数字");
    return {};
}

bool storeTermination(const TerminationInput &input)
{
    db::Transaction t;
    if (input.writeOff) {
        // Rows on which nothing was paid or received; a row that a payment or receipt record
        // refers to stays, whatever its balance.
        db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ? AND 付款金额 = 余额"
                                   " AND NOT EXISTS (SELECT 1 FROM 合同付款记录"
                                   " WHERE 合同付款记录.合同付款计划ID = 合同付款计划表.ID)"),
                    {input.number});
        db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE 合同编号 = ? AND 收款金额 = 余额"
                                   " AND NOT EXISTS (SELECT 1 FROM 合同收款记录"
                                   " WHERE 合同收款记录.合同收款计划ID = 合同收款计划表.ID)"),
                    {input.number});
    }
    const QString penalty = input.penalty.trimmed();
    const bool penaltyDated = input.penaltyDate.isValid() && input.penaltyDate > earliestEnteredDate();
    const int changed = db::execute(
        QStringLiteral("UPDATE 合同信息 SET 合同状态 = ?, 中止类别 = ?, 中止原因 = ?, 合同中止日期 = ?,"
                       " 违约金处理方式 = ?, 违约金 = ?, 违约金收付日期 = ?, 余款勾销 = ?, 合同续签 = ?"
                       " WHERE 合同编号 = ?"),
        {statusAfterTermination(input.category), input.category,
         input.reason.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(input.reason),
         dateValue(input.date), input.penaltyHandling,
         penalty.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(*common::wholeNumber(penalty)),
         penaltyDated ? dateValue(input.penaltyDate) : QVariant(QMetaType(QMetaType::QString)),
         input.writeOff ? 1 : 0, input.renewed ? 1 : 0, input.number});
    if (changed == 0)
        return false; // the transaction rolls back: the write-off stays undone too
    t.commit();
    return true;
}

RenewalOutcome createRenewal(const QString &oldNumber, const QDate &start, const QString &userId)
{
    RenewalOutcome out;
    db::Transaction t;
    // One renewal per contract, by the rule the record form's renewal follows too; the lock is
    // held until the renewal is committed.
    switch (common::claimRenewal(oldNumber)) {
    case common::RenewalClaim::ContractGone: out.kind = RenewalOutcome::ContractGone; return out;
    case common::RenewalClaim::AlreadyRenewed: out.kind = RenewalOutcome::AlreadyRenewed; return out;
    case common::RenewalClaim::Free: break;
    }
    QSqlQuery old = db::exec(QStringLiteral("SELECT 合同期限, 字 FROM 合同信息 WHERE 合同编号 = ?"), {oldNumber});
    if (!old.next()) {
        out.kind = RenewalOutcome::ContractGone;
        return out;
    }
    QVariant end(QMetaType(QMetaType::QString));
    if (!old.value(0).isNull() && !old.value(0).toString().isEmpty()) {
        const int term = old.value(0).toInt();
        const QString unit = old.value(1).toString();
        QDate d;
        if (unit == QStringLiteral("年"))
            d = start.addYears(term);
        else if (unit == QStringLiteral("月"))
            d = start.addMonths(term);
        else if (unit == QStringLiteral("日"))
            d = start.addDays(term);
        if (d.isValid())
            end = dateValue(d);
    }

    const QString year = start.toString(QStringLiteral("yyyy"));
    const common::NewNumber free = common::firstFreeNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 合同信息 WHERE 年份 = ?"), {year}),
        {[&](qint64 s) { return year + QLatin1Char('-') + QStringLiteral("%1").arg(s, 7, 10, QLatin1Char('0')); },
         [](const QString &n) { return db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = ?"), {n}); }});
    const qint64 serial = free.serial;
    out.number = free.number;

    // One statement copies the old contract; the new row names it (this dialog's form of the link).
    const int added = db::execute(
        QStringLiteral("INSERT INTO 合同信息 (合同编号, 合同名称, 对方单位, 对方开户行, 对方帐号, 是否是合格供方,"
                       " 合格供方代码, 合同类型, 合同签订日期, 合同生效日期, 合同期限, 字, 合同终止日期, 主要条款,"
                       " 合同金额, 对应部门, 签约人, 对方签约人, 合同状态, 年份, 流水号, 对应续约合同编号,"
                       " updatedate, CzyDH)"
                       " SELECT ?, ") + db::DbConnection::dialect().concat(QStringLiteral("COALESCE(合同名称, ?)"), QStringLiteral("?"))
            + QStringLiteral(", 对方单位, 对方开户行, 对方帐号, 是否是合格供方, 合格供方代码, 合同类型, ?, ?, 合同期限, 字, ?,"
                             " 主要条款, 合同金额, 对应部门, 签约人, 对方签约人, ?, ?, ?, 合同编号, ?, ?"
                             " FROM 合同信息 WHERE 合同编号 = ?"),
        {out.number, QString(), QStringLiteral("(续)"), dateValue(start), dateValue(start), end,
         QStringLiteral("签约中"), year, serial, dateValue(QDate::currentDate()), userId, oldNumber});
    if (added == 0) {
        out.kind = RenewalOutcome::ContractGone;
        return out;
    }
    t.commit();
    out.kind = RenewalOutcome::Created;
    return out;
}

} // namespace contract_list
