#pragma once
// The receipt history of a contract and the invoice-header library.
#include <QString>
#include <optional>
#include <vector>

namespace receipts {

struct HistoryRow {
    QString date, amount, book, number, planDate, planAmount;
};
// The valid records (作废 = 0) against the contract's own plan rows, by receipt date, then plan
// row: a record marked void is left out as a bill's void in the program removes its records, and
// as every total of the contract leaves it out. One statement.
std::vector<HistoryRow> loadReceiptHistory(const QString &contractNumber);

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
