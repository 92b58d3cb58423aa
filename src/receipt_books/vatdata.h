#pragma once
// The database work of the VAT invoice print window: receipt types and the office's export
// numbering.
#include "ledger/numbers.h"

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
// The office's 编号字 and next file number (its 起始编号 as ledger::nextFileNumber reads it); nullopt
// when the office has no row.
std::optional<NumberingRule> numberingRule(const QString &officeCode);

} // namespace receipt_books
