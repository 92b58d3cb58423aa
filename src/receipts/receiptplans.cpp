#include "receipts/receiptplans.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/planlines.h"
#include "ledger/planmoney.h"

#include <QSqlQuery>
#include <array>
#include <map>

namespace receipts {

using common::DecimalText;

QString planOwner(const QString &contractNumber)
{
    const auto c = ledger::readContract(contractNumber);
    return c ? c->planOwner() : contractNumber;
}

PlanLoad loadReceiptPlans(const QString &contractNumber)
{
    const QString owner = planOwner(contractNumber);
    // The owner's plans and those of its supplements with merged plans that have taken effect. The
    // lines are read by their contract's index, among the owner's and its supplements' (a test over
    // the line and its contract alone read every line and every record of the database).
    const QString merged = ledger::mergedInForce(QStringLiteral("合同信息"));
    const QString amongOwn = QStringLiteral(
        " AND (合同收款计划表.合同编号 = ? OR 合同收款计划表.合同编号 IN (SELECT S.合同编号 FROM 合同信息 S WHERE S.主合同编号 = ?))");
    const QString ofOwner = QStringLiteral(
        " FROM 合同收款计划表 LEFT JOIN 合同信息 ON 合同收款计划表.合同编号 = 合同信息.合同编号"
        " %1 (合同收款计划表.合同编号 = ? OR (合同信息.主合同编号 = ? AND %2))")
        + amongOwn;
    const QString sql =
        QStringLiteral("SELECT 合同收款计划表.ID, 合同收款计划表.收款日期, 合同收款计划表.收款金额, YS.已收金额,"
                       " 合同收款计划表.合同编号, 合同信息.合同状态, 合同信息.对应部门, 合同信息.合同类型")
        + ofOwner.arg(QStringLiteral("LEFT JOIN (SELECT 合同收款记录.合同收款计划ID, SUM(合同收款记录.收款金额) AS 已收金额"
                                     " FROM 合同收款记录 INNER JOIN 合同收款计划表 ON 合同收款计划表.ID = 合同收款记录.合同收款计划ID"
                                     " LEFT JOIN 合同信息 ON 合同收款计划表.合同编号 = 合同信息.合同编号"
                                     " WHERE 合同收款记录.作废 = 0 AND")
                      + QStringLiteral(" (合同收款计划表.合同编号 = ? OR (合同信息.主合同编号 = ? AND %1))%2"
                                       " GROUP BY 合同收款记录.合同收款计划ID) YS ON 合同收款计划表.ID = YS.合同收款计划ID WHERE")
                            .arg(merged, amongOwn),
                      merged)
        // A line its contract can no longer have (saved before the contract changed category or sign) is not shown.
        + QStringLiteral(" AND %1 ORDER BY 合同收款计划表.收款日期, 合同收款计划表.ID")
              .arg(ledger::lineFits(ledger::PlanKind::Receipt, QStringLiteral("合同收款计划表")));
    db::Query q = db::exec(sql, {owner, owner, owner, owner, owner, owner, owner, owner});
    PlanLoad out;
    QStringList contracts;
    std::vector<std::array<QString, 3>> owners; // each line's contract state, department and type
    while (q.next()) {
        PlanRow r;
        r.id = q.value(0).toInt();
        r.date = common::dateText(q.value(1));
        const DecimalText planned = common::decimalOf(q.value(2)).rounded(2);
        const DecimalText received = common::decimalOf(q.value(3)).rounded(2);
        r.planned = common::formatNumber(planned, QStringLiteral("0.00"));
        r.received = common::formatNumber(received, QStringLiteral("0.00"));
        DecimalText negReceived = received;
        negReceived.negative = !negReceived.negative;
        r.balance = common::formatNumber(common::add(planned, negReceived), QStringLiteral("0.00"));
        r.contract = q.value(4).toString();
        if (!contracts.contains(r.contract))
            contracts << r.contract;
        owners.push_back({q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
        out.rows.push_back(r);
    }
    // A merged supplement's line takes nothing once its contract's life allows no receipt, nor a
    // line of a contract the signed-in post does not handle (read once every line is).
    for (size_t i = 0; i < out.rows.size(); ++i)
        out.rows[i].refusal = out.offers.refusal(out.rows[i].contract, owners[i][0], owners[i][1], owners[i][2],
                                                 QStringLiteral("收款计划【%1】").arg(out.rows[i].date));
    // A closed contract's lines take between them no more than its share, as the receipt command
    // holds them.
    if (!contracts.isEmpty())
        out.offers = ledger::LineOffers(ledger::ContractAction::Receive, ledger::closedShares(ledger::PlanKind::Receipt, contracts));
    return out;
}

namespace {
DecimalText negated(DecimalText d)
{
    d.negative = !d.negative;
    return d;
}
int compare(const DecimalText &a, const DecimalText &b) { return ledger::compareAmounts(a, b); }
} // namespace

Apportioning apportion(const std::vector<QString> &balances, const std::vector<QString> &contracts,
                       const ledger::LineOffers &offers, const DecimalText &amount)
{
    Apportioning out;
    out.shares.resize(balances.size());
    DecimalText left = amount.rounded(4);
    std::map<QString, DecimalText> onContract; // what the rows above put on each contract's lines
    bool placed = false;
    for (size_t i = 0; i < balances.size() && !placed; ++i) {
        const QString contract = i < contracts.size() ? contracts[i] : QString();
        const DecimalText offered = offers.offer(contract, common::readLeadingNumber(balances[i]), onContract[contract]);
        if (offered.isZero())
            continue;
        out.shares[i].ticked = true;
        DecimalText share = offered;
        if (compare(left, offered) > 0) {
            left = common::add(left, negated(offered));
        } else {
            share = left;
            left = DecimalText{};
            placed = true;
        }
        out.shares[i].amount = common::formatNumber(share, QStringLiteral("0.00"));
        onContract[contract] = common::add(onContract[contract], share);
    }
    out.unplaced = placed ? DecimalText{} : left;
    return out;
}

QString checkClosedReceipt(const std::vector<PlanAmount> &ticked, const DecimalText &invoiceTotal)
{
    if (ticked.empty())
        return QStringLiteral("请选择收款计划！");
    DecimalText sum;
    for (const PlanAmount &p : ticked) {
        DecimalText amount;
        if (!ledger::readAmount(p.amountText, amount))
            return QStringLiteral("本次收款金额“%1”不是有效的金额，请重新输入！").arg(p.amountText);
        const DecimalText balance = common::readLeadingNumber(p.balanceText);
        if (compare(balance, DecimalText{}) < 0) {
            // A line below zero (of a supplement that lowers the contract) takes a share below
            // zero, down to its balance: it lowers the receipt.
            if (compare(amount, DecimalText{}) >= 0)
                return QStringLiteral("该收款计划的余额小于零，本次收款金额必须小于零，请重新输入！");
            if (compare(amount, balance) < 0)
                return QStringLiteral("本次收款金额超出计划余额，请重新输入金额！");
            sum = common::add(sum, amount);
            continue;
        }
        if (compare(amount, DecimalText{}) <= 0)
            return QStringLiteral("本次收款金额必须大于零，请重新输入！");
        if (compare(amount, balance) > 0)
            return QStringLiteral("本次收款金额超出计划余额，请重新输入金额！");
        sum = common::add(sum, amount);
    }
    if (compare(sum, DecimalText{}) <= 0)
        return QStringLiteral("收款金额必须大于零，请重新输入！");
    if (compare(sum, invoiceTotal) != 0)
        return QStringLiteral("所选收款计划的本次收款合计与开票金额不符，请核对！");
    return {};
}

} // namespace receipts
