/*
 * Builds the contract list grid from query rows. contractColumns and contractJoins give the
 * SELECT, and ContractRowReader turns each row into cell texts, pooling equal texts and
 * remembering stored bytes it has already formatted. writeContractRows moves those rows into a
 * FlexGrid, numbers them, widens columns to fit and can colour open contracts blue. Trailing
 * zero-width columns carry codes and the ID, found by counting from the grid's last column.
 * sortByHeader sorts on a header press and marks the column with ▼ or ▲; the helpers at the end
 * find, choose and keep rows in view.
 */
#include "contract_list/contractgrid.h"

#include "common/numbertext.h"
#include "db/rowreader.h"
#include "db/storedfact.h"
#include "grid/flexgrid.h"
#include "platform/screenunits.h"

#include <QColor>
#include <QLabel>
#include <QDateTime>
#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <cstring>
#include <utility>

namespace contract_list {

namespace {

// Positions in contractColumns().
enum Field : int {
    // Must follow the order of contractColumns(), because the reader takes each field by its
    // position.
    f合同编号, f行政审批编号, f合同名称, f职能部门名称, f合同类型名称, f合同类别, f合同金额, f开口合同,
    f对方单位, f合同起始日期, f合同终止日期, f合同签订日期, f合同生效日期, f合同期限, f合同中止日期,
    f合同状态, f主合同编号, f对应续约合同编号, f提交日期, f流转结束日期, f流转通过, f合同类型, f对应部门,
    f对应科目, fID
};

// One of these is put in front of the sorted column's header; sortByHeader strips it from every
// header before marking a new one.
const QString kSortDown = QStringLiteral("▼");
const QString kSortUp = QStringLiteral("▲");

// Null gives the empty text; a type that is neither date nor date-time is shown as its own string.
QString dateTimeText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Any nonzero stored value reads "True"; Null reads as the empty text, not "False".
QString flagText(const QVariant &v)
{
    if (v.isNull())
        return {};
    return v.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

// Text widths in a font, for the column widths of a long list: a text's width is the sum of its
// characters' advances, kept per character, so that a hundred thousand rows are measured without
// shaping every text. Kerning, left aside, only draws characters together: a column is never too
// narrow for its texts.
class TextWidths {
public:
    // One slot per UTF-16 code unit, where -1 means not yet measured.
    explicit TextWidths(const QFont &font) : m_fm(font), m_advance(0x10000, -1.f) {}
    double width(const QString &text)
    {
        double sum = 0;
        for (QChar ch : text) {
            // A surrogate has no advance of its own, so the whole text is measured in one call
            // instead.
            if (ch.isSurrogate())
                return m_fm.horizontalAdvance(text);
            float &a = m_advance[ch.unicode()];
            if (a < 0)
                a = float(m_fm.horizontalAdvance(ch));
            sum += a;
        }
        return sum;
    }

private:
    QFontMetricsF m_fm;
    std::vector<float> m_advance;
};

QString withoutHeaderMarker(const QString &header)
{
    return header.startsWith(kSortDown) || header.startsWith(kSortUp) ? header.mid(1) : header;
}

} // namespace

// These four are counted from the grid's last column, so they depend on type code, department
// code, subject and ID being the final four columns.
int typeCodeCol(const grid::FlexGrid &g) { return g.Cols() - 4; }
int deptCodeCol(const grid::FlexGrid &g) { return g.Cols() - 3; }
int subjectCol(const grid::FlexGrid &g) { return g.Cols() - 2; }
int contractIdCol(const grid::FlexGrid &g) { return g.Cols() - 1; }

QString contractColumns()
{
    return QStringLiteral(
        "合同信息.合同编号, 合同信息.行政审批编号, 合同信息.合同名称, 职能部门new.职能部门名称,"
        " 合同类型.合同类型 AS 合同类型名称, 合同类型.合同类别, 合同信息.合同金额, 合同信息.开口合同,"
        " 合同信息.对方单位, 合同信息.合同起始日期, 合同信息.合同终止日期, 合同信息.合同签订日期,"
        " 合同信息.合同生效日期, 合同信息.合同期限, 合同信息.合同中止日期, 合同信息.合同状态,"
        " 合同信息.主合同编号, 合同信息.对应续约合同编号, 合同信息.提交日期, 合同信息.流转结束日期,"
        " 合同信息.流转通过, 合同信息.合同类型, 合同信息.对应部门, 合同类型.对应科目, 合同信息.ID");
}

// Placeholders are filled in order: %1 is the stored type name, compared with the single parameter
// of contractJoinParams; %2 and %3 join the type and department tables.
QString contractJoins()
{
    return QStringLiteral(
               " FROM 合同信息"
               " INNER JOIN %2"
               " INNER JOIN %3"
               " WHERE %1 <> ?")
        .arg(db::storedFactSql(QStringLiteral("合同类型.合同类型")),
             db::factJoinSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), QStringLiteral("合同信息.合同类型")),
             db::factJoinSql(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("合同信息.对应部门")));
}

QVariantList contractJoinParams() { return {QStringLiteral("租赁合同")}; }

namespace {

// "[-]ddd.dd" of a decimal text "[-]ddd.dddd…" (at least three decimals), rounded half away from
// zero; a result of zero has no sign.
QString roundedToCents(std::string digits)
{
    // The sign is removed first so that rounding works on digits alone and the sign is put back
    // only at the end.
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    const size_t point = digits.find('.');
    // Only the third decimal decides: "0.125000" rounds to "0.13", while "0.124999" rounds to
    // "0.12".
    const bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    // The carry runs from the last digit leftwards, skipping the point: "12.995000" becomes
    // "12.99", and the carry then gives "13.00".
    if (up) {
        size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.')
                continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            // A carry out of the first digit adds a leading '1', so "99.995000" becomes "100.00".
            if (i == 0)
                digits.insert(0, 1, '1');
        }
    }
    // A negative that rounds to zero, such as "-0.004000", is written "0.00".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return QString::fromLatin1((negative && !zero ? "-" : "") + digits);
}

} // namespace

QString moneyText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    // Whole numbers get ".00" appended, so 1500 becomes "1500.00".
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong()) + QStringLiteral(".00");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Six decimals take away the binary noise (0.015 is stored as 0.01499999…); the rounding
        // to cents is then done on the decimal digits ("%.6f" as printf writes it).
        const double v = value.toDouble();
        // 400 characters hold any finite double written in fixed notation with six decimals.
        char digits[400];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6);
        // Infinity, NaN or a failed conversion gives the empty text.
        if (error == std::errc() && std::isfinite(v))
            return roundedToCents(std::string(digits, end));
        return {};
    }
    default: {
        // A decimal the server returned as text.
        const common::DecimalText d = common::readLeadingNumber(value.toString()).rounded(2);
        // An empty integer part is written "0", and a negative that rounds to zero loses its sign,
        // as in the double case.
        QString text = (d.integerDigits.isEmpty() ? QStringLiteral("0") : d.integerDigits) + QLatin1Char('.') + d.fractionDigits;
        if (d.negative && !d.isZero())
            text.prepend(QLatin1Char('-'));
        return text;
    }
    }
}

QString dateText(const QVariant &value)
{
    if (value.isNull())
        return {};
    // A date-time keeps only its date part.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString s = value.toString();
    // The stored form "yyyy-mm-dd", possibly with a time after it.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-'))
        return s.left(10);
    // Text that is not in the stored form is tried as an ISO date-time; if that fails, it is shown
    // unchanged.
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : s;
}

namespace {

size_t textHash(const QString &text)
{
    // The size seeds the hash and each UTF-16 unit is mixed in; the final shift folds high bits
    // into the low bits that placeIn's mask uses.
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(text.size());
    for (const QChar ch : text)
        h = (h ^ ch.unicode()) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29));
}

// The same kind of hash of stored bytes, for a cell form.
size_t bytesHash(QByteArrayView bytes, unsigned form)
{
    // The form is part of the seed, and matches also compare the form, so equal bytes read under
    // two Forms are kept apart.
    const quint64 h = db::hashBytes(bytes, 0x9E3779B97F4A7C15ull ^ (quint64(bytes.size()) << 8) ^ form);
    return size_t(h ^ (h >> 29));
}

// The entry of an open-addressed table (a power of two long) that `matches` the hash, or the free
// place where it goes; the table is grown to twice its length, its entries placed anew, before it
// is more than half full.
template <class Entry, class Free, class Matches>
Entry &placeIn(std::vector<Entry> &table, size_t hash, Free isFree, Matches matches)
{
    // Linear probing from hash & mask. The table must keep a free slot, which makeRoom ensures, or
    // the loop would never end.
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Entry &e = table[i];
        if (isFree(e) || (e.hash == hash && matches(e)))
            return e;
    }
}

template <class Entry, class Free>
void makeRoom(std::vector<Entry> &table, size_t count, Free isFree)
{
    // A table of 8 takes a fourth entry as it is and doubles to 16 before taking a fifth.
    if (2 * (count + 1) <= table.size())
        return;
    std::vector<Entry> old(table.size() * 2);
    old.swap(table);
    for (Entry &e : old)
        if (!isFree(e))
            placeIn(table, e.hash, isFree, [](const Entry &) { return false; }) = std::move(e);
}

} // namespace

QString ContractRowReader::formed(const QVariant &value, Form form)
{
    switch (form) {
    // Trimmed strips outer whitespace, while WithoutLineBreaks removes only CRLF pairs, leaving a
    // lone CR or LF in place.
    case Form::Trimmed: return value.toString().trimmed();
    case Form::WithoutLineBreaks: return value.toString().remove(QStringLiteral("\r\n"));
    case Form::Date: return dateText(value);
    case Form::DateTime: return dateTimeText(value);
    case Form::AsIs: break;
    }
    return value.toString();
}

QString ContractRowReader::shared(const QString &text)
{
    // Empty texts are never pooled, because an empty text marks a free slot.
    if (text.isEmpty())
        return text;
    const auto isFree = [](const Held &h) { return h.text.isEmpty(); };
    const size_t hash = textHash(text);
    const auto same = [&](const Held &h) { return h.text == text; };
    // An equal text already held is returned, so rows share one QString's data; writeContractRows
    // relies on this to skip repeated measuring.
    if (const Held &h = placeIn(m_held, hash, isFree, same); !h.text.isEmpty())
        return h.text;
    makeRoom(m_held, m_count, isFree);
    // The slot is looked up again, because makeRoom may have moved every entry.
    placeIn(m_held, hash, isFree, same) = {hash, text};
    ++m_count;
    return text;
}

QString ContractRowReader::cell(const db::RowReader &row, int column, Form form)
{
    const db::RowReader::Stored stored = row.stored(column);
    const db::RowReader::Kind kind = stored.kind;
    const QByteArrayView utf8 = stored.utf8;
    if (kind == db::RowReader::Kind::Null)
        return {};
    // Empty bytes, and kinds other than Text and Integer, are formatted from the value and only
    // pooled, not remembered by their bytes.
    if (utf8.isEmpty() || (kind != db::RowReader::Kind::Text && kind != db::RowReader::Kind::Integer))
        return shared(formed(row.value(column), form));
    // A stored text or number the list met before gives the same cell text again.
    const auto isFree = [](const Met &m) { return !m.used; };
    const size_t hash = bytesHash(utf8, unsigned(form));
    const auto same = [&](const Met &m) {
        return m.form == form && m.utf8().size() == utf8.size() && std::memcmp(m.utf8().data(), utf8.data(), size_t(utf8.size())) == 0;
    };
    if (const Met &m = placeIn(m_met, hash, isFree, same); m.used)
        return m.text;
    const QString text = shared(formed(QString::fromUtf8(utf8), form));
    makeRoom(m_met, m_metCount, isFree);
    // The place is looked up again after makeRoom, for the same reason as in shared.
    Met &m = placeIn(m_met, hash, isFree, same);
    m.hash = hash;
    m.form = form;
    m.used = true;
    // Short byte strings are kept inline in m.bytes. A longer one goes to m.longer, and size is
    // then set one past the inline capacity instead of to the real length.
    if (utf8.size() <= qsizetype(m.bytes.size())) {
        m.size = quint8(utf8.size());
        std::memcpy(m.bytes.data(), utf8.data(), size_t(utf8.size()));
    } else {
        m.size = quint8(m.bytes.size() + 1);
        m.longer = utf8.toByteArray();
    }
    m.text = text;
    ++m_metCount;
    return text;
}

void ContractRowReader::append(const db::RowReader &row, ContractRows &rows)
{
    QString *c = rows.m_cells.addRow();
    // The number, 行政审批编号, the two linked contract numbers and the ID bypass both pools.
    c[col::合同编号] = row.text(f合同编号).trimmed();
    c[col::行政审批编号] = row.text(f行政审批编号);
    c[col::合同名称] = cell(row, f合同名称, Form::Trimmed);
    c[col::所属部门] = cell(row, f职能部门名称, Form::AsIs);
    c[col::合同类别] = cell(row, f合同类型名称, Form::AsIs);
    c[col::合同性质] = cell(row, f合同类别, Form::AsIs);
    c[col::合同金额] = moneyText(row.value(f合同金额));
    c[col::对方单位] = cell(row, f对方单位, Form::WithoutLineBreaks);
    c[col::合同起始日期] = cell(row, f合同起始日期, Form::Date);
    c[col::合同终止日期] = cell(row, f合同终止日期, Form::Date);
    c[col::合同签订日期] = cell(row, f合同签订日期, Form::Date);
    c[col::合同生效日期] = cell(row, f合同生效日期, Form::Date);
    c[col::合同期限] = cell(row, f合同期限, Form::AsIs);
    c[col::合同中止日期] = cell(row, f合同中止日期, Form::Date);
    c[col::合同状态] = cell(row, f合同状态, Form::AsIs);
    c[col::主合同编号] = row.text(f主合同编号);
    c[col::对应续约合同编号] = row.text(f对应续约合同编号);
    c[col::提交日期] = cell(row, f提交日期, Form::DateTime);
    c[col::流转结束日期] = cell(row, f流转结束日期, Form::DateTime);
    c[col::流转通过] = flagText(row.value(f流转通过));
    c[21] = cell(row, f合同类型, Form::AsIs);
    c[22] = cell(row, f对应部门, Form::AsIs);
    c[23] = cell(row, f对应科目, Form::AsIs);
    c[24] = row.text(fID);
    // An open contract needs a non-Null, nonzero 开口合同; writeContractRows reads this flag to colour
    // the row.
    rows.m_open.append(!row.isNull(f开口合同) && row.integer(f开口合同) != 0);
}

// Unlike the open flag in append, a Null 开口合同 counts as true here.
bool amountIsTotal(const db::RowReader &row) { return row.isNull(f开口合同) || row.integer(f开口合同) != 0; }

void setUpContractGrid(grid::FlexGrid &g)
{
    g.setRows(1);
    g.setCols(col::Count);
    // The header row is the one fixed row, and 序 is the one fixed column.
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setFormatString(QStringLiteral("^序|<合同编号|<行政审批编号|<合同名称|<所属部门|<合同类别|<合同性质|>合同金额|<对方单位|"
                                     "<合同起始日期|<合同终止日期|<合同签订日期|<合同生效日期|>合同期限|<合同中止日期|<合同状态|"
                                     "<主合同编号|<对应续约合同编号|||||||"));
    for (int c = 0; c < g.Cols(); ++c)
        g.setFixedAlignment(c, 4);
    g.setRows(1);
    // The last seven columns get width zero, which hides them; the four code columns counted from
    // the end are among them.
    for (int c = g.Cols() - 1; c >= g.Cols() - 7; --c)
        g.setColWidth(c, 0);
}

void emptyContractGrid(grid::FlexGrid &g, QLabel &count)
{
    g.setRows(1);
    count.setText(QStringLiteral("共有【0】份合同"));
}

void resetContractColumnWidths(grid::FlexGrid &g)
{
    // Each header character is given 200: a four-character header gets 800, and a sort marker
    // counts as one character.
    for (int c = 1; c <= col::LastShown; ++c)
        g.setColWidth(c, int(g.TextMatrix(0, c).size()) * 200);
}

void writeContractRows(grid::FlexGrid &g, ContractRows &&rows, const QFont &font, bool colourOpen)
{
    const bool redraw = g.Redraw();
    g.setRedraw(false);
    const qsizetype n = rows.size();
    // Widths only grow while a list is written. A text that rows share (ContractRowReader) is
    // measured once: each column remembers the texts it measured lately.
    std::array<double, col::LastShown + 1> widest{};
    TextWidths widths(font);
    constexpr size_t kRemembered = 64;
    std::array<std::array<const QChar *, kRemembered>, col::LastShown + 1> measured{};
    for (qsizetype i = 0; i < n; ++i)
        for (int c = 1; c <= col::LastShown; ++c) {
            const QString &text = rows.cell(i, c);
            const QChar *data = text.constData();
            // The slot is chosen from the text's data address. A pooled text has the same address
            // in every row, so a repeat found in its slot is skipped; a different text that
            // collides just takes the slot and is measured.
            const QChar *&slot = measured[size_t(c)][(reinterpret_cast<quintptr>(data) >> 4) % kRemembered];
            if (slot == data)
                continue;
            slot = data;
            widest[size_t(c)] = std::max(widest[size_t(c)], widths.width(text));
        }
    // The open flags are taken out before the cells are moved into the grid.
    const QList<bool> open = std::exchange(rows.m_open, {});
    g.setRows(1);
    g.replaceBody(std::move(rows.m_cells));
    for (int r = 1; r <= int(n); ++r) {
        const QString number = QString::number(r);
        // Row numbers are measured as well, so the 序 column fits the largest number.
        widest[col::序] = std::max(widest[col::序], widths.width(number));
        g.setTextMatrix(r, col::序, number);
    }
    const double twips = platform::twipsPerPixelX();
    for (int c = 0; c <= col::LastShown; ++c) {
        // An empty list leaves every width unchanged.
        if (n == 0)
            break;
        // Pixels are turned into twips and 90 is added as padding: a widest text of 100 px at 15
        // twips per pixel needs 1590.
        const int needed = int(std::lround(widest[size_t(c)] * twips + 90));
        if (needed > g.ColWidth(c))
            g.setColWidth(c, needed);
    }
    if (colourOpen) {
        const QColor blue(0, 0, 255);
        for (qsizetype i = 0; i < n; ++i)
            if (open[i])
                g.setRowForeColor(int(i) + 1, col::LastShown, blue);
    }
    // Redraw is restored to its earlier setting, so a caller that had turned redraw off keeps it
    // off.
    g.setRedraw(redraw);
}

bool sortByHeader(grid::FlexGrid &g, double x, double y)
{
    // Only a press within the header row's height counts; false tells the caller the press was
    // elsewhere.
    if (g.Rows() < 1 || y >= g.RowHeight(0))
        return false;
    // The column under the pointer: from the first scrollable column in view, the first whose
    // right edge lies right of x; hidden columns add no width.
    int found = -1;
    double edge = g.ColWidth(0);
    // With the fixed column 500 wide and LeftCol 3 with widths 1000 and 800, x 1200 falls in
    // column 3 (edge 1500) and x 1600 in column 4 (edge 2300).
    for (int c = g.LeftCol(); c < g.Cols(); ++c) {
        edge += g.ColWidth(c);
        if (edge > x) {
            found = c;
            break;
        }
    }
    if (found >= 0) {
        // A column already marked ▼ sorts ascending next time; any other column sorts descending.
        const bool descending = !g.TextMatrix(0, found).startsWith(kSortDown);
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(0, c, withoutHeaderMarker(g.TextMatrix(0, c)));
        if (g.Rows() > 1) {
            // A one-row selection on the found column is set up before setSort, and the amount
            // column gets its own pair of sort settings.
            if (g.Row() < 1)
                g.setRow(1);
            g.setRowSel(g.Row());
            g.setCol(found);
            g.setColSel(found);
            if (found == col::合同金额)
                g.setSort(descending ? 4 : 3);
            else
                g.setSort(descending ? 8 : 7);
        }
        g.setTextMatrix(0, found, (descending ? kSortDown : kSortUp) + g.TextMatrix(0, found));
    }
    // Sorting moves rows, so 序 is written again from 1; this also runs when no column was found.
    renumber(g);
    return true;
}

void renumber(grid::FlexGrid &g)
{
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, col::序, QString::number(r));
}

int contractShownChosen(const grid::FlexGrid &g)
{
    // A chosen contract needs exactly one row selected across from column 0 to at least
    // col::LastShown; anything else gives 0.
    if (g.Rows() <= 1 || g.Row() < 1 || g.RowSel() != g.Row() || std::min(g.Col(), g.ColSel()) != 0
        || std::max(g.Col(), g.ColSel()) < col::LastShown)
        return 0;
    return g.TextMatrix(g.Row(), contractIdCol(g)).toInt();
}

int rowOfContract(const grid::FlexGrid &g, int contractId)
{
    // 0 stands for no contract, so it never matches a row.
    if (contractId == 0)
        return -1;
    const QString id = QString::number(contractId);
    const int idCol = contractIdCol(g);
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, idCol) == id)
            return r;
    return -1;
}

int rowOfNumber(const grid::FlexGrid &g, const QString &number)
{
    for (int r = 1; !number.isEmpty() && r < g.Rows(); ++r)
        if (g.TextMatrix(r, col::合同编号) == number)
            return r;
    return -1;
}

void chooseNoRow(grid::FlexGrid &g)
{
    if (g.Rows() <= 1)
        return;
    // With only the header row it does nothing; otherwise it moves to the last row and the fixed
    // column.
    g.setRow(g.Rows() - 1);
    g.setCol(0);
}

void keepInView(grid::FlexGrid &g, int topRow, int row)
{
    // A remembered top row is restored if still in range, and the grid then scrolls to the row
    // only if it is out of view.
    if (topRow >= 1 && topRow < g.Rows())
        g.setTopRow(topRow);
    if (row >= 1 && row < g.Rows() && !g.RowIsVisible(row))
        g.setTopRow(row);
}

} // namespace contract_list
