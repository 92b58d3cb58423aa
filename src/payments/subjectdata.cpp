/*
 * Reads the chart of accounts (财务科目) for the subject pickers and maintains the invoice-subject
 * conversion table 票据科目转换. Each subject loader builds one statement and passes its rows through
 * subjectRows, which drops a code repeated on consecutive rows. Conversion edits follow a read,
 * check, write order: findConversion hands out a version of the code's rows, judgeConversionDelete
 * compares against it without writing, and changeConversion and deleteConversion compare again
 * under an exclusive lock inside a transaction before writing. A change made elsewhere after the
 * read is therefore refused rather than overwritten. Nothing here catches a failing statement.
 */
#include "payments/subjectdata.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "db/storedfact.h"
#include "ledger/rowversions.h"

#include <QSqlQuery>

namespace payments {

namespace {
using db::dialect;

// A NULL column gives an empty text.
QString valueText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

std::vector<SubjectRow> subjectRows(db::Query &q)
{
    std::vector<SubjectRow> rows;
    db::RowReader row(q);
    while (row.next()) {
        QString code = row.text(0);
        // Only a repeat of the previous row is dropped, so this relies on the rows arriving sorted
        // by code, as loadBudgetSubjects orders them.
        if (!rows.empty() && code == rows.back().code)
            continue; // the joins may return a subject more than once
        // The parent is read through db::storedFact, while the code and name are kept as the
        // driver returns them.
        rows.push_back({std::move(code), row.text(1), db::storedFact(row.text(2))});
    }
    return rows;
}

} // namespace

std::vector<SubjectRow> loadBudgetSubjects(const QString &family, const QString &nature, const QString &category,
                                           const QString &deptCode)
{
    // The codes the subjects, systems and plans name one another by, and the department's, as every
    // reader reads them (db/storedfact.h), as the budget check reads them: the category's subjects
    // first (CROSS JOIN keeps SQLite to that order), each found in the chart through its index, and
    // among the subjects of the department's budget systems, read once.
    const QString columns = QStringLiteral("SELECT DISTINCT 财务科目.科目代号, 财务科目.科目名称, 财务科目.上级科目代号 FROM 科目类别对应科目"
                                           " CROSS JOIN 财务科目");
    // This is the join condition that ties a category's subject to its chart row, and every branch
    // below starts with it.
    const QString inChart = db::sameFactSql(QStringLiteral("财务科目.科目代号"), QStringLiteral("科目类别对应科目.科目代号"));
    QString sql;
    QVariantList params;
    if (family != QStringLiteral("分摊单")) {
        if (nature == QStringLiteral("预算")) {
            const QString now = dialect().now();
            // The placeholders are: %1 the server's current time, %2 and %3 the system's start and
            // end, %4 the test for a missing end, %5 the chart join, %6 and %7 the subject codes
            // compared as stored facts, and %8 the join from system to plan. A system counts when
            // it has started and either has no end or ends after now.
            sql = columns
                  + QStringLiteral(" WHERE %5 AND %6 IN (SELECT %7 FROM 预算体系明细表"
                                   " INNER JOIN 预算体系索引 ON 预算体系明细表.体系ID = 预算体系索引.ID"
                                   " INNER JOIN 预算计划 ON %8"
                                   " WHERE %2 <= %1 AND (%4 OR %3 > %1) AND ")
                        .arg(now, dialect().dateTimeOf(QStringLiteral("预算体系索引.起始日期")),
                             dialect().dateTimeOf(QStringLiteral("预算体系索引.终止日期")),
                             dialect().noDate(QStringLiteral("预算体系索引.终止日期")), inChart,
                             db::storedFactSql(QStringLiteral("财务科目.科目代号")),
                             db::storedFactSql(QStringLiteral("预算体系明细表.明细科目代号")),
                             db::sameFactSql(QStringLiteral("预算体系索引.体系编号"), QStringLiteral("预算计划.预算体系编号")));
            // factIsSql binds the department code into params here, before the category is
            // appended, so the placeholders are bound in the order they appear in the statement.
            sql += db::factIsSql(QStringLiteral("预算计划"), QStringLiteral("部门代号"), deptCode, params) + QStringLiteral(") AND");
        } else if (nature == QStringLiteral("非预算") || nature == QStringLiteral("其他")) {
            // Outside the budget, membership in the category is the only filter.
            sql = columns + QStringLiteral(" WHERE %1 AND").arg(inChart);
        }
    } else {
        // The allocation family ignores budget plans and keeps the subjects whose flag column for
        // the nature is nonzero.
        if (nature == QStringLiteral("预算"))
            sql = columns + QStringLiteral(" WHERE %1 AND 财务科目.预算 <> 0 AND").arg(inChart);
        else if (nature == QStringLiteral("非预算"))
            sql = columns + QStringLiteral(" WHERE %1 AND 财务科目.非预算 <> 0 AND").arg(inChart);
        else if (nature == QStringLiteral("其他"))
            sql = columns + QStringLiteral(" WHERE %1 AND 财务科目.其他 <> 0 AND").arg(inChart);
    }
    // An unknown nature leaves the statement empty, and no query runs.
    if (sql.isEmpty())
        return {};
    // Every branch ends in "AND", which this condition completes; the category is the last
    // placeholder.
    sql += QStringLiteral(" 科目类别对应科目.类别 = ? ORDER BY 财务科目.科目代号");
    params << category;
    db::Query q = db::exec(sql, params);
    return subjectRows(q);
}

std::vector<SubjectRow> loadAllSubjects()
{
    // The sort is by code length, then by code: "12", "100101" and "1001" come out as "12",
    // "1001", "100101".
    db::Query q = db::exec(QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目 ORDER BY %1, 科目代号")
                               .arg(dialect().length(QStringLiteral("科目代号"))));
    return subjectRows(q);
}

std::vector<SubjectRow> loadParentSubjects()
{
    // Both sides are compared as stored facts, so blanks around a parent code still match. There
    // is no ORDER BY.
    db::Query q = db::exec(QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目"
                                          " WHERE %1 IN (SELECT %2 FROM 财务科目)")
                               .arg(db::storedFactSql(QStringLiteral("科目代号")), db::storedFactSql(QStringLiteral("上级科目代号"))));
    return subjectRows(q);
}

std::vector<ConversionRow> loadConversions()
{
    db::Query q = db::exec(QStringLiteral("SELECT 发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注 FROM 票据科目转换"
                                          " ORDER BY %1, 发票科目代号")
                               .arg(dialect().length(QStringLiteral("发票科目代号"))));
    std::vector<ConversionRow> rows;
    // These rows are read directly rather than through RowReader; valueText turns NULLs into empty
    // texts.
    while (q.next())
        rows.push_back({valueText(q.value(0)), valueText(q.value(1)), valueText(q.value(2)), valueText(q.value(3)), valueText(q.value(4))});
    return rows;
}

std::optional<ConversionRow> findConversion(const QString &code, QString *version)
{
    // The version is read before the row: a write in between leaves it older than what is shown,
    // so that a save refuses rather than write over it.
    if (version)
        *version = ledger::storedRowsVersion(QStringLiteral("票据科目转换"), QStringLiteral("发票科目代号"), code);
    db::Query q = db::exec(QStringLiteral("SELECT 发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注 FROM 票据科目转换"
                                          " WHERE 发票科目代号 = ?"),
                           {code});
    // By this point the version has already been written, even when no row is found.
    if (!q.next())
        return std::nullopt;
    return ConversionRow{valueText(q.value(0)), valueText(q.value(1)), valueText(q.value(2)), valueText(q.value(3)), valueText(q.value(4))};
}

bool addConversion(const ConversionRow &r, const QString &userId, const QDateTime &now)
{
    // The check and the insert share one transaction. Returning false ends it uncommitted, and
    // nothing is written.
    db::Transaction t;
    if (db::exists(QStringLiteral("SELECT 发票科目代号 FROM 票据科目转换 WHERE 发票科目代号 = ?"), {r.code}))
        return false;
    // CzyDH and updatedate stamp the row with the operator and the given time, which is bound in
    // the dialect's form.
    db::insertPlain(QStringLiteral("票据科目转换"),
                    {QStringLiteral("发票科目代号"), QStringLiteral("发票科目名称"), QStringLiteral("会计科目代号"),
                     QStringLiteral("会计科目名称"), QStringLiteral("备注"), QStringLiteral("CzyDH"), QStringLiteral("updatedate")},
                    {r.code, r.name, r.accountCode, r.accountName, r.remark, userId, dialect().bindValue(now)});
    t.commit();
    return true;
}

namespace {

// The refusal when the code's rows no longer stand as the window read them.
std::optional<ledger::Refusal> conversionAsRead(const QString &code, const QString &seenVersion, bool deleting)
{
    const QString what = QStringLiteral("发票科目代号【") + code + QStringLiteral("】");
    const QString now = ledger::storedRowsVersion(QStringLiteral("票据科目转换"), QStringLiteral("发票科目代号"), code);
    QString text;
    // An empty version means no row bears the code any more. The deleting flag only chooses which
    // wording the refusal uses.
    if (now.isEmpty())
        text = deleting ? ledger::rowDeletedElsewhereText(what) : ledger::rowGoneElsewhereText(what);
    else if (now != seenVersion)
        text = deleting ? ledger::rowChangedBeforeRemovalText(what, QStringLiteral("删除")) : ledger::rowChangedElsewhereText(what);
    else
        return std::nullopt;
    return ledger::Refusal{text, QStringLiteral("系统提示"), ledger::Refusal::Kind::Changed};
}

// The same inside the write of a code, under its lock.
std::optional<ledger::Refusal> codeMoved(const QString &code, const QString &seenVersion, bool deleting)
{
    // The lock is keyed on the table and code. Because it is taken inside the caller's
    // transaction, the version compared below and the write that follows see the same rows.
    db::execute(dialect().exclusiveLock(), {QStringLiteral("票据科目转换|") + code});
    return conversionAsRead(code, seenVersion, deleting);
}

} // namespace

ledger::Done changeConversion(const QString &code, const QString &seenVersion, const ConversionRow &r,
                              const QString &userId, const QDateTime &now)
{
    db::Transaction t;
    if (std::optional<ledger::Refusal> moved = codeMoved(code, seenVersion, false))
        return *moved; // rolled back as the transaction ends uncommitted
    // Every row bearing the code is updated. The code is the key and stays as it was; r.code is
    // not written.
    db::execute(QStringLiteral("UPDATE 票据科目转换 SET 发票科目名称 = ?, 会计科目代号 = ?, 会计科目名称 = ?, 备注 = ?,"
                               " CzyDH = ?, updatedate = ? WHERE 发票科目代号 = ?"),
                {r.name, r.accountCode, r.accountName, r.remark, userId, dialect().bindValue(now), code});
    t.commit();
    return {};
}

ledger::Done judgeConversionDelete(const QString &code, const QString &seenVersion)
{
    // This check takes no lock or transaction. deleteConversion repeats it under the lock, since
    // the rows may change between the question and the delete.
    if (std::optional<ledger::Refusal> moved = conversionAsRead(code, seenVersion, true))
        return *moved;
    return {};
}

ledger::Done deleteConversion(const QString &code, const QString &seenVersion)
{
    db::Transaction t;
    if (std::optional<ledger::Refusal> moved = codeMoved(code, seenVersion, true))
        return *moved;
    // This removes every row that bears the code.
    db::execute(QStringLiteral("DELETE FROM 票据科目转换 WHERE 发票科目代号 = ?"), {code});
    t.commit();
    return {};
}

} // namespace payments
