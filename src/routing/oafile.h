#pragma once
#include "ledger/contractlife.h"
// The OA approval file of a contract: a row of XZ文件记录 numbered by the numbering rule of the
// route that serves the contract (read in the submission's write, with the route's steps),
// with the countersign sheet as its body (UTF-16LE, no byte-order mark), copies of the contract's
// attachments, the planned route, the first deliveries and the sent mark; and the contract marked
// as submitted with the file's number. All of it is one transaction, written only while the
// contract is unsubmitted. Numbering takes an exclusive lock per head text for the transaction, and
// a number that already exists (typed into the OA system by hand) is skipped.
#include "routing/countersignsheet.h"
#include "routing/routes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace routing {

// The database server's current date and time. Throws db::DbError when it cannot be read.
QDateTime serverNow();

// The parts of an OA file number: head, the department's short name, the year, the month (two
// digits), "-" and the serial with leading zeros to `digits` digits (0: no padding).
struct OaNumberParts {
    QString head;
    QString shortName; // empty: not part of the number
    int year = 0;      // 0: not part of the number
    int month = 0;     // 0: not part of the number
    int digits = 0;
};
QString oaFileNumber(const OaNumberParts &parts, int serial);

// The body as the OA system stores it: UTF-16LE code units, low byte first, no byte-order mark.
QByteArray oaBody(const QString &text);
// An attachment name split at its last dot: title and extension; without a dot the whole name is
// the title and the extension is empty. The programs reading the OA tables put the name back as
// title, ".", extension: every dotted name comes back as it was (a.b.doc stays a.b.doc), and a name
// without a dot keeps its letters in the title rather than passing for an extension.
std::pair<QString, QString> splitAttachmentName(const QString &name);

// 读取紧急程度设置: the urgency with the smallest 序 (the first by name among equals), or empty.
QString defaultUrgency();
// 获取关联文件ID: the UniqueID of the OA file numbered `number` (line breaks ignored), or 0.
int relatedFileId(const QString &number);

struct OaFileRequest {
    // The contract the window shows: its number and its 合同信息.ID as loaded.
    OaFileRequest(const QString &contractNumber, int shownId) : contractNumber(contractNumber), shownId(shownId) {}
    QString contractNumber;
    int shownId;
    QString title;         // the contract name, as the sheet shows it
    QString deptCode;      // the drafting department, unless draftsForContractDepartment
    bool draftsForContractDepartment = false; // the contract's stored department drafts the file
    QString postCode;      // the drafting post
    QString userId;        // drafter, editor and audit user
    QString relatedNumber; // number of the related OA file picked for the contract, may be empty
    QString shownVersion;  // the version of the contract's row the sheet and title were filled from
    ledger::RouteChoices choices; // what the user answered about the route
    FilledSheet sheet;
    bool deliveriesWithTime = true; // 送达时间 with the time of day (else the date alone)
    ledger::SubmissionChecks checks; // what the submitting window requires of the contract
};

struct OaFileResult {
    QString number;
    int fileId = 0;
};
// Creates and sends the file and marks the contract, with the seal of the route it travels on and
// the stored contract's attachments; refused as changed, nothing written, when the contract's row
// is no longer the one the sheet was filled from (shownVersion). All in the ledger's submission on
// the contract's
// route (ledger::submitOnRoute): refused, nothing written, unless the stored contract may be
// submitted on the route it has now; refused as changed (ledger::submissionRouteChangedText) when
// that route's OA file kind has no numbering rule with a head text. Throws db::DbError (nothing
// written then).
// `now` is the workstation's clock (deliveries, drafting date, audit); the number's year and month
// and the contract's 提交日期 come from the server's clock, as on the other roads.
ledger::Result<OaFileResult> sendOaApprovalFile(const OaFileRequest &r, const QDateTime &now = QDateTime::currentDateTime());

} // namespace routing
