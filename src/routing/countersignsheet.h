#pragma once
// The countersign sheet (会签单) of an OA approval file: an HTML page from the setting
// "合同会签单模板" filled from the contract on screen, followed by the plan section
// ("合同收付款计划模板") and the subject-line section ("合同标的模板"), each a table whose
// marked row is repeated per database row and closed by a total row. Inserted values are
// HTML-escaped, with "《" as a character reference, and never taken for placeholders: the only
// "《会签单编号》" of a filled page is the template's, which the OA file fills with its number.
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <vector>

namespace routing {

struct SheetTemplates {
    QString page, plan, subject;
};
// Reads the three settings; true when the page template is set (the OA road is in force).
bool readSheetTemplates(SheetTemplates &t);

// A section template that cannot be split at its row marker and "</TBODY></TABLE>".
class SheetTemplateError : public std::runtime_error {
public:
    explicit SheetTemplateError(const QString &settingCode);
    QString settingCode;
    // "系统设置中的【<code>】模板缺少重复行标记或表格结束标记，无法生成会签单！"
    QString message() const;
};

// What the page is filled with: the record form's fields as they stand.
struct SheetHeader {
    QString name, number, department, typeText, amountText, startDate, endDate, clauses, rateText;
    bool open = false, taxIncluded = false;
    std::vector<std::pair<QString, QString>> parties; // role, name (rows without a name are skipped)
};

// Differences in how a sheet is written.
struct SheetStyle {
    QString planTotalLabel = QStringLiteral("合计 ");
    // Values go in as shown or as stored (dates yyyy-mm-dd, numbers with their own decimals), with
    // no open/closed or tax mark; only the average unit price is formatted ("#0.00", or 0 when
    // either total is 0).
    bool plain = false;
};

struct PlanRow {
    QVariant date, amount, condition;
};
struct SubjectRow {
    QVariant name, unit, quantity, price, amount, remark;
};

QString fillPage(const QString &page, const SheetHeader &h, const SheetStyle &style = {});
// An empty template gives the empty text; so does a section without rows. Throws SheetTemplateError.
QString fillPlanSection(const QString &tmpl, bool receivable, const std::vector<PlanRow> &rows,
                        const SheetStyle &style = {});
QString fillSubjectSection(const QString &tmpl, const std::vector<SubjectRow> &rows, const SheetStyle &style = {});

// The plan rows and the subject lines of a contract, one statement each.
std::vector<PlanRow> planRows(const QString &contractNumber, bool receivable);
std::vector<SubjectRow> subjectRows(const QString &contractNumber);

// The three filled texts for a contract: page, then the sections read from the database.
struct FilledSheet {
    QString page, plan, subject;
};
FilledSheet fillSheet(const SheetTemplates &t, const SheetHeader &h, bool receivable, const SheetStyle &style = {});
// Throws the SheetTemplateError fillSheet would throw for the contract's rows as stored (a section
// that has rows and cannot be split), filling nothing: for a window to tell before its questions.
void checkSheetTemplates(const SheetTemplates &t, const QString &contractNumber);

} // namespace routing

namespace routing {
// The plan table of a contract follows its stored type's category: true for "收款合同".
bool receivableContract(const QString &contractNumber);
} // namespace routing
