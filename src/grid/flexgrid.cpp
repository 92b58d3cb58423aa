/*
 * Implements a spreadsheet-like grid widget on QAbstractScrollArea with fixed heading rows and
 * columns, a current cell with a selection rectangle, merging, sorting, painting, and mouse and
 * keyboard choosing of rows. FlexGridModel keeps the texts row-major, with per-row and per-column
 * info and a sparse map of cell formats keyed by row and column. Sizes are held in twips and
 * converted to pixels through the platform's twips-per-pixel. Each change of rows, columns or
 * sizes goes through structureChanged, which clamps the current cell and scroll position and posts
 * one queued relayout. Getters that need geometry call ensureLayout to run a pending relayout
 * first. When set, the m_mayChoose callback is asked before a press or key moves the current row,
 * and it can refuse the move.
 */
#include "grid/flexgrid.h"

#include "common/numbertext.h"
#include "platform/screenunits.h"

#include <QCollator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace grid {

// ================================================================ the model

void FlexGridModel::resize(int newRows, int newCols)
{
    // The column count is the row stride of the row-major texts, so a new count needs a fresh
    // vector with the overlapping block moved in. For example, going from 3×2 to 3×3 moves old
    // index r*2+c to r*3+c, and the new third column stays empty.
    if (newCols != cols) {
        GridTexts t(size_t(newRows) * size_t(newCols));
        const int keepRows = std::min(rows, newRows), keepCols = std::min(cols, newCols);
        for (int r = 0; r < keepRows; ++r)
            for (int c = 0; c < keepCols; ++c)
                t[size_t(r) * size_t(newCols) + size_t(c)] = std::move(texts[size_t(r) * size_t(cols) + size_t(c)]);
        texts.swap(t);
        // Format keys hold the row in the high 32 bits and the column in the low 32, as they are
        // read here; formats of columns that no longer exist are dropped.
        std::erase_if(formats, [newCols](const auto &f) { return int(quint32(f.first)) >= newCols; });
    } else {
        // With the same stride, rows are only added or cut at the end of the vector, and every
        // kept text stays at its index.
        texts.resize(size_t(newRows) * size_t(newCols));
    }
    if (newRows < rows)
        std::erase_if(formats, [newRows](const auto &f) { return int(f.first >> 32) >= newRows; });
    rows = newRows;
    cols = newCols;
    // rowInfo and colInfo grow with default entries or lose their tail; the kept entries are
    // untouched.
    rowInfo.resize(size_t(newRows));
    colInfo.resize(size_t(newCols));
}

namespace {
// Moves the formats of rows from `from` on by `shift` rows (dropping those of the row `drop`).
void shiftFormats(std::unordered_map<quint64, FlexCellFormat> &formats, int from, int shift, int drop)
{
    if (formats.empty())
        return;
    // The row is part of the key, so each shifted entry needs a new key. The map is rebuilt
    // instead of edited in place, where a moved key could collide with an entry not yet moved.
    std::unordered_map<quint64, FlexCellFormat> moved;
    for (auto &[k, f] : formats) {
        const int row = int(k >> 32);
        if (row == drop)
            continue;
        moved.emplace(row >= from ? FlexGridModel::key(row + shift, int(quint32(k))) : k, f);
    }
    formats.swap(moved);
}
} // namespace

void FlexGridModel::insertRow(int at)
{
    // A run of cols empty texts goes in at the row's start offset; rows from at on move down by
    // one, and so do their formats.
    texts.insert(texts.begin() + ptrdiff_t(size_t(at) * size_t(cols)), size_t(cols), QString());
    rowInfo.insert(rowInfo.begin() + at, RowInfo{});
    shiftFormats(formats, at, 1, -1);
    ++rows;
}

void FlexGridModel::removeRow(int at)
{
    const auto first = texts.begin() + ptrdiff_t(size_t(at) * size_t(cols));
    texts.erase(first, first + cols);
    rowInfo.erase(rowInfo.begin() + at);
    // The removed row's formats are dropped and those below it move up one; for example, removing
    // row 2 moves a format at row 5 to row 4.
    shiftFormats(formats, at + 1, -1, at);
    --rows;
}

void FlexGridModel::permuteRows(int first, const std::vector<int> &order)
{
    // order[i] is the old row that ends up at first+i, so order must be a permutation of
    // first..first+n-1, as setSort builds it.
    const size_t n = order.size();
    std::vector<QString> t(n * size_t(cols));
    std::vector<RowInfo> info(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t from = size_t(order[i]);
        for (int c = 0; c < cols; ++c)
            t[i * size_t(cols) + size_t(c)] = std::move(texts[from * size_t(cols) + size_t(c)]);
        info[i] = rowInfo[from];
    }
    // The moved rows are written back over the range only; rows outside it keep their texts.
    std::move(t.begin(), t.end(), texts.begin() + ptrdiff_t(size_t(first) * size_t(cols)));
    std::copy(info.begin(), info.end(), rowInfo.begin() + first);
    if (!formats.empty()) {
        std::vector<int> newPlace(n);
        // newPlace is the inverse, mapping old row to new row. With first=2 and order={4,2,3}:
        // newPlace[2]=2, newPlace[0]=3, newPlace[1]=4, so a format on old row 4 lands on row 2.
        for (size_t i = 0; i < n; ++i)
            newPlace[size_t(order[i] - first)] = first + int(i);
        std::unordered_map<quint64, FlexCellFormat> moved;
        for (auto &[k, f] : formats) {
            const int row = int(k >> 32);
            const bool inside = row >= first && row < first + int(n);
            moved.emplace(inside ? key(newPlace[size_t(row - first)], int(quint32(k))) : k, f);
        }
        formats.swap(moved);
    }
}

const FlexCellFormat *FlexGridModel::format(int row, int col) const
{
    // Most grids have few formats; an empty map returns at once without hashing a key.
    if (formats.empty())
        return nullptr;
    const auto it = formats.find(key(row, col));
    return it == formats.end() ? nullptr : &it->second;
}

// ================================================================ the widget

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    const QPalette pal = palette();
    // The default colours are copied from the palette here, once; they are plain values
    // afterwards, changed only through the setters.
    m_backColor = pal.color(QPalette::Base);
    m_foreColor = pal.color(QPalette::Text);
    m_backColorFixed = pal.color(QPalette::Button);
    m_foreColorFixed = pal.color(QPalette::ButtonText);
    m_backColorSel = pal.color(QPalette::Highlight);
    m_foreColorSel = pal.color(QPalette::HighlightedText);
    m_gridColor = QColor(192, 192, 192);
    // A new grid starts with two rows and two columns of empty text.
    m_model.resize(2, 2);
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::throwSubscript() { throw FlexGridError(381, QStringLiteral("下标越界")); }

void FlexGrid::checkRow(int row) const
{
    // Every accessor taking a row or a column validates it first, throwing FlexGridError 30009
    // (rows) or 30010 (columns) with the bad value.
    if (row < 0 || row >= m_model.rows)
        throw FlexGridError(30009, QStringLiteral("无效的行值：%1").arg(row));
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= m_model.cols)
        throw FlexGridError(30010, QStringLiteral("无效的列值：%1").arg(col));
}

double FlexGrid::twipsX() const { return platform::twipsPerPixelX(); }
double FlexGrid::twipsY() const { return platform::twipsPerPixelY(); }

// m_repaintPending stays set until the next paintEvent; setRowForeColor reads it to avoid asking
// for updates again.
void FlexGrid::requestRepaint()
{
    m_repaintPending = true;
    viewport()->update();
}

void FlexGrid::structureChanged()
{
    // Heights may have changed, so the cached row offsets are rebuilt on next use.
    m_prefixDirty = true;
    // The current cell and the selection corner are pulled back into the grid, or to 0 when it has
    // no rows or columns; for example, with 5 rows a current row of 7 becomes 4.
    const auto clampTo = [](int v, int n) { return n <= 0 ? 0 : std::clamp(v, 0, n - 1); };
    m_row = clampTo(m_row, m_model.rows);
    m_rowSel = clampTo(m_rowSel, m_model.rows);
    m_col = clampTo(m_col, m_model.cols);
    m_colSel = clampTo(m_colSel, m_model.cols);
    // The first scrolled row and column stay inside the grid even before the next layout.
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(m_fixedRows, m_model.rows - 1));
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(m_fixedCols, m_model.cols - 1));
    // The cell under the pointer may no longer be the same cell, so it is forgotten until the
    // mouse moves.
    m_mouseRow = m_mouseCol = -1;
    // While redraw is off, no layout is posted; setRedraw(true) runs it when redraw is turned back
    // on.
    if (!m_redraw)
        return;
    // Many changes in a row post a single queued relayout. A getter that needs geometry before it
    // runs calls ensureLayout.
    if (!m_layoutPending) {
        m_layoutPending = true;
        QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
    }
    requestRepaint();
}

void FlexGrid::relayout()
{
    m_layoutPending = false;
    updateScrollBars();
}

void FlexGrid::ensureLayout() const
{
    // Const getters may run the pending layout, which only changes the scroll position and the
    // scroll bars.
    if (m_layoutPending)
        const_cast<FlexGrid *>(this)->relayout();
}

// ---------------------------------------------------------------- structure

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        throw FlexGridError(30009, QStringLiteral("无效的行数：%1").arg(rows));
    // Rows cut from the end take their explicit heights with them, so m_customHeights loses one
    // for each such row.
    if (rows < m_model.rows)
        for (int r = rows; r < m_model.rows; ++r)
            m_customHeights -= m_model.rowInfo[size_t(r)].height >= 0;
    m_model.resize(rows, m_model.cols);
    // The fixed rows cannot outnumber the rows.
    m_fixedRows = std::min(m_fixedRows, rows);
    structureChanged();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        throw FlexGridError(30010, QStringLiteral("无效的列数：%1").arg(cols));
    m_model.resize(m_model.rows, cols);
    m_fixedCols = std::min(m_fixedCols, cols);
    structureChanged();
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0 || rows > m_model.rows)
        throw FlexGridError(30011, QStringLiteral("无效的固定行数：%1").arg(rows));
    m_fixedRows = rows;
    // The first scrolled row never lies among the fixed rows.
    m_topRow = std::max(m_topRow, rows);
    structureChanged();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols > m_model.cols)
        throw FlexGridError(30012, QStringLiteral("无效的固定列数：%1").arg(cols));
    m_fixedCols = cols;
    m_leftCol = std::max(m_leftCol, cols);
    structureChanged();
}

// ---------------------------------------------------------------- texts

QString FlexGrid::Text() const
{
    // An empty grid has no current cell, so Text is empty there rather than throwing.
    if (m_model.rows == 0 || m_model.cols == 0)
        return {};
    return m_model.text(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    // Writes the current cell only, or every cell of the selection rectangle when the fill style
    // is not 0, as forEachFilled decides.
    forEachFilled([&](int r, int c) { m_model.texts[size_t(r) * size_t(m_model.cols) + size_t(c)] = text; });
}

void FlexGrid::AddItem(const QString &item, int index)
{
    // An index of -1 appends, and an index from 0 to rows inserts before that row; with 3 rows,
    // index 3 appends too.
    if (index < -1 || index > m_model.rows)
        throw FlexGridError(30009, QStringLiteral("无效的行值：%1").arg(index));
    const int at = index < 0 ? m_model.rows : index;
    // Appending only resizes the vectors, while inserting shifts the texts, the row info and the
    // formats.
    if (at == m_model.rows)
        m_model.resize(m_model.rows + 1, m_model.cols);
    else
        m_model.insertRow(at);
    // Tab-separated parts fill the columns from column 0. Extra parts are dropped and missing ones
    // leave empty cells: "a\tb\tc" in a two-column grid gives a and b.
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < std::min<int>(int(parts.size()), m_model.cols); ++c)
        m_model.texts[size_t(at) * size_t(m_model.cols) + size_t(c)] = parts[c];
    structureChanged();
}

// The builder starts with fixedRows × cols empty strings as a head for the fixed rows, which
// replaceBody fills from the grid. A column count below 1 is taken as 1.
FlexGridRows::FlexGridRows(int cols, int fixedRows)
    : m_cols(std::max(cols, 1)), m_head(qsizetype(std::max(fixedRows, 0)) * m_cols), m_texts(size_t(m_head))
{
}

QString *FlexGridRows::addRow()
{
    // When the next row would not fit, the capacity grows to what platform::grownCapacity gives,
    // not by the vector's own growth.
    const size_t needed = m_texts.size() + size_t(m_cols);
    if (needed > m_texts.capacity())
        m_texts.reserve(platform::grownCapacity(m_texts.capacity(), needed, sizeof(QString)));
    m_texts.resize(m_texts.size() + size_t(m_cols));
    // The pointer addresses the new row's m_cols strings and is valid only until the next addRow,
    // which may reallocate.
    return m_texts.data() + (m_texts.size() - size_t(m_cols));
}

void FlexGridRows::reserve(qsizetype rows)
{
    // rows counts body rows, and the head is added to it; a negative count reserves only the head.
    const size_t needed = size_t(m_head) + size_t(std::max<qsizetype>(rows, 0)) * size_t(m_cols);
    if (needed > m_texts.capacity())
        m_texts.reserve(needed);
}

void FlexGrid::replaceBody(FlexGridRows &&rows)
{
    // The builder must match the grid's column count and fixed-row count, since its head is
    // overwritten with the grid's fixed rows.
    if (rows.m_cols != m_model.cols || rows.m_head != qsizetype(m_fixedRows) * m_model.cols)
        throw FlexGridError(30010, QStringLiteral("行的列数或固定行数与表格不同"));
    setRows(m_fixedRows); // the body goes, with its heights, row data and cell formats
    const int added = int(rows.count());
    GridTexts texts = std::move(rows.m_texts);
    // The builder is left holding an empty head, ready to be filled again.
    rows.m_texts = GridTexts(size_t(rows.m_head));
    // After setRows the model holds just the fixed rows, exactly m_head texts, and they move into
    // the builder's head.
    std::move(m_model.texts.begin(), m_model.texts.end(), texts.begin()); // the fixed rows in their place
    m_model.texts = std::move(texts);
    m_model.rows += added;
    // The new body rows get default-constructed row info.
    m_model.rowInfo.resize(size_t(m_model.rows));
    structureChanged();
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    // The grid always keeps at least one body row; fixed rows can still be removed.
    if (index >= m_fixedRows && m_model.rows - m_fixedRows <= 1)
        throw FlexGridError(30015, QStringLiteral("不能删除最后一个非固定行"));
    m_customHeights -= m_model.rowInfo[size_t(index)].height >= 0;
    m_model.removeRow(index);
    // Removing a fixed row leaves one row fewer fixed.
    if (index < m_fixedRows)
        --m_fixedRows;
    structureChanged();
}

void FlexGrid::Clear()
{
    // Only the texts and the cell formats go; rows, columns, sizes and row info stay.
    for (QString &t : m_model.texts)
        t.clear();
    m_model.formats.clear();
    requestRepaint();
}

void FlexGrid::setFormatString(const QString &format)
{
    m_formatString = format;
    // Only the part before the first ';' is read, and '|' separates the columns. For example,
    // "<Name|>Amount" gives two columns headed Name and Amount, aligned left and right.
    const QStringList parts = format.section(QLatin1Char(';'), 0, 0).split(QLatin1Char('|'));
    // At least one row is needed, because the headings go into row 0.
    if (m_model.rows == 0)
        setRows(1);
    setCols(int(parts.size()));
    const QFontMetricsF fm(font());
    for (int c = 0; c < parts.size(); ++c) {
        QString text = parts[c];
        if (!text.isEmpty() && (text[0] == u'<' || text[0] == u'^' || text[0] == u'>')) {
            // A leading '<', '^' or '>' sets the body alignment to 1, 4 or 7 (left, centre or
            // right, each vertically centred) and is cut from the heading. Without one, the
            // column's alignment is left as it was.
            m_model.colInfo[size_t(c)].alignment = text[0] == u'<' ? 1 : text[0] == u'^' ? 4 : 7;
            text.remove(0, 1);
        }
        // Every column's fixed alignment becomes 4, centred.
        m_model.colInfo[size_t(c)].fixedAlignment = 4;
        m_model.texts[size_t(c)] = text;
        // The width is the heading text's width plus 120 twips.
        m_model.colInfo[size_t(c)].width = int(std::lround(fm.horizontalAdvance(text) * twipsX())) + 120;
    }
    structureChanged();
}

// ---------------------------------------------------------------- columns and rows

int FlexGrid::defaultColWidth() const { return 960; }

// The font's line height plus 6 pixels, converted to twips; it follows the font, which is why a
// font change runs structureChanged.
int FlexGrid::defaultRowHeight() const { return int(std::lround((fontMetrics().height() + 6) * twipsY())); }

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    // A stored width of -1 means the default width.
    const int w = m_model.colInfo[size_t(col)].width;
    return w < 0 ? defaultColWidth() : w;
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // Any negative width is stored as -1, going back to the default.
    m_model.colInfo[size_t(col)].width = std::max(-1, twips);
    structureChanged();
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_model.colInfo[size_t(col)].alignment;
}

void FlexGrid::setColAlignment(int col, int code)
{
    checkCol(col);
    if (code < 0 || code > 9)
        throw FlexGridError(380, QStringLiteral("无效的对齐方式：%1").arg(code));
    m_model.colInfo[size_t(col)].alignment = code;
    requestRepaint();
}

int FlexGrid::FixedAlignment(int col) const
{
    checkCol(col);
    return m_model.colInfo[size_t(col)].fixedAlignment;
}

void FlexGrid::setFixedAlignment(int col, int code)
{
    checkCol(col);
    if (code < 0 || code > 9)
        throw FlexGridError(380, QStringLiteral("无效的对齐方式：%1").arg(code));
    m_model.colInfo[size_t(col)].fixedAlignment = code;
    requestRepaint();
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    const int h = m_model.rowInfo[size_t(row)].height;
    const int height = h < 0 ? defaultRowHeight() : h;
    // A zero height hides the row and stays 0; any other height is raised to at least
    // m_rowHeightMin.
    return height > 0 ? std::max(height, m_rowHeightMin) : 0;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    int &h = m_model.rowInfo[size_t(row)].height;
    // m_customHeights counts rows with an explicit height: -1 to 300 adds 1, 300 to -1 removes 1,
    // and 300 to 200 leaves it unchanged. While the count is 0, rowOffset needs no prefix sums.
    m_customHeights += (twips >= 0) - (h >= 0);
    h = std::max(-1, twips);
    structureChanged();
}

void FlexGrid::setRowHeightMin(int twips)
{
    // A negative minimum counts as 0.
    m_rowHeightMin = std::max(0, twips);
    structureChanged();
}

qint64 FlexGrid::RowData(int row) const
{
    checkRow(row);
    return m_model.rowInfo[size_t(row)].data;
}

void FlexGrid::setRowData(int row, qint64 value)
{
    checkRow(row);
    m_model.rowInfo[size_t(row)].data = value;
}

bool FlexGrid::rowChoosable(int row) const
{
    checkRow(row);
    // Fixed rows are never choosable, whatever their flag says.
    return row >= m_fixedRows && m_model.rowInfo[size_t(row)].choosable;
}

void FlexGrid::setRowChoosable(int row, bool choosable)
{
    checkRow(row);
    m_model.rowInfo[size_t(row)].choosable = choosable;
}

void FlexGrid::setMergeCells(int mode)
{
    // 0 turns merging off. Modes 2 and 4 let a cell join its left neighbour only where the row
    // above joins there too, and modes 3 and 4 let a cell join the cell above only where the
    // column to its left joins there too.
    if (mode < 0 || mode > 4)
        throw FlexGridError(380, QStringLiteral("无效的合并方式：%1").arg(mode));
    m_mergeCells = mode;
    requestRepaint();
}

bool FlexGrid::MergeCol(int col) const
{
    checkCol(col);
    return m_model.colInfo[size_t(col)].merge;
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    checkCol(col);
    m_model.colInfo[size_t(col)].merge = merge;
    requestRepaint();
}

bool FlexGrid::MergeRow(int row) const
{
    checkRow(row);
    return m_model.rowInfo[size_t(row)].merge;
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    checkRow(row);
    m_model.rowInfo[size_t(row)].merge = merge;
    requestRepaint();
}

void FlexGrid::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    requestRepaint();
}

void FlexGrid::setColWordWrap(int col, bool wrap)
{
    checkCol(col);
    m_model.colInfo[size_t(col)].wordWrap = wrap;
    requestRepaint();
}

// ---------------------------------------------------------------- current cell and selection

void FlexGrid::setCurrent(int row, int col, int rowSel, int colSel, bool ensureVisible)
{
    // RowColChange fires only when the current cell moved. SelChange and the repaint also happen
    // when only the selection corner changed.
    const bool moved = row != m_row || col != m_col;
    const bool selChanged = moved || rowSel != m_rowSel || colSel != m_colSel;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (ensureVisible)
        scrollTo(row, col);
    if (selChanged)
        requestRepaint();
    if (moved)
        emit RowColChange();
    if (selChanged)
        emit SelChange();
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // Setting the row also sets the selection row to it, collapsing the row range; setCol does the
    // same for columns.
    setCurrent(row, m_col, row, m_colSel, false);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    setCurrent(m_row, col, m_rowSel, col, false);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    setCurrent(m_row, m_col, row, m_colSel, false);
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    setCurrent(m_row, m_col, m_rowSel, col, false);
}

void FlexGrid::setSelectionMode(int mode)
{
    if (mode < 0 || mode > 2)
        throw FlexGridError(380, QStringLiteral("无效的选择方式：%1").arg(mode));
    m_selectionMode = mode;
    requestRepaint();
}

void FlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    requestRepaint();
}

template <class F>
void FlexGrid::forEachFilled(F &&apply)
{
    // Nothing is applied on an empty grid.
    if (m_model.rows == 0 || m_model.cols == 0)
        return;
    if (m_fillStyle == 0) {
        apply(m_row, m_col);
    } else {
        // The rectangle between the current cell and the selection corner, whichever way round
        // they lie: current (5,3) with corner (2,1) covers rows 2–5 and columns 1–3.
        for (int r = std::min(m_row, m_rowSel); r <= std::max(m_row, m_rowSel); ++r)
            for (int c = std::min(m_col, m_colSel); c <= std::max(m_col, m_colSel); ++c)
                apply(r, c);
    }
    requestRepaint();
}

// operator[] creates the cell's format on first write; readers use m_model.format, which never
// creates one.
FlexCellFormat &FlexGrid::formatOf(int row, int col) { return m_model.formats[FlexGridModel::key(row, col)]; }

void FlexGrid::setCellBackColor(const QColor &color)
{
    forEachFilled([&](int r, int c) { formatOf(r, c).back = color; });
}
void FlexGrid::setCellForeColor(const QColor &color)
{
    forEachFilled([&](int r, int c) { formatOf(r, c).fore = color; });
}
void FlexGrid::setCellFontBold(bool bold)
{
    forEachFilled([&](int r, int c) { formatOf(r, c).bold = bold; });
}
void FlexGrid::setCellFontItalic(bool italic)
{
    forEachFilled([&](int r, int c) { formatOf(r, c).italic = italic; });
}
void FlexGrid::setCellFontUnderline(bool underline)
{
    forEachFilled([&](int r, int c) { formatOf(r, c).underline = underline; });
}
void FlexGrid::setCellPicture(const QPixmap &picture, int flag)
{
    forEachFilled([&](int r, int c) {
        FlexCellFormat &f = formatOf(r, c);
        f.picture = picture;
        f.pictureFlag = flag;
    });
}
void FlexGrid::setCellPictureAt(int row, int col, const QPixmap &picture, int flag)
{
    checkCell(row, col);
    FlexCellFormat &f = formatOf(row, col);
    f.picture = picture;
    f.pictureFlag = flag;
    requestRepaint();
}
int FlexGrid::cellPictureFlag(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    return f ? f->pictureFlag : 0;
}
void FlexGrid::setCellAlignment(int code)
{
    if (code < 0 || code > 9)
        throw FlexGridError(380, QStringLiteral("无效的对齐方式：%1").arg(code));
    forEachFilled([&](int r, int c) { formatOf(r, c).alignment = qint8(code); });
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    return f ? f->back : QColor();
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    if (f && f->fore.isValid())
        return f->fore;
    const FlexGridModel::RowInfo &r = m_model.rowInfo[size_t(row)];
    // Without a cell colour, the row's colour applies up to its foreLastCol; otherwise an invalid
    // colour is returned, meaning the default.
    return col <= r.foreLastCol ? r.fore : QColor();
}

void FlexGrid::setRowForeColor(int row, int lastCol, const QColor &color)
{
    checkCell(row, 0);
    FlexGridModel::RowInfo &r = m_model.rowInfo[size_t(row)];
    r.fore = color;
    // An invalid colour switches the row colour off, and lastCol is capped at the last column.
    r.foreLastCol = color.isValid() ? std::min(lastCol, m_model.cols - 1) : -1;
    // Colouring many rows costs one update: while a repaint is pending, or while redraw is off, no
    // further update is asked for.
    if (m_redraw && !m_repaintPending)
        requestRepaint();
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    // Each font flag in a format has three states; a negative value means unset and falls back to
    // the widget font.
    return f && f->bold >= 0 ? f->bold : font().bold();
}

bool FlexGrid::cellFontItalic(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    return f && f->italic >= 0 ? f->italic : font().italic();
}

bool FlexGrid::cellFontUnderline(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    return f && f->underline >= 0 ? f->underline : font().underline();
}

int FlexGrid::cellAlignment(int row, int col) const
{
    checkCell(row, col);
    const FlexCellFormat *f = m_model.format(row, col);
    if (f && f->alignment >= 0)
        return f->alignment;
    // Without a cell alignment, fixed rows take the column's fixed alignment and body rows its
    // body alignment.
    return row < m_fixedRows ? m_model.colInfo[size_t(col)].fixedAlignment : m_model.colInfo[size_t(col)].alignment;
}

void FlexGrid::setBackColor(const QColor &c) { m_backColor = c; requestRepaint(); }
void FlexGrid::setForeColor(const QColor &c) { m_foreColor = c; requestRepaint(); }
void FlexGrid::setBackColorFixed(const QColor &c) { m_backColorFixed = c; requestRepaint(); }
void FlexGrid::setForeColorFixed(const QColor &c) { m_foreColorFixed = c; requestRepaint(); }
void FlexGrid::setBackColorSel(const QColor &c) { m_backColorSel = c; requestRepaint(); }
void FlexGrid::setForeColorSel(const QColor &c) { m_foreColorSel = c; requestRepaint(); }
void FlexGrid::setGridColor(const QColor &c) { m_gridColor = c; requestRepaint(); }

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    // Turning redraw back on runs at once the layout that structureChanged skipped meanwhile.
    if (redraw) {
        m_prefixDirty = true;
        relayout();
        requestRepaint();
    }
}

// ---------------------------------------------------------------- sorting

void FlexGrid::setSort(int code)
{
    // Sort codes: 1/2 numbers then text, 3/4 leading number, 5/6 text ignoring case, 7/8 text with
    // case, 9 the m_compare callback. The even codes 2, 4, 6 and 8 sort descending.
    if (code < 0 || code > 9)
        throw FlexGridError(380, QStringLiteral("无效的排序方式：%1").arg(code));
    if (code == 0 || m_model.cols == 0)
        return;
    int first = std::min(m_row, m_rowSel), last = std::max(m_row, m_rowSel);
    // A selection of a single row sorts every body row; otherwise only the selected rows are
    // sorted, and fixed rows are always left out.
    if (first == last) {
        first = m_fixedRows;
        last = m_model.rows - 1;
    }
    first = std::max(first, m_fixedRows);
    // With fewer than two rows there is nothing to sort.
    if (last - first < 1)
        return;
    // The keys are the selected columns from left to right, compared in turn until one differs.
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    const int nCols = c2 - c1 + 1;
    const size_t n = size_t(last - first + 1);
    std::vector<int> order(n);
    // order starts as first..last and is permuted by a stable sort, so rows with equal keys keep
    // their relative order.
    std::iota(order.begin(), order.end(), first);
    const bool descending = code % 2 == 0 && code != 9;
    auto key = [&](int row, int k) -> const QString & { return m_model.text(row, c1 + k); };

    if (code == 9) {
        if (!m_compare)
            return;
        // m_compare receives two row numbers and returns a negative, zero or positive result;
        // without it, code 9 does nothing.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_compare(a, b) < 0; });
    } else if (code == 3 || code == 4) {
        // The keys are computed once per cell before sorting, not at each comparison.
        std::vector<double> keys(n * size_t(nCols));
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < nCols; ++k)
                keys[i * size_t(nCols) + size_t(k)] = common::leadingNumber(key(first + int(i), k));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int k = 0; k < nCols; ++k) {
                const double x = keys[size_t(a - first) * size_t(nCols) + size_t(k)], y = keys[size_t(b - first) * size_t(nCols) + size_t(k)];
                // For example, sorting descending with keys 10 and 9 puts the row keyed 10 first.
                if (x != y)
                    return descending ? x > y : x < y;
            }
            return false;
        });
    } else {
        // Texts are compared through collator sort keys in the Chinese (China) locale, built once
        // per cell.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(code == 7 || code == 8 ? Qt::CaseSensitive : Qt::CaseInsensitive);
        struct Key {
            std::optional<double> number;
            QCollatorSortKey text;
        };
        std::vector<Key> keys;
        keys.reserve(n * size_t(nCols));
        const bool generic = code == 1 || code == 2;
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < nCols; ++k) {
                const QString &t = key(first + int(i), k);
                // Only codes 1 and 2 treat whole-number texts as numbers; every other code
                // compares each cell as text.
                keys.push_back({generic ? common::wholeNumber(t) : std::nullopt, collator.sortKey(t)});
            }
        auto compare = [&](const Key &x, const Key &y) {
            if (x.number && y.number)
                return *x.number < *y.number ? -1 : *x.number > *y.number ? 1 : 0;
            if (x.number || y.number)
                return x.number ? -1 : 1; // numbers before texts
            return x.text.compare(y.text);
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int k = 0; k < nCols; ++k) {
                const int r = compare(keys[size_t(a - first) * size_t(nCols) + size_t(k)], keys[size_t(b - first) * size_t(nCols) + size_t(k)]);
                // Descending reverses the whole comparison, so with codes 1/2 texts then come
                // before numbers.
                if (r != 0)
                    return descending ? r > 0 : r < 0;
            }
            return false;
        });
    }
    // Texts, row info and formats move with their rows, while the current cell keeps its row and
    // column numbers. The offset cache is marked for rebuilding because the heights moved too.
    m_model.permuteRows(first, order);
    m_prefixDirty = true;
    requestRepaint();
}

// ---------------------------------------------------------------- layout

int FlexGrid::colPx(int col) const
{
    const int w = m_model.colInfo[size_t(col)].width;
    // Converts twips to pixels with rounding: 960 twips at 15 twips per pixel is 64 pixels.
    return int(std::lround((w < 0 ? defaultColWidth() : w) / twipsX()));
}

int FlexGrid::rowPx(int row) const { return int(std::lround(RowHeight(row) / twipsY())); }

int FlexGrid::rowOffset(int row) const
{
    // With no explicit heights, every row has the same default height, so an offset is a product
    // and row 0 stands for any row.
    if (m_customHeights == 0)
        return m_model.rows == 0 ? 0 : row * rowPx(0);
    // Otherwise prefix sums of pixel heights are cached and rebuilt after a structural change:
    // m_rowPrefix[r] is the top of row r and m_rowPrefix[rows] the total height.
    if (m_prefixDirty || m_rowPrefix.size() != size_t(m_model.rows) + 1) {
        m_rowPrefix.assign(size_t(m_model.rows) + 1, 0);
        for (int r = 0; r < m_model.rows; ++r)
            m_rowPrefix[size_t(r) + 1] = m_rowPrefix[size_t(r)] + rowPx(r);
        m_prefixDirty = false;
    }
    return m_rowPrefix[size_t(row)];
}

int FlexGrid::colOffset(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += colPx(c);
    return x;
}

int FlexGrid::fixedHeightPx() const { return rowOffset(m_fixedRows); }
int FlexGrid::fixedWidthPx() const { return colOffset(m_fixedCols); }

int FlexGrid::maxTopRow() const
{
    // Row offsets only grow, so a binary search works. For example, with 10 rows of 20 px, one
    // fixed, and 100 px available below it, rows 5–9 take exactly 100 px, so the result is 5.
    const int avail = viewport()->height() - fixedHeightPx();
    const int end = rowOffset(m_model.rows);
    // The first row from which the rest fits.
    int lo = m_fixedRows, hi = std::max(m_fixedRows, m_model.rows - 1);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (end - rowOffset(mid) <= avail)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int FlexGrid::maxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidthPx();
    // Walks left from the last column while the columns still fit; the last column always counts,
    // even when it is wider than the view.
    int c = std::max(m_fixedCols, m_model.cols - 1);
    int w = m_model.cols > m_fixedCols ? colPx(c) : 0;
    while (c > m_fixedCols && w + colPx(c - 1) <= avail)
        w += colPx(--c);
    return c;
}

int FlexGrid::TopRow() const
{
    // A queued relayout may still have to clamp the scroll position.
    ensureLayout();
    return m_topRow;
}

int FlexGrid::LeftCol() const
{
    ensureLayout();
    return m_leftCol;
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    ensureLayout();
    // The row is clamped between the first body row and the deepest top row, so the view never
    // shows blank space after the last row; Scroll fires only on a change.
    const int top = std::clamp(row, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
    if (top == m_topRow)
        return;
    m_topRow = top;
    updateScrollBars();
    requestRepaint();
    emit Scroll();
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    ensureLayout();
    const int left = std::clamp(col, m_fixedCols, std::max(m_fixedCols, maxLeftCol()));
    if (left == m_leftCol)
        return;
    m_leftCol = left;
    updateScrollBars();
    requestRepaint();
    emit Scroll();
}

void FlexGrid::updateScrollBars()
{
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(m_fixedCols, maxLeftCol()));
    // setValue below calls scrollContentsBy; the flag stops it from reading the bars back halfway
    // through this update.
    m_settingScroll = true;
    QScrollBar *v = verticalScrollBar();
    // The scroll bars count rows and columns past the fixed ones, not pixels: value 0 is the first
    // body row.
    v->setRange(0, std::max(0, maxTopRow() - m_fixedRows));
    const int rowH = m_model.rows > 0 ? std::max(1, rowPx(m_model.rows - 1)) : 1;
    // A page is as many rows as fit, measured by the last row's height.
    v->setPageStep(std::max(1, (viewport()->height() - fixedHeightPx()) / rowH));
    v->setValue(m_topRow - m_fixedRows);
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, maxLeftCol() - m_fixedCols));
    // A horizontal page is a quarter of the body columns, and at least 1.
    h->setPageStep(std::max(1, m_model.cols - m_fixedCols > 0 ? (m_model.cols - m_fixedCols) / 4 : 1));
    h->setValue(m_leftCol - m_fixedCols);
    m_settingScroll = false;
}

void FlexGrid::scrollContentsBy(int, int)
{
    // Ignores the scroll bars' own changes made by updateScrollBars.
    if (m_settingScroll)
        return;
    // A user scroll turns the bar values back into a top row and a left column; the whole viewport
    // is repainted, not scrolled.
    const int top = m_fixedRows + verticalScrollBar()->value();
    const int left = m_fixedCols + horizontalScrollBar()->value();
    if (top == m_topRow && left == m_leftCol)
        return;
    m_topRow = top;
    m_leftCol = left;
    requestRepaint();
    emit Scroll();
}

int FlexGrid::rowY(int row) const
{
    if (row < m_fixedRows)
        return rowOffset(row);
    // Body rows are placed so that m_topRow sits just under the fixed rows. Rows above it fall
    // under the fixed band, where painting clips them away.
    return fixedHeightPx() + rowOffset(row) - rowOffset(m_topRow);
}

int FlexGrid::colX(int col) const
{
    if (col < m_fixedCols)
        return colOffset(col);
    return fixedWidthPx() + colOffset(col) - colOffset(m_leftCol);
}

int FlexGrid::rowAtY(int y) const
{
    if (y < 0)
        return -1;
    const int fixedH = fixedHeightPx();
    int from = 0, to = m_fixedRows;
    // A y inside the fixed band searches the fixed rows; otherwise the body rows from the top row
    // on are searched.
    if (y >= fixedH) {
        from = m_topRow;
        to = m_model.rows;
    }
    // The last row whose top is at or above y, if y falls inside it.
    int lo = from, hi = to - 1, found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (rowY(mid) <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Returns -1 when y lies below the last row's bottom.
    if (found < 0 || y >= rowY(found) + rowPx(found))
        return -1;
    while (found > from && rowPx(found) == 0)
        --found;
    return found;
}

int FlexGrid::colAtX(int x) const
{
    if (x < 0)
        return -1;
    const int from = x < fixedWidthPx() ? 0 : m_leftCol;
    const int to = x < fixedWidthPx() ? m_fixedCols : m_model.cols;
    for (int c = from; c < to; ++c)
        if (x >= colX(c) && x < colX(c) + colPx(c))
            return c;
    return -1;
}

QRect FlexGrid::cellViewportRect(int row, int col) const
{
    return QRect(colX(col), rowY(row), colPx(col), rowPx(row));
}

QRect FlexGrid::cellRect(int row, int col)
{
    checkCell(row, col);
    ensureLayout();
    // Adding the viewport's position turns viewport coordinates into widget coordinates.
    return cellViewportRect(row, col).translated(viewport()->geometry().topLeft());
}

QPoint FlexGrid::cellAt(const QPoint &widgetPos)
{
    ensureLayout();
    const QPoint p = widgetPos - viewport()->geometry().topLeft();
    if (!viewport()->rect().contains(p))
        return {-1, -1};
    const int r = rowAtY(p.y()), c = colAtX(p.x());
    // The point holds (column, row), or (-1, -1) outside the viewport or below or right of the
    // cells.
    return r < 0 || c < 0 ? QPoint(-1, -1) : QPoint(c, r);
}

void FlexGrid::scrollTo(int row, int col)
{
    ensureLayout();
    const int availH = viewport()->height() - fixedHeightPx();
    // Fixed rows and columns are always in view, so they cause no scrolling.
    if (row >= m_fixedRows) {
        int top = m_topRow;
        if (row < top) {
            // A row above the view becomes the top. A row ending below the view gets the smallest
            // top that still shows it whole.
            top = row;
        } else if (rowOffset(row) + rowPx(row) - rowOffset(top) > availH) {
            // The highest top that still shows the whole row.
            int lo = m_fixedRows, hi = row;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (rowOffset(row) + rowPx(row) - rowOffset(mid) <= availH)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            top = lo;
        }
        if (top != m_topRow)
            setTopRow(top);
    }
    const int availW = viewport()->width() - fixedWidthPx();
    if (col >= m_fixedCols) {
        int left = m_leftCol;
        // For columns, the left column steps right until the target column's right edge fits, or
        // until the target itself is the left column.
        if (col < left)
            left = col;
        else
            while (left < col && colOffset(col) + colPx(col) - colOffset(left) > availW)
                ++left;
        if (left != m_leftCol)
            setLeftCol(left);
    }
}

bool FlexGrid::RowIsVisible(int row)
{
    checkRow(row);
    ensureLayout();
    // A zero-height row is never visible. A body row counts as visible when its top is inside the
    // view, even if its bottom is cut.
    if (rowPx(row) == 0)
        return false;
    if (row < m_fixedRows)
        return true;
    return row >= m_topRow && rowY(row) < viewport()->height();
}

bool FlexGrid::ColIsVisible(int col)
{
    checkCol(col);
    ensureLayout();
    if (colPx(col) == 0)
        return false;
    if (col < m_fixedCols)
        return true;
    return col >= m_leftCol && colX(col) < viewport()->width();
}

int FlexGrid::CellLeft()
{
    // Each of these four scrolls the current cell into view first and then measures it in twips.
    // CellLeft and CellTop are relative to the widget, not the viewport.
    scrollTo(m_row, m_col);
    return int(std::lround(cellRect(m_row, m_col).left() * twipsX()));
}

int FlexGrid::CellTop()
{
    scrollTo(m_row, m_col);
    return int(std::lround(cellRect(m_row, m_col).top() * twipsY()));
}

int FlexGrid::CellWidth()
{
    scrollTo(m_row, m_col);
    return int(std::lround(colPx(m_col) * twipsX()));
}

int FlexGrid::CellHeight()
{
    scrollTo(m_row, m_col);
    return int(std::lround(rowPx(m_row) * twipsY()));
}

// ---------------------------------------------------------------- merging

bool FlexGrid::joinsAbove(int row, int col) const
{
    // A cell joins the one above only within the same band (fixed or body), in a column with
    // merging on, and only when the two texts are equal and not empty.
    if (row <= 0 || row >= m_model.rows || (row - 1 < m_fixedRows) != (row < m_fixedRows))
        return false;
    if (!m_model.colInfo[size_t(col)].merge)
        return false;
    const QString &t = m_model.text(row, col);
    if (t.isEmpty() || t != m_model.text(row - 1, col))
        return false;
    // In modes 3 and 4 the cell must also match its left neighbour's result when that column
    // merges, so a column's merge breaks wherever the merge to its left breaks.
    if ((m_mergeCells == 3 || m_mergeCells == 4) && col > 0 && (col - 1 < m_fixedCols) == (col < m_fixedCols)
        && m_model.colInfo[size_t(col - 1)].merge)
        return joinsAbove(row, col - 1);
    return true;
}

bool FlexGrid::joinsLeft(int row, int col) const
{
    if (col <= 0 || col >= m_model.cols || (col - 1 < m_fixedCols) != (col < m_fixedCols))
        return false;
    if (!m_model.rowInfo[size_t(row)].merge)
        return false;
    const QString &t = m_model.text(row, col);
    if (t.isEmpty() || t != m_model.text(row, col - 1))
        return false;
    // In modes 2 and 4 a horizontal join likewise needs the merging row above to join at the same
    // column.
    if ((m_mergeCells == 2 || m_mergeCells == 4) && row > 0 && (row - 1 < m_fixedRows) == (row < m_fixedRows)
        && m_model.rowInfo[size_t(row - 1)].merge)
        return joinsLeft(row - 1, col);
    return true;
}

QRect FlexGrid::mergedArea(int row, int col) const
{
    QRect area(col, row, 1, 1);
    if (m_mergeCells == 0)
        return area;
    int left = col, right = col;
    while (joinsLeft(row, left))
        --left;
    while (right + 1 < m_model.cols && joinsLeft(row, right + 1))
        ++right;
    // A horizontal run wins, and only a cell with no horizontal merge is merged vertically. For
    // example, row 3 reading "A","A" in columns 1–2 gives QRect(1,3,2,1).
    if (left != right)
        return QRect(left, row, right - left + 1, 1);
    int top = row, bottom = row;
    while (joinsAbove(top, col))
        --top;
    while (bottom + 1 < m_model.rows && joinsAbove(bottom + 1, col))
        ++bottom;
    return QRect(col, top, 1, bottom - top + 1);
}

// ---------------------------------------------------------------- painting

void FlexGrid::paintEvent(QPaintEvent *)
{
    m_repaintPending = false;
    ensureLayout();
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    // The Mid colour shows wherever there are no cells, past the last row or column.
    p.fillRect(all, palette().color(QPalette::Mid));
    if (m_model.rows == 0 || m_model.cols == 0)
        return;
    const int fixedW = fixedWidthPx(), fixedH = fixedHeightPx();
    // The walk stops at the first row or column that starts at or beyond the viewport's edge.
    int lastRow = m_topRow;
    while (lastRow + 1 < m_model.rows && rowY(lastRow + 1) < all.height())
        ++lastRow;
    int lastCol = m_leftCol;
    while (lastCol + 1 < m_model.cols && colX(lastCol + 1) < all.width())
        ++lastCol;
    const bool bodyRows = m_topRow < m_model.rows, bodyCols = m_leftCol < m_model.cols;
    // Four clipped areas are painted: the body, the fixed rows (scrolling sideways), the fixed
    // columns (scrolling up and down) and the corner. A merged cell reaching across a border is
    // cut at it.
    if (bodyRows && bodyCols)
        paintArea(p, QRect(fixedW, fixedH, all.width() - fixedW, all.height() - fixedH), m_topRow, lastRow, m_leftCol, lastCol);
    if (m_fixedRows > 0 && bodyCols)
        paintArea(p, QRect(fixedW, 0, all.width() - fixedW, fixedH), 0, m_fixedRows - 1, m_leftCol, lastCol);
    if (m_fixedCols > 0 && bodyRows)
        paintArea(p, QRect(0, fixedH, fixedW, all.height() - fixedH), m_topRow, lastRow, 0, m_fixedCols - 1);
    if (m_fixedRows > 0 && m_fixedCols > 0)
        paintArea(p, QRect(0, 0, fixedW, fixedH), 0, m_fixedRows - 1, 0, m_fixedCols - 1);
}

void FlexGrid::paintArea(QPainter &p, const QRect &clip, int firstRow, int lastRow, int firstCol, int lastCol)
{
    p.save();
    p.setClipRect(clip);
    // m_highLight 1 always shows the selection, 2 shows it only while the grid has focus, and any
    // other value never.
    const bool highlight = m_highLight == 1 || (m_highLight == 2 && hasFocus());
    int selTop = std::min(m_row, m_rowSel), selBottom = std::max(m_row, m_rowSel);
    int selLeft = std::min(m_col, m_colSel), selRight = std::max(m_col, m_colSel);
    // Selection mode 1 widens the selection to whole body rows, and mode 2 to whole body columns.
    if (m_selectionMode == 1)
        selLeft = m_fixedCols, selRight = m_model.cols - 1;
    else if (m_selectionMode == 2)
        selTop = m_fixedRows, selBottom = m_model.rows - 1;
    const QColor fixedLine = m_gridColor.darker(150);
    // A merged area is painted once, by the first of its cells the loop reaches, keyed by its
    // top-left cell. That cell may be scrolled out, so the area's rectangle can start outside the
    // clip.
    std::unordered_set<quint64> done;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect area = m_mergeCells ? mergedArea(r, c) : QRect(c, r, 1, 1);
            if (area.width() > 1 || area.height() > 1) {
                if (!done.insert(FlexGridModel::key(area.top(), area.left())).second)
                    continue;
            }
            const int top = area.top(), left = area.left();
            const QRect first = cellViewportRect(top, left);
            const QRect lastCell = cellViewportRect(area.bottom(), area.right());
            const QRect rect(first.topLeft(), lastCell.bottomRight());
            if (rect.width() <= 0 || rect.height() <= 0)
                continue;
            // An area touching a fixed row or column is drawn as fixed; its format, text and
            // colours all come from its top-left cell.
            const bool fixed = top < m_fixedRows || left < m_fixedCols;
            const bool current = top <= m_row && m_row <= area.bottom() && left <= m_col && m_col <= area.right();
            // Selection colours never apply to fixed cells or to the current cell, which the focus
            // frame marks instead.
            const bool selected = highlight && !fixed && !current && top >= selTop && top <= selBottom && left >= selLeft
                                  && left <= selRight;
            const FlexCellFormat *f = m_model.format(top, left);
            QColor back = fixed ? m_backColorFixed : m_backColor;
            QColor fore = fixed ? m_foreColorFixed : m_foreColor;
            if (f && f->back.isValid())
                back = f->back;
            // The text colour is the cell's, else the row colour within its column range, else the
            // default; the selection then overrides both colours.
            if (f && f->fore.isValid())
                fore = f->fore;
            else if (left <= m_model.rowInfo[size_t(top)].foreLastCol)
                fore = m_model.rowInfo[size_t(top)].fore;
            if (selected) {
                back = m_backColorSel;
                fore = m_foreColorSel;
            }
            p.fillRect(rect, back);
            if (f && !f->picture.isNull()) {
                // The picture is centred in the cell at its device-independent size and drawn
                // before the text.
                const QSize ps = f->picture.deviceIndependentSize().toSize();
                p.drawPixmap(QRect(rect.center() - QPoint(ps.width() / 2, ps.height() / 2), ps), f->picture);
            }
            const QString &text = m_model.text(top, left);
            if (!text.isEmpty()) {
                QFont font = this->font();
                if (f && f->bold >= 0)
                    font.setBold(f->bold);
                if (f && f->italic >= 0)
                    font.setItalic(f->italic);
                if (f && f->underline >= 0)
                    font.setUnderline(f->underline);
                p.setFont(font);
                p.setPen(fore);
                // Codes 0–2 place text left, 3–5 centre and 6–8 right, and the code modulo 3 gives
                // top, centre or bottom, so 8 is right-bottom. Code 9 becomes 7 for a whole number
                // and 1 otherwise.
                int code = f && f->alignment >= 0 ? f->alignment
                                                  : top < m_fixedRows ? m_model.colInfo[size_t(left)].fixedAlignment
                                                                      : m_model.colInfo[size_t(left)].alignment;
                if (code == 9)
                    code = common::wholeNumber(text) ? 7 : 1;
                Qt::Alignment h = code < 3 ? Qt::AlignLeft : code < 6 ? Qt::AlignHCenter : Qt::AlignRight;
                const Qt::Alignment v = code % 3 == 0 ? Qt::AlignTop : code % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
                // A cell shows its text in the part of it that is in view (a merged cell taller or
                // wider than the view keeps its text in sight). A text that does not fit the part in
                // view begins at its left and runs on to the cell's end, cut only by the view's edge:
                // a heading half out of view shows its beginning, not a middle cut on both sides.
                QRect shown = rect.intersected(clip).adjusted(3, 1, -3, -1);
                if (shown.width() < rect.width() - 6 && QFontMetrics(font).horizontalAdvance(text) > shown.width()) {
                    shown.setRight(rect.right() - 3);
                    h = Qt::AlignLeft;
                }
                // Wrapping is on for the whole grid or per column.
                const bool wrap = m_wordWrap || m_model.colInfo[size_t(left)].wordWrap;
                p.drawText(shown, int(h | v) | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine), text);
            }
            // Only the right and bottom edges are drawn, so neighbouring cells share lines; fixed
            // cells use a darker line.
            p.setPen(fixed ? fixedLine : m_gridColor);
            p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            // The focus frame marks the current cell only while the grid has focus, and never in
            // fixed cells.
            if (current && hasFocus() && !fixed) {
                QStyleOptionFocusRect o;
                o.initFrom(this);
                o.rect = rect.adjusted(1, 1, -2, -2);
                o.backgroundColor = back;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
            }
        }
    }
    p.restore();
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges and the deepest top row depend on the viewport's size, so the layout runs
    // at once instead of being queued.
    relayout();
}

void FlexGrid::changeEvent(QEvent *event)
{
    // The default row height follows the font, so a font change counts as a structural change.
    if (event->type() == QEvent::FontChange)
        structureChanged();
    QAbstractScrollArea::changeEvent(event);
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    // Leaving the viewport forgets the cell under the pointer.
    if (event->type() == QEvent::Leave)
        m_mouseRow = m_mouseCol = -1;
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- mouse and keys

namespace {
// Codes for MouseDown and MouseUp: left 1, right 2, middle 4 for buttons; Shift 1, Ctrl 2, Alt 4
// for modifiers, added together.
int buttonCode(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }
int shiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

void FlexGrid::updateMouseCell(const QPoint &viewportPos)
{
    ensureLayout();
    m_mouseRow = rowAtY(viewportPos.y());
    m_mouseCol = colAtX(viewportPos.x());
    if (m_mouseRow < 0 || m_mouseCol < 0)
        m_mouseRow = m_mouseCol = -1;
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    updateMouseCell(pos);
    m_afterDoubleClick = false;
    // Only a left press on a cell makes a click: one where no cell is (below the rows, right of the
    // columns) or with another button makes no cell current, so the windows' click, which acts on
    // the current row, would act on a row the user never chose. A press on a heading (a fixed row)
    // chooses no row either: it makes a heading click, and what that means is the window's.
    // A row the user cannot choose (a total row) is pressed as where no cell is.
    m_press = event->button() != Qt::LeftButton || m_mouseRow < 0 ? Press::None
              : m_mouseRow < m_fixedRows                            ? Press::Heading
              : rowChoosable(m_mouseRow)                            ? Press::Cell
                                                                    : Press::None;
    m_pressed = m_press != Press::None;
    m_pressCol = m_mouseCol;
    // MouseDown is sent for every press, with its position in twips, even for a press that makes
    // no click.
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), pos.x() * twipsX(), pos.y() * twipsY());
    if (m_press != Press::Cell)
        return;
    const int r = m_mouseRow, c = m_mouseCol;
    const int lastCol = m_model.cols - 1;
    // Rows chosen whole are chosen one at a time: a press with Shift chooses the row pressed.
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && !m_rowsChosenWhole;
    bool releaseLost = false;
    if (m_mayChoose) {
        // The row the press leaves current, whose click the window acts on.
        const int chosen = extend || (c < m_fixedCols && !m_allowBigSelection) ? m_row : r;
        // m_mayChoose may run a modal box, and the grid could be deleted meanwhile; the QPointer
        // detects that.
        const QPointer<FlexGrid> self(this);
        const Qt::MouseButtons heldBefore = QGuiApplication::mouseButtons();
        // A refusal cancels the press: the selection does not change and the release makes no
        // click.
        const bool may = m_mayChoose(chosen, true);
        if (!self)
            return;
        if (!may) {
            m_press = Press::None;
            m_pressed = false;
            return;
        }
        // A question asked meanwhile: the button let go while its box was up, the release went to
        // the window the box blocked, and no click would follow. The press makes it once its row
        // is chosen, as the release would have.
        releaseLost = (heldBefore & event->button()) && !(QGuiApplication::mouseButtons() & event->button());
    }
    // A press in a fixed column chooses the row from the first body column to the last only with
    // m_allowBigSelection; without it, the press changes nothing.
    if (c < m_fixedCols) {
        if (m_allowBigSelection)
            setCurrent(extend ? m_row : r, std::min(m_fixedCols, lastCol), r, lastCol, false);
    } else if (extend) {
        setCurrent(m_row, m_col, r, c, true);
    } else {
        setCurrent(r, c, r, c, true);
    }
    // m_pressed is cleared so that a release arriving later makes no second click.
    if (releaseLost) {
        m_pressed = false;
        emit Click();
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    updateMouseCell(event->position().toPoint());
    // Only a drag from a cell chooses the cells it passes over; where rows are chosen whole, a drag
    // chooses nothing more than its press did.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed || m_press != Press::Cell || m_mouseRow < m_fixedRows
        || m_mouseCol < m_fixedCols || !rowChoosable(m_mouseRow) || m_rowsChosenWhole)
        return;
    // Only a current cell in the body anchors a drag selection.
    if (m_row >= m_fixedRows && m_col >= m_fixedCols)
        setCurrent(m_row, m_col, m_mouseRow, m_mouseCol, true);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), pos.x() * twipsX(), pos.y() * twipsY());
    // A release makes a click only after a valid press and not when it ends a double click; press,
    // release, double-click, release gives Click and then DblClick.
    const bool click = m_pressed && !m_afterDoubleClick;
    m_pressed = false;
    m_afterDoubleClick = false;
    // HeadingClick carries the column pressed, not the one the release is over.
    if (click && m_press == Press::Heading)
        emit HeadingClick(m_pressCol);
    else if (click)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    updateMouseCell(event->position().toPoint());
    // A double click acts on the cell its first press made current (that press may have scrolled
    // the cell fully into view, away from under the pointer); it chooses nothing where that press
    // chose nothing, and is a heading's where that press was on a heading.
    m_pressed = event->button() == Qt::LeftButton && m_press != Press::None;
    // Marks the coming release, so it makes no Click.
    m_afterDoubleClick = true;
    if (m_pressed && m_press == Press::Heading)
        emit HeadingDblClick(m_pressCol);
    else if (m_pressed)
        emit DblClick();
}

// The row a key moving from `from` to `target` lands on: the target when it may be chosen, else the
// next one that may be chosen further on in the key's direction, else the nearest one back towards
// `from`, else `from` itself.
int FlexGrid::keyRow(int target, int from) const
{
    if (rowChoosable(target))
        return target;
    // For example, from 3 with PageDown to an unchoosable row 10, the rows tried are 10, then 11
    // onward, then 9 back to 4, and failing all of them 3.
    const int step = target >= from ? 1 : -1;
    for (int r = target + step; r >= m_fixedRows && r < m_model.rows; r += step)
        if (rowChoosable(r))
            return r;
    for (int r = target - step; step > 0 ? r > from : r < from; r -= step)
        if (rowChoosable(r))
            return r;
    return from;
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Without body rows or body columns, keys get the default handling.
    if (m_model.rows <= m_fixedRows || m_model.cols <= m_fixedCols) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Rows chosen whole are chosen one at a time: Shift extends nothing.
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && !m_rowsChosenWhole;
    // With Shift, the keys move the selection corner; without it, they move the current cell.
    int r = extend ? m_rowSel : m_row, c = extend ? m_colSel : m_col;
    // PageUp and PageDown move by the vertical scroll bar's page, the number of rows that fit in
    // view.
    const int page = std::max(1, verticalScrollBar()->pageStep());
    switch (event->key()) {
    case Qt::Key_Up: r = std::max(m_fixedRows, r - 1); break;
    case Qt::Key_Down: r = std::min(m_model.rows - 1, r + 1); break;
    case Qt::Key_Left: c = std::max(m_fixedCols, c - 1); break;
    case Qt::Key_Right: c = std::min(m_model.cols - 1, c + 1); break;
    case Qt::Key_PageUp: r = std::max(m_fixedRows, r - page); break;
    case Qt::Key_PageDown: r = std::min(m_model.rows - 1, r + page); break;
    case Qt::Key_Home:
        // Home goes to the first body column, and with Ctrl also to the first body row; End does
        // the same towards the last row and column.
        if (event->modifiers() & Qt::ControlModifier)
            r = m_fixedRows;
        c = m_fixedCols;
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            r = m_model.rows - 1;
        c = m_model.cols - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A target row that cannot be chosen is replaced as keyRow describes, starting from the row
    // the key moves from.
    r = keyRow(std::max(r, m_fixedRows), extend ? m_rowSel : m_row);
    c = std::max(c, m_fixedCols);
    event->accept();
    // Asked first, the whole row chosen too: a move refused leaves the row chosen as it was.
    if (!extend && r != m_row && m_mayChoose) {
        // The callback is asked only when the current row changes without Shift. A refusal, or the
        // grid's deletion during the question, leaves everything as it was.
        const QPointer<FlexGrid> self(this);
        if (!m_mayChoose(r, false) || !self)
            return;
    }
    // When rows are chosen whole, the current cell goes to column 0 and the selection spans every
    // column.
    if (m_rowsChosenWhole)
        setCurrent(r, 0, r, m_model.cols - 1, true);
    else if (extend)
        setCurrent(m_row, m_col, r, c, true);
    else
        setCurrent(r, c, r, c, true);
}

} // namespace grid
