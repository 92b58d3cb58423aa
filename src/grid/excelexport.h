#pragma once
// Grid-to-workbook exports: the layouts written by the two export windows, and what both windows
// share (the file name typed or chosen, the column chooser's ticking, the browse dialog).
#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class QWidget;

namespace platform {
class SheetWriter;
class Workbook;
} // namespace platform

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace grid {

class FlexGrid;

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &description) : std::runtime_error(description.toStdString()) {}
};

// The address of a cell in A1 notation: columns 0..155 ("A" .. "EZ") and the row number;
// the empty text for a column from 156 up.
QString RangeNom(int col, int row);

// Where a typed workbook name is written: a relative name goes into the program folder's "output"
// folder; a name without extension gets ".xlsx"; a new file named ".xls" becomes ".xlsx" (the file
// is always an .xlsx workbook).
QString exportFilePath(const QString &typed);

// Finds the worksheet by its exact name or adds it after the last one, makes it visible, clears the
// block from A1 as large as its used range, and starts writing it.
platform::SheetWriter &openExportSheet(platform::Workbook &workbook, const QString &sheet);

// The export window's layout: title in A1, subtitle in A2, "打印日期：" and the date in A3 (each merged
// across the exported columns), then every grid row from row 4 in the given columns; right-aligned
// and general columns (alignment code above 5) as numbers where the text is one, "0.00_ ", the others
// as text, "@". Two fixed rows give a two-row heading with equal titles merged. Throws ExportError.
void ExcelGridExport(const FlexGrid &grid, const QList<int> &columns, const QString &path, const QString &sheet,
                     const QString &title, const QString &subtitle, const QDate &printDate);

// The older window's layout: titles in A1 and A2, every column of the grid from row 3, borders and
// fitted widths, the cells' italic flags and background colours; with markColumn1 the texts of
// column 1 end in the workstation code page's character 255. Leaves the grid's current cell on its
// last cell. Throws ExportError.
void OlderExcelGridExport(FlexGrid &grid, const QString &path, const QString &sheet, const QString &title,
                          const QString &title2, bool markColumn1);

// The column chooser of the export windows: a click on a column, its heading or its tick, ticks
// ("√") the column and centres it; a double-click unticks it.
void attachColumnChooser(FlexGrid &chooser);

// The controls both export windows lay out alike: a captioned box per caption, named Label1_i and
// Text1_i, placed in the given rows of the form grid; and the column chooser Grid1 (one heading
// row for the column names, one row for the tick marks), with its tick handling attached.
void addCaptionedBoxes(QWidget *owner, QGridLayout *form, const QStringList &captions,
                       const QList<int> &rows, QLabel **labels, QLineEdit **boxes);
FlexGrid *newColumnChooser(QWidget *owner);

// After an export: opens the workbook with the desktop's application when asked; when it is not
// asked for, or no application opens it, tells the user where the file is (its full path).
void openOrShowWorkbookPath(const QString &path, bool open);

// The export windows are dialogs of the main window (centred over it), or top-level windows when
// there is no main window.
QWidget *exportWindowParent();

// The workbook file dialog, opened in the output folder; the chosen file, or empty when cancelled.
QString browseWorkbook(QWidget *parent, const QString &filter);

// What every workbook export of a report starts with: nothing while the grid holds no data row;
// a save dialog offering "<report>_<suffix>" with the filter "电子表|*.xls;*.xlsx"; the chosen name
// made an .xlsx path (exportFilePath); an existing file replaced only after a Yes. The path to write,
// or empty: the grid was empty, or the user cancelled (told "您取消了导出操作！"). No other program
// is touched.
QString ExcelExportPreamble(QWidget *parent, const FlexGrid &grid, const QString &report, const QString &suffix);

} // namespace grid
