/*
 * Looks up a blank paper invoice by its number among the receipt books a department holds or
 * shares, and hands back the matching row's ID and batch number.
 */
#include "invoicing/invoicebooks.h"

#include "db/query.h"

#include <QSqlQuery>

namespace invoicing {

bool findBlankPaperInvoice(const QString &number, const QString &deptCode, BlankInvoice *found)
{
    // The number is bound once and deptCode twice: once for books issued to the department itself,
    // once for books of departments whose sharing rows name it, their trimmed 领用部门编号 compared.
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT p.ID, p.入库单编号 FROM 票据 p "
                       "WHERE p.票据编号 = ? AND p.开票日期 IS NULL AND p.作废日期 IS NULL AND p.核销日期 IS NULL "
                       "AND p.入库单编号 IN (SELECT q.入库单编号 FROM 票据领用清单 q "
                       "JOIN 票据领用记录 r ON r.票据领用记录编号 = q.领用记录编号 "
                       "WHERE q.核销日期 IS NULL AND q.归还日期 IS NULL AND (r.领用部门代号 = ? "
                       "OR r.领用部门代号 IN (SELECT LTRIM(RTRIM(s.领用部门编号)) FROM 票据共用设置 s "
                       "WHERE s.共用部门编号 = ?))) "
                       "ORDER BY p.ID"),
        {number, deptCode, deptCode});
    // When several rows match, ORDER BY p.ID makes the lowest ID the one returned; when none
    // matches, found is left untouched.
    if (!q.next())
        return false;
    found->id = q.value(0).toInt();
    found->batchNo = q.value(1).toString();
    return true;
}

} // namespace invoicing
