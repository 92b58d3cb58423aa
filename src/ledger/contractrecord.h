#pragma once
// The contract's own record as ledger commands: the header fields and parties the record form
// saves, the counterparty's bank data, the subject lines and the attachments. Each runs in one
// ContractWrite (the contract's lock held till its transaction ends), reads the stored row inside
// it and asks the life table (life.h): the record, its parties and its subject lines change only
// while the table allows Edit; attachments are added and removed in every state, still under the
// lock.
//
// A window may be out of date: the commands that change what the window showed take the version of
// the row the window loaded (rowVersion of the 合同信息 row) and refuse with Refusal::Kind::Changed
// when the stored row is no longer that one. The window then says so and loads the row again.
#include "ledger/contractlife.h"
#include "ledger/recordparty.h"
#include "ledger/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Query;
}
class QSqlRecord;

namespace ledger {

// ---------------------------------------------------------------- the version of a row

// A digest of every column of a 合同信息 row read with SELECT *: any write of the row changes it.
QString rowVersion(const QSqlRecord &row);
// The same of each row a query returns (SELECT *, run), taken row by row as the query stands on it:
// the column names read once, for a reading of many rows.
class RowVersionReader {
public:
    explicit RowVersionReader(const db::Query &query);
    QString of(const db::Query &query) const;

private:
    QStringList m_names;
    mutable qsizetype m_reserve = 0; // the longest row so far, to take its text in one piece
};
// The version of the stored row of that number; empty when there is none.
QString storedVersion(const QString &contractNumber);
// Each column of a 合同信息 row read with SELECT * as rowVersion digests it, by column name: what a
// window keeps beside the version, so that a refusal names what moved ("合同金额、对方电话").
QHash<QString, QString> columnTexts(const QSqlRecord &row);
// The same of the stored row of that number; empty when there is none.
QHash<QString, QString> storedColumns(const QString &contractNumber);
// The columns of a stored row (columnTexts) that stand otherwise than a window kept them, sorted,
// the audit columns every write sets (updatedate, CzyDH) left out: what a refusal names after the
// contract ("合同【C-1】的合同名称、对方电话"). Empty when the window kept none.
QStringList movedColumns(const QHash<QString, QString> &kept, const QHash<QString, QString> &stored);
// The contract as a refusal names it, with what of it moved when that is known: "合同【C-1】",
// "合同【C-1】的合同名称、对方电话".
QString contractNamed(const QString &contractNumber, const QStringList &moved = {});

// ---------------------------------------------------------------- the record

// The header fields as typed in the form.
struct RecordFields {
    QString name;          // 合同名称
    QString linkedFile;    // 关联起草文件编号
    QString typeCode;      // 合同类型
    QString amount;        // 合同金额 as typed (empty: Null)
    QString startDate, endDate; // "yyyy-mm-dd"
    QString clauses, theirSigner, ourSigner;
    bool includesTax = false;
    QString agreedTaxRate; // 约定税率 as typed: a number, "%" after it allowed (blank: Null)
    QString theirPhone, ourPhone;
    bool openContract = false;
    QString stampDutyRate, stampDuty, price; // the price as typed: an amount (blank or 0: Null)
    bool withStampDuty = true; // false: 印花税率, 印花税额 and 合同价 stay as stored
    bool withOpenFlag = true;  // false: 开口合同 stays as stored
};

struct RecordSave {
    bool addNew = false;   // a new row; otherwise the row numbered `number`
    QString number;        // the row to update (new rows are placed by the caller's numbering)
    QString deptCode;      // new rows: 对应部门
    RecordFields fields;
    // Row 1 of the party grid, when it has one: the counterparty columns of the row. An update
    // takes them from the stored party of that ID (once the parties are written), so that they
    // never put back what another workstation stored in it.
    std::optional<RecordParty> firstParty;
    // The parties with a role and a name: new rows store them all; an update adds those without
    // an ID and, of those with one (of this contract only), updates the ones changed here, each
    // still stored as the window read it (refused otherwise, naming it), and writes none of the
    // others, which need only still be stored.
    std::vector<RecordParty> parties;
    QString userId;        // CzyDH
    QString loadedVersion; // updates: the version of the row the window loaded
    // Updates: its columns as loaded (columnTexts), to name what moved when the version did; empty:
    // the refusal names the contract only.
    QHash<QString, QString> loadedColumns;
};

struct SavedRecord {
    QString number;
    int id = 0;
};

// Saves the record form: a new row in "未提交" placed by `place` (Refusal::Kind::NumberTaken when a
// typed number is taken), or the update of a row the table lets edit, still as the window loaded
// it (Changed otherwise). The post must draw up the type (an update: the stored and the new type)
// in the department; the amount must be a valid amount, not below zero but for a supplement (补充 of
// the stored row: the change of its main contract's total, which may be negative), the agreed rate
// and the price numbers as typed that their columns hold (refused otherwise, never read as another
// number); a closed
// contract's amount is not below what its plan lines hold nor what its valid records paid or
// received. Parties in the same write.
Result<SavedRecord> saveContractRecord(const RecordSave &request, const PlaceContract &place = {});
// What saveContractRecord refuses before it writes, judged from the rows as they stand, writing
// nothing: the row as loaded, the post's right to draw up the type, the parties stored as the window
// read them, the amount against the plan and what moved, the rate, the stamp duty and the price its
// columns cannot hold. (A new contract's number is the caller's to judge; what the written row
// would leave on lines it can no longer have, the write's.) The record forms ask it before their
// questions.
Done judgeRecordSave(const RecordSave &request);
// The refusal of a typed number another contract bears (Kind::NumberTaken).
Refused numberTakenRefusal(const QString &number);
// The judgement of an update from the stored row, writing nothing: the row as the window loaded it
// (a row moved since is refused naming what moved, as the save refuses it) in a state the table
// lets edit. The form asks it before its own checks and questions.
Done judgeRecordEdit(const QString &contractNumber, const QString &loadedVersion, const QHash<QString, QString> &loadedColumns);

// ---------------------------------------------------------------- parties and bank data

// Deletes a stored party of the contract (Edit, as the window loaded the row; the party as it read
// it when seenVersion is given). A row moved since, or the party changed since, is refused
// (Kind::Changed) in the words of a removal (rowChangedBeforeRemovalText), naming it; a party
// deleted elsewhere first is told.
// A row moved is named by its columns as the window kept them (loadedColumns), as the save names them.
Done deleteContractParty(const QString &contractNumber, const QString &loadedVersion, int partyId,
                         const QString &seenVersion = {}, const QHash<QString, QString> &loadedColumns = {});
// The same judgement writing nothing, which the window asks before its question.
Done judgeContractPartyDelete(const QString &contractNumber, const QString &loadedVersion, int partyId,
                              const QString &seenVersion = {}, const QHash<QString, QString> &loadedColumns = {});

// 保存对方资料: the counterparty columns of the row (Edit, as loaded; a row moved since is refused
// naming the columns that moved, as far as loadedColumns tells them); empty texts become Null.
// The row's new version.
Result<QString> saveCounterpartyData(const QString &contractNumber, const QString &loadedVersion, const QString &name,
                                     const QString &bank, const QString &account, const QString &taxNumber,
                                     const QHash<QString, QString> &loadedColumns = {});

// ---------------------------------------------------------------- subject lines

// A line as typed; id empty for a new one. A stored line as the window read it: the version of its
// row (ledger/rowversions.h) and whether the window changed it since.
struct SubjectLineEntry {
    QString id;
    QString name, unit, quantity, unitPrice, amount, remark;
    QString seenVersion;
    bool changedHere = true;
};
// Writes the lines with a name (trailing blanks removed): stored lines changed here updated (of
// this contract only, each still stored as the window read it: refused otherwise, naming it), new
// ones inserted; a stored line shown as read is not written, it need only still be stored. A
// quantity, unit price or amount as the grid shows it (the typed text's leading number to two
// decimals, halves away from zero), empty texts Null. Edit, as loaded. The number of lines written.
Result<int> saveSubjectLines(const QString &contractNumber, const QString &loadedVersion,
                             const std::vector<SubjectLineEntry> &lines, const QHash<QString, QString> &loadedColumns = {});
// Deletes one stored line of the contract (Edit, as loaded; the line as read when seenVersion is
// given), refused as a party's delete is.
Done deleteSubjectLine(const QString &contractNumber, const QString &loadedVersion, int lineId,
                       const QString &seenVersion = {}, const QHash<QString, QString> &loadedColumns = {});
Done judgeSubjectLineDelete(const QString &contractNumber, const QString &loadedVersion, int lineId,
                            const QString &seenVersion = {}, const QHash<QString, QString> &loadedColumns = {});

// ---------------------------------------------------------------- attachments

// Stores a file as a new attachment (类别 "文件") of the contract with that number and ID, in
// every state; refused when the contract is gone. An empty file stores nothing in 附件, which
// stays Null (what the OA approval file then copies). The new row's ID.
Result<int> addContractAttachment(const QString &contractNumber, int contractId, const QString &name,
                                  const QVariant &bytes);
// Deletes an attachment of that contract; refused when it is gone. A file is never changed in
// place, so the one the window shows is the one stored under its ID.
Done deleteContractAttachment(const QString &contractNumber, int contractId, int attachmentId);
Done judgeContractAttachmentDelete(const QString &contractNumber, int contractId, int attachmentId);

} // namespace ledger
