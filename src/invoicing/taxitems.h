#pragma once
// The data work of the invoice item settings window: offices, active charge items, the settings
// of an office, saving them, applying them to other offices, the office's export numbering, the
// account chart and the workbook export. Every value is bound; writes that belong together run in
// one transaction. Errors throw db::DbError (platform::WorkbookError for the export).
#include "ledger/numbers.h"
#include "ledger/result.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QTreeWidget;

namespace invoicing {

struct Office {
    QString code, name;
    QString entry() const { return code + QLatin1Char(' ') + name; }
};
// Every management office, codes ordered by length, then text.
QList<Office> loadOffices();

struct ChargeItem {
    QString code, name, displayName;
    QString account; // the item's own account: "code name" (CR LF removed), "code " when unknown, or empty
};
// The active charge items, codes ordered by length, then text.
QList<ChargeItem> loadChargeItems();
// The account code of a column-3 text ("code name"): up to its first blank, blanks before it
// dropped (a chart whose code another program stored with a blank before it shows it so).
QString accountCode(const QString &cell);

// One stored setting of an office.
struct ItemSetting {
    int id = 0;
    QString itemCode;
    QString account; // "code name" when the account is known, else empty
    QString storedAccount; // 应税科目 as stored (empty when Null), known to the chart or not
    QString skdh, skxm, rate, special, constraint, zeroRate;
    bool operator==(const ItemSetting &) const = default;
};
// The stored settings of an office, by charge item code (one statement). Inside a save's
// transaction the rows stay as read till it commits (db::heldTable).
QHash<QString, ItemSetting> loadOfficeSettings(const QString &officeCode);

// One grid row as it is saved: the charge item and the editable columns 3 to 9; id 0 when unsaved.
struct SettingRow {
    QString itemCode;
    QString account, skdh, skxm, rate, special, constraint, zeroRate;
    int id = 0;
    // Typed in since the window showed the office's settings: a row neither typed in nor showing
    // an account otherwise than stored is not written.
    bool typed = true;
    // The columns the grid shows, compared cell by cell.
    QStringList cells() const { return {account, skdh, skxm, rate, special, constraint, zeroRate}; }
};
// The first row (1-based) whose columns 4 to 6 are partly filled, or 0 when none.
int firstIncompleteRow(const QList<SettingRow> &rows);
// The first row (1-based) that would be written (a number in column 4) and whose rate is not what
// the rate editor can type (digits with at most one point: "13%", "abc", "1.2.3", "１３", "-3" are
// not), or 0 when none.
int firstBadRateRow(const QList<SettingRow> &rows);
// Saves the rows that have a number (column 4) and were typed in, or whose stored account the grid
// shows otherwise (stored Null, or an account the chart lacks, the row shows the item's own account:
// the save stores that one), in one transaction under the office's lock, against the settings the
// window showed (`shown`, as loadOfficeSettings read them when the office was chosen): a row the
// window showed stored is updated only while the stored row is still what it showed, a row it
// showed without a setting is inserted only while the office still has none for the item; any other
// row is not written, whatever another workstation stored in it. Refused, with nothing written: a
// rate that is not a number ("第<n>行，税率必须输入数字，请核对！"), or a row to be written that was
// changed, removed or added on another workstation since the window read it (Refusal::Kind::Changed,
// naming the item: "收费项目【<code>】的税控项目设置已在其他工作站…").
ledger::Done saveOfficeSettings(const QString &officeCode, const QList<SettingRow> &rows,
                                const QHash<QString, ItemSetting> &shown);
// The refusals of saveOfficeSettings as the stored rows give them now, judged before the window asks
// whether to save: nothing is written.
ledger::Done judgeOfficeSettings(const QString &officeCode, const QList<SettingRow> &rows,
                                 const QHash<QString, ItemSetting> &shown);
// The rate as stored: its decimal text, Null for an empty text; nullopt for a text that is no rate.
std::optional<QVariant> rateValue(const QString &text);

// Replaces the settings of every target office by a copy of the source office's settings as the
// window shows them: its rows (`rows`, the grid's) that are stored ones (an id), with the values
// the grid shows (the account by its code; an empty account, rate or attribute as Null), all in one
// transaction under the offices' locks; each target ends with exactly those items. Refused, with
// nothing written, when the source office's stored settings are no longer `shown` (as
// loadOfficeSettings read them when the office was chosen: Refusal::Kind::Changed, "管理处【<name>】
// 的税控项目设置已被其他用户修改，没有应用！…") or a copied rate is no number. False (nothing
// written) when no row is a stored one.
ledger::Result<bool> applyToOffices(const QString &sourceOffice, const QList<SettingRow> &rows,
                                    const QHash<QString, ItemSetting> &shown, const QStringList &targetOffices);
// The refusals and the false of applyToOffices as the stored rows give them now, judged before the
// window asks whether to apply: true when the apply would go through; nothing is written.
ledger::Result<bool> judgeApply(const QString &sourceOffice, const QList<SettingRow> &rows,
                                const QHash<QString, ItemSetting> &shown);

// The export numbering of an office: prefix ("888" when not set) and next number (its 起始编号 as
// ledger::nextFileNumber reads it, the number the export uses; 1 when not set).
struct Numbering {
    QString prefix, next;
    bool stored = false; // the office's row holds both (neither is Null): what is shown is stored
};
Numbering loadNumbering(const QString &officeCode);
// The explanation line of the numbering panel.
QString numberingExplanation(const QString &prefix, const QString &next);
struct Account {
    QString code, name, parent;
};
QList<Account> loadAccounts();
// Fills the tree in one pass: one node per account (key "$" + code in data role, text "code name",
// tag = parent code), each under its parent; an account whose parent is missing, or which lies in
// a parent loop, stays at the top. Parents are shown collapsed.
void fillAccountTree(QTreeWidget *tree, const QList<Account> &accounts);
// The name of an account, empty when there is none.
QString GetAccountName(const QString &code);

// The settings workbook: title, office name, header, every row (columns 0 .. cols - 2).
// widthsTwips: the grid columns' widths. Throws platform::WorkbookError.
void ExportTaxItemsToExcel(const QString &path, const QString &officeName, const QList<QStringList> &rows,
                           const QList<int> &widthsTwips);
// The file the export writes for a chosen name: only an extension is cut off, ".xlsx" is added.
QString exportPathFor(const QString &chosen);

} // namespace invoicing
