#pragma once
// The database work of the VAT invoice print window: receipt types, the office's export
// numbering, and finishing an invoice (the numbering raised once from the number the export used,
// the located number marked issued, in one transaction).
#include <QString>
#include <QStringList>
#include <optional>

namespace receipt_books {

// "code name" of the receipt types that are not fixed-amount, by code.
QStringList vatReceiptTypes();

struct NumberingRule {
    bool hasPrefix = false; // 编号字 set
    qint64 prefix = 0, start = 0;
};
// The office's 编号字 and 起始编号; nullopt when the office has no row.
std::optional<NumberingRule> numberingRule(const QString &officeCode);

enum class FinishOutcome { Done, NumberTaken };
// Raises 起始编号 from startUsed (only while it still holds it) and marks the located number
// issued (only while it is blank), in one transaction; nothing is written when it is no longer blank.
FinishOutcome finishVatInvoice(const QString &officeCode, qint64 startUsed, int numberId, const QString &book,
                               const QString &number, const QString &deptCode, const QString &userName);

} // namespace receipt_books
