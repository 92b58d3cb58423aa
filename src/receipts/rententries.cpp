/*
 * Prepares the WYZJ updates a receipt implies, in two passes over links indexed by 1-based invoice
 * line row. The first pass matches each ticked receivable to a line by item and unit price and
 * files its row and ZJ_ID there. The second splits each picked line's net amount over those
 * entries and builds one bound update per entry. A mismatch, or a picked line without receivables,
 * ends with a message and no updates.
 */
#include "receipts/rententries.h"

#include "common/money.h"

namespace receipts {

using common::DecimalText;

int 确定对应Row(const std::vector<ledger::InvoiceLine> &lines, const QString &item, const QString &amount)
{
    // The match is numeric: the negated price plus the wanted amount must be zero, so "100"
    // matches a price of 100.00; the item must match exactly.
    const DecimalText wanted = common::readLeadingNumber(amount);
    for (size_t i = 0; i < lines.size(); ++i) {
        DecimalText price = common::readLeadingNumber(lines[i].unitPrice);
        price.negative = !price.negative;
        if (lines[i].item == item && common::add(wanted, price).isZero())
            return int(i) + 1;
    }
    return 0;
}

std::vector<DecimalText> 税额分摊(const QString &netAmount, int n)
{
    std::vector<DecimalText> shares;
    if (n <= 0)
        return shares;
    const DecimalText amount = common::readLeadingNumber(netAmount);
    DecimalText count;
    count.integerDigits = QString::number(n);
    // A failed division counts as a zero share, leaving the whole amount to the last entry.
    const DecimalText share = common::divide(amount, count, 2).value_or(DecimalText{});
    DecimalText others = common::multiply(share, [&] {
        DecimalText c;
        c.integerDigits = QString::number(n - 1);
        return c;
    }());
    others.negative = !others.negative;
    shares.assign(size_t(n - 1), share);
    // The last share takes the remainder: if the division gives 33.33 for 100 over 3, the last is
    // 100 − 66.66 = 33.34.
    shares.push_back(common::add(amount, others));
    return shares;
}

RentEntryResult 处理WYZJ数据(const std::vector<Receivable> &receivables, const std::vector<ledger::InvoiceLine> &lines,
                            const RentEntryOptions &o)
{
    RentEntryResult r;
    r.links.assign(lines.size() + 1, RentEntryLink{});
    for (size_t i = 0; i < receivables.size(); ++i) {
        const Receivable &rv = receivables[i];
        if (!rv.ticked)
            continue;
        const int line = 确定对应Row(lines, rv.item, rv.amount);
        bool ok = false;
        const qint64 id = rv.entryId.trimmed().toLongLong(&ok);
        // One unmatched receivable or unreadable ZJ_ID voids the whole result: links are reset and
        // no update is built.
        if (line == 0 || !ok) {
            r.message = QStringLiteral("票据记录与所选择收费项目不符，请核对");
            r.links.assign(lines.size() + 1, RentEntryLink{});
            return r;
        }
        r.links[size_t(line)].receivableRows.push_back(int(i) + 1);
        r.links[size_t(line)].entryIds.push_back(id);
    }
    const QString today = o.today.toString(QStringLiteral("yyyy/MM/dd"));
    for (size_t j = 1; j <= lines.size(); ++j) {
        if (!lines[j - 1].picked)
            continue;
        RentEntryLink &link = r.links[j];
        if (link.receivableRows.empty()) {
            r.message = QStringLiteral("您没有选择任何应收，不需要做收费！");
            // Updates built for earlier lines are dropped too, so a stop never leaves a partial
            // set.
            r.updates.clear();
            return r;
        }
        link.incomeShares = 税额分摊(lines[j - 1].netAmount, int(link.entryIds.size()));
        for (size_t k = 0; k < link.entryIds.size(); ++k) {
            RentUpdate u;
            QStringList sets;
            if (!o.preIssued) {
                sets << QStringLiteral("ZJ_SKRQ = ?") << QStringLiteral("收款方式 = ?") << QStringLiteral("收款人 = ?");
                u.params << o.receiptDate.toString(QStringLiteral("yyyy/MM/dd")) << o.paymentMethod << o.payee.trimmed();
            }
            if (!o.bookNumber.isEmpty()) {
                sets << QStringLiteral("发票号码 = ?") << QStringLiteral("票据入库单编号 = ?");
                u.params << o.receiptNumber << o.bookNumber;
            }
            sets << QStringLiteral("updatedate = ?") << QStringLiteral("收入 = ?");
            // The values follow the order of the SET clauses, with the entry's ZJ_ID last for the
            // WHERE.
            u.params << today << link.incomeShares[k].toString() << link.entryIds[k];
            u.sql = QStringLiteral("UPDATE WYZJ SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ZJ_ID = ?");
            r.updates.push_back(u);
        }
    }
    return r;
}

} // namespace receipts
