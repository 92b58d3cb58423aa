#pragma once
// The print margins of a department's tax keys at a management office: every row of
// 开票部门对应税控钥匙设置 with the department and office code, whatever its 删除日期 (a row
// withdrawn since keeps the margins too, so that it holds them again when it is brought back).
// The margin panel reads them all and shows the first; its 保存 writes the printer's name into every
// row and, when margins were typed, the margins too, each row compared with what the panel read of
// it. Errors throw db::DbError.
#include "ledger/result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace invoicing {

// One settings row as the panel read it: the key it is for (as the user knows it), the texts the
// panel shows and the margins (Null: none).
struct MarginRow {
    QVariant keyId, keySerial; // 税控钥匙标识, 税控钥匙SN
    bool withdrawn = false;    // 删除日期 holds a date
    QString deptName, place;   // 部门名称, 开票机器地点
    QVariant top, left;        // 打印上边距, 打印左边距
};

// Every row of the department and office: the rows in force first, each group by key id and
// serial, so that the panel shows first the row whose margins the device is given. Inside the save's
// transaction the rows stay as read till it commits (db::heldTable).
QList<MarginRow> readMarginRows(const QString &deptCode, const QString &officeCode);

// The margins to store (each Null or a whole number).
struct Margins {
    QVariant top, left;
};

// Stores the printer's name in every row of the department and office and, given `margins`, the
// margins too, in one transaction under the department and office's lock. Margins are written only
// while every row stands with the margins `read` holds of it (none changed, removed or added on
// another workstation since); refused otherwise with nothing written (Refusal::Kind::Changed,
// naming the first row that moved). Refused (Kind::Rule) when the department has no row at the
// office any more.
ledger::Done saveMarginRows(const QString &deptCode, const QString &officeCode, const QString &printerName,
                            const std::optional<Margins> &margins, const QList<MarginRow> &read);

// The refusal text of a department that has no settings row at the office.
QString noMarginRowText();

} // namespace invoicing
