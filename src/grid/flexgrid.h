#pragma once
// FlexGrid: the one grid widget of the program, with the vocabulary of the grid control the windows
// were designed with. Rows and columns count from 0; the fixed (heading) rows are the real rows
// 0..FixedRows-1 and the fixed columns 0..FixedCols-1, so every row index of the windows stays valid.
// Widths and heights are in twips (1/1440 inch; a width or height of 0 hides the column or row).
//
// Alignment codes (ColAlignment, FixedAlignment, CellAlignment):
//   0 left-top, 1 left-centre, 2 left-bottom, 3 centre-top, 4 centre-centre, 5 centre-bottom,
//   6 right-top, 7 right-centre, 8 right-bottom, 9 general (texts left, numbers right).
// Sort codes (setSort): 0 none, 1/2 generic ascending/descending, 3/4 numeric, 5/6 text with case
//   ignored, 7/8 text with case respected, 9 custom (the compare function set with setCompare).
// MergeCells: 0 never, 1 free, 2 restrict rows, 3 restrict columns, 4 restrict both; equal,
//   non-empty neighbouring cells merge down a column whose MergeCol is set and across a row whose
//   MergeRow is set.
//
// Behind the widget is a model over plain vectors (one text vector for all cells, one record per
// row and per column, cell formats only where a cell has one), so that a grid of 100,000 rows fills
// fast. With Redraw off nothing is repainted or laid out until it is switched on again.
#include "platform/largeblocks.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace grid {

class FlexGridError : public std::runtime_error {
public:
    FlexGridError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

// The format of one cell; unset parts follow the column and the grid.
struct FlexCellFormat {
    QColor back;
    QColor fore;
    qint8 bold = -1;
    qint8 italic = -1;
    qint8 underline = -1;
    qint8 alignment = -1;
    // A picture drawn centred in the cell, and the flag that names it (0: none). Windows test
    // the flag, never the picture.
    QPixmap picture;
    int pictureFlag = 0;
};

// The texts of a grid, row by row. A long list takes tens of megabytes: they come in large blocks
// (platform/largeblocks.h).
using GridTexts = std::vector<QString, platform::LargeBlockAllocator<QString>>;

class FlexGridModel {
public:
    struct RowInfo {
        int height = -1; // twips; -1 the default height
        qint64 data = 0;
        bool merge = false;
        bool choosable = true; // setRowChoosable
        // The text colour of the row's cells from column 0 to foreLastCol that have none of their
        // own (FlexGrid::setRowForeColor); invalid: none.
        int foreLastCol = -1;
        QColor fore;
    };
    struct ColInfo {
        int width = -1; // twips; -1 the default width
        int alignment = 9;
        int fixedAlignment = 9;
        bool merge = false;
        bool wordWrap = false; // its cells wrap their text (setColWordWrap)
    };

    int rows = 0;
    int cols = 0;
    GridTexts texts; // rows * cols, row by row
    std::vector<RowInfo> rowInfo;
    std::vector<ColInfo> colInfo;
    std::unordered_map<quint64, FlexCellFormat> formats;

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    const QString &text(int row, int col) const { return texts[size_t(row) * size_t(cols) + size_t(col)]; }
    void resize(int newRows, int newCols);
    void insertRow(int at);
    void removeRow(int at);
    // Rows first .. first + order.size() - 1 take the rows order[0], order[1] ... (absolute numbers).
    void permuteRows(int first, const std::vector<int> &order);
    const FlexCellFormat *format(int row, int col) const;
};

// Whole rows made aside and handed to a grid at once (FlexGrid::replaceBody): a long list read
// completely before the grid changes, so that a failure leaves the grid as it was. The texts are
// kept as the grid keeps its own, so the grid takes them without copying them.
class FlexGridRows {
public:
    // Rows for a grid of `cols` columns below its `fixedRows` fixed rows (their place is kept in
    // front, so that the grid puts its fixed rows there without moving the rows).
    FlexGridRows(int cols, int fixedRows);
    int cols() const { return m_cols; }
    // The rows, counted from 0.
    qsizetype count() const { return (qsizetype(m_texts.size()) - m_head) / m_cols; }
    bool isEmpty() const { return qsizetype(m_texts.size()) == m_head; }
    // Adds a row of empty texts at the end and gives its first cell; the row's cells follow it.
    QString *addRow();
    // Room for this many rows in all, made at once (a list that is likely long: its texts then
    // take a large block from the start, platform/largeblocks.h, and are not moved as it grows).
    void reserve(qsizetype rows);
    const QString &text(qsizetype row, int col) const { return m_texts[size_t(m_head + row * m_cols + col)]; }
    void setText(qsizetype row, int col, const QString &text) { m_texts[size_t(m_head + row * m_cols + col)] = text; }

private:
    friend class FlexGrid;
    int m_cols;
    qsizetype m_head;
    GridTexts m_texts;
};

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // ---- structure
    int Rows() const { return m_model.rows; }
    void setRows(int rows);
    int Cols() const { return m_model.cols; }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);

    // ---- texts
    const QString &TextMatrix(int row, int col) const
    {
        checkCell(row, col);
        return m_model.text(row, col);
    }
    void setTextMatrix(int row, int col, const QString &text)
    {
        checkCell(row, col);
        m_model.texts[size_t(row) * size_t(m_model.cols) + size_t(col)] = text;
        if (m_redraw && !m_repaintPending)
            requestRepaint();
    }
    // The current cell's text; with FillStyle 1 setting it fills the selection.
    QString Text() const;
    void setText(const QString &text);
    // Adds a row at index (-1: at the end) holding the tab-separated texts from column 0 on.
    void AddItem(const QString &item, int index = -1);
    // Replaces every row below the fixed rows by the given rows, which must have been made for the
    // grid's columns and fixed rows (FlexGridError otherwise, the grid unchanged); the new rows
    // have the default height, no row data and no cell formats, and the fixed rows stay as they
    // are. The rows are taken over, not copied; `rows` is left empty.
    void replaceBody(FlexGridRows &&rows);
    // Removes a row; the last non-fixed row cannot be removed.
    void RemoveItem(int index);
    // Empties every cell and drops the cell formats; rows and columns stay.
    void Clear();
    // Header texts, column alignments ("<" left, "^" centre, ">" right) and widths (from the text,
    // blanks included) of the columns, separated by "|"; the header cells are centred.
    QString FormatString() const { return m_formatString; }
    void setFormatString(const QString &format);

    // ---- columns and rows
    int ColWidth(int col) const;
    void setColWidth(int col, int twips); // -1 restores the default width
    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips); // -1 restores the default height
    int RowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int twips);
    qint64 RowData(int row) const;
    void setRowData(int row, qint64 value);
    // A row below the headings that the user cannot choose, as a total row the window adds up: a
    // press on it moves neither the current cell nor the selection and gives no Click or DblClick
    // (MouseDown and MouseUp still come), a drag chooses no cell of it, and the keys pass over it
    // (stopping on the last row that may be chosen). The window itself may still make it current.
    // The mark goes with the row when rows are sorted, inserted or removed; a row added is one
    // that may be chosen. A heading (a fixed row) is never one that may be chosen.
    bool rowChoosable(int row) const;
    void setRowChoosable(int row, bool choosable);
    // Asked before a key or a left press of the user chooses a row: a key that would make another
    // row current, and a press on a row that may be chosen (`byPress`; the current row too, whose
    // click the window acts on). False leaves the current cell and the selection as they are, and
    // the press then gives no Click or DblClick. True after a box whose window took the release
    // (the button let go while the box was up) makes the press's Click at once, its row chosen.
    // The window's own moves are not asked about. A
    // window whose boxes hold what was typed for one row asks here before they are filled from
    // another (RowWork, grid/rowtools.h).
    using RowChoice = std::function<bool(int row, bool byPress)>;
    void setRowChoice(RowChoice mayChoose) { m_mayChoose = std::move(mayChoose); }
    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int mode);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    // The cells of one column wrap their text as WordWrap makes every cell do.
    void setColWordWrap(int col, bool wrap);

    // ---- current cell, selection and scrolling. Setting Row sets RowSel too, setting Col ColSel.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    int SelectionMode() const { return m_selectionMode; } // 0 free, 1 by row, 2 by column
    void setSelectionMode(int mode);
    int FillStyle() const { return m_fillStyle; } // 0 the current cell, 1 the selection
    void setFillStyle(int style) { m_fillStyle = style; }
    // A grid whose rows are chosen whole (its window's click selects the clicked row across all
    // its columns, the current column the first, or the grid shows its selection by row, and its
    // buttons act on that row): a key that moves the row chooses the whole row the same way, never
    // one cell of it, nor more rows with Shift; a press with Shift chooses the row pressed, and a
    // drag chooses no more than its press did; so that the row shown chosen is the row the buttons
    // act on. A key is asked about (RowChoice) as in any grid: refused, the row stays chosen.
    bool RowsChosenWhole() const { return m_rowsChosenWhole; }
    void setRowsChosenWhole(bool whole) { m_rowsChosenWhole = whole; }
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void setAllowBigSelection(bool allow) { m_allowBigSelection = allow; }
    int HighLight() const { return m_highLight; } // 0 never, 1 always, 2 with focus
    void setHighLight(int mode);
    bool RowIsVisible(int row);
    bool ColIsVisible(int col);

    // ---- cell formats of the current cell (with FillStyle 1 setting them formats the selection)
    QColor CellBackColor() const { return cellBackColor(m_row, m_col); }
    void setCellBackColor(const QColor &color);
    QColor CellForeColor() const { return cellForeColor(m_row, m_col); }
    void setCellForeColor(const QColor &color);
    bool CellFontBold() const { return cellFontBold(m_row, m_col); }
    void setCellFontBold(bool bold);
    bool CellFontItalic() const { return cellFontItalic(m_row, m_col); }
    void setCellFontItalic(bool italic);
    bool CellFontUnderline() const { return cellFontUnderline(m_row, m_col); }
    void setCellFontUnderline(bool underline);
    int CellAlignment() const { return cellAlignment(m_row, m_col); }
    void setCellAlignment(int code);
    // The current cell's picture, drawn centred, with its flag (a null picture and 0 clear it).
    void setCellPicture(const QPixmap &picture, int flag);
    // The same for any cell; an invalid colour is "not set". A cell's text colour is its own, else
    // its row's (setRowForeColor).
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    // The text colour of a row's cells from column 0 to lastCol that have none of their own: a list
    // that colours whole rows by what they show, as many as it has (a hundred thousand contracts),
    // without a format for each cell. It stays with the row when rows move or are sorted; an
    // invalid colour takes it away.
    void setRowForeColor(int row, int lastCol, const QColor &color);
    bool cellFontBold(int row, int col) const;
    bool cellFontItalic(int row, int col) const;
    bool cellFontUnderline(int row, int col) const;
    int cellAlignment(int row, int col) const; // the cell's own, else the column's
    int cellPictureFlag(int row, int col) const;
    void setCellPictureAt(int row, int col, const QPixmap &picture, int flag);

    // ---- colours of the grid
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);
    QColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(const QColor &c);
    QColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(const QColor &c);
    QColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(const QColor &c);
    QColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(const QColor &c);
    QColor GridColor() const { return m_gridColor; }
    void setGridColor(const QColor &c);

    // ---- painting
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);

    // ---- sorting: the rows Row..RowSel (all non-fixed rows when they are the same row) by the
    // columns Col..ColSel, left to right.
    void setSort(int code);
    // For sort code 9: negative, 0 or positive as row1 sorts before, with or after row2.
    using CompareFunction = std::function<int(int row1, int row2)>;
    void setCompare(CompareFunction compare) { m_compare = std::move(compare); }

    // ---- mouse and geometry
    int MouseRow() const { return m_mouseRow; } // -1 when the pointer is over no cell
    int MouseCol() const { return m_mouseCol; }
    // The current cell's place in the grid, in twips; reading them scrolls the cell into view.
    int CellLeft();
    int CellTop();
    int CellWidth();
    int CellHeight();
    // A cell's rectangle in the grid widget's own coordinates (pixels), as it is shown now (a cell
    // scrolled out of view lies outside the viewport); an in-place editor is placed at
    // cellRect(...).translated(grid->pos()) in the grid's parent.
    QRect cellRect(int row, int col);
    // The cell under a point of the grid widget, or (-1, -1).
    QPoint cellAt(const QPoint &widgetPos);
    // The cells shown as one with the given cell (x: columns, y: rows); the cell alone when it is
    // not merged.
    QRect mergedArea(int row, int col) const;
    // The grid's default sizes in twips.
    int defaultColWidth() const;
    int defaultRowHeight() const;

signals:
    // A left press on a cell below the headings and its release; a double click whose first press
    // was one. A press where no cell is, or with another button, gives neither.
    void Click();
    void DblClick();
    // The same on a heading cell (a fixed row), with the column pressed. Such a press chooses no
    // row and leaves the current cell and the selection as they are: a window that gives a heading
    // click a meaning (a sort, a column ticked) takes it from here.
    void HeadingClick(int col);
    void HeadingDblClick(int col);
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in twips from the
    // top-left corner of the cells' area.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void RowColChange();
    void SelChange();
    void Scroll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void checkCell(int row, int col) const
    {
        if (uint(row) >= uint(m_model.rows) || uint(col) >= uint(m_model.cols))
            throwSubscript();
    }
    [[noreturn]] static void throwSubscript();
    void checkRow(int row) const;
    void checkCol(int col) const;
    void requestRepaint();
    void structureChanged();
    void relayout();
    void ensureLayout() const;
    void updateScrollBars();
    template <class F> void forEachFilled(F &&apply);
    FlexCellFormat &formatOf(int row, int col);

    // Layout in pixels.
    int colPx(int col) const;
    int rowPx(int row) const;
    int rowOffset(int row) const; // top of the row with every row shown from row 0
    int colOffset(int col) const;
    int fixedHeightPx() const;
    int fixedWidthPx() const;
    int maxTopRow() const;
    int maxLeftCol() const;
    int rowY(int row) const; // viewport y of a row's top as shown now
    int colX(int col) const;
    int rowAtY(int y) const;
    int colAtX(int x) const;
    QRect cellViewportRect(int row, int col) const;
    bool joinsAbove(int row, int col) const;
    bool joinsLeft(int row, int col) const;
    void scrollTo(int row, int col);
    int keyRow(int target, int from) const;
    void setCurrent(int row, int col, int rowSel, int colSel, bool ensureVisible);
    void paintArea(QPainter &p, const QRect &clip, int firstRow, int lastRow, int firstCol, int lastCol);
    void updateMouseCell(const QPoint &viewportPos);
    double twipsX() const;
    double twipsY() const;

    FlexGridModel m_model;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
    int m_topRow = 1, m_leftCol = 1;
    int m_selectionMode = 0;
    bool m_rowsChosenWhole = false;
    int m_fillStyle = 0;
    bool m_allowBigSelection = true;
    int m_highLight = 1;
    int m_mergeCells = 0;
    bool m_wordWrap = false;
    int m_rowHeightMin = 0;
    int m_customHeights = 0;
    bool m_redraw = true;
    bool m_repaintPending = false;
    bool m_layoutPending = false;
    mutable bool m_prefixDirty = true;
    mutable std::vector<int> m_rowPrefix; // pixel offsets of rows when any row has its own height
    QString m_formatString;
    QColor m_backColor, m_foreColor, m_backColorFixed, m_foreColorFixed, m_backColorSel, m_foreColorSel, m_gridColor;
    int m_mouseRow = -1, m_mouseCol = -1;
    bool m_pressed = false;
    enum class Press { None, Cell, Heading };
    Press m_press = Press::None; // what the last press was a left press on
    int m_pressCol = -1; // the column of the last press
    bool m_afterDoubleClick = false;
    bool m_settingScroll = false;
    CompareFunction m_compare;
    RowChoice m_mayChoose;
};

} // namespace grid
