#pragma once
// The changes of an issued bill of a contract: reissue (back to a blank number), void, collection
// of a pre-issued bill, and the buyer values taken before an all-electronic issue is asked for
// again. Each runs in one ContractWrite of the bill's contract, reads the bill's state from its
// row, states the state it requires in its WHERE and checks the rows changed. The issuing
// department is the contract's (对应部门), as every path records it.
#include "ledger/contractwrite.h"

#include <QDate>
#include <QString>

namespace ledger {

// The bill is no longer as the window loaded it (reissued, voided, collected or gone elsewhere):
// nothing was written; the window says so and reloads.
class BillChanged : public Refused {
public:
    using Refused::Refused;
};

// Reissue: lines deleted, rent entries freed, the number blank again, the receipt records deleted.
// Refused ("票据已核销，不能重开！") when written off; BillChanged unless the bill is issued by the
// contract's department and not voided.
void reissueBill(const QString &contractNumber, const QString &book, const QString &number);
// Void ('信息出错', the user's name), the receipt records deleted. Same conditions
// ("票据已核销，不能作废！").
void voidBill(const QString &contractNumber, const QString &book, const QString &number, const QString &userName);
// Collection of a pre-issued bill: the bill and its records take the date, the bill the payee and
// method. Only of an issued, unvoided, not written-off, uncollected bill of the contract, dated on
// or after the issue date.
void collectBill(const QString &contractNumber, const QString &book, const QString &number, const QDate &date,
                 const QString &payee, const QString &method);

// The buyer values a retried all-electronic issue request sends.
struct PendingBuyer {
    QString buyerName, taxNumber; // as typed
    bool ordinary = false;        // 普票
    QString buyerCategory;        // "单位" or "个人"
};
// Before a retry: the ticket's bill of the contract takes the buyer values, only while it is still
// issued and unvoided (a bill reissued or voided since is refused with BillChanged).
void preparePendingRetry(const QString &contractNumber, const QString &ticket, const PendingBuyer &buyer);

} // namespace ledger
