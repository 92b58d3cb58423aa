#pragma once
// A print window's typed hand-back written out for a test's comparison: "book,number,id" for a
// bill (",outcome,code" added when the paper VAT window gave them), "批处理完成" for a batch, the
// empty text for a print left unused.
#include "shell/invoicingopener.h"

#include <QStringList>

namespace testing_support {

inline QString handBackText(const shell::PrintResult &r)
{
    switch (r.kind) {
    case shell::PrintResult::Kind::Nothing:
        return {};
    case shell::PrintResult::Kind::Batch:
        return QStringLiteral("批处理完成");
    case shell::PrintResult::Kind::Bill:
        break;
    }
    QStringList fields{r.book, r.number, QString::number(r.billId)};
    if (!r.outcome.isEmpty() || !r.invoiceCode.isEmpty())
        fields << r.outcome << r.invoiceCode;
    return fields.join(QLatin1Char(','));
}

} // namespace testing_support
