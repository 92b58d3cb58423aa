#pragma once
// The account subjects of the pickers and the invoice-subject conversion table.
#include "ledger/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace payments {

struct SubjectRow {
    QString code;
    QString name;
    QString parent; // empty for a top-level subject
};

// The subjects a claim of the nature and category may be booked to, by code, each once. "预算":
// the subjects of the budget systems that the department's budget plans use and that are valid at
// the server's current time; "非预算" and "其他": every subject of the category. The allocation
// family ("分摊单") selects by the subject's flag instead. An unknown nature gives nothing.
std::vector<SubjectRow> loadBudgetSubjects(const QString &family, const QString &nature, const QString &category,
                                           const QString &deptCode);
// The whole chart of accounts, shorter codes first.
std::vector<SubjectRow> loadAllSubjects();
// The subjects that stand as another subject's parent, blanks around it aside (in no particular
// order): every ancestor a subject of the chart can have.
std::vector<SubjectRow> loadParentSubjects();

// ---- the conversion table 票据科目转换
struct ConversionRow {
    QString code, name, accountCode, accountName, remark;
};
// Shorter codes first, then by code.
std::vector<ConversionRow> loadConversions();
// The row of the code as the window shows it, with the version of the code's rows (every row that
// bears it, ledger::storedRowsVersion) into `version`: empty when there is none.
std::optional<ConversionRow> findConversion(const QString &code, QString *version = nullptr);
// False when the code exists already (nothing written).
bool addConversion(const ConversionRow &row, const QString &userId, const QDateTime &now);
// Changes the rows of the code, only while they stand as the window read them (`seenVersion`, from
// findConversion): a code changed or deleted by another workstation since is refused
// (Kind::Changed), naming it, and nothing is written.
ledger::Done changeConversion(const QString &code, const QString &seenVersion, const ConversionRow &row,
                              const QString &userId, const QDateTime &now);
// Deletes the rows of the code on the same terms; a code deleted elsewhere first is refused in
// words that say so.
ledger::Done deleteConversion(const QString &code, const QString &seenVersion);
// Its judgement from the stored rows, writing nothing: asked before the window's question.
ledger::Done judgeConversionDelete(const QString &code, const QString &seenVersion);

} // namespace payments
