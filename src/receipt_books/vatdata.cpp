/*
 * Reads the VAT window's receipt types and an office's numbering settings from the database.
 */
#include "receipt_books/vatdata.h"

#include "common/receiptbooks.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDate>
#include <QSqlQuery>

namespace receipt_books {

QStringList vatReceiptTypes()
{
    // A NULL 定额 counts as 0, so such types are listed too.
    db::Query q = db::exec(QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 WHERE COALESCE(定额, 0) = 0"
                                          " ORDER BY 票据类型代号"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

std::optional<NumberingRule> numberingRule(const QString &officeCode)
{
    db::Query q = db::exec(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    // Only the office's first row is read.
    if (!q.next())
        return std::nullopt;
    NumberingRule r;
    // A NULL 编号字 gives hasPrefix false and prefix 0.
    r.hasPrefix = !q.value(0).isNull();
    r.prefix = q.value(0).toLongLong();
    r.start = ledger::nextFileNumber(q.value(1));
    return r;
}

} // namespace receipt_books
