#pragma once
// Receipts against a receivable contract: the bill filled in (a blank number claimed, a ticket of
// the all-electronic book stored, or a printed bill finished), its invoice lines, and the contract
// receipt records on the plan lines the user ticked; an open contract's receipt with no line ticked
// on a new plan line of the day. Each command runs in one ContractWrite and decides by the rows: the
// contract's state, kind and department, the plan lines its window shows (the plan owner and its
// merged supplements), each line's amount and what its valid records already hold; no receipt is
// booked on those lines while an all-electronic receipt on them waits for its invoice (bills.h). A
// refusal writes nothing and carries the text the receipt window shows.
#include "common/numbertext.h"
#include "common/receiptbooks.h"
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace ledger {

// One invoice line as the line grid holds it; rate is the full fraction (0.015 for 1.5 %). Of a
// line the receipt window made, the command takes the item code, name, summary, unit and amounts
// as the user chose them and the rate the window showed (to compare); the subjects, tax codes and
// the VAT figures it reads and works out from the office's charge-item settings (settledLines).
struct InvoiceLine {
    QString item, summary, unit, quantity, unitPrice, amount;
    common::DecimalText rate;
    QString tax, subject, itemCode, taxSubject, skdh, skxm, netUnitPrice, netAmount, constraintCode;
    bool picked = false; // the line took its item from the tree (row data 1)
};

// What a receipt puts on one plan line: the line's ID and the amount as typed or apportioned.
struct PlanShare {
    int planId = 0;
    QString amountText;
};

// A typed amount: the whole text must be a number ("1,200", "-" and "" are not).
bool readAmount(const QString &text, common::DecimalText &out);
// a compared with b: -1, 0 or 1.
int compareAmounts(const common::DecimalText &a, const common::DecimalText &b);

// A plan line of receipts as the rows hold it.
struct ReceiptPlanLine {
    int id = 0;
    QString contractNumber; // the contract the line belongs to
    QString date;           // 收款日期, "yyyy-mm-dd"
    common::DecimalText planned, received; // 收款金额; the sum of its valid records
};
// The receipt plan lines the window of a contract shows: those of its plan owner and of the
// owner's merged supplements (a supplement of its own plans: its own lines only). Two statements.
std::vector<ReceiptPlanLine> receiptPlanLines(const QString &contractNumber);
// What is still to be received on those of them whose contract takes a receipt now (the lines the
// window lets be ticked): planMoney's remainder.
common::DecimalText receiptRemainder(const QString &contractNumber);

// The contract of a receipt, read in the caller's ContractWrite: refused when it is missing, pays
// instead of receiving, or is not in force. A supplement whose plans are merged books on its main
// contract's lines: the caller's write locks the main contract first
// (ContractWrite::Lock::WithPlanOwner); one merged since that write looked is locked here.
ContractFacts receivingContract(const QString &contractNumber);
// The same refusals of the contract as stored, read outside a write, for a judgement.
ContractFacts receivableContract(const QString &contractNumber);

// The account of the receipt's records: the account of its first line with an item.
QString receiptSubject(const std::vector<InvoiceLine> &lines);
// The lines with an item, their numbers read as the ledger reads amounts (amounts.h): 金额 above
// zero and 税额 not below (blank: 0), both rounded to cents; 数量, 单价, 不含税单价 and 不含税金额
// numbers or blank. Throws Refused naming the line (its place among the lines, from 1) and the cell.
std::vector<InvoiceLine> readInvoiceLines(const std::vector<InvoiceLine> &lines);
// One line read so, whether it names an item or not (row: its place among the lines, from 1);
// blank number cells stay blank.
InvoiceLine readInvoiceLine(InvoiceLine line, int row);
// The invoice total of the lines with an item (column 5 summed), read by readInvoiceLines.
common::DecimalText linesTotal(const std::vector<InvoiceLine> &lines);
// Their taxes (column 7) summed, read the same way: the bill's 税额.
common::DecimalText linesTax(const std::vector<InvoiceLine> &lines);
// The lines with an item (read by readInvoiceLines) as the office's charge-item settings make
// them, read in the caller's write: the item's account (SETUPSFXM.对应科目) and the office's
// setting (税控盘收费项目设置: rate, 应税科目, SKDH, SKXM, 特定约束类型代码) replace the window's
// copies, and the tax, net unit price and net amount are worked out at the stored rate (vatOnPick).
// An active item the office has no setting for goes at rate 0 with empty settings. Refused when a
// line has no item code, names an item that is ended or gone, or showed a rate other than the stored
// one (the settings changed since the window read them).
std::vector<InvoiceLine> settledLines(const QString &officeCode, const std::vector<InvoiceLine> &lines);
// The same reading outside a write, for a window to ask before it has an invoice issued elsewhere
// (the e-invoice), so that the issued invoice's record is not refused afterwards: every line in
// order, those with an item as the settings make them and the others as they stand, which the
// request then states.
Result<std::vector<InvoiceLine>> checkLineSettings(const QString &officeCode, const std::vector<InvoiceLine> &lines);
// Inserts the lines of a receipt (those with an item, read by readInvoiceLines) under its number,
// in batches. Only inside a ledger write.
void insertInvoiceLines(const std::vector<InvoiceLine> &lines, const QString &bookNumber, const QString &number,
                        int receiptId);
// A box's value as a request and the all-electronic bill take it: CR LF pairs removed, trimmed,
// remaining CR and LF removed.
QString requestText(const QString &box);

// The contract receipt records on the ticked lines, one per share, under the bill: a closed
// contract's receipt, and an open one's with lines ticked. Joins the caller's ContractWrite.
// Refused when a share names a line the contract's window does not show, is not above 0 once
// rounded to cents (the refusal names the line), lies on a line whose own contract (a merged
// supplement, or the main contract) may not receive, or together with the line's other shares and
// its valid records passes the line's amount; or when the shares do not add up to the bill's total.
void AddClosedContractReceipt(const ContractFacts &contract, const QString &bookNumber, const QString &number,
                              const std::vector<PlanShare> &plans, const common::DecimalText &billTotal,
                              const QString &subject);
// An open contract with no line ticked: a new plan line of the amount, received in full, and its
// record. Joins the caller's ContractWrite. Refused when the amount is not above 0.
void AddOpenContractReceipt(const ContractFacts &contract, const QString &bookNumber, const QString &number,
                            const common::DecimalText &amount, const QString &subject, const QString &userId);

// The bill's header as the receipt window holds it: the buyer, the remark, the people on the bill
// and the payment method, all as typed or chosen.
struct BillHeader {
    QString buyerName, taxNumber, address, account, remark;
    QString issuer, payee, paymentMethod;
};

// The bill a receipt issues, as every path that issues one states it (the receipt without
// printing, the all-electronic receipt, the finishing of a printed receipt, the paper VAT invoice,
// the e-invoice, the custom receipt of numbers.h): the header as typed, the contract and office,
// the dates chosen, the total shown, the lines and the ticked plan lines. The command reads the
// rest from the rows: the issuing department (the contract's), the bill's 金额 (the total, which
// must be its lines') and 税额 (the sum of its lines' taxes).
struct BillDraft : BillHeader {
    QString contractNumber;
    QString officeCode; // 管理处
    QDate invoiceDate, receiptDate; // as chosen; the all-electronic and e-invoice paths issue now
    bool preIssued = false;
    QString totalText; // 价税合计 as shown
    std::vector<InvoiceLine> lines;
    std::vector<PlanShare> plans; // the ticked plan lines
    QString userId;
};

// The start every receipt command shares, inside its own ContractWrite of the draft's contract:
// the contract read (receivingContract; a paper invoice's contract need only exist), the lines read
// (readInvoiceLines), the total read, and the tax summed from the lines.
struct ReceiptStart {
    ContractFacts contract;
    common::DecimalText total, lineSum, tax;
    std::vector<InvoiceLine> lines; // once settled (settleLines): the lines the bill stores
};
ReceiptStart startReceipt(const BillDraft &d, bool receiving = true);
// The draft's lines settled by the office's settings (settledLines) into s.lines, and the bill's
// tax summed from them.
void settleLines(ReceiptStart &s, const BillDraft &d);

// The one writer of a bill's header: the columns every path writes, from the draft and what the
// command read (the issuing department, the contract: Null for a receipt for no contract, whose
// start names only the department); issuedAt and collectedAt are the issue and collection times
// (collectedAt is not written for a pre-issued bill). Texts are stored as the request and the
// bill take them (requestText): the buyer's name as it is, the empty text too; the tax number,
// address, account and remark Null when their box is empty. A path adds its own columns after.
BillColumns billHeader(const ContractFacts &c, const BillDraft &d, const ReceiptStart &s, const QVariant &issuedAt,
                       const QVariant &collectedAt);

// What booking a receipt refuses by the stored rows, writing nothing: the post's right of the
// contract, the contract (receivingContract's refusals), a receipt of it still waiting for its
// all-electronic invoice, the lines and their items as the office's settings stand, the total
// against the lines, the shares on the plan lines as they stand now (AddClosedContractReceipt's
// refusals; an open contract's receipt with no line ticked: its amount), and the post's right of
// every other contract whose lines they go on. A window judges them before its question, and the
// all-electronic receipt again before it asks for a ticket.
Done judgeReceipt(const BillDraft &d);

// ---- Receipt without printing ----

struct ReceiptInput : BillDraft {
    // The chosen book: an issued receipt book, whose chosen blank number (`number`) is claimed, or
    // the signed-in department's own layout (its 编号字), numbered here; the ledger reads which
    // from the rows.
    QString bookNumber;
    common::ReceiptNumber number;
};

// The number the receipt was recorded under, and whether it was made here (a layout numbered by
// the receipt window) or a blank of a book.
struct RecordedReceipt {
    QString bookNumber;
    common::ReceiptNumber number;
    bool madeHere = false;
};

// The checks that need no database: a line without its item.
QString checkReceipt(const ReceiptInput &in);
// The invoice lines, the receipt number filled in (issued by the contract's department) and the
// records, in one ContractWrite. The book decides the number: the signed-in post's department's own
// layout (a 票据自定义格式 row of that department with 票据管理 = 0 and no issued book of that name,
// as the receipt window offers it, whichever department the contract belongs to) makes the next
// number; any other book must be open to the contract's department and the chosen number blank in
// it (refused with Refusal::Kind::NumberTaken otherwise). Nothing is written when refused.
Result<RecordedReceipt> recordReceiptWithoutPrinting(const ReceiptInput &in);
// Its refusals the stored rows give before anything is written (the contract's state, the book, the
// number no longer blank in its book, then judgeReceipt's: the lines and their items, the total,
// the shares on the plan lines as stored, the post's right of each contract whose lines they go
// on): the window judges them before its question.
Done judgeReceiptWithoutPrinting(const ReceiptInput &in);

// ---- All-electronic receipt ----

inline const QString PcTicketBook = QStringLiteral("PC小票");

// The receipt type a book made by a command is entered under: the 票据类型代号 of the first
// receipt type (not 定额, by code) whose name holds `word` ("PC小票", "电子发票"); empty when none
// does.
QString receiptTypeNamed(const QString &word);

// The receipt as the window holds it when the ticket has come. The book "PC小票", made on the first
// receipt, is entered under the receipt type named "PC小票" (receiptTypeNamed).
struct AllElectricReceipt : BillDraft {
    QString ticket;
    QString mobile, email;
    bool ordinary = false;
    QString buyerCategory;
    std::optional<std::pair<QDate, QDate>> leasePeriod; // only while the lease panel shows
};
// Stores the bill (book created once), its lines under the bill's identity and the receipt
// records, in one ContractWrite; the bill then waits for its invoice (markInvoicePending), its
// request claimed by the window that stored it, until the issuing service accepts. The bill's ID.
Result<int> SaveAllElectricReceipt(const AllElectricReceipt &r);

// ---- Finishing of a printed receipt ----

// The printed bill a print window handed back.
struct PrintedBill {
    QString book, number;
    int billId = 0;
    QString invoiceCode;
};

struct FinishingInput : BillDraft {
    PrintedBill bill;
};
// A receipt printed on a custom layout: the bill filled in, its lines (unless the print window
// wrote them), its receipt records, in one ContractWrite; once per bill, and only while the bill is
// still issued (requireFinishableBill).
Done SaveCustomReceiptData(const FinishingInput &in);
// A paper VAT invoice voided while printing: its lines and the bill stored issued and voided
// ("纸质发票打印作废"; a void the paper window recorded already stays as it is), once, only while
// the bill is still issued, in one ContractWrite; no receipt records.
Done SavePaperInvoiceData(const FinishingInput &in);

} // namespace ledger
