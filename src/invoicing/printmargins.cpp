#include "invoicing/printmargins.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/rowversions.h"

namespace invoicing {

namespace {
// The rows of the department and office, their codes as every reader reads them (db/storedfact.h),
// as the key's own reading finds them; binds departmentAndOffice's values.
QString ofDepartmentAndOffice()
{
    return QStringLiteral(" WHERE %1 = ? AND %2 = ?").arg(db::storedFactSql(QStringLiteral("部门代号")), db::storedFactSql(QStringLiteral("管理处代号")));
}
QVariantList departmentAndOffice(const QString &deptCode, const QString &officeCode)
{
    return {db::storedFact(deptCode), db::storedFact(officeCode)};
}
} // namespace

QList<MarginRow> readMarginRows(const QString &deptCode, const QString &officeCode)
{
    const QString inForce = db::DbConnection::dialect().noDate(QStringLiteral("删除日期"));
    db::Query q = db::exec(QStringLiteral("SELECT 税控钥匙标识, 税控钥匙SN, CASE WHEN %1 THEN 0 ELSE 1 END, 部门名称, 开票机器地点, "
                                          "打印上边距, 打印左边距 FROM %2%3 "
                                          "ORDER BY CASE WHEN %1 THEN 0 ELSE 1 END, 税控钥匙标识, 税控钥匙SN")
                               .arg(inForce, db::heldTable(QStringLiteral("开票部门对应税控钥匙设置")), ofDepartmentAndOffice()),
                           departmentAndOffice(deptCode, officeCode));
    QList<MarginRow> rows;
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2).toInt() == 1, db::textOf(q.value(3)), db::textOf(q.value(4)),
                     q.value(5), q.value(6)});
    return rows;
}

namespace {

// A value as read: Null, or its text (a margin read back as 5 or "5" is the same margin).
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

bool sameKey(const MarginRow &a, const MarginRow &b)
{
    return sameValue(a.keyId, b.keyId) && sameValue(a.keySerial, b.keySerial);
}

bool sameMargins(const MarginRow &a, const MarginRow &b)
{
    return sameValue(a.top, b.top) && sameValue(a.left, b.left);
}

// The row as the user knows it: the key it is for.
QString rowName(const MarginRow &row)
{
    const QString key = db::textOf(row.keyId).trimmed().isEmpty() ? db::textOf(row.keySerial) : db::textOf(row.keyId);
    return QStringLiteral("本部门税控钥匙【") + key + QStringLiteral("】") + (row.withdrawn ? QStringLiteral("（已删除）") : QString())
           + QStringLiteral("设置的打印页边距");
}

// The first row that moved since the panel read the rows: one read whose margins are stored no
// more (changed or removed), or one stored that the panel did not read (added).
std::optional<ledger::Refusal> firstMovedRow(const QList<MarginRow> &read, QList<MarginRow> stored)
{
    const auto changed = [](const QString &text) { return ledger::Refusal{text, QStringLiteral("系统提示"), ledger::Refusal::Kind::Changed}; };
    // Each row read is matched with a stored row of its key holding its margins; the first left
    // without one is named.
    QList<MarginRow> unmatched;
    for (const MarginRow &row : read) {
        const auto same = std::find_if(stored.begin(), stored.end(),
                                       [&](const MarginRow &s) { return sameKey(s, row) && sameMargins(s, row); });
        if (same != stored.end())
            stored.erase(same);
        else
            unmatched.append(row);
    }
    if (!unmatched.isEmpty()) {
        const MarginRow &row = unmatched.first();
        const bool keyStands = std::any_of(stored.cbegin(), stored.cend(), [&](const MarginRow &s) { return sameKey(s, row); });
        return changed(keyStands ? ledger::rowChangedElsewhereText(rowName(row)) : ledger::rowGoneElsewhereText(rowName(row)));
    }
    if (!stored.isEmpty())
        return changed(ledger::rowChangedElsewhereText(rowName(stored.first())));
    return std::nullopt;
}

} // namespace

QString noMarginRowText()
{
    return QStringLiteral("本部门的税控钥匙设置已不存在，打印页边距没有保存！");
}

ledger::Done saveMarginRows(const QString &deptCode, const QString &officeCode, const QString &printerName,
                            const std::optional<Margins> &margins, const QList<MarginRow> &read)
{
    db::Transaction t;
    // Two workstations saving the margins of one department and office run one after the other.
    db::execute(db::DbConnection::dialect().exclusiveLock(), {QStringLiteral("开票部门对应税控钥匙设置|%1|%2").arg(deptCode, officeCode)});
    const QList<MarginRow> stored = readMarginRows(deptCode, officeCode);
    if (stored.isEmpty())
        return ledger::Refusal{noMarginRowText()};
    if (margins) {
        if (auto moved = firstMovedRow(read, stored))
            return *moved; // rolled back as the transaction ends uncommitted
    }
    QString sql = QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印机名称 = ?");
    QVariantList params{printerName};
    if (margins) {
        sql += QStringLiteral(", 打印上边距 = ?, 打印左边距 = ?");
        params << margins->top << margins->left;
    }
    // Every row of the department and office, the withdrawn ones too: all of them, as checked above.
    if (db::execute(sql + ofDepartmentAndOffice(), params + departmentAndOffice(deptCode, officeCode))
        != stored.size())
        return ledger::Refusal{ledger::rowChangedElsewhereText(QStringLiteral("本部门税控钥匙设置的打印页边距")),
                               QStringLiteral("系统提示"), ledger::Refusal::Kind::Changed};
    t.commit();
    return {};
}

} // namespace invoicing
