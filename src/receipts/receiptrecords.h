#pragma once
// The receipt history of a contract and the invoice-header library.
#include "grid/flexgrid.h"

#include <QString>
#include <optional>
#include <vector>

namespace receipts {

// The columns of the receipt history grid (收款记录), below its one header row; the grid has one
// more, empty, after them.
enum HistoryCol { HistoryNumber = 0, HistoryDate, HistoryAmount, HistoryBook, HistoryBill, HistoryPlanDate, HistoryPlanAmount };
constexpr int HistoryCols = HistoryPlanAmount + 2;
// The valid records (作废 = 0) against the contract's own plan rows, by receipt date, then plan
// row: a record marked void is left out as a bill's void in the program removes its records, and
// as every total of the contract leaves it out. The rows come as the history grid takes them
// (numbered from 1), read straight into the grid's own texts, so that a long history is written
// once. One statement.
grid::FlexGridRows loadReceiptHistory(const QString &contractNumber);

struct InvoiceHeader {
    int id = 0;
    QString name, taxNumber, addressPhone, bankAccount, mobile, email;
    bool mobileNull = true, emailNull = true;
    bool taxNull = true, addressNull = true, bankNull = true, nameNull = true;
};
// The whole library by name.
std::vector<InvoiceHeader> loadInvoiceHeaders();
// The headers that hold the keyword (as typed: its "%", "_" and "[" match themselves) in their
// tax number, name, pinyin, address or account, by name.
std::vector<InvoiceHeader> searchInvoiceHeaders(const QString &keyword);
std::optional<InvoiceHeader> invoiceHeader(int id);

} // namespace receipts
