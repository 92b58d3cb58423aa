/*
 * Reads and writes each management office's tax-device item settings for the settings window, and
 * exports them to a workbook. loadOfficeSettings is read once when an office is chosen; that hash
 * is the `shown` value the later calls compare against. judgeOfficeSettings and judgeApply only
 * read, so the window can refuse early. saveOfficeSettings and applyToOffices repeat the same
 * checks inside a transaction, after taking per-office locks and re-reading the stored rows, so a
 * change made elsewhere between the judging and the writing is still refused. The rest loads
 * offices, charge items, accounts and numbering, and fills the account tree.
 */
#include "invoicing/taxitems.h"

#include "common/codetree.h"
#include "common/numbertext.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/rowversions.h"
#include "platform/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTreeWidget>

namespace invoicing {

namespace {
QVariant orNull(const QString &text)
{
    // An empty text is bound as a Null of string type, so the column holds Null rather than an
    // empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QString accountText(const QVariant &code, const QVariant &name)
{
    QString n = name.toString();
    // Only CR LF pairs are removed; a lone CR or LF stays in the name. Code "1001" with name
    // "现金\r\n" gives "1001 现金".
    n.remove(QStringLiteral("\r\n"));
    return code.toString() + QLatin1Char(' ') + n;
}

} // namespace

QString accountCode(const QString &cell)
{
    // section keeps the text before the first blank of what storedFact returns, so a cell "1001
    // 现金" yields "1001".
    return db::storedFact(cell).section(QLatin1Char(' '), 0, 0);
}

QList<Office> loadOffices()
{
    const db::Dialect &d = db::DbConnection::dialect();
    // Ordering by code length first puts "9" before "10", which a plain text order would not.
    db::Query q = db::exec(QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 ORDER BY %1, GYD_DH")
                               .arg(d.length(QStringLiteral("GYD_DH"))));
    QList<Office> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QList<ChargeItem> loadChargeItems()
{
    const db::Dialect &d = db::DbConnection::dialect();
    // The item's own account found in the chart by its code as every reader reads it: the chart's
    // code and name, or, for a code the chart lacks, that code and a blank; a code of blanks only
    // names no account.
    db::Query q = db::exec(QStringLiteral("SELECT s.DH, s.XM, s.显示名称, s.对应科目, k.科目代号, k.科目名称 FROM SETUPSFXM s "
                                          "LEFT JOIN 财务科目 k ON %3 WHERE %2 "
                                          "ORDER BY %1, s.DH")
                               .arg(d.length(QStringLiteral("s.DH")), d.noDate(QStringLiteral("s.终止日期")),
                                    db::sameFactSql(QStringLiteral("k.科目代号"), QStringLiteral("s.对应科目"))));
    QList<ChargeItem> out;
    while (q.next()) {
        ChargeItem item{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {}};
        // A chart match wins. If the join found nothing, the item's own stored code is kept with a
        // trailing blank, so an unknown "5001" shows as "5001 ". If that code is empty, the
        // account stays empty.
        if (!q.value(4).isNull())
            item.account = accountText(q.value(4), q.value(5));
        else if (const QString own = db::storedFact(q.value(3).toString()); !own.isEmpty())
            item.account = own + QLatin1Char(' ');
        out.append(item);
    }
    return out;
}

QHash<QString, ItemSetting> loadOfficeSettings(const QString &officeCode)
{
    // The result is keyed by item code: if an office held two rows for one item, the row read last
    // replaces the earlier one in the hash.
    db::Query q = db::exec(QStringLiteral("SELECT t.ID, t.DH, k.科目代号, k.科目名称, t.SKDH, t.SKXM, t.税率, t.增值税特殊管理, "
                                          "t.特定约束类型代码, t.零税率标识, t.应税科目 FROM %1 "
                                          "LEFT JOIN 财务科目 k ON %2 WHERE t.管理处 = ?")
                               .arg(db::heldTable(QStringLiteral("税控盘收费项目设置 t")),
                                    db::sameFactSql(QStringLiteral("k.科目代号"), QStringLiteral("t.应税科目"))),
                           {officeCode});
    QHash<QString, ItemSetting> out;
    while (q.next()) {
        ItemSetting s;
        s.id = q.value(0).toInt();
        s.itemCode = q.value(1).toString();
        if (!q.value(2).isNull())
            s.account = accountText(q.value(2), q.value(3));
        s.skdh = q.value(4).toString();
        s.skxm = q.value(5).toString();
        // Twelve significant digits give the short decimal text of the stored double, so 0.13
        // reads back as "0.13". Null becomes an empty text.
        s.rate = q.value(6).isNull() ? QString() : QString::number(q.value(6).toDouble(), 'g', 12);
        s.special = q.value(7).toString();
        s.constraint = q.value(8).toString();
        s.zeroRate = q.value(9).toString();
        s.storedAccount = q.value(10).toString();
        out.insert(s.itemCode, s);
    }
    return out;
}

int firstIncompleteRow(const QList<SettingRow> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        const SettingRow &row = rows.at(r);
        // A row is incomplete when some, but not all, of number, name and rate are filled. Number
        // "01" and name "x" with no rate returns that row's 1-based index.
        const bool any = !row.skdh.isEmpty() || !row.skxm.isEmpty() || !row.rate.isEmpty();
        const bool all = !row.skdh.isEmpty() && !row.skxm.isEmpty() && !row.rate.isEmpty();
        if (any && !all)
            return r + 1;
    }
    return 0;
}

std::optional<QVariant> rateValue(const QString &text)
{
    const QString t = text.trimmed();
    // An empty rate is not an error: it is stored as a Null double.
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    const auto n = common::readTypedNumber(t);
    // A leading sign is refused even when readTypedNumber accepts it.
    if (!n || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return QVariant(n->toString());
}

int firstBadRateRow(const QList<SettingRow> &rows)
{
    for (int r = 0; r < rows.size(); ++r)
        if (!rows.at(r).skdh.isEmpty() && !rateValue(rows.at(r).rate))
            return r + 1;
    return 0;
}

namespace {

// Two workstations writing one office's settings run one after the other. Inside a transaction.
void lockOffice(const QString &officeCode)
{
    // The lock key joins the table name and the office code, so saves to different offices do not
    // block each other.
    db::execute(db::DbConnection::dialect().exclusiveLock(), {QStringLiteral("税控盘收费项目设置|") + officeCode});
}

// The refusal of a write whose office's settings another workstation changed since the window
// read them: "…没有<done>！" and "…后再<done>。".
ledger::Refusal settingsChanged(const QString &officeCode, const QString &done)
{
    const QString name = db::scalar(QStringLiteral("SELECT GYD_Name FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode}).toString();
    return ledger::Refusal{QStringLiteral("管理处【") + name + QStringLiteral("】的税控项目设置已被其他用户修改，没有") + done
                               + QStringLiteral("！\n请核对重新载入的设置后再") + done + QStringLiteral("。"),
                           QStringLiteral("系统提示"), ledger::Refusal::Kind::Changed};
}

} // namespace

namespace {

// Whether the save writes a row: one with a number (column 4) that was typed in, or whose stored
// account the grid shows otherwise. A stored account the chart knows is what the row shows; one
// stored Null, or one the chart lacks, shows the item's own account, which the save then stores
// (read as every reader reads a stored code: the same account, blanks around it aside, is no change).
bool writesRow(const SettingRow &row, const QHash<QString, ItemSetting> &shown)
{
    // The checks run in order. No number means the row is not written. A typed row is always
    // written. An untyped row is written only if its item was stored, the stored account is
    // unknown to the chart or Null, and the grid's account code differs from the stored code. For
    // example, stored Null while the grid shows "5001 " compares "5001" with an empty code, so the
    // row is written.
    if (row.skdh.isEmpty())
        return false;
    if (row.typed)
        return true;
    const auto seen = shown.constFind(row.itemCode);
    return seen != shown.constEnd() && seen->account.isEmpty()
           && accountCode(row.account) != db::storedFact(seen->storedAccount);
}

// A row to be written whose stored setting is no longer the one the window showed (changed,
// removed, or added since the office was read): its refusal; none when every such row is as shown.
std::optional<ledger::Refusal> rowMovedSinceShown(const QList<SettingRow> &rows, const QHash<QString, ItemSetting> &shown,
                                                  const QHash<QString, ItemSetting> &stored)
{
    for (const SettingRow &row : rows) {
        if (!writesRow(row, shown))
            continue;
        const auto seen = shown.constFind(row.itemCode);
        const auto now = stored.constFind(row.itemCode);
        const bool wasStored = seen != shown.constEnd();
        // A row is unchanged when it is absent from both hashes, or present in both with every
        // field equal, id included. A row shown as stored but now missing gets the "gone" text. A
        // row that was changed, or added elsewhere, gets the "changed" text.
        if (wasStored == (now != stored.constEnd()) && (!wasStored || *seen == *now))
            continue;
        const QString what = QStringLiteral("收费项目【") + row.itemCode + QStringLiteral("】的税控项目设置");
        return ledger::Refusal{wasStored && now == stored.constEnd() ? ledger::rowGoneElsewhereText(what)
                                                                     : ledger::rowChangedElsewhereText(what),
                               QStringLiteral("系统提示"), ledger::Refusal::Kind::Changed};
    }
    return std::nullopt;
}

} // namespace

ledger::Done judgeOfficeSettings(const QString &officeCode, const QList<SettingRow> &rows,
                                 const QHash<QString, ItemSetting> &shown)
{
    // The rate check comes first, so a bad rate is refused without reading the database.
    if (const int bad = firstBadRateRow(rows))
        return ledger::Refusal{QStringLiteral("第") + QString::number(bad) + QStringLiteral("行，税率必须输入数字，请核对！")};
    // No lock or transaction is held here; the answer can go stale, which is why
    // saveOfficeSettings checks again.
    if (auto moved = rowMovedSinceShown(rows, shown, loadOfficeSettings(officeCode)))
        return *moved;
    return {};
}

ledger::Done saveOfficeSettings(const QString &officeCode, const QList<SettingRow> &rows,
                                const QHash<QString, ItemSetting> &shown)
{
    if (const int bad = firstBadRateRow(rows))
        return ledger::Refusal{QStringLiteral("第") + QString::number(bad) + QStringLiteral("行，税率必须输入数字，请核对！")};
    db::Transaction t;
    // The lock is taken before the re-read, so another locked save cannot change the office
    // between this comparison and the writes below.
    lockOffice(officeCode);
    const QHash<QString, ItemSetting> stored = loadOfficeSettings(officeCode);
    // Every row to be written as the window showed it must still be the row stored.
    if (auto moved = rowMovedSinceShown(rows, shown, stored))
        return *moved; // rolled back as the transaction ends uncommitted
    // Matching on ID, office and item means a row that was replaced by a new id since the read
    // updates nothing. That zero count is then refused below.
    const QString update = QStringLiteral("UPDATE 税控盘收费项目设置 SET 应税科目 = ?, SKDH = ?, SKXM = ?, 税率 = ?, 增值税特殊管理 = ?, "
                                          "特定约束类型代码 = ?, 零税率标识 = ? WHERE ID = ? AND 管理处 = ? AND DH = ?");
    // If a setting for this office and item appeared meanwhile, NOT EXISTS makes the insert write
    // zero rows, and the count check refuses it.
    const QString insert = QStringLiteral("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率, 增值税特殊管理, "
                                          "特定约束类型代码, 零税率标识) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS "
                                          "(SELECT 1 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ?)");
    for (const SettingRow &row : rows) {
        if (!writesRow(row, shown))
            continue;
        const auto seen = shown.constFind(row.itemCode);
        const bool wasStored = seen != shown.constEnd();
        // Dereferencing rateValue holds here because writesRow needs a number, and firstBadRateRow
        // already checked every row that has one. The order of the values follows the SET list of
        // the update.
        const QVariantList values{orNull(accountCode(row.account)), row.skdh, row.skxm, *rateValue(row.rate),
                                  orNull(row.special), orNull(row.constraint), orNull(row.zeroRate)};
        const int written = wasStored ? db::execute(update, values + QVariantList{seen->id, officeCode, row.itemCode})
                                      : db::execute(insert, QVariantList{officeCode, row.itemCode} + values
                                                                + QVariantList{officeCode, row.itemCode});
        // Returning without commit also undoes the rows this loop has already written.
        if (written != 1) {
            const QString what = QStringLiteral("收费项目【") + row.itemCode + QStringLiteral("】的税控项目设置");
            return ledger::Refusal{ledger::rowChangedElsewhereText(what), QStringLiteral("系统提示"),
                                   ledger::Refusal::Kind::Changed};
        }
    }
    t.commit();
    return {};
}

namespace {

// The source office's stored rows as the grid shows them, to be copied: item, account, number,
// name, rate, attributes; a refusal for a copied rate that is no number.
ledger::Result<QList<QVariantList>> copiesOf(const QList<SettingRow> &rows)
{
    QList<QVariantList> copies;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const SettingRow &row = rows.at(r);
        // Only rows with an id are copied, taking the values the grid shows. The row number in a
        // refusal counts every grid row, skipped ones included, so it matches the grid.
        if (row.id == 0)
            continue;
        const std::optional<QVariant> rate = rateValue(row.rate);
        if (!rate)
            return ledger::Refusal{QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行，税率必须输入数字，请核对！")};
        // After the target office is added in front, the order of these values matches the column
        // list used by the inserts.
        copies << QVariantList{row.itemCode, orNull(accountCode(row.account)), row.skdh, row.skxm, *rate,
                               orNull(row.special), orNull(row.constraint), orNull(row.zeroRate)};
    }
    return copies;
}

} // namespace

ledger::Result<bool> judgeApply(const QString &sourceOffice, const QList<SettingRow> &rows,
                                const QHash<QString, ItemSetting> &shown)
{
    const ledger::Result<QList<QVariantList>> copies = copiesOf(rows);
    if (!copies)
        return copies.refusal();
    // With no stored rows there is nothing to copy, so the result is false before the database is
    // read.
    if (copies->isEmpty())
        return false;
    // Hash equality compares every item code and every ItemSetting field through the defaulted
    // operator.
    if (loadOfficeSettings(sourceOffice) != shown)
        return settingsChanged(sourceOffice, QStringLiteral("应用"));
    return true;
}

ledger::Result<bool> applyToOffices(const QString &sourceOffice, const QList<SettingRow> &rows,
                                    const QHash<QString, ItemSetting> &shown, const QStringList &targetOffices)
{
    const ledger::Result<QList<QVariantList>> copies = copiesOf(rows);
    if (!copies)
        return copies.refusal();
    if (copies->isEmpty())
        return false;
    QStringList targets = targetOffices;
    // Dropping the source office keeps its own rows from being deleted. Dropping duplicates means
    // each target is cleared and filled once.
    targets.removeAll(sourceOffice);
    targets.removeDuplicates();
    db::Transaction t;
    // The offices in one order, whoever writes them: two workstations never wait for each other.
    QStringList locked = targets + QStringList{sourceOffice};
    // The source office is locked too, so its rows cannot change between the comparison and the
    // copy.
    locked.sort();
    for (const QString &office : std::as_const(locked))
        lockOffice(office);
    // What the window shows is what the source office still holds.
    if (loadOfficeSettings(sourceOffice) != shown)
        return settingsChanged(sourceOffice, QStringLiteral("应用"));
    const QStringList columns{QStringLiteral("管理处"), QStringLiteral("DH"), QStringLiteral("应税科目"), QStringLiteral("SKDH"),
                              QStringLiteral("SKXM"), QStringLiteral("税率"), QStringLiteral("增值税特殊管理"),
                              QStringLiteral("特定约束类型代码"), QStringLiteral("零税率标识")};
    for (const QString &target : std::as_const(targets)) {
        // Each target is emptied and refilled, so its earlier rows and ids are gone. A window that
        // showed that target will find its next save refused as changed or gone.
        db::execute(QStringLiteral("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = ?"), {target});
        for (const QVariantList &copy : std::as_const(*copies))
            db::insertPlain(QStringLiteral("税控盘收费项目设置"), columns, QVariantList{target} + copy);
    }
    t.commit();
    return true;
}

Numbering loadNumbering(const QString &officeCode)
{
    db::Query q = db::exec(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    // These defaults stay when the office has no row. With a row, `stored` is true only when both
    // columns hold values.
    Numbering n{QStringLiteral("888"), QStringLiteral("1")};
    if (q.next()) {
        if (!q.value(0).isNull())
            n.prefix = q.value(0).toString();
        n.next = QString::number(ledger::nextFileNumber(q.value(1)));
        n.stored = !q.value(0).isNull() && !q.value(1).isNull();
    }
    return n;
}

QString numberingExplanation(const QString &prefix, const QString &next)
{
    QString number;
    if (!next.isEmpty()) {
        bool ok = false;
        const qlonglong v = next.toLongLong(&ok);
        // A numeric next is zero-padded to eight digits: prefix "888" with "15" reads
        // "88800000015". Text that is not a number is kept as given, and an empty next leaves only
        // the prefix.
        number = ok ? QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')) : next;
    }
    return QStringLiteral("【说明】导出文件的编号将从") + prefix + number + QStringLiteral("开始");
}

QList<Account> loadAccounts()
{
    const db::Dialect &d = db::DbConnection::dialect();
    db::Query q = db::exec(QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目 ORDER BY %1, 科目代号")
                               .arg(d.length(QStringLiteral("科目代号"))));
    QList<Account> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

void fillAccountTree(QTreeWidget *tree, const QList<Account> &accounts)
{
    tree->clear();
    QStringList codes, parents;
    QList<QTreeWidgetItem *> items;
    for (const Account &a : accounts) {
        codes << a.code;
        parents << a.parent;
        // The text, key and parent tag are appended in the order of codes and parents, so the
        // placement computed from those lists indexes the same items.
        auto *item = new QTreeWidgetItem(QStringList{a.code + QLatin1Char(' ') + a.name});
        item->setData(0, Qt::UserRole, QStringLiteral("$") + a.code);
        item->setData(0, Qt::UserRole + 1, a.parent);
        items << item;
    }
    common::addPlacedItems(tree, items, common::placeUnderParents(codes, parents));
    // Collapsing after placement leaves only the top-level accounts visible.
    tree->collapseAll();
}

QString GetAccountName(const QString &code)
{
    return db::scalar(QStringLiteral("SELECT 科目名称 FROM 财务科目 WHERE 科目代号 = ?"), {code}).toString();
}

QString exportPathFor(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    QString base = chosen;
    // The extension is cut only when there is both a suffix and a name before it. "a.b.txt" gives
    // "a.b.xlsx", "data" gives "data.xlsx", and ".xlsx" gives ".xlsx.xlsx".
    if (!suffix.isEmpty() && !info.completeBaseName().isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".xlsx");
}

void ExportTaxItemsToExcel(const QString &path, const QString &officeName, const QList<QStringList> &rows,
                           const QList<int> &widthsTwips)
{
    using platform::CellStyle;
    // A workbook of the same name is replaced without a question, once the new one is written whole.
    const QString sheetName = QStringLiteral("税控项目设置报表");
    platform::Workbook book(path, sheetName, platform::Workbook::Creation::NewAtSave);
    platform::SheetWriter &w = book.writeSheet(sheetName);
    // The last entry of each row is never written: a first row of 10 entries writes columns 0 to
    // 8.
    const int cols = rows.isEmpty() ? 0 : int(rows.first().size()) - 1;
    const QString face = QStringLiteral("微软雅黑");
    CellStyle titleStyle;
    titleStyle.horizontal = CellStyle::HAlign::Center;
    titleStyle.fontName = face;
    titleStyle.bold = true;
    const int title = w.style(titleStyle);
    CellStyle body;
    body.fontName = face;
    body.fontSize = 9;
    const int plain = w.style(body);
    CellStyle headerStyle = body;
    headerStyle.horizontal = CellStyle::HAlign::Center;
    headerStyle.fill = QColor(192, 192, 255); // light blue, the spreadsheet colour value 16761024
    headerStyle.borders = true;
    const int header = w.style(headerStyle);
    CellStyle cellStyle = body;
    cellStyle.borders = true;
    const int cell = w.style(cellStyle);
    CellStyle textStyle = cellStyle;
    textStyle.numberFormat = QStringLiteral("@");
    const int text = w.style(textStyle);
    CellStyle rightStyle = cellStyle;
    rightStyle.horizontal = CellStyle::HAlign::Right;
    rightStyle.numberFormat = QStringLiteral("#0");
    const int right = w.style(rightStyle);

    for (int c = 0; c < cols; ++c)
        w.setColumnWidth(c, (c < widthsTwips.size() ? widthsTwips.at(c) : 1000) / 110.0);
    if (cols > 0)
        w.merge({0, 0, 0, cols - 1});
    w.writeText(0, 0, QStringLiteral("税控项目设置表"), title);
    w.setRowStyle(1, plain);
    w.merge({2, 0, 2, 2});
    w.writeText(2, 0, QStringLiteral(" 管理处：") + officeName, plain);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        for (int c = 0; c < cols; ++c) {
            const QString &v = row.at(c);
            // The first entry of rows is the header, on sheet row 3; data row r goes to sheet row
            // r + 3.
            if (r == 0) {
                w.writeText(3, c, v, header);
            } else if (c == 7) {
                // Column 7 is written as an integer when it parses, so "12.6" becomes 13.
                // Otherwise it stays text, still right-aligned.
                bool numeric = false;
                const double n = v.toDouble(&numeric);
                if (numeric)
                    w.writeNumber(r + 3, c, qRound64(n), right);
                else
                    w.writeText(r + 3, c, v, right);
            } else if (c >= 3 && c <= 5) {
                // Columns 3 to 5 get the "@" text format, so the spreadsheet keeps them as text
                // rather than numbers.
                w.writeText(r + 3, c, v, text);
            } else {
                w.writeText(r + 3, c, v, cell);
            }
        }
    }
    book.save();
}

} // namespace invoicing
