#pragma once
// The changes of an issued bill: reissue (back to a blank number), void, collection of a
// pre-issued bill; the all-electronic bill that waits for its invoice; the state a printed bill
// must be in to be finished. Each command takes the bill's ID and what the user chose, reads the
// bill's contract from the bill's row (合同编号), runs in one ContractWrite of that contract (and of
// its plan owner, on whose lines a merged supplement's records stand), reads the bill again inside
// it, states the state it requires in its WHERE and checks the rows changed. The issuing
// department is the contract's (对应部门), as every path records it.
#include "ledger/contractwrite.h"

#include <QDate>
#include <QString>
#include <optional>

namespace ledger {

// The bill is no longer as the window loaded it (reissued, voided, collected, moved to another
// contract or gone elsewhere): nothing was written; the window says so and reloads.
class BillChanged : public Refused {
public:
    explicit BillChanged(QString text, QString title = QStringLiteral("系统提示"))
        : Refused(std::move(text), std::move(title), Refusal::Kind::Changed) {}
};

// Reissue: lines deleted, rent entries freed, the number blank again, the receipt records deleted,
// a wait for its invoice ended. Refused ("票据已核销，不能重开！") when written off; BillChanged
// unless the bill is issued by its contract's department and not voided.
void reissueBill(int billId);
// Void ('信息出错', the user's name), the receipt records deleted, a wait for its invoice ended.
// Same conditions ("票据已核销，不能作废！").
void voidBill(int billId, const QString &userName);
// Collection of a pre-issued bill: the bill and its records take the date, the bill the payee and
// method. Only of an issued, unvoided, not written-off, uncollected bill of its contract's
// department, dated on or after the issue date.
void collectBill(int billId, const QDate &date, const QString &payee, const QString &method);

// ---- The all-electronic bill waiting for its invoice ----
// An all-electronic receipt is stored, with its records, before its invoice is asked for. Until
// the issuing service accepts the request the bill waits for its invoice (a row of 全电发票待开具).
// While a bill waits, no receipt is booked on the plan lines of its contract's window (its plan
// owner and the merged supplements): it would book the same money a second time. The wait ends
// when the service accepts, or when the bill is reissued or voided.

struct PendingInvoice {
    int billId = 0;
    QString ticket;         // 票据编号 of the book "PC小票"
    QString contractNumber; // the bill's 合同编号
    common::DecimalText amount;
};
// The bill that waits for its invoice on the lines of the contract's window (the oldest when
// several do); none when none waits.
std::optional<PendingInvoice> pendingInvoice(const QString &contractNumber);
// Inside a receipt's ContractWrite: Refused while a bill waits on the lines of the contract's
// window, naming its ticket and amount.
void refuseWhileInvoicePending(const ContractFacts &c);
// Inside the all-electronic receipt's ContractWrite: the bill just stored waits for its invoice.
void markInvoicePending(int billId);

// The buyer values a retried all-electronic issue request sends.
struct PendingBuyer {
    QString buyerName, taxNumber; // as typed
    bool ordinary = false;        // 普票
    QString buyerCategory;        // "单位" or "个人"
};
// Before a retry: the waiting bill takes the buyer values, only while it still waits and is still
// issued and unvoided (BillChanged otherwise). Returns the ticket to ask for.
QString preparePendingRetry(int billId, const PendingBuyer &buyer);
// The issuing service accepted the request for the bill: it waits no more.
void invoiceAccepted(int billId);

// ---- Finishing of a printed bill ----
// Inside a finishing's ContractWrite: the printed bill (ID, book and number as handed back) must
// still be issued (开票日期 set: not put back to blank since), not written off, and name no other
// contract; a custom receipt's bill also not voided and without receipt records (finished once); a
// paper invoice's bill voided at most by its own print void ("纸质发票打印作废") and without an
// amount yet (finished once). Refused with the user's message otherwise.
void requireFinishableBill(int billId, const QString &book, const QString &number, const QString &contractNumber,
                           bool paper);
// The same state as a WHERE condition on 票据 (no leading AND), for the finishing's UPDATE; it
// binds the contract number once.
QString finishableBillCondition(bool paper);

} // namespace ledger
