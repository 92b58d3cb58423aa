#pragma once
// The plan dialog's writes as ledger commands: one contract's receipt or payment plan in 合同收款计划表
// or 合同付款计划表, saved, cleared or a line deleted, each in one ContractWrite. The command reads
// from the rows which plan the contract keeps (the category of its type: 收款合同 the receipt plan,
// 付款合同 the payment plan), whether its stored state lets the plan change (the life table,
// ContractAction::ChangePlan), its open flag and amount, every stored line and each line's valid
// records: a closed contract's plan adds up to its stored amount, counting the stored lines the save
// leaves as they are, no line falls below what was paid or received on it, and a line that money was
// recorded against is never deleted. Amounts are read by the ledger's one reader (amounts.h). A
// refusal writes nothing.
#include "ledger/contractwrite.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- the plan a contract keeps

struct PlanTable {
    bool receipt = false;
    QString kind;         // "收款" / "付款"
    QString table;        // 合同收款计划表 / 合同付款计划表
    QString dateColumn;   // 收款日期 / 付款日期
    QString amountColumn; // 收款金额 / 付款金额
    QString conditionColumn;
    QString recordTable;  // 合同收款记录 / 合同付款记录
    QString recordKey;    // 合同收款计划ID / 合同付款计划ID
    QString recordAmount; // 收款金额 / 付款金额
    static PlanTable of(bool receipt);
    PlanKind planKind() const { return receipt ? PlanKind::Receipt : PlanKind::Payment; }
};

// The plan a contract keeps, by the stored category of its type: 收款合同 → 合同收款计划表,
// 付款合同 → 合同付款计划表; nothing for a contract whose type has neither.
std::optional<PlanTable> planTableOf(const ContractFacts &c);

// One plan row as the grid shows it: date "yyyy-mm-dd", amounts "0.00" (余额 may be empty).
struct PlanRow {
    qint64 id = 0; // 0: not stored yet
    QString date;
    QString amount;
    QString balance;
    QString condition;
    QString version; // a stored line as read: its version (rowversions.h); empty otherwise
};

// The lines of the plan of the contract whose row (合同信息.ID) the number holds, each with its
// version, as the plan dialog reads them (a payment line's 余额 is what its valid records leave, a
// receipt line's what was stored); none when the number holds another contract now, or none.
QList<PlanRow> readPlanLines(const PlanTable &t, const QString &contractNumber, int contractId);

// ---------------------------------------------------------------- what the plan dialog reads

// What the plan dialog needs of the stored contract when it opens, and again after a refusal:
// whether the number still holds the contract's row the opener showed (合同信息.ID), which plan
// it keeps and whether its state lets the plan change now. The commands read all of it again in
// their write.
struct PlanOpened {
    bool found = false;             // the number holds the row shown; false: deleted, or another contract's now
    std::optional<PlanTable> table; // nothing: the contract's type has no category
    QString refusal;                // empty: the plan may change now; else why not
    bool planToMend = false;        // LifeState::planToMend: a plan changed where it stands until it adds up
    common::DecimalText amount;     // 合同金额 as stored: what a closed plan's total is checked against
};
PlanOpened planOpened(const QString &contractNumber, int shownId);

// The date ("yyyy-mm-dd") of the first of the rows that a receipt or payment record refers to;
// empty when none does.
QString referencedInstalment(const PlanTable &t, const QList<qint64> &ids);
QString referencedInstalment(const PlanTable &t, const QString &contractNumber);

// The refusal for deleting an instalment that money was recorded against.
QString referencedMessage(const PlanTable &t, const QString &date);

// The refusal of a closed contract's plan whose total is not its amount, in the plan dialog's
// words ("付款计划表的合计金额不等于合同金额，请检查计划表！"); the submission names the contract before it.
QString planTotalDiffersText(const PlanTable &t);
// Said after a refusal when the contract's amount stored differs from the one the plan dialog
// shows (stored since on another workstation, or typed in the record form and not saved).
QString storedAmountDiffersText(const QString &shown, const QString &stored);

// ---------------------------------------------------------------- what a closed plan adds up to

// A contract's plan as every judgement of its total reads it: the plan dialog's save, the
// submission and 合同生效 add up the same lines. Its lines of the plan it keeps (its category's; a
// type of neither category is asked for a receipt plan). A line counts when its contract as stored
// can have it (lineFits) and it is not voided (作废, payment lines only): a voided line adds nothing
// to what can be taken, and a line that no longer fits takes nothing more.
struct PlanLineRead {
    qint64 id = 0; // 0: a line the save adds
    common::DecimalText amount;
    bool voided = false;
    bool fits = true;
    bool counts() const { return fits && !voided; }
};
struct PlanRead {
    PlanTable table;
    std::vector<PlanLineRead> lines;
    common::DecimalText total() const; // the lines that count, added up
};
// The stored lines of the contract's plan. One statement.
PlanRead storedPlan(const ContractFacts &c);

// Why a closed contract's plan does not add up to its amount exactly: the plan dialog's words
// (planTotalDiffersText), then what the total leaves out (voided lines; lines that no longer fit,
// in the ledger's words for such a line, pickedLineNoLongerFits). Empty when it adds up, or when
// the contract is open.
QString planTotalGap(const ContractFacts &c, const PlanRead &plan);

// What a closed contract lacks to go forward (its submission, its 合同生效): a plan that adds up to
// its amount. Empty when it has one; else the refusal naming the contract ("合同【<number> <name>】"
// and a line break) and why: no line of its plan at all ("的付款计划没有建立，不能<action>！\n请去建立
// 合同付款计划表！"); lines, but none that counts while some no longer fit (those named, in the
// ledger's words for such a line); or a total that is not its amount (planTotalGap). `action`
// names what is refused: "提交合同", "生效", "签订". An open contract is not bound by its amount:
// nothing is asked of it, or only a line of its plan (`openNeedsALine`).
QString planToGoForward(const ContractFacts &c, const QString &action, bool openNeedsALine = false);

// Whether a closed contract's stored plan keeps it from going forward: planToGoForward refuses it
// (no line of its plan, no line that counts, or lines that do not add up to its amount). False for
// an open contract. The life table reads it where such a plan may be mended (planMendable: an
// approved contract in "签约中", one in force; LifeState::planToMend) until it adds up.
bool planHoldsItBack(const ContractFacts &c);

// ---------------------------------------------------------------- the plan dialog's commands

// The contract the plan dialog opened on, as it hands it to each of its commands: the number and
// the row (合同信息.ID) its opener showed, and whether it opened on a plan that may change where
// the contract stands until it adds up (PlanOpened::planToMend). Each command refuses (Kind::Changed,
// requireShownContract) when the number holds another contract or none, so that nothing typed for
// one contract is written into, nor cuts the plan of, another saved under its number since; and
// (Kind::Changed, planMendedElsewhereText) when the plan it opened to mend was brought to add up
// elsewhere meanwhile, which froze it.
struct ShownPlan {
    ShownPlan(const QString &contractNumber, int contractId, bool openedToMend = false)
        : contractNumber(contractNumber), contractId(contractId), openedToMend(openedToMend)
    {
    }
    QString contractNumber;
    int contractId;
    bool openedToMend;
};

// The refusal of a press in a plan dialog that opened on a plan to mend, once that
// plan was changed elsewhere so that it adds up to the contract's amount: frozen from then on.
QString planMendedElsewhereText(const QString &contractNumber, const PlanTable &t, const common::DecimalText &amount);

// Stores the rows as the plan of the contract in one write. `read` is what the dialog read of the
// stored lines (readPlanLines, less the lines it deleted since): a row with an ID that differs from
// the line as read is updated, one that does not is not written at all (what another workstation
// stored in it stands, and counts); the others are inserted; the lines of `read` that rows no
// longer hold are deleted (one another workstation deleted first is gone as asked). A line updated
// or deleted must be stored as it was read, and a line kept must still be stored: otherwise the
// save is refused (Kind::Changed, rowversions.h), naming it ("第2行付款计划"; one deleted
// elsewhere by the date it was read with, "付款计划【2025-06-30】"), and the dialog keeps what was
// typed. Stored lines the dialog did not read (another dialog added them since) are left as they
// are and count in the closed contract's total. A closed contract whose plan, stored lines
// included, does not add up to its amount is refused in the dialog's words (planTotalGap); when
// lines the save leaves moved elsewhere since the dialog read them (changed, voided, or added),
// Kind::Changed, naming them, so that the dialog reads the plan again and shows the real total.
// Gives the rows as stored (new IDs, amounts in cents, a payment row's 余额). Refused: a contract
// gone or another's (see ShownPlan), of a type without a category, or in a state that does not
// allow ChangePlan; a row amount that is not above zero (below zero for a supplement that lowers
// its main contract, ContractFacts::lowersItsMain) or a 余额 that is no amount (naming the row:
// "第2行的付款金额"); a line below what its valid records put on it; a deleted line with records.
// A payment row written with payments gets 余额 = amount − its payments; a receipt row's 余额 is
// stored as the grid gives it. Amounts are stored rounded to cents.
Result<QList<PlanRow>> savePlan(const ShownPlan &shown, const QList<PlanRow> &rows, const QList<PlanRow> &read,
                                const QString &userId);

// Deletes one stored line of the contract's plan, `line` as the dialog read it: refused when it
// was changed elsewhere since (Kind::Changed, naming it "付款计划【2025-06-30】", in the words of a
// removal, rowChangedBeforeRemovalText) or money was recorded against it. False when another
// workstation deleted it already (nothing left to delete: the dialog drops its row and says so, so
// that its plan can be saved again); true when deleted here.
Result<bool> deletePlanRow(const ShownPlan &shown, const PlanRow &line);
// Deletes the contract's whole plan, `read` its lines as the dialog read them: refused when one of
// them was changed elsewhere since, or another dialog added lines it did not read (Kind::Changed,
// naming them), or money was recorded against one. A line deleted elsewhere first is gone as asked.
Done clearPlan(const ShownPlan &shown, const QList<PlanRow> &read);

// What each of the three commands above would answer now, read from the stored rows and writing
// nothing: the dialog asks before its question whether to go on, so that a question is only put
// when its 是 can be done. The commands judge again in their write.
Done checkSavePlan(const ShownPlan &shown, const QList<PlanRow> &rows, const QList<PlanRow> &read);
Done checkDeletePlanRow(const ShownPlan &shown, const PlanRow &line);
Done checkClearPlan(const ShownPlan &shown, const QList<PlanRow> &read);

// Inside a removal of a contract's plan lines (`action`: "清空", or "勾销", the write-off at
// termination): every line of `read` (as a window read it, readPlanLines) is stored as it was
// read, and no line was added since; refused otherwise (Kind::Changed), naming the line, in the
// words of a removal (rowChangedBeforeRemovalText, linesAddedBeforeRemovalText). A line deleted
// elsewhere since is refused too when `goneRefuses` (what was shown moved), else taken as gone.
void requirePlanAsRead(const PlanTable &t, const QString &contractNumber, const QList<PlanRow> &read, const QString &action,
                       bool goneRefuses);

// The stored lines of the plan in `t` of the contract whose IDs are not among `readIds`, each named
// with its date and amount ("付款计划【2025-06-30】（2000.00）"), in date order: what another
// workstation added since a window read the plan.
QStringList linesNotRead(const PlanTable &t, const QString &contractNumber, const QSet<qint64> &readIds);
// A removal (`action`: "清空", "勾销") refused because another workstation added those lines since
// the window read the plan: nothing is removed, and the window shows the stored rows again.
QString linesAddedBeforeRemovalText(const QStringList &lines, const QString &action);

} // namespace ledger
