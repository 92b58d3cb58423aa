#pragma once
// The contract grid that the contract list windows share: 25 columns, 18 shown (序 to
// 对应续约合同编号) and 7 hidden that carry what the handlers read (提交日期, 流转结束日期,
// 流转通过, the type code, the department code, the type's 对应科目 and the contract ID; the
// last four are addressed from the right end). Every list fills its rows from one row of a
// statement that selects contractColumns() from contractJoins().
#include "grid/flexgrid.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

class QFont;
class QLabel;

namespace db {
class RowReader;
}

namespace contract_list {

namespace col {
enum : int {
    序 = 0,
    合同编号 = 1,
    行政审批编号 = 2,
    合同名称 = 3,
    所属部门 = 4,
    合同类别 = 5, // the type's name
    合同性质 = 6, // the type's category: "付款合同" or "收款合同"
    合同金额 = 7,
    对方单位 = 8,
    合同起始日期 = 9,
    合同终止日期 = 10,
    合同签订日期 = 11,
    合同生效日期 = 12,
    合同期限 = 13,
    合同中止日期 = 14,
    合同状态 = 15,
    主合同编号 = 16,
    对应续约合同编号 = 17,
    提交日期 = 18,
    流转结束日期 = 19,
    流转通过 = 20,
};
constexpr int Count = 25;
constexpr int LastShown = 17;
} // namespace col

// The hidden columns addressed from the right end.
int typeCodeCol(const grid::FlexGrid &g);  // Cols - 4: 合同类型 (the type code)
int deptCodeCol(const grid::FlexGrid &g);  // Cols - 3: 对应部门
int subjectCol(const grid::FlexGrid &g);   // Cols - 2: 对应科目 of the type
int contractIdCol(const grid::FlexGrid &g); // Cols - 1: ID

// The rows of a contract list, read before the grid changes: each row's 25 cell texts (序 is
// numbered by writeContractRows) and whether the contract is open-ended (开口合同 true; Null is
// not). The texts stand as the contract grid keeps them, so that writeContractRows hands them to
// the grid without a copy: a list of a hundred thousand contracts is written once.
class ContractRows {
public:
    qsizetype size() const { return m_cells.count(); }
    bool empty() const { return m_cells.isEmpty(); }
    const QString &cell(qsizetype row, int col) const { return m_cells.text(row, col); }
    void setCell(qsizetype row, int col, const QString &text) { m_cells.setText(row, col, text); }
    bool openEnded(qsizetype row) const { return m_open[row]; }

private:
    friend class ContractRowReader;
    friend void writeContractRows(grid::FlexGrid &g, ContractRows &&rows, const QFont &font, bool colourOpen);
    grid::FlexGridRows m_cells{col::Count, 1};
    QList<bool> m_open;
};

// The columns and the joins of every contract list statement; the joins end with the WHERE that
// leaves out the 租赁合同 type, whose one value is contractJoinParams().
QString contractColumns();
constexpr int ContractFieldCount = 25; // the fields of contractColumns()
QString contractJoins();
QVariantList contractJoinParams();

// Reads the rows of a statement that selects contractColumns(); the amount column holds 合同金额.
// The texts that recur from row to row (names, departments, types, states, dates,
// counterparties, terms, codes) are held once and shared by every row of the list that shows
// them: a list of a hundred thousand contracts then keeps such a text once, not once a row. On the
// embedded database such a text is found by the UTF-8 SQLite keeps of it, so that it is decoded
// and put in its cell's form only the first time the list meets it.
class ContractRowReader {
public:
    // Adds the reader's current row to the rows.
    void append(const db::RowReader &row, ContractRows &rows);

private:
    // How a column's value becomes its cell's text.
    enum class Form : quint8 { AsIs, Trimmed, WithoutLineBreaks, Date, DateTime };
    // A value (Null: empty) in a form.
    static QString formed(const QVariant &value, Form form);
    // The cell text of a column's value in a form, held once for the list.
    QString cell(const db::RowReader &row, int column, Form form);
    QString shared(const QString &text);
    // Open-addressed tables found by a hash of the characters that is cheap to take (the texts are
    // the stored ones of one list, not chosen against the table): the texts held, and the stored
    // texts met with the cell text each gave.
    struct Held {
        size_t hash = 0;
        QString text; // empty: a free place
    };
    struct Met {
        size_t hash = 0;
        Form form = Form::AsIs;
        bool used = false;
        // The stored characters: a short text in place (most are), a longer one apart.
        quint8 size = 0;
        std::array<char, 30> bytes{};
        QByteArray longer;
        QString text;
        QByteArrayView utf8() const { return size <= bytes.size() ? QByteArrayView(bytes.data(), size) : QByteArrayView(longer); }
    };
    std::vector<Held> m_held = std::vector<Held>(1024);
    size_t m_count = 0;
    std::vector<Met> m_met = std::vector<Met>(1024);
    size_t m_metCount = 0;
};

// Whether the current row's 开口合同 is other than false (true or Null): the main list then
// shows the contract's received or paid total instead of 合同金额.
bool amountIsTotal(const db::RowReader &row);

// "0.00", rounded half away from zero, of a number the database returned; empty for Null.
QString moneyText(const QVariant &value);
// "yyyy-mm-dd" of a stored date; empty for Null.
QString dateText(const QVariant &value);

// Header texts and alignments, header cells centred, one (header) row, the hidden columns.
void setUpContractGrid(grid::FlexGrid &g);
// Each of the columns 1 to 17 as wide as its header text's length in characters times 200 twips.
void resetContractColumnWidths(grid::FlexGrid &g);
// The grid cut to its header, and its count line saying so: what the grid holds is told also where
// no list follows (a department refused, a failed load, another kind of condition).
void emptyContractGrid(grid::FlexGrid &g, QLabel &count);
// Replaces the data rows by the given rows (序 numbered from 1), which the grid takes over: the
// list is empty afterwards. With colourOpen the rows of open-ended contracts get blue text in the
// shown columns. Columns 0 to 17 are widened where a text, measured in the font, plus 90 twips
// needs it; they never narrow.
void writeContractRows(grid::FlexGrid &g, ContractRows &&rows, const QFont &font, bool colourOpen);
// A press at (x, y) twips on the grid: in the header row it sorts by the column under the
// pointer (numerically for 合同金额), descending first and then alternating, with "▼" or "▲"
// before the header; then 序 is numbered again. True when the press lay in the header row.
bool sortByHeader(grid::FlexGrid &g, double x, double y);
void renumber(grid::FlexGrid &g);

// The contract a list shows chosen: its row current and selected from column 0 across the shown
// columns (a click, the keys, or the list's own choice). Its ID (合同信息.ID), 0 when no row shows
// chosen.
int contractShownChosen(const grid::FlexGrid &g);
// The row of the contract of that ID, or -1 (a contract the list does not hold, or 0).
int rowOfContract(const grid::FlexGrid &g, int contractId);
// The first row whose 合同编号 is the number exactly, or -1 (none, or an empty number).
int rowOfNumber(const grid::FlexGrid &g, const QString &number);
// A list that chooses no row: the current cell alone, on the last row; no row shows chosen.
void chooseNoRow(grid::FlexGrid &g);
// A row chosen as the list is read again stays in view: the rows in view are those before the
// reading (from topRow) where they show it, else the list scrolls to it.
void keepInView(grid::FlexGrid &g, int topRow, int row);

} // namespace contract_list
