#pragma once
// The account subjects of the pickers and the invoice-subject conversion table.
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

// ---- the conversion table 票据科目转换
struct ConversionRow {
    QString code, name, accountCode, accountName, remark;
};
// Shorter codes first, then by code.
std::vector<ConversionRow> loadConversions();
std::optional<ConversionRow> findConversion(const QString &code);
// False when the code exists already (nothing written).
bool addConversion(const ConversionRow &row, const QString &userId, const QDateTime &now);
// Changes the rows of the code; the number changed.
int changeConversion(const QString &code, const ConversionRow &row, const QString &userId, const QDateTime &now);
int deleteConversion(const QString &code);

} // namespace payments
