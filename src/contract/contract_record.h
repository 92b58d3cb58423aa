#pragma once
// The data work of the contract record form and its variants: the contract row, its number, its
// related parties, the contract types a post may use, the supplier register and the small
// look-ups of the form. Plain functions on the shared connection; the windows read their controls,
// call these and show the result. Database failures throw db::DbError.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ledger/contractrecord.h"
#include "ledger/life.h"
#include "ledger/result.h"

#include <functional>
#include <optional>
#include <vector>

namespace contract {

// ---------------------------------------------------------------- contract types

struct ContractType {
    QString code;     // 合同类型编号
    QString name;     // 合同类型
    QString category; // 合同类别: "付款合同" or "收款合同"
};

// Type entries of the lists and of the type box are "<code> <name>"; other values that stand for
// a coded thing are written the same way (the department in Text3).
QString entryText(const QString &code, const QString &name);
// The text before the first blank (the whole text when it has none).
QString codeOfEntry(const QString &entry);
// The text after the first blank (the whole text when it has none).
QString nameOfEntry(const QString &entry);

// 合同类型列表: the contract types the signed-in department and post may use. A post with the
// special review right (专项审核权限表, 类型 "合同管理") may use every type; otherwise, when
// permittedCodes is not empty, only those codes, and among them the public types (公用) and those
// set for the department in 合同使用部门设置. Ordered by code.
std::vector<ContractType> usableContractTypes(const QString &deptCode, const QString &postCode,
                                              const QStringList &permittedCodes);
std::optional<ContractType> contractType(const QString &code);

// LoadStampDutyRate: the stamp-duty rate (percent) of the type whose code begins the entry text,
// as stored, without formatting; empty when the type has none or does not exist.
QString stampDutyRate(const QString &typeEntry);

// 获取字: the number prefix of the type of that name; empty when there is none.
QString numberPrefix(const QString &typeName);
// The same by the type's code (合同类型编号).
QString numberPrefixOfType(const QString &typeCode);

// The countersign route that serves the type for the department, by the submission's rule
// (ledger::routeInForce: the route and its coverage row in force, an ended route never): its seal
// name and route number, both empty when there is none.
struct CountersignRoute {
    QString sealName;
    QString routeNumber;
};
CountersignRoute countersignRoute(const QString &typeCode, const QString &deptCode);

// ---------------------------------------------------------------- small look-ups

// 显示对应部门名称: "<code> <name>", or empty when the department does not exist.
QString departmentEntry(const QString &deptCode);
// LoadPartyAttributes: the party roles (单位属性设置), in the order the database returns them.
QStringList partyRoles();

// ---------------------------------------------------------------- the stored contract

// A row of 合同信息 as the form shows it. Values are as the database returned them (Null kept); the
// dates of its life (signing, effective, suspension, submission) as the life table reads them: a ''
// another writer left is Null.
struct StoredContract {
    QVariant id;
    QString number;
    QVariant name, typeCode, department, counterparty;
    QVariant supplierCode, counterpartyBank, counterpartyAccount, counterpartyTaxNumber;
    QVariant linkedFile, amount, includesTax, agreedTaxRate, openContract;
    QVariant startDate, endDate, clauses, theirSigner, ourSigner;
    QVariant signingDate, effectiveDate, suspensionDate, suspensionReason, renewalNumber;
    QVariant theirPhone, ourPhone, stampDutyRate, stampDuty, price;
    QVariant status, submitted, oaFileNumber;
    bool supplement = false; // 补充: its amount is the change of its main contract's total
    // The version of the row as loaded: the contract's commands refuse when the row moved since.
    QString version;
    QHash<QString, QString> columns; // the row's columns as loaded (ledger::columnTexts): what moved is named
};
std::optional<StoredContract> loadContract(const QString &number);

// ---------------------------------------------------------------- related parties

struct Party {
    QString role;           // 单位属性
    QString name;           // 单位名称
    QString supplierNumber; // 合格供方编号 ("否" for data completed by hand)
    QString bank;           // 开户行
    QString account;        // 银行账号
    QString taxNumber;      // 税号
    QString id;             // ID of a stored party; empty for one not stored yet
    QString version;        // a stored party's row as read (ledger/rowversions.h)
    bool changedHere = true; // for a save: false for a stored party shown as it was read
};
// The parties of a contract (合同相关方设置), Null as empty text, with the versions of their rows.
std::vector<Party> contractParties(int contractId);

// Names used for parties of any contract that contain the typed text (its own % and _ match
// themselves), with their bank data, distinct, in name order.
std::vector<Party> partyNameMatches(const QString &typed);

// ---------------------------------------------------------------- suppliers

struct Supplier {
    QString number; // 供应商编号
    QString name;
    QString bank;
    QString account;
    QString taxNumber;
    bool qualified = false; // 合格供方
};
// LoadSupplierList: the current suppliers (结束日期 Null) with each distinct bank entry, ordered by
// number (order 0) or by name (any other order).
std::vector<Supplier> currentSuppliers(int order);

// ---------------------------------------------------------------- sub-lists shown with a contract

struct AttachmentEntry {
    int id = 0;
    QString name;
};
std::vector<AttachmentEntry> contractAttachments(int contractId);

struct SubjectLine {
    int id = 0; // 标的ID
    QString name, unit;
    QVariant quantity, unitPrice, amount;
    QString remark;
    QString version; // its row as read (ledger/rowversions.h)
};
std::vector<SubjectLine> subjectLines(const QString &contractNumber);

// ---------------------------------------------------------------- numbering

// Prefix, "-" and the serial with at least eight digits: HT-00000001.
// With bareWhenNoPrefix and an empty prefix: the serial alone, 00000001.
QString serialNumberText(const QString &prefix, qint64 serial, bool bareWhenNoPrefix = false);
// True when a contract bears the number; blanks around a stored number do not count (SQL Server
// compares "X" and "X " as equal, so the embedded database must not tell them apart either).
bool contractNumberExists(const QString &number);

// The longest contract number both databases hold (合同编号 nvarchar(100)).
constexpr int kContractNumberLength = 100;
// A typed contract number as it is stored: the blanks around it removed.
QString typedContractNumber(const QString &typed);
// Why a typed number (already trimmed) cannot be stored, in the form's words; empty when it can.
QString contractNumberProblem(const QString &number);
// Whether a typed number (already trimmed) is free for a new contract, as its save places it and
// a judgement before a question judges it: false when a contract bears it (the caller's refusal
// of a number taken); refused (ledger::Refused, Kind::NumberTaken) when rows of a deleted contract
// still name it.
bool typedNumberFree(const QString &number);

// Adds the contract row under a number; returns the new row's ID.
using InsertUnderNumber = std::function<int(const QString &number, const QVariant &serial)>;
struct NumberedRow {
    QString number;
    QVariant serial; // Null for a typed number
    int id = 0;
};
// What a numbering scheme may use to make a number.
struct NumberingInput {
    QString prefix;   // the type's 字
    QString deptCode; // the contract's department
    QString deptText; // the department as the form shows it: "<code> <name>"
    bool bareSerialWithoutPrefix = false; // an empty prefix gives the serial alone, without "-"
};
using NumberingScheme = std::function<NumberedRow(const NumberingInput &, const InsertUnderNumber &)>;

// NextContractNumber, the record form's scheme: prefix, "-" and MAX(流水号) + 1 over all
// contracts, raised until no contract bears the number. When another workstation takes the number
// between the look-up and the insert, the insert fails on the unique number and the next serial is
// tried.
NumberedRow NextContractNumber(const NumberingInput &input, const InsertUnderNumber &insert);
// The same with the look-up of a taken number given (tests play the other workstation with it).
NumberedRow sharedSerialNumber(const NumberingInput &input, const InsertUnderNumber &insert,
                               const std::function<bool(const QString &)> &taken);
// ContractNumberByDepartment, the scheme of the effectiveness and view forms: "(" department
// name ")", the server's year and month "yyyyMM", "-" and the department's MAX(流水号) + 1 in at
// least four digits; serials run per department (对应部门) over all months.
NumberedRow ContractNumberByDepartment(const NumberingInput &input, const InsertUnderNumber &insert);
// The same with the date and the look-up of a taken number given.
NumberedRow departmentSerialNumber(const NumberingInput &input, const InsertUnderNumber &insert, const QDate &today,
                                   const std::function<bool(const QString &)> &taken);

// ContractNumberByDepartment: "(" + the department name (the text after the first blank of
// deptText; all of it without a blank) + ")" + the server's year and month + "-" + a serial of at
// least four digits, MAX(流水号) + 1 among the department's contracts, raised past taken numbers
// and retried when another workstation takes it first, as NextContractNumber does.
NumberedRow ContractNumberByDepartment(const NumberingInput &input, const InsertUnderNumber &insert);
NumberedRow departmentSerialNumber(const NumberingInput &input, const InsertUnderNumber &insert,
                                   const std::function<bool(const QString &)> &taken);

// ---------------------------------------------------------------- the save

// The header fields as the form hands them to the save, already checked.
using ContractFields = ledger::RecordFields;

struct SaveRequest {
    bool addNew = false;   // a new row ("新增", "重建合同"); otherwise the row numbered `number`
    bool autoNumber = false;
    QString number;        // the typed number (new rows) or the number of the row to update
    NumberingInput numbering;
    QString deptCode;      // new rows: 对应部门
    ContractFields fields;
    // Row 1 of the party grid, when the grid has rows below its heading: the counterparty columns.
    std::optional<Party> firstParty;
    // The grid rows with a role and a name. New rows store them all as parties of the new contract
    // (a rebuilt contract gets copies of the old contract's parties); an update updates the rows
    // with an ID changed here (of this contract only, each as the form read it) and adds the
    // others.
    std::vector<Party> parties;
    QString userId;        // CzyDH
    // Updates: the version of the row the form loaded (StoredContract::version), with its columns.
    QString loadedVersion;
    QHash<QString, QString> loadedColumns;
};

struct SaveResult {
    QString number;
    int id = 0;
};

// What the save would refuse as the rows stand, writing nothing: a typed number of a new contract
// another contract bears or rows of a deleted one still name, then the ledger's judgement of the
// save (ledger::judgeRecordSave). The record forms ask it before their questions; the save judges
// again when it writes.
ledger::Done judgeSave(const SaveRequest &request);
// The record form's save: the ledger's command (ledger/contractrecord.h) with the form's numbering.
// Refused (nothing written) for a typed number another contract has (Refusal::Kind::NumberTaken), a
// row changed since the form loaded it (Changed), a state that does not allow editing, a post that
// may not draw up the type, an amount that is no amount or below the plan or the money moved.
ledger::Result<SaveResult> saveContract(const SaveRequest &request, const NumberingScheme &numbering = NextContractNumber);

} // namespace contract
