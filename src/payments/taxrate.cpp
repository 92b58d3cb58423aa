#include "payments/taxrate.h"

#include "common/money.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>

namespace payments {

QString departmentCodeOf(const QString &codeAndName)
{
    const QString t = codeAndName.trimmed();
    return t.section(QLatin1Char(' '), 0, 0);
}

std::optional<QString> officeTaxRate(const QString &deptCode, const QString &subjectCode)
{
    // The office's department and the setting's subject as every reader reads them, as the
    // department trees and the item settings do.
    db::Query office = db::exec(QStringLiteral("SELECT GYD_DH FROM 设置管理处 WHERE %1 = ? ORDER BY GYD_DH")
                                    .arg(db::storedFactSql(QStringLiteral("对应部门代号"))),
                                {db::storedFact(deptCode)});
    if (!office.next())
        return std::nullopt;
    const QString officeCode = office.value(0).toString();
    office.finish(); // the first office of the department
    db::Query q = db::exec(QStringLiteral("SELECT 税率 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND %1 = ? ORDER BY ID")
                               .arg(db::storedFactSql(QStringLiteral("应税科目"))),
                           {officeCode, db::storedFact(subjectCode)});
    if (!q.next())
        return std::nullopt;
    return q.value(0).isNull() ? QString() : common::decimalOf(q.value(0)).toString();
}

} // namespace payments
