#pragma once
// The writes of a contract's state as ledger commands. Each runs in one ContractWrite (the
// contract's lock held till its transaction ends), reads the contract from its row inside it and
// asks the life table (life.h) whether the action is allowed in the stored state; a refusal throws
// Refused with the text the window shows and writes nothing. A command that acts on what a window
// loaded is given the state the window loaded (loadedState) and refuses with Refusal::Kind::Changed
// when the stored state is no longer that one (another workstation got there first), or the contract
// is gone: the window says so and shows the contract again.
#include "ledger/contractcontent.h"
#include "ledger/contractwrite.h"
#include "ledger/life.h"
#include "ledger/plans.h"
#include "ledger/recordparty.h"
#include "ledger/routerows.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- submission (Submit)

// The refusal of a submission of a contract submitted before (by this or another workstation).
QString alreadySubmittedText();

// What a window says when the contract it showed is no longer stored under its number (deleted,
// or its number taken by another contract since): what was typed for it is written nowhere.
QString shownContractGoneText(const QString &number);
// The same when nothing typed was lost (a window brought back, a press that carried no typing):
// only that the contract is gone.
QString shownContractGoneNotice(const QString &number);
// A refusal shown for a press that carried nothing typed: the gone text above becomes the notice,
// any other refusal stays as it is.
QString refusalOfUntypedPress(const Refusal &refusal, const QString &number);
// Inside the command's write: refused (Kind::Changed, in the words above) unless the contract
// stored under the number is the row the window showed (合同信息.ID, read with the window's
// picture), so that a press never acts on another contract saved under a number freed since.
void requireShownContract(const QString &number, int shownId);

// What a submission requires of the stored contract besides its state, as the submitting window
// has it: an open contract's amount zero and a closed one's not zero (amountAgreesWithOpenFlag); a
// closed contract's plan (of its type's category) adding up to its amount, as 合同生效 asks it
// (planRequired, planToGoForward), and a line of its plan for an open one too
// (planForOpenContracts). By default nothing more than the state.
struct SubmissionChecks {
    bool amountAgreesWithOpenFlag = false;
    bool planRequired = false;
    bool planForOpenContracts = false;
};
// Refused with the first thing the stored contract lacks for a submission under these checks, in
// the windows' words, as a window asks before it submits: first a row that moved since the window
// read it (`shownVersion`, Kind::Changed), then a state the table does not submit, then what the
// checks require. Read from the rows (the command reads them again in its write).
Done checkSubmission(const QString &contractNumber, const QString &shownVersion, const SubmissionChecks &checks);
// Its first two: the row moved or gone, a state the table does not submit (what the window tells
// before anything, even before it saves what it shows unsaved; what the checks require it tells
// once that is saved, before its question).
Done judgeSubmissionAsShown(const QString &contractNumber, const QString &shownVersion);

// Puts a never-submitted contract into approval: 提交日期 (submittedAt, or the server's time when
// invalid) and 合同状态 "审批中". `alongside` runs first, in the same transaction, and writes what
// the submission takes with it (the route rows, or the OA approval file, whose number it returns:
// then 行政审批编号 and 关联起草文件编号 take it; an empty text leaves them). Refused
// (alreadySubmittedText(), or the table's refusal) before `alongside` runs, and (Kind::Changed,
// shownContractGoneText) when the number no longer bears the contract the window showed (shownId,
// its 合同信息.ID): the window's questions come between its checks and the submission.
Done submitForApproval(const QString &contractNumber, int shownId, const std::function<QString()> &alongside,
                       const QDateTime &submittedAt = {}, const SubmissionChecks &checks = {});

// What the user decided before a submission on the contract's route.
struct RouteChoices {
    // The route asks for the department head first and the department had no head post: the user
    // agreed to go on without that step.
    bool withoutHead = false;
};
// The submission on the route that serves the stored contract's type and department
// (submissionRoute, read in the write): `alongside` gets that route and writes what goes with it
// (the route rows, or the OA approval file, whose number it returns), as in submitForApproval.
// The route is the one stored when the contract is submitted. Refused as submitForApproval, and
// (Kind::Changed) when the answers the user gave no longer fit the stored route: no route with
// steps serves the contract any more, or its department head's post is gone and the user was not
// asked to go on without it.
Done submitOnRoute(const QString &contractNumber, int shownId, const RouteChoices &choices,
                   const std::function<QString(const SubmissionRoute &)> &alongside, const QDateTime &submittedAt = {},
                   const SubmissionChecks &checks = {});
// The refusal of a submission whose route changed since the window asked the user.
QString submissionRouteChangedText(const QString &contractNumber);
// The approval without a route: submitted and ended on `today`, 流转通过 1, "审批通过". Refused as
// submitForApproval (and by the checks), and (Kind::Changed) when a route with steps serves the
// stored contract's type and department.
Done approveWithoutRoute(const QString &contractNumber, int shownId, const QDate &today, const SubmissionChecks &checks = {});

// ---------------------------------------------------------------- the OA outcome (RecordOutcome)

// Copies the outcome of the contract's finished OA file (XZ文件记录 of UniqueID oaFileId), read in
// the write: 流转结束日期 from the file's 结束日期, 流转通过 and 合同状态 "审批通过" or "审批未通过"
// as its 是否同意 is true or false, only while the stored contract is in approval with no end date,
// in its own write under the contract's lock (the copy runs one per contract). Refused, with
// nothing written, when the contract no longer waits: gone (Kind::Changed), in another state
// ("合同【X】当前状态为【已作废】，不能记录审批结果！"), or its outcome copied already; when the file
// is gone, names another contract or is not the one the contract's 行政审批编号 names (a file of an
// earlier contract under its number); or when it has no outcome yet (no 结束日期 or 是否同意).
Done recordApprovalOutcome(const QString &contractNumber, int oaFileId);
// Settles the wait of a contract the copy never takes the outcome to: one that left approval
// another way (in force, suspended, ended or voided while its OA file went round), or that another
// writer moved on to "审批通过" or "签约中" before its route's end was recorded, keeps its 合同状态
// and takes 流转结束日期 and 流转通过 from its own decided file, so that it no longer waits: an
// approval that agrees with its state lets it be signed, a refusal is read as recorded (it outweighs
// the state, readApproval). Refused, with nothing written, for a contract in any other state
// (recordApprovalOutcome's refusal), gone (Kind::Changed) or settled already, and for a file that is
// not its own decided one.
Done settleApprovalOutcome(const QString &contractNumber, int oaFileId);

// ---------------------------------------------------------------- the record forms' status actions

// Each is given the contract the window showed: its ID (shownId, 合同信息.ID as loaded) and the state
// it loaded; refused (Kind::Changed, shownContractGoneText) when the number bears another contract
// now, or none, and when the state moved.

// 合同签订 (Sign): the signing date, both signers, "签约完成"; once: a contract signed before is
// refused, whatever date the window shows.
Done signContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &signingDate,
                  const QString &theirSigner, const QString &ourSigner);
// 合同生效 (TakeEffect): the effective date and "履行中". A contract not signed before is signed on
// the way (signing date and both signers, in the same statement); one signed before keeps its
// signing date and takes the signers the user confirmed. Without an effective date (invalid) the
// one recorded stays as it was written, in whatever form; none recorded is refused. A closed
// contract is refused, with nothing written, unless its plan adds up to its amount
// (planToGoForward, plans.h): its plan may have been cut since it was submitted, and the renewal
// made at termination was never submitted.
Done signAndTakeEffect(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &signingDate,
                       const QDate &effectiveDate, const QString &theirSigner, const QString &ourSigner);
// 作废 (Void): 作废日期 and "已作废".
Done voidContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &today);
// 中止 (Suspend): 合同中止日期, 中止原因 (empty: Null) and "已中止".
Done suspendContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &date,
                     const QString &reason);
// The judgement of one of these from the stored rows, writing nothing (`action`: Sign for
// signContract, TakeEffect for signAndTakeEffect, Void, Suspend): a window asks it before its
// question, so that a refusal it can know then (the state moved, named; a state the table
// refuses; a plan that does not add up) comes before the question, not after a Yes.
Done judgeLifeAction(const QString &contractNumber, int shownId, const QString &loadedState, ContractAction action);

// ---------------------------------------------------------------- termination (Terminate)

// The termination categories in list order; the first ends the contract as "履行完成", every other
// one as "中止".
QStringList terminationCategories();
QString statusAfterTermination(const QString &category);
// The earliest date taken as entered.
QDate earliestEnteredDate();

// The termination entries of a contract as stored (合同信息), as the dialog shows them and as the
// command compares them: another workstation's termination stored after the dialog read the row is
// not written over.
struct StoredTermination {
    QString category;                       // 中止类别, empty when none
    std::optional<QDate> date;              // 合同中止日期
    QString reason;                         // 中止原因, empty when none
    std::optional<QString> penaltyHandling; // 违约金处理方式, nullopt when Null
    QString penalty;                        // 违约金 "0.00", empty when Null
    std::optional<QDate> penaltyDate;       // 违约金收付日期
    bool writeOff = false;                  // 余款勾销
    bool renewed = false;                   // 合同续签
    // A date recorded in a form that cannot be read as one ("3/12/2025 9:30:00 AM"), as it stands;
    // empty where the date reads as one or none is recorded. The pickers cannot show it.
    QString dateAsWritten;        // 合同中止日期
    QString penaltyDateAsWritten; // 违约金收付日期
    bool operator==(const StoredTermination &) const = default;
};
// The stored entries; nullopt when the contract is gone.
std::optional<StoredTermination> readTermination(const QString &contractNumber);

struct Termination {
    // The contract the dialog shows: its number and its row (合同信息.ID) as loaded.
    Termination(const QString &number, int shownId) : number(number), shownId(shownId) {}
    QString number;
    int shownId;
    QString loadedState;    // 合同状态 as the dialog loaded it
    StoredTermination shown; // the entries as the dialog loaded them
    QString category;
    QDate date;
    QString reason;
    QString penaltyHandling;
    QString penalty;        // as typed
    QDate penaltyDate;      // up to 1978-01-01: none
    bool writeOff = false;
    bool renewed = false;
    // The lines of the contract's payment and receipt plans as the dialog read them with the
    // balance it shows (readPlanLines): the write-off removes what was shown and nothing else.
    QList<PlanRow> paymentLines;
    QList<PlanRow> receiptLines;
};
// The entries as the dialog checks them before the command: refused "请确定合同中止类型",
// "请输入合法的中止日期" or "违约金必须是数字", or a penalty or a reason its column cannot hold.
Done checkTermination(const Termination &t);
// The same, and what terminateContract judges from the stored rows (the contract shown, its state
// and termination entries as loaded, the post's right, with the write-off the plans as the dialog
// read them), read without the lock: what the dialog tells before it asks; the command judges again
// in its write.
Done checkTerminationAsShown(const Termination &t);
// Writes off the unsettled plan rows (when asked: rows no payment or receipt record refers to) and
// stores the entries with the state the category gives. Refused for bad entries
// (checkTermination), unless the post may draw up the contract's type in its department (the
// grant rows read in the write), and by the table; Changed when gone, when the number holds
// another contract than the one the dialog loaded (shownId: requireShownContract), or when its
// state or its stored entries are no longer those the dialog loaded; with the write-off, when a
// line of either plan was added, changed or deleted since the dialog read the plans, naming it
// (requirePlanAsRead, "勾销"): nothing is written.
Done terminateContract(const Termination &t);

// ---------------------------------------------------------------- delete (Delete)

// Deletes the contract with its parties, attachments, subject lines, unit rows, payment and receipt
// plans, performance plan with the plan's attachments, route and flow rows, and the link naming it
// as the renewal of another contract (unlinkDeletedRenewal), all or nothing, as the
// record forms delete the contract they show (shownId, its 合同信息.ID as loaded): one never
// submitted, or one approved and not yet signed (DeleteBeforeSigning). Refused, with nothing
// changed: no contract bears the number ("合同编号为 <n> 的合同已不存在！", Kind::Changed); another
// contract does (shownContractGoneText, Kind::Changed); a state the table refuses (its text: in
// approval or rejected, "…已被提交，审批尚未通过…"; signed, "…已经签订…"); a state the table
// allows that is no longer loadedState, the one the window showed (a draft approved since:
// "…已在别处被修改（当前状态【…】）…", Kind::Changed); a payment or receipt record refers to one of
// its plan lines; the contract no longer as `shown` (contractcontent.h: its row, or the rows
// hanging on it, changed, went or were added since the window read them; Kind::Changed, naming
// them in the words of rowChangedBeforeRemovalText).
Done deleteContract(const QString &contractNumber, int shownId, const QString &loadedState, const ContractAsShown &shown);
// The same for the contract row with that ID, as the contract list deletes the row it shows
// (whatever blanks the stored number has), of a contract never submitted only (Delete): a row gone
// is refused naming shownNumber, the number the list shows; one submitted once, approved or not,
// with "已经提交、流转结束或流转通过的合同不能删除！".
Done deleteContractById(int contractId, const QString &shownNumber, const ContractAsShown &shown);
// The judgement of each delete from the stored rows, writing nothing: a window asks it before its
// question, so that a refusal it can know then comes before the question, not after a Yes.
Done judgeContractDelete(const QString &contractNumber, int shownId, const QString &loadedState, const ContractAsShown &shown);
Done judgeContractDeleteById(int contractId, const QString &shownNumber, const ContractAsShown &shown);

// ---------------------------------------------------------------- renewal and supplement

// Inserts the new contract row under a number and serial (Null for a typed number); the new ID.
using InsertContractRow = std::function<int(const QString &number, const QVariant &serial)>;
struct PlacedContract {
    QString number;
    int id = 0;
    bool numberTaken = false; // a typed number another contract has: nothing is written
};
// The caller's numbering: makes the number and inserts the row through `insert`.
using PlaceContract = std::function<PlacedContract(const InsertContractRow &insert)>;

// What the panel of the record form gives for the new contract: the rest (department, main
// clauses, both signers, a renewal's bank data, a supplement's parties) is the old contract's, read
// from its rows in the command's write.
struct FollowUp {
    // The contract renewed or supplemented, as the window showed it: its number and its 合同信息.ID.
    FollowUp(const QString &oldNumber, int oldId) : oldNumber(oldNumber), oldId(oldId) {}
    bool supplement = false; // a supplementary contract (AddSupplement); otherwise a renewal (Renew)
    QString oldNumber;
    int oldId;
    QString name;
    QString typeCode;        // the supplement's type; a renewal has the old contract's
    QString amount, startDate, endDate;
    bool mergePlans = false; // supplement: 收付款计划合并
};
// What the new contract's number is made from, as the write read it from the old contract's row:
// the new contract's department (the old one's) and the old contract's type (whose 字 a number
// made from a type carries).
struct FollowUpNumbering {
    QString deptCode;
    QString oldTypeCode;
};
// The caller's numbering of the new contract: makes the number from those facts and inserts the row
// through `insert`.
using PlaceFollowUp = std::function<PlacedContract(const FollowUpNumbering &facts, const InsertContractRow &insert)>;
// The contract added.
struct FollowUpResult {
    QString number;
    int id = 0;
};
// Adds the renewal (one per contract by ledger/renewallink.h, linked on the old row, with the old
// contract's department, type and bank data) or the supplementary contract (the old contract's
// department, with copies of its parties that have a role and a name, or, of a contract stored
// without party rows, its counterparty as the 甲方 row the record form shows) in "未提交", in one write
// under the old contract's lock. Both keep the old contract's 开口合同, 主要条款 and signers. The
// amount is read strictly (moneyOf; empty: none). Refused, with nothing written: an amount that is
// no number, or a renewal's below zero (as the record form's save refuses 合同金额); a post that
// may not draw up the new contract's type and the old contract's type in the old contract's
// department (the grant rows read in the write); a state where the table does not allow the
// action; a renewal of a contract renewed before, on either road ("已经有续签合同，不能生成多份续签
// 合同"); a typed number another contract has (Kind::NumberTaken, "<n>编号的合同已经存在，请输入其他
// 的合同编号"); Changed when the old contract is gone, or its number bears another contract than
// oldId (shownContractGoneText).
Result<FollowUpResult> addFollowUp(const FollowUp &request, const PlaceFollowUp &place);
// Its refusals on the old contract as stored and the amount as typed, writing nothing (not the
// renewal's one per contract, which the form reads before its panel opens): a window judges them
// before its question.
Done judgeFollowUp(const FollowUp &request);
// The refusal of a typed number another contract bears (Kind::NumberTaken).
Refused followUpNumberTaken(const QString &number);

// The termination dialog's renewal (RenewOnTermination), starting on the termination date: numbered
// "<year>-<serial 7 digits>" with the next free serial of the year, in "签约中" without a
// submission (it is signed from there: life.h), its 对应续约合同编号 naming the old contract, with
// the old contract's 开口合同, recorded with the user. The renewal's 合同编号. Refused as addFollowUp
// (the post's right, the table); one renewal per contract ("该合同已经有续签合同，不能再次续签！");
// Changed when the number no longer holds the row (合同信息.ID) the dialog showed: the contract
// gone, or another saved under its number (requireShownContract).
Result<QString> renewAtTermination(const QString &oldNumber, int shownId, const QDate &start, const QString &userId);
// Its refusals from the stored rows, read without the lock, writing nothing: the dialog tells them
// before its question.
Done judgeRenewAtTermination(const QString &oldNumber, int shownId);

} // namespace ledger
