#pragma once
// Receipt and invoice numbers: a blank number claimed, a number made for a layout without issued
// books, blank numbers voided, a spoiled print voided, the numbers printed from a print file or
// finished by the VAT export marked issued, the custom receipt's bill and lines, and the
// export numbering of an office. A number is blank while its 开票日期 and 作废日期 record no date
// ('' and blanks another program left are none: common::blankBillSql); it
// is claimed only while blank, not written off, and in a book open to the claiming department
// (issued to it or shared with it, neither written off nor returned), all in the claim's own
// statement. Commands without a contract run in one ContractWrite::onLock of the book
// (bookLockName) or the office (officeLockName), which holds that lock until it ends.
#include "common/receiptbooks.h"
#include "db/query.h"
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"
#include "ledger/receipts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace ledger {

// A book issued to the department (or to one whose books it shares) that no longer stands open to
// it: every such issue of the book written off (核销日期) or returned (归还日期).
struct ClosedBook {
    QString bookNumber;
    bool writtenOff = false; // else returned
};
// The book when it is closed to the department, as its issue rows stand now (inside a write, in
// the write's transaction); nothing when it stands open to the department or was never issued to it.
std::optional<ClosedBook> closedBook(const QString &bookNumber, const QString &deptCode);
// How a refusal names a closed book: "票据簿 <book> 已核销" or "票据簿 <book> 已归还".
QString closedBookText(const ClosedBook &book);
// The refusal of a number that could not be claimed for the department (Refusal::Kind::NumberTaken):
// when its book was closed to it, the number (`number`: how the message names it) in the book named
// (closedBookText), then `closedThen`; when another program wrote the number itself off (核销日期 of
// the row numberId), `writtenOff`; otherwise `taken`. Read from the rows as they stand: in a ledger
// write, or in the check a window asks for before its question.
struct NotClaimedTexts {
    QString number;     // how the message names the number
    QString closedThen; // after "<number> 所在的票据簿 <book> 已核销"
    QString writtenOff; // the number written off
    QString taken;      // used or voided
};
Refused numberNotClaimed(const QString &book, const QString &deptCode, int numberId, const NotClaimedTexts &texts);
// Whether another program wrote the number (票据.ID) off.
bool numberWrittenOff(int numberId);

// Fills in a blank number of a book open to the department: writes the columns where the row has
// this ID, book and number, both dates and 核销日期 are still Null, and the book stands open to the
// department. True when exactly that row changed; false (nothing changed) otherwise. Only inside a
// ledger write (it joins the write's transaction).
bool claimBlankNumber(const common::ReceiptNumber &number, const QString &bookNumber, const QString &deptCode,
                      const BillColumns &columns);
// Whether claimBlankNumber would take the number now, writing nothing.
bool blankNumberOpen(const common::ReceiptNumber &number, const QString &bookNumber, const QString &deptCode);
// Fills in a number the same command just made under a layout's 编号字 (no issued book), only
// while it is blank. Only inside a ledger write.
bool fillMadeNumber(const common::ReceiptNumber &number, const QString &bookNumber, const BillColumns &columns);

// Makes the next number of a custom-layout book (its 编号字) as a blank row of the department:
// from the serial after the highest 流水号 of the book (1 when none has one), the first number no
// row of the book holds; a number another workstation took in the meantime is passed over. Only inside a ledger write, which names the
// department: the contract's, read in the write.
common::ReceiptNumber 获取自定义编号(const QString &bookNumber, const QString &deptCode);
// The eight-digit form of a serial.
QString customReceiptNumberText(qint64 serial);

// Voids blank numbers (作废日期 = at, 作废原因, 作废人), all or none, in one write on their books:
// each only while it is blank, not written off and its book stands open to the department (issued
// to it or shared with it, neither written off nor returned). Refused (Refusal::Kind::NumberTaken,
// nothing voided) naming the first number whose book was written off or returned meanwhile, with
// the book (closedBookText), or that another workstation used, voided or wrote off.
Done voidBlankNumbers(const QList<int> &ids, const QString &deptCode, const QString &reason, const QString &userId,
                      const QDateTime &at);

// A print spoiled on a numbered book: voids the number with 作废原因 "打印错误" while it is blank,
// or, when it is the number the print window itself just wrote (writtenId), while that one is
// issued, not voided, not written off and no receipt record names it yet. Refused
// (Refusal::Kind::NumberTaken, "票据 <n> 已经使用或作废，不能再作废") when neither.
Done voidSpoiledPrint(int id, int writtenId, const QString &userId, const QDateTime &at);
// The judgement of either void from the stored rows, writing nothing: a window asks it before its
// question, so that a number used, voided or written off elsewhere (or a book closed) is told first.
Done judgeVoidBlankNumbers(const QList<int> &ids, const QString &deptCode);
Done judgeVoidSpoiledPrint(int id, int writtenId);

// ---- The custom receipt ----

// A receipt printed on a custom layout, written before it prints: the draft (its lines, every one
// stored whether it names an item or not, 非日常 0 for a line that took its item from the tree;
// its total as shown, blank: its lines'), the book and number (a blank `number` of an issued book,
// or the layout's 编号字 for a number made here), and what only a custom receipt has: the issuing
// department of a receipt for no contract, and which of the boxes 付款人, 地址 and 备注 the layout
// has. The draft's buyer, address and remark are those boxes as they stand; a number made here
// takes the receipt's own address instead (written whatever the layout) and no remark. The user
// who issues and collects it is the draft's userId (工号): the command stores the name the staff
// file holds for it as 开票人 and 收款人 (the draft's issuer and payee are not read) and refuses,
// writing nothing, a 工号 no employee has.
struct CustomReceipt : ReceiptInput {
    QString department; // issues a receipt for no contract; one for a contract is issued by the contract's
    bool payerBox = false, addressBox = false, remarkBox = false;
    int writtenId = 0; // the number (its 票据 ID) the print window itself wrote before, if any
};

// Both saves read the lines as the ledger reads amounts (amounts.h: each line's 金额 above zero, its
// 税额 not below, rounded to cents; its other numbers numbers, blank: 0) and store as the receipt's
// 金额 the sum of its lines and as its 税额 the sum of their taxes; a total shown that differs is
// refused. A line that names its charge item takes the item's facts (account, rate, tax subject,
// tax codes, and the tax and net figures at the stored rate) from the settings of the draft's
// office, read in the write, as every receipt's line does (settledLines, receipts.h); a line
// without one is stored as it stands. A receipt for a contract needs lines, and is written under
// the contract's lock too, with the checks every receipt of a contract takes (receivingContract: the
// contract exists, receives, its stored state lets it receive; its department issues the receipt);
// a receipt for no contract and without lines keeps the total shown. The header is the one bill writer's
// (billHeader), with what a custom layout writes its own way. A refusal names the line and writes
// nothing.
// Numbered book: writes the receipt into the chosen number, only while it is blank in a book open
// to the issuing department (or, when it is the number the window itself wrote before, `writtenId`,
// for a print that went wrong, while that one is neither voided nor written off and no receipt
// record names it yet), and its lines in place of any it held, in one write on the book; refused with
// Refusal::Kind::NumberTaken when the book was closed to the department ("票据编号 <n> 所在的票据簿
// <b> 已核销，请重新选择票据簿", or 已归还) or the number is no longer blank ("票据编号 <n> 已经使用或
// 作废，请重新选择票据编号").
// The number written (its 票据 row).
Result<common::ReceiptNumber> saveOnBlankNumber(const CustomReceipt &r);
// Number-less layout: the next number of the book (its 编号字) with the receipt (收款日期 the
// collection date) and its lines, in one write on the book; a number taken meanwhile is passed over.
Result<common::ReceiptNumber> saveUnderNewNumber(const CustomReceipt &r);
// Their refusals as the rows stand, writing nothing: the receipt desk's right, the lines and the
// total, the contract's, the lines by the office's settings, the user in the staff file and, for
// saveOnBlankNumber (`onBlankNumber`), the number no longer blank or its book closed to the
// department (Kind::NumberTaken). The print window judges them before its question of a printer.
Done judgeCustomReceipt(const CustomReceipt &r, bool onBlankNumber);
// Replaces the lines of a receipt with lines the custom receipt has read. Only inside a ledger write.
void saveReceiptLines(int receiptId, const QString &bookNumber, const QString &number, const std::vector<InvoiceLine> &lines);
// Gives up a number-less receipt whose print failed: voids it (作废原因 '打印失败', 作废人 the name the
// staff file holds for the user's 工号) while it is not voided yet. Refused (Refusal::Kind::NumberTaken)
// when it is voided or written off already; refused, nothing voided, for a 工号 no employee has.
Done voidFailedPrint(const QString &bookNumber, const QString &number, const QString &userId, const QDateTime &at);
// Its refusals that void nothing whichever receipt it is (the receipt desk's right, a 工号 no
// employee has), writing nothing: the print window judges them before its question.
Done judgeVoidFailedPrint(const QString &userId);

// ---- Numbers printed from a print file, VAT export ----

struct PrintedNumber {
    int id = 0;
    QString bookNumber, number, actualNumber; // actual: the number the paper bears
};
// Marks the number issued (实际票据编号, 开票日期, 开票部门编号) while it is blank in a book open
// to the department. Refused (Refusal::Kind::NumberTaken) when it is no longer such a blank: its
// book closed to the department ("票据 <n> 所在的票据簿 <b> 已核销，请重新选择票据簿", or 已归还),
// or the number taken ("票据 <n> 已经使用或作废，请重新选择票据").
Done completePrintedNumber(const PrintedNumber &n, const QString &deptCode);
// Every number of a batch, or none. Refused naming the batch position (1 up) of the first number
// not given (id 0: "第<i>份票据没有确认票据编号"), or, with Refusal::Kind::NumberTaken, of the first
// that could not be claimed ("第<i>份票据的票据编号 <n> 所在的票据簿 <b> 已核销，请重新选择票据簿",
// or 已归还; "第<i>份票据的票据编号 <n> 已经使用或作废，请重新确认票据编号").
Done completePrintedBatch(const std::vector<PrintedNumber> &batch, const QString &deptCode);

// The next export file number of an office as every reader takes its 起始编号: Null is 1, the
// number the numbering panel offers, the export uses and 打印完成 raises.
qint64 nextFileNumber(const QVariant &stored);

// Raises the office's 起始编号 from startUsed (only while it still holds it, read as nextFileNumber
// reads it: a Null raised from 1 to 2) and marks the located
// number issued (only while it is blank in a book open to the department; 开票人 the name the staff
// file holds for the user's 工号), in one write on the book. Refused (Refusal::Kind::NumberTaken),
// with nothing written, when its book was closed to the department ("票据 <n> 所在的票据簿 <b>
// 已核销，请重新定位票据", or 已归还) or the number is no longer blank ("票据 <n> 已经使用或作废，请
// 重新定位票据"); refused, nothing written, for a 工号 no employee has.
Done finishVatInvoice(const QString &officeCode, qint64 startUsed, int numberId, const QString &book, const QString &number,
                      const QString &deptCode, const QString &userId);

// The export numbering of an office: checks and stores prefix and next number in one write on the office.
// Under the prefix stored, the next number never goes below the one stored (1 when none is); a
// changed prefix, or a stored prefix that is Null, accepts any next number. Refused with the message
// to show when the texts are no such numbers, the prefix is another office's, the office is gone,
// the next number is below the stored one, or (Refusal::Kind::Changed) the office's row is no longer
// stored as the panel read it (`seenVersion`, ledger::storedRowVersion of its 设置管理处 row, read
// before the values shown): another workstation changed its numbering meanwhile.
Done storeNumbering(const QString &officeCode, const QString &seenVersion, const QString &prefixText,
                    const QString &nextText);

} // namespace ledger
