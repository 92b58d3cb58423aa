#include "ledger/vouchers.h"

#include "db/query.h"
#include "ledger/values.h"

#include <QVariantList>
#include <algorithm>

namespace ledger {

Done stampVoucherPrinted(const std::vector<int> &claimIds, const QDate &day)
{
    return attempt([&] {
        if (claimIds.empty())
            return;
        db::Transaction t;
        const QVariant bound = bindDate(day);
        constexpr size_t batch = 500;
        for (size_t from = 0; from < claimIds.size(); from += batch) {
            QVariantList params{bound};
            const size_t to = std::min(claimIds.size(), from + batch);
            for (size_t i = from; i < to; ++i)
                params << claimIds[i];
            db::execute(QStringLiteral("UPDATE 报销单表 SET 凭证打印日期 = ? WHERE 报销单ID IN (%1)")
                            .arg(db::placeholders(qsizetype(to - from))),
                        params);
        }
        t.commit();
    });
}

} // namespace ledger
