/*
 * Hands out and retires the rows of 发票请求流水号. newInvoiceRequestSerial numbers a department's next
 * request under a lock named after that department, inserts the row and commits before returning
 * the serial. The other two functions change a row only while the guard in their WHERE clause
 * still holds, and report whether exactly one row changed.
 */
#include "ledger/invoicerequests.h"

#include "common/nextnumber.h"
#include "db/query.h"
#include "ledger/contractwrite.h"
#include "ledger/values.h"

namespace ledger {

QString newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode, int year)
{
    // Workstations numbering the department's requests take turns.
    ContractWrite w = ContractWrite::onLock(QStringLiteral("发票请求流水号|") + deptCode);
    // The serial is the department code, then the year, then n padded to eight digits: department
    // "A01", year Y and n 7 give "A01" + Y + "00000007". The second function tells whether a
    // serial is already stored.
    const common::Numbering numbering{
        [&](qint64 n) { return deptCode + QString::number(year) + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); },
        [](const QString &serial) { return db::exists(QStringLiteral("SELECT 1 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {serial}); },
        {}, 100};
    // Numbering starts after the department's highest stored 流水号, whatever the year. The insert
    // returns an empty QVariant because the caller needs only the serial.
    const common::NewNumber made = common::insertUnderNextNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) AS LSH FROM 发票请求流水号 WHERE 部门代号 = ?"), {deptCode}), numbering,
        [&](const QString &serial, qint64 n) {
            db::insertPlain(QStringLiteral("发票请求流水号"),
                            {QStringLiteral("发票请求流水号"), QStringLiteral("部门代号"), QStringLiteral("百旺发票类型代码"),
                             QStringLiteral("流水号"), QStringLiteral("发票请求年度")},
                            {serial, deptCode, typeCode, n, year});
            return QVariant();
        });
    w.commit();
    return made.number;
}

bool dropUnusedInvoiceRequest(const QString &serial)
{
    // One row deleted means the request existed with no invoice code. A used or unknown serial
    // gives false.
    return db::execute(QStringLiteral("DELETE FROM 发票请求流水号 WHERE 发票请求流水号 = ? AND 发票代码 IS NULL"), {serial}) == 1;
}

bool voidInvoiceRequest(const QString &serial, const QString &userName, const QString &reason, const QDateTime &at)
{
    return db::execute(QStringLiteral("UPDATE 发票请求流水号 SET 发票作废日期 = ?, 作废人 = ?, 作废原因 = ? "
                                      "WHERE 发票请求流水号 = ? AND 发票作废日期 IS NULL"),
                       {bindTime(at), userName, reason, serial})
           == 1;
}

} // namespace ledger
