#pragma once
// The data work of the record form's actions on a stored contract: the status actions, the
// attachments, the main-clause template files. Plain functions on the shared connection; database
// failures throw db::DbError.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/attachmentcopy.h"
#include "contract/contract_record.h"
#include "ledger/contractlife.h"
#include "platform/wholefile.h"

namespace contract {

// ---------------------------------------------------------------- status actions

// Sign, sign with effect, void and suspend are the ledger's commands (ledger/contractlife.h).

// The signing date proposed for an approved contract: the latest reply of the highest step of its
// OA approval file when it has one (oaFileNumber), else the latest date of its own route. Null
// when there is none.
QVariant proposedSigningDate(const QString &oaFileNumber, const QString &contractNumber);

// ---------------------------------------------------------------- attachments

using common::fileNameOf;

// Stores the file whole as a new attachment (类别 "文件") of the contract through the ledger's
// command (any state, under the contract's lock). When the file cannot be read the reader has said
// so and no row is written: nullopt. Otherwise the command's result: the new row's ID or why not.
std::optional<ledger::Result<int>> addAttachment(const QString &contractNumber, int contractId, const QString &filePath);

struct AttachmentFile {
    QString name;   // 名称 as stored
    QVariant bytes; // 附件 (Null when nothing was stored)
};
std::optional<AttachmentFile> attachmentFile(int attachmentId);

using common::attachmentCopyPath;
using common::isProgramFile;

// ---------------------------------------------------------------- main-clause templates

// The template file of a department text and a type text in the program folder: the two texts
// joined with "主要条款.TXT", with characters a file name cannot hold replaced by "_".
QString clauseTemplatePath(const QString &deptText, const QString &typeText);
// Writes the clauses as stored or typed (every line break a box shows as one made CR LF, one CR LF
// at the end) in GBK, whole; or says why not.
platform::FileWritten saveClauseTemplate(const QString &deptText, const QString &typeText, const QString &clauses);
// The template's lines as they are read one by one, each ended by a line end (CR LF, or a carriage
// return alone) or the file's end: none for an empty file, one empty line for a file of one line
// end. nullopt when there is no file.
std::optional<QStringList> readClauseTemplate(const QString &deptText, const QString &typeText);

} // namespace contract

namespace contract {

// ---------------------------------------------------------------- subject lines

// A line as the panel holds it: the typed texts, not the "0.00" the grid shows. The lines are
// saved and deleted by the ledger's commands (ledger::saveSubjectLines, ledger::deleteSubjectLine).
using SubjectLineInput = ledger::SubjectLineEntry;
// The default lines of a contract type (合同类型对应标的模板), in the order the database gives.
std::vector<SubjectLine> templateSubjectLines(const QString &typeCode);

} // namespace contract

namespace contract {

// ---------------------------------------------------------------- renewal and supplement

// 月底日期: the number of days of the date's month (Gregorian: February 2100 has 28).
int monthEndDay(const QDate &date);

// The term proposed for the renewal of a contract running from start to end: from the day after
// the end, for as many calendar months as the old term spans; the end keeps the old end's day, or
// is the last day of its month when the old end was. Dates "yyyy-MM-dd"; the end may be a day
// that does not exist (the old day missing in the target month): the user corrects it.
struct ProposedTerm {
    QString start, end;
};
ProposedTerm proposedRenewalTerm(const QDate &start, const QDate &end);

struct FollowUpRequest {
    // The contract renewed or supplemented, as the window showed it: its number and its 合同信息.ID.
    FollowUpRequest(const QString &oldNumber, int oldId) : oldNumber(oldNumber), oldId(oldId) {}
    bool supplement = false; // a supplementary contract; otherwise a renewal
    bool autoNumber = false;
    QString number;          // typed number when not autoNumber; else numbered by the scheme from the
                             // old contract's department and type as the ledger's write reads them
    QString oldNumber;
    int oldId;
    QString name;
    QString typeCode;        // the supplement's type (a renewal has the old contract's)
    QString amount, startDate, endDate;
    bool mergePlans = false; // supplement: 收付款计划合并
};
// Adds the renewal or the supplementary contract through the ledger's command
// (ledger::addFollowUp: the post's draw-up right, the old contract's state, one renewal per
// contract), numbered by the scheme or as typed: the new contract, or the refusal.
ledger::Result<ledger::FollowUpResult> addFollowUpContract(const FollowUpRequest &request, const NumberingScheme &numbering = NextContractNumber);
// Its refusals as the rows stand, writing nothing: a typed number another contract bears or rows of
// a deleted one still name, then those on the old contract (ledger::judgeFollowUp).
ledger::Done judgeFollowUpContract(const FollowUpRequest &request);

} // namespace contract
