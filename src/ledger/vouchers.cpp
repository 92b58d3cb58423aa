/*
 * Stamps the voucher print date of the given expense claims with one day. The ID list is split
 * into batches of IN clauses, all inside one transaction that commits only after every batch; an
 * empty list writes nothing.
 */
#include "ledger/vouchers.h"

#include "db/query.h"
#include "ledger/values.h"

#include <QVariantList>

namespace ledger {

Done stampVoucherPrinted(const std::vector<int> &claimIds, const QDate &day)
{
    return attempt([&] {
        if (claimIds.empty())
            return;
        db::Transaction t;
        const QVariant bound = bindDate(day);
        db::forEachBatch(claimIds, [&](const QVariantList &ids, const QString &marks) {
            // The date is bound first to match the SET placeholder, then the batch IDs fill the IN
            // markers that forEachBatch supplies.
            db::execute(QStringLiteral("UPDATE 报销单表 SET 凭证打印日期 = ? WHERE 报销单ID IN (%1)").arg(marks),
                        QVariantList{bound} + ids);
        });
        t.commit();
    });
}

} // namespace ledger
