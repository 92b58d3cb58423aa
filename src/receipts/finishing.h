#pragma once
// Finishing of receipts that a print window printed: the lines and the bill stored for a receipt
// printed on a custom layout (with its receipt records) or for a paper VAT invoice voided while
// printing, which the ledger does, and the shortening of a model text (规格型号).
#include "receipts/receiptconfirm.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace receipts {

// Shortens a model text (规格型号, a comma-separated list of numbers) to a width of 40 (non-ASCII
// characters count 2): runs of numbers each 1 or 13 above the one before are written first-last
// with the last two digits of the last.
QString 规格型号处理(const QString &text);

} // namespace receipts
