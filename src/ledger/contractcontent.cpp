/*
 * Tells whether a contract, or any of the rows hanging off it, moved since it was shown, so a
 * removal can be refused. sourceOf maps each part to its table, key column and the condition tying
 * rows to the contract, and readHangingPart turns those rows into versions. readContractAsShown
 * captures the contract's row and every part. readHangingHighWater records each keyed part's
 * highest key and each contract's unit count at list time. contractMovedSince compares all of
 * these with what is stored now and names what moved, and requireContractAsShownToRemove throws
 * when that name is not empty.
 */
#include "ledger/contractcontent.h"

#include "db/query.h"
#include "ledger/contractrecord.h"
#include "ledger/result.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace ledger {

namespace {

// Where a part's rows are read: the columns and the table, the key column, and the condition that
// takes the contract's ID (byId) or its number.
struct PartSource {
    // "*" for whole rows, or a column list for the parts read only in part.
    QString columns;
    QString table;
    // Empty for a part whose rows have no key, such as Units; readHangingPart, hangingRowVersion
    // and the high water each treat that case apart.
    QString key;
    // Holds one "?" that takes the contract's ID when byId is set, otherwise its number.
    QString ofContract;
    bool byId = false;
    // The statement that reads the rows where `where` holds; inside a write (a removal that compares
    // them) they stay as read till the commit.
    QString select(const QString &where) const
    {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, db::heldTable(table), where);
    }
};

PartSource sourceOf(HangingPart part)
{
    // Gives only columns and table; key and condition are filled in by keyed.
    const auto whole = [](const char *table) { return PartSource{QStringLiteral("*"), QString::fromUtf8(table)}; };
    const auto keyed = [](PartSource s, const QString &key, const QString &ofContract, bool byId = false) {
        s.key = key;
        s.ofContract = ofContract;
        s.byId = byId;
        return s;
    };
    switch (part) {
    case HangingPart::Parties:
        return keyed(whole("合同相关方设置"), QStringLiteral("ID"), QStringLiteral("合同id = ?"), true);
    case HangingPart::SubjectLines:
        return keyed(whole("合同标的表"), QStringLiteral("标的ID"), QStringLiteral("合同编号 = ?"));
    case HangingPart::Attachments:
        return keyed({QStringLiteral("ID, 合同ID, 名称, 类别"), QStringLiteral("合同信息附件")}, QStringLiteral("ID"),
                     QStringLiteral("合同ID = ?"), true);
    case HangingPart::Units:
        // No key column, so its rows are versioned by sorted position instead of by key.
        return keyed(whole("合同单元信息"), QString(), QStringLiteral("合同ID = ?"), true);
    case HangingPart::PaymentPlan:
        return keyed(whole("合同付款计划表"), QStringLiteral("ID"), QStringLiteral("合同编号 = ?"));
    case HangingPart::ReceiptPlan:
        return keyed(whole("合同收款计划表"), QStringLiteral("ID"), QStringLiteral("合同编号 = ?"));
    case HangingPart::PerformanceNodes:
        return keyed(whole("合同履行计划表"), QStringLiteral("ID"), QStringLiteral("合同编号 = ?"));
    case HangingPart::PerformanceFiles:
        // Its rows reach the contract only through their performance plan node, so the condition
        // takes the contract number inside a subquery.
        return keyed({QStringLiteral("ID, 计划ID, 文件名"), QStringLiteral("合同履行情况附件")}, QStringLiteral("ID"),
                     QStringLiteral("计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)"));
    case HangingPart::Route:
        return keyed(whole("合同实际流转路径设置"), QStringLiteral("ID"), QStringLiteral("合同编号 = ?"));
    case HangingPart::Flow:
        return keyed(whole("合同流转信息表"), QStringLiteral("ID"), QStringLiteral("合同编号 = ?"));
    }
    // Reached only for a value outside the listed cases; an empty source names no table.
    return {};
}

// The table a part's key belongs to, for its highest key.
QString tableOf(HangingPart part) { return sourceOf(part).table; }

// The columns of the contract's row that moved since `shown` read it, named where it kept them;
// nullopt when the row stands as read (or was not compared).
std::optional<QStringList> rowMoved(int contractId, const ContractAsShown &shown)
{
    // An empty row version means readContractAsShown found no contract row, so there is nothing to
    // compare.
    if (shown.row.isEmpty())
        return std::nullopt;
    db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(db::heldTable(QStringLiteral("合同信息"))), {contractId});
    // The row is gone now: an empty list tells contractMovedSince that it moved with no columns to
    // name.
    if (!q.next())
        return QStringList();
    const QSqlRecord stored = q.record();
    // The record is copied out first, so the statement can be finished before it is compared.
    q.finish();
    if (rowVersion(stored) == shown.row)
        return std::nullopt;
    return movedColumns(shown.columns, columnTexts(stored));
}

} // namespace

const std::vector<HangingPart> &hangingParts()
{
    // This order sets the order of the part names in a refusal and the order of the high-water
    // columns.
    static const std::vector<HangingPart> parts{HangingPart::Parties,     HangingPart::SubjectLines,     HangingPart::Attachments,
                                                HangingPart::Units,       HangingPart::PaymentPlan,      HangingPart::ReceiptPlan,
                                                HangingPart::PerformanceNodes, HangingPart::PerformanceFiles, HangingPart::Route,
                                                HangingPart::Flow};
    return parts;
}

QString hangingPartName(HangingPart part)
{
    switch (part) {
    case HangingPart::Parties: return QStringLiteral("相关方");
    case HangingPart::SubjectLines: return QStringLiteral("合同标的");
    case HangingPart::Attachments: return QStringLiteral("附件");
    case HangingPart::Units: return QStringLiteral("单元信息");
    case HangingPart::PaymentPlan: return QStringLiteral("付款计划");
    case HangingPart::ReceiptPlan: return QStringLiteral("收款计划");
    case HangingPart::PerformanceNodes: return QStringLiteral("履行计划");
    case HangingPart::PerformanceFiles: return QStringLiteral("履行情况附件");
    case HangingPart::Route: return QStringLiteral("流转路径");
    case HangingPart::Flow: return QStringLiteral("流转信息");
    }
    return {};
}

SeenVersions readHangingPart(HangingPart part, int contractId, const QString &contractNumber)
{
    const PartSource s = sourceOf(part);
    const QString sql = s.select(s.ofContract);
    const QVariant param = s.byId ? QVariant(contractId) : QVariant(contractNumber);
    if (!s.key.isEmpty())
        return readVersions(sql, {param}, s.key);
    // Rows without a key: the same rows give the same versions, whatever their order.
    QStringList versions;
    db::Query q = db::exec(sql, {param});
    while (q.next())
        versions << rowVersion(q.record());
    // Sorting makes the result independent of row order. For example, rows with versions "b" and
    // "a" give {"1":"a","2":"b"}, so any changed, added or removed row changes the map.
    versions.sort();
    SeenVersions out;
    for (qsizetype i = 0; i < versions.size(); ++i)
        out.insert(QString::number(i + 1), versions[i]);
    return out;
}

QString hangingRowVersion(HangingPart part, const QVariant &key)
{
    const PartSource s = sourceOf(part);
    // A part with no key has no single row to look up.
    if (s.key.isEmpty())
        return {};
    db::Query q = db::exec(s.select(s.key + QStringLiteral(" = ?")), {key});
    return q.next() ? rowVersion(q.record()) : QString();
}

HangingHighWater readHangingHighWater()
{
    QStringList highest;
    std::vector<HangingPart> keyed;
    for (HangingPart part : hangingParts()) {
        const PartSource s = sourceOf(part);
        if (s.key.isEmpty())
            continue;
        keyed.push_back(part);
        // Builds one statement with a scalar subquery per keyed part, so result column i belongs
        // to keyed[i]; an empty table gives NULL, which is stored as 0.
        highest << QStringLiteral("(SELECT MAX(%1) FROM %2)").arg(s.key, tableOf(part));
    }
    HangingHighWater w;
    db::Query q = db::exec(QStringLiteral("SELECT ") + highest.join(QStringLiteral(", ")));
    if (q.next())
        for (size_t i = 0; i < keyed.size(); ++i)
            w.keys[keyed[i]] = q.value(int(i)).isNull() ? 0 : q.value(int(i)).toLongLong();
    q.finish();
    // Units have no key to compare against, so each contract's row count is recorded instead.
    db::Query units = db::exec(QStringLiteral("SELECT 合同ID, COUNT(*) FROM 合同单元信息 GROUP BY 合同ID"));
    while (units.next())
        w.units[units.value(0).toInt()] = units.value(1).toLongLong();
    return w;
}

ContractAsShown readContractAsShown(int contractId)
{
    ContractAsShown shown;
    db::Query q = db::exec(QStringLiteral("SELECT * FROM 合同信息 WHERE ID = ?"), {contractId});
    // No such contract: shown stays empty, and rowMoved will later skip the comparison.
    if (!q.next())
        return shown;
    shown.row = rowVersion(q.record());
    shown.columns = columnTexts(q.record());
    // Parts tied by contract number are read with the number from this row.
    const QString number = db::textOf(q.value(QStringLiteral("合同编号")));
    q.finish();
    for (HangingPart part : hangingParts())
        shown.parts[part] = readHangingPart(part, contractId, number);
    return shown;
}

QString contractMovedSince(int contractId, const QString &contractNumber, const ContractAsShown &shown)
{
    QStringList moved;
    for (HangingPart part : hangingParts()) {
        const auto asRead = shown.parts.find(part);
        // A part counts as listed when the list recorded its highest key, or when it is Units,
        // whose counts are kept per contract.
        const bool listed = shown.listedBefore && (shown.listedBefore->keys.count(part) != 0 || part == HangingPart::Units);
        if (asRead == shown.parts.end() && !listed)
            continue;
        const SeenVersions stored = readHangingPart(part, contractId, contractNumber);
        // A part read when shown has changed when its stored versions differ from those read.
        bool changed = asRead != shown.parts.end() && stored != asRead->second;
        if (listed && part == HangingPart::Units) {
            // Rows without a key: as many as the contract had when the list read it.
            const auto before = shown.listedBefore->units.find(contractId);
            // For example, if the list saw 2 units and 3 are stored now, the part has changed.
            changed = changed || stored.size() != (before == shown.listedBefore->units.end() ? 0 : before->second);
        } else if (listed) {
            const qint64 before = shown.listedBefore->keys.at(part);
            // Any stored key above the recorded highest key is a row added since the list. For
            // example, with a high water of 40, a key "41" marks the part.
            for (auto i = stored.constBegin(); !changed && i != stored.constEnd(); ++i)
                changed = i.key().toLongLong() > before;
        }
        if (changed)
            moved << hangingPartName(part);
    }
    const std::optional<QStringList> row = rowMoved(contractId, shown);
    if (!row)
        return moved.isEmpty() ? QString() : contractNamed(contractNumber, moved);
    // The row moved: by its columns where they were kept, else as the contract itself.
    if (!row->isEmpty() || moved.isEmpty())
        return contractNamed(contractNumber, *row + moved);
    // The row moved but its columns cannot be named, so the contract itself is named together with
    // its moved parts.
    return contractNamed(contractNumber) + QStringLiteral("及其") + moved.join(QStringLiteral("、"));
}

void requireContractAsShownToRemove(int contractId, const QString &contractNumber, const ContractAsShown &shown,
                                    const QString &action)
{
    // An empty text means nothing moved; otherwise the refusal is built from what moved and the
    // action being refused.
    if (const QString what = contractMovedSince(contractId, contractNumber, shown); !what.isEmpty())
        throw Refused::changed(rowChangedBeforeRemovalText(what, action));
}

} // namespace ledger
