/*
 * Builds the SQL conditions for the states of numbers and books out of the dialect's noDate and
 * dateRecorded readings, and runs the queries that list open books and find blank numbers. The
 * conditions nest: blank is no issue date plus standing, standing is not voided plus not written
 * off, issued is an issue date plus standing, and an open book is not written off plus not
 * returned. Each query splices these conditions in, so it reads the stored dates the same way as
 * the builders do.
 */
#include "common/receiptbooks.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>
#include <algorithm>

namespace common {

// The alias is put straight before the column name, so it must carry its own dot ("q.") or be
// empty.
QString notWrittenOffSql(const QString &alias)
{
    return db::DbConnection::dialect().noDate(alias + QStringLiteral("核销日期"));
}

QString bookOpenSql(const QString &alias)
{
    return notWrittenOffSql(alias) + QStringLiteral(" AND ") + db::DbConnection::dialect().noDate(alias + QStringLiteral("归还日期"));
}

QString standingBillSql(const QString &alias)
{
    return db::DbConnection::dialect().noDate(alias + QStringLiteral("作废日期")) + QStringLiteral(" AND ") + notWrittenOffSql(alias);
}

QString blankBillSql(const QString &alias)
{
    // Blank differs from issued only in its first part (noDate rather than dateRecorded), so a
    // blank number is always also standing.
    return db::DbConnection::dialect().noDate(alias + QStringLiteral("开票日期")) + QStringLiteral(" AND ") + standingBillSql(alias);
}

QString issuedBillSql(const QString &alias)
{
    return db::DbConnection::dialect().dateRecorded(alias + QStringLiteral("开票日期")) + QStringLiteral(" AND ") + standingBillSql(alias);
}

QString issuedToDepartmentSql(const QString &record)
{
    // Both ? take the same department code. The first matches books issued to the department
    // itself. The second matches books of every department that lists it as a 共用部门编号 in 票据共用设置.
    // Every side goes through storedFactSql, so the codes compare as stored facts.
    const QString issuedTo = db::storedFactSql(record + QStringLiteral(".领用部门代号"));
    return QStringLiteral("(%1 = ? OR %1 IN (SELECT %2 FROM 票据共用设置 s WHERE %3 = ?))")
        .arg(issuedTo, db::storedFactSql(QStringLiteral("s.领用部门编号")), db::storedFactSql(QStringLiteral("s.共用部门编号")));
}

QVariantList departmentValues(const QString &deptCode)
{
    // The code is given twice, in the order of the two ? in issuedToDepartmentSql, and read
    // through storedFact just as those columns are.
    const QString code = db::storedFact(deptCode);
    return {code, code};
}

std::vector<ReceiptBook> openReceiptBooks(const QString &deptCode, const QString &typeCode, bool withBlankCounts)
{
    // Joins each issue record to its listed books, and each book to its inbound slip, so that the
    // condition can reach the slip's 票据类型编号.
    const QString books = QStringLiteral(
        " FROM 票据领用记录"
        " INNER JOIN 票据领用清单 ON 票据领用记录.票据领用记录编号 = 票据领用清单.领用记录编号"
        " INNER JOIN 票据入库单 ON 票据领用清单.入库单编号 = 票据入库单.入库单编号");
    const QString open = QStringLiteral(" ") + bookOpenSql(QStringLiteral("票据领用清单."))
                         + QStringLiteral(" AND 票据入库单.票据类型编号 = ?");
    // Two branches joined by UNION ALL: the department's own books (共用 0, 序 '') and books shared
    // with it (共用 1, 序 the owning department). %1 is kept for the optional count column. The four
    // ? bind in the order dept, type, dept, type.
    QString sql = QStringLiteral(
        "SELECT b.入库单编号, b.领用部门代号, b.共用, b.序%1 FROM ("
        "SELECT 票据领用清单.入库单编号, 票据领用记录.领用部门代号, 0 AS 共用, '' AS 序")
        + books + QStringLiteral(" WHERE %1 = ? AND").arg(db::storedFactSql(QStringLiteral("票据领用记录.领用部门代号"))) + open
        + QStringLiteral(" UNION ALL SELECT 票据领用清单.入库单编号, 票据领用记录.领用部门代号, 1 AS 共用,"
                         " 票据共用设置.领用部门编号 AS 序")
        + books
        + QStringLiteral(" INNER JOIN 票据共用设置 ON %1 = %2 WHERE %3 = ? AND")
              .arg(db::storedFactSql(QStringLiteral("票据共用设置.领用部门编号")), db::storedFactSql(QStringLiteral("票据领用记录.领用部门代号")),
                   db::storedFactSql(QStringLiteral("票据共用设置.共用部门编号")))
        + open + QStringLiteral(") b");
    // The LEFT JOIN with COALESCE gives an open book that has no blank numbers a count of 0, so
    // only the call without counts leaves blankCount at -1.
    if (withBlankCounts) {
        sql = sql.arg(QStringLiteral(", COALESCE(n.空白, 0)"));
        // Counted over the open books only (index 票据 (入库单编号, 开票日期, 作废日期)).
        sql += QStringLiteral(" LEFT JOIN (SELECT 入库单编号, COUNT(*) AS 空白 FROM 票据"
                              " WHERE ") + blankBillSql() + QStringLiteral(" AND 入库单编号 IN"
                              " (SELECT 入库单编号 FROM 票据领用清单 WHERE ") + common::bookOpenSql() + QStringLiteral(")"
                              " GROUP BY 入库单编号) n"
                              " ON n.入库单编号 = b.入库单编号");
    } else {
        // Fills the placeholder with nothing, so the select has exactly four columns and index 4
        // is never read.
        sql = sql.arg(QString());
    }
    // 共用 puts own books (0) before shared ones (1). 序 then groups the shared books by owning
    // department; for own books it is '' throughout, so they sort by book number alone.
    sql += QStringLiteral(" ORDER BY b.共用, b.序, b.入库单编号");
    const QString dept = db::storedFact(deptCode);
    db::Query q = db::exec(sql, {dept, typeCode, dept, typeCode});
    std::vector<ReceiptBook> out;
    while (q.next()) {
        ReceiptBook b;
        b.bookNumber = q.value(0).toString();
        b.issuedTo = q.value(1).toString();
        b.shared = q.value(2).toInt() != 0;
        if (withBlankCounts)
            b.blankCount = q.value(4).toInt();
        out.push_back(b);
    }
    return out;
}

std::vector<ReceiptNumber> blankReceiptNumbers(const QString &bookNumber, const QString &upTo)
{
    QString sql = QStringLiteral("SELECT 票据编号, ID FROM 票据"
                                 " WHERE ") + blankBillSql() + QStringLiteral(" AND 入库单编号 = ?");
    QVariantList params{bookNumber};
    // An empty upTo puts no limit; otherwise the bound number is compared by the database as the
    // column compares, which is the same order that ORDER BY gives.
    if (!upTo.isEmpty()) {
        sql += QStringLiteral(" AND 票据编号 <= ?");
        params << upTo;
    }
    db::Query q = db::exec(sql + QStringLiteral(" ORDER BY 票据编号"), params);
    std::vector<ReceiptNumber> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toInt()});
    return out;
}

std::vector<LocatedNumber> locateBlankNumber(const QString &number, const QStringList &books)
{
    std::vector<LocatedNumber> out;
    // An empty number finds nothing, and no statement is run.
    if (number.isEmpty())
        return out;
    // The department's books grow with the years: a statement per batch of them, the numbers
    // found then in the order of their books across the batches.
    db::forEachBatch(books, [&](const QVariantList &batch, const QString &marks) {
        // The number binds first and the batch's book numbers after it, matching the order of ? in
        // the statement; marks holds one mark per book in the batch.
        db::Query q = db::exec(QStringLiteral("SELECT 入库单编号, ID FROM 票据 WHERE 票据编号 = ? AND 入库单编号 IN (%1)"
                                              " AND %2 ORDER BY 入库单编号")
                                   .arg(marks, blankBillSql()),
                               QVariantList{number} + batch);
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toInt()});
    });
    // Each batch comes back ordered by book, but the batches follow one another, so the whole list
    // is sorted again by book; stable_sort keeps the database order of rows within one book.
    std::stable_sort(out.begin(), out.end(), [](const LocatedNumber &a, const LocatedNumber &b) { return a.bookNumber < b.bookNumber; });
    return out;
}

bool findBlankPaperInvoice(const QString &number, const QString &deptCode, BlankInvoice *found)
{
    // Three values bind: the number, then the two department values for issuedToDepartmentSql. The
    // number must be blank, and its book must be open and issued to the department or to one that
    // shares with it.
    db::Query q = db::exec(
        QStringLiteral("SELECT p.ID, p.入库单编号 FROM 票据 p "
                       "WHERE p.票据编号 = ? AND ") + blankBillSql(QStringLiteral("p.")) + QStringLiteral(" "
                       "AND p.入库单编号 IN (SELECT q.入库单编号 FROM 票据领用清单 q "
                       "JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号 "
                       "WHERE ") + common::bookOpenSql(QStringLiteral("q.")) + QStringLiteral(" AND ") + issuedToDepartmentSql(QStringLiteral("r"))
            + QStringLiteral(") ORDER BY p.ID"),
        QVariantList{number} + departmentValues(deptCode));
    // Only the lowest ID is taken; found must point to a valid object and is left untouched when
    // there is no row.
    if (!q.next())
        return false;
    found->id = q.value(0).toInt();
    found->batchNo = q.value(1).toString();
    return true;
}

} // namespace common
