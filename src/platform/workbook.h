#pragma once
// Excel workbooks (.xlsx). A workbook is opened by its file path; a path with no file behind it
// gives a new workbook with one empty worksheet, written to the path at once (as the spreadsheet
// application's new workbook saved under a name): "Sheet1", or the name the caller gives it, so that
// an export's own sheet is worksheet 1. An export that makes a new workbook replacing any file of
// its name asks for Creation::NewAtSave: nothing is written before save(). Worksheets are found by
// name, added after the last one, and written from the top down through a SheetWriter; save()
// writes the file whole (wholefile.h) and only then in the place of the file there, all or nothing:
// a workbook that cannot be written leaves the file as it was and is told by its cause in the
// program's words, naming the file.
//
// A workbook created here is written through libxlsxwriter. In a workbook that already existed the
// package is edited: only the parts that must change are rewritten (the written worksheet, and
// where needed the workbook part, its relationships, the content types and the style sheet, to
// which new cell styles are only appended); every other part of the file, the other worksheets
// included, is copied byte for byte.
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace platform {

class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &description) : std::runtime_error(description.toStdString()) {}
    // A file that could not be written, with the system's error number (0 for a cause without one).
    WorkbookError(const QString &description, int number) : std::runtime_error(description.toStdString()), m_number(number) {}
    QString description() const { return QString::fromStdString(what()); }
    // The system's error number, 0 when the error carries none.
    int number() const { return m_number; }

private:
    int m_number = 0;
};

// The look of a cell.
struct CellStyle {
    enum class HAlign : quint8 { General, Left, Center, Right };
    enum class VAlign : quint8 { Bottom, Top, Center, Distributed };
    QString numberFormat;   // empty: General
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    double fontSize = 0;    // points; 0: the workbook's default size
    QString fontName;       // empty: the workbook's default font
    bool bold = false;
    bool italic = false;
    QColor fill;            // invalid: no fill
    bool borders = false;   // thin continuous lines on all four sides
    bool operator==(const CellStyle &o) const;
};
size_t qHash(const CellStyle &s, size_t seed = 0);

// A block of cells, rows and columns counted from 0, both ends included.
struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = -1;
    int lastCol = -1;
    bool isEmpty() const { return lastRow < firstRow || lastCol < firstCol; }
    int rowCount() const { return isEmpty() ? 0 : lastRow - firstRow + 1; }
    int columnCount() const { return isEmpty() ? 0 : lastCol - firstCol + 1; }
    bool contains(int row, int col) const
    {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool intersects(const CellRange &o) const
    {
        return !isEmpty() && !o.isEmpty() && o.firstRow <= lastRow && o.lastRow >= firstRow
               && o.firstCol <= lastCol && o.lastCol >= firstCol;
    }
    bool operator==(const CellRange &o) const = default;
};

// The address of a cell in A1 notation ("A1", "AB12"); row and column from 0.
QString cellAddress(int row, int col);

// Writes one worksheet from the top down. Rows are written in ascending order, the cells of a row in
// any order. A row's style and a merged area are given before any row below them is written;
// column widths at any time. Errors throw WorkbookError.
class SheetWriter {
public:
    // The style handle for a cell that keeps the look it stands in: in a workbook that existed, the
    // cell's own format where the cell is there (a block cleared of its values only keeps them),
    // else its row's, else its column's; in a workbook created here, the default.
    static constexpr int StandingStyle = -2;

    virtual ~SheetWriter() = default;
    // A handle for a cell style, to be used for many cells.
    virtual int style(const CellStyle &style) = 0;
    // Width in characters of the default font, as the spreadsheet's column width; 0 hides the column.
    virtual void setColumnWidth(int col, double width) = 0;
    // The style of the whole row (of its cells that are not written).
    virtual void setRowStyle(int row, int style) = 0;
    virtual void merge(const CellRange &range) = 0;
    virtual void writeText(int row, int col, const QString &text, int style) = 0;
    virtual void writeNumber(int row, int col, double value, int style) = 0;
    virtual void writeBlank(int row, int col, int style) = 0;
};

class Workbook {
public:
    enum class Creation {
        OpenOrCreateAtOnce, // the file's workbook; a new one written at once where there is none
        NewAtSave           // a new workbook, in the place of any file of its name once saved
    };
    // Opens the workbook at path, or creates it there when no file exists, its one worksheet named
    // firstSheet (the name of an existing workbook's sheets is left as it is); with NewAtSave a new
    // workbook whatever stands at the path, written by save() alone. Throws WorkbookError when the
    // file is not a workbook or cannot be created, or when firstSheet is no worksheet name
    // (sheetNameProblem); a refused name creates no file.
    explicit Workbook(const QString &path, const QString &firstSheet = QStringLiteral("Sheet1"),
                      Creation creation = Creation::OpenOrCreateAtOnce);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    QString path() const;
    // True when the file was created by this object.
    bool createdHere() const;
    QStringList sheetNames() const;
    // Adds a worksheet after the last one. Refuses (WorkbookError) a name that is empty, longer than
    // 31 characters, holds one of : \ / ? * [ ], begins or ends with an apostrophe, or is the name of
    // another worksheet with case ignored.
    void addSheet(const QString &name);
    // The block of cells that hold a value or a format (empty when none).
    CellRange usedRange(const QString &sheet) const;
    // Makes a hidden worksheet, and a hidden workbook window, visible.
    void showSheet(const QString &sheet);
    // What the cells of a cleared block lose: their values and formats (merged areas that touch
    // the block are undone), or their values only (formats and merged areas stay).
    enum class Clearing { ValuesAndFormats, ValuesOnly };
    // Starts writing the worksheet: the cells of the block `clear` are cleared as `clearing` says,
    // the other cells stay; what the writer writes then replaces what stood there. One writer per
    // worksheet and save.
    SheetWriter &writeSheet(const QString &sheet, const CellRange &clear = {},
                            Clearing clearing = Clearing::ValuesAndFormats);
    // Writes the file whole under a work name beside it, then puts it in the file's place.
    void save();
    // Writes the workbook whole to another file instead (a template filled for an export), in the
    // place of a file there once written; its own file stays as it was.
    void saveAs(const QString &path);

    // The refusal text for a worksheet name, or empty when the name may be added to a workbook
    // holding the given names.
    static QString sheetNameProblem(const QString &name, const QStringList &existing);

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace platform
