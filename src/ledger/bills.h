#pragma once
// The changes of an issued bill: reissue (back to a blank number), void, collection of a
// pre-issued bill; the all-electronic bill that waits for its invoice; the state a printed bill
// must be in to be finished. Each command takes what the window showed of the bill (BillSeen) and
// what the user chose, runs in one ContractWrite of the contract the window showed (and of its plan
// owner, on whose lines a merged supplement's records stand), reads the bill again inside it,
// compares, states the state it requires in its WHERE and checks the rows changed. The issuing
// department is the contract's (对应部门), as every path records it.
#include "ledger/contractwrite.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ledger {

// What a bill window showed of a bill: its ID, the contract its row named and the receipt records
// that named it (billRecordKey of each). A bill command compares them with the rows in its write
// and refuses (Refusal::Kind::Changed: nothing written, the window says so and reloads) when they
// moved: a bill reissued, voided, collected, moved to another contract or gone elsewhere, or
// reissued and its number used again, for another contract or another receipt of the same one, is
// not the bill the window showed.
// A bill another program voided before the window read it is the bill shown: only a void, or its
// undoing, since the window read it is a change (voided: billVoidKey of its 作废日期 as read).
// The void and the reissue, which take the bill's records and lines away, also compare the whole
// row of the bill as read (version: rowVersion of its 票据 row; empty asks nothing) and refuse in the
// words of a removal naming the bill by its book and number (billName).
struct BillSeen {
    int billId = 0;
    QString contractNumber;
    QStringList records;
    QString voided;
    QString version;
    QString book, number; // 入库单编号, 票据编号 as read: they name the bill in a refusal
};
// "入库单编号【B1】票据编号【0001】的票据".
QString billName(const QString &book, const QString &number);
// One receipt record of a bill as a window and a command compare it: its plan line, amount, date
// and void mark, from the stored values.
QString billRecordKey(const QVariant &planId, const QVariant &amount, const QVariant &date, const QVariant &voided);
// A bill's 作废日期 as a window and a command compare it: the stored value as text, empty for Null.
QString billVoidKey(const QVariant &voidDate);
// The bill as its rows hold it now, in the form a window keeps (an unknown bill: ID only).
BillSeen billAsStored(int billId);

// ---- Reissue, void and collection of an issued bill ----

// Reissue: lines deleted, rent entries freed, the number blank again, the receipt records deleted
// (and the plan line an open contract's own receipt made with them, the bill naming that contract;
// a line the plan dialog made stays as planned), a wait for its invoice ended.
// Refused ("票据已核销，不能重开！") when written off; Changed unless the bill is as seen, issued
// by its contract's department and not voided.
// Refused ("票据已作废，不能重开！") too when another program voided it before the window read it.
Done reissueBill(const BillSeen &seen);
// Void ('信息出错', 作废人 the name the staff file holds for the user's 工号), the receipt records
// deleted (and the plan line an open contract's own receipt made with them, as a reissue), a wait
// for its invoice ended. Same conditions ("票据已核销，不能作废！"); refused when no employee has the 工号.
// A bill another program voided before the window read it, while records still name it, keeps the
// void as stored (date, reason, person): the command takes back its records (and lines) only.
Done voidBill(const BillSeen &seen, const QString &userId);
// Collection of a pre-issued bill: the bill and its records take the date, the bill the payee and
// method. Only of a bill as seen, issued, unvoided, not written off, uncollected, of its
// contract's department, dated on or after the issue date ("票据已作废，不能进行预开票据收款！" for
// one another program voided before the window read it).
Done collectBill(const BillSeen &seen, const QDate &date, const QString &payee, const QString &method);
// The judgement of one of the three from the stored rows, writing nothing (the collection's date
// aside): a window asks it before its question, so that a refusal it can know then (the post's
// right of the contract and of every contract whose lines the bill's records stand on, a bill
// written off or voided, before the window read it or since, or moved) comes first.
enum class BillAction { Reissue, Void, Collect };
Done judgeBillAction(BillAction action, const BillSeen &seen);

// ---- The all-electronic bill waiting for its invoice ----
// An all-electronic receipt is stored, with its records, before its invoice is asked for. Until
// the issuing service accepts the request the bill waits for its invoice (a row of 全电发票待开具).
// While a bill waits, no receipt is booked on the plan lines of its contract's window (its plan
// owner and the merged supplements): it would book the same money a second time. The wait ends
// when the service accepts, or when the bill is reissued or voided; a bill voided, reissued or
// written off by another program waits no more either. The request for a waiting bill is asked by
// the window that issued its ticket only, with the buyer the bill was stored with; a request under
// way holds a claim on the wait (请求时间), so that a second request of the same ticket is refused
// until it ends; a claim older than PendingClaimMinutes is taken as given up.

inline constexpr int PendingClaimMinutes = 10;

struct PendingInvoice {
    int billId = 0;
    QString ticket;         // 票据编号 of the book "PC小票"
    QString contractNumber; // the bill's 合同编号
    common::DecimalText amount;
};
// The bill that waits for its invoice on the lines of the contract's window (the oldest when
// several do); none when none waits.
std::optional<PendingInvoice> pendingInvoice(const QString &contractNumber);
// The bill of the ticket, while it waits for its invoice.
std::optional<PendingInvoice> waitingTicket(const QString &ticket);
// The refusal of a receipt while the bill waits: it names the ticket and the amount.
Refusal waitingRefusal(const PendingInvoice &p);
// Inside a receipt's ContractWrite: Refused while a bill waits on the lines of the contract's
// window (waitingRefusal).
void refuseWhileInvoicePending(const ContractFacts &c);
// Inside the all-electronic receipt's ContractWrite: the bill just stored waits for its invoice,
// claimed by the request its window asks next.
void markInvoicePending(int billId);

// The buyer values an all-electronic issue request sends.
struct PendingBuyer {
    QString buyerName, taxNumber; // as typed
    bool ordinary = false;        // 普票
    QString buyerCategory;        // "单位" or "个人"
};
struct PendingRequest {
    int billId = 0;
    QString ticket;
    PendingBuyer buyer;
};
// Before a retry of the ticket its window issued: claims the wait (refused while another request
// of it is under way, or when the bill waits no more) and gives the buyer to send: the one the
// window corrected while it still shows that receipt (stored on the bill, so that bill and invoice
// agree), else the one the bill stores.
Result<PendingRequest> claimPendingRequest(const QString &ticket, const std::optional<PendingBuyer> &corrected);
// The request for the bill was not accepted: its claim ends, the bill still waits.
Done releasePendingRequest(int billId);
// The issuing service accepted the request for the bill: it waits no more.
Done invoiceAccepted(int billId);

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
