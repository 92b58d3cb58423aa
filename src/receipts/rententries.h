#pragma once
// Rent entries (WYZJ) covered by a receipt: each ticked receivable is matched to the invoice line
// of its item and amount, each line's income is split over its entries, and one update with bound
// values is prepared per entry. Nothing here runs the updates.
#include "common/numbertext.h"
#include "receipts/receiptconfirm.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace receipts {

struct Receivable {
    bool ticked = false;
    QString item;    // charge item
    QString amount;  // amount
    QString entryId; // ZJ_ID
};

// Per invoice line (index = line row; row 0 stays empty): the receivables matched to it.
struct RentEntryLink {
    std::vector<int> receivableRows;
    std::vector<qint64> entryIds;
    std::vector<common::DecimalText> incomeShares;
};

// The first line (1-based row) whose item equals the item and whose unit price equals the amount;
// 0 when none. lines[0] is line row 1.
int 确定对应Row(const std::vector<ledger::InvoiceLine> &lines, const QString &item, const QString &amount);

// The line's amount without tax split over n entries: equal shares of two decimals, the last one
// taking what is left, so that the shares add up to the amount exactly.
std::vector<common::DecimalText> 税额分摊(const QString &netAmount, int n);

struct RentUpdate {
    QString sql;
    QVariantList params;
};
struct RentEntryOptions {
    bool preIssued = false;      // 预开票据: received date, method and payee stay
    bool withoutPrinting = true; // 无需打印票据
    QDate receiptDate;
    QString paymentMethod, payee;
    QString bookNumber, receiptNumber; // the chosen (or printed) book and number; empty book: none
    QDate today;
};
struct RentEntryResult {
    std::vector<RentUpdate> updates;
    std::vector<RentEntryLink> links;
    QString message; // a stop: the user's message, no updates
};
// receivables[0] is upper grid row 1.
RentEntryResult 处理WYZJ数据(const std::vector<Receivable> &receivables, const std::vector<ledger::InvoiceLine> &lines,
                            const RentEntryOptions &options);

} // namespace receipts
