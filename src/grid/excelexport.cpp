/*
 * Writes a FlexGrid's text to a worksheet through platform::Workbook and provides the dialog
 * pieces around that export. ExcelExportPreamble asks for the file and settles its final path with
 * exportFilePath, and openExportSheet readies the sheet. ExcelGridExport or OlderExcelGridExport
 * then write title rows and the grid, turning a cell in a column isNumberColumn picks into a
 * number when its text reads as one. Both turn a WorkbookError into ExportError. The column
 * chooser is a two-row grid whose second row carries a tick under each chosen column.
 */
#include "grid/excelexport.h"

#include "grid/flexgrid.h"
#include "common/numbertext.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"
#include "platform/programfolder.h"
#include "platform/walkedpath.h"
#include "platform/prompt.h"
#include "platform/workbook.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QFileDialog>
#include <QFileInfo>

using platform::CellRange;
using platform::CellStyle;
using platform::SheetWriter;

namespace grid {

namespace {

constexpr int kMaxColumns = 156; // the addresses RangeNom can give: A .. EZ

// A value as the spreadsheet gives it back: a number, a text, or nothing.
struct CellValue {
    std::optional<double> number;
    QString text;
    // Two numbers compare as numbers and ignore the text, two texts compare by text, and a number
    // never equals a text.
    bool operator==(const CellValue &o) const { return number == o.number && (number || text == o.text); }
};

CellValue valueOf(const QString &text, bool numberColumn)
{
    // A text that common::wholeNumber does not take stays a text, even in a number column.
    if (numberColumn)
        if (const auto n = common::wholeNumber(text))
            return {n, {}};
    return {std::nullopt, text};
}

void writeValue(SheetWriter &w, int row, int col, const CellValue &v, int style)
{
    if (v.number)
        w.writeNumber(row, col, *v.number, style);
    else if (v.text.isEmpty())
        w.writeBlank(row, col, style);
    else
        w.writeText(row, col, v.text, style);
}

bool isNumberColumn(const FlexGrid &grid, int col) { return grid.ColAlignment(col) > 5; }

// The width, in characters of the default font, that shows a text at the given size.
double fittedWidth(const QString &text, double fontSize)
{
    // Code points from U+2E80 up count as two units. For example, "合同AB" at 10.5 gives 6 units,
    // and 6 × 10.5 / 11 + 1 ≈ 6.73. The result never exceeds 255.
    double units = 0;
    for (const QChar ch : text)
        units += ch.unicode() >= 0x2E80 ? 2 : 1;
    return std::min(255.0, units * fontSize / 11.0 + 1);
}

CellStyle titleStyle(double size, CellStyle::HAlign h)
{
    CellStyle s;
    s.fontSize = size;
    s.horizontal = h;
    s.vertical = CellStyle::VAlign::Distributed;
    return s;
}

void mergeAcross(SheetWriter &w, int row, int columns)
{
    if (columns > 1)
        w.merge({row, 0, row, columns - 1});
}

} // namespace

QString RangeNom(int col, int row)
{
    // Outside 0..155 the address is empty, which ExcelGridExport takes as a column with no
    // address.
    if (col < 0 || col >= kMaxColumns)
        return {};
    QString letters;
    if (col < 26) {
        letters = QChar(u'A' + col);
    } else {
        // Past Z, the first letter counts whole runs of 26. Col 30 gives first 1, so "A" plus
        // 'A'+4, making "AE". Col 52 gives "BA", and col 155 gives "EZ".
        const int first = (col - 26) / 26 + 1; // 1 for "A" .. 5 for "E"
        letters = QChar(u'A' + first - 1);
        letters += QChar(u'A' + (col - 26 * first));
    }
    return letters + QString::number(row);
}

QString exportFilePath(const QString &typed)
{
    // A relative name lands in the program folder's output subfolder. A name with no suffix gets
    // .xlsx, and an .xls that does not exist yet becomes .xlsx, while an existing .xls keeps its
    // name. For example, "报表" becomes output/报表.xlsx.
    QString path = QDir::fromNativeSeparators(typed.trimmed());
    if (QFileInfo(path).isRelative())
        path = QDir(platform::ProgramFolder::subFolder(QStringLiteral("output"))).filePath(path);
    const QFileInfo fi(path);
    if (fi.suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    else if (fi.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 && !fi.exists())
        path += QLatin1Char('x');
    return platform::walkedPath(path);
}

SheetWriter &openExportSheet(platform::Workbook &workbook, const QString &sheet)
{
    // writeSheet is given the range from the first cell to the used range's row and column counts;
    // for an unused sheet it gets a default CellRange.
    if (!workbook.sheetNames().contains(sheet))
        workbook.addSheet(sheet);
    workbook.showSheet(sheet);
    const CellRange used = workbook.usedRange(sheet);
    CellRange clear;
    if (!used.isEmpty())
        clear = {0, 0, used.rowCount() - 1, used.columnCount() - 1};
    return workbook.writeSheet(sheet, clear);
}

void ExcelGridExport(const FlexGrid &grid, const QList<int> &columns, const QString &path, const QString &sheet,
                     const QString &title, const QString &subtitle, const QDate &printDate)
{
    const int n = int(columns.size());
    // Both checks run before the workbook is opened. RangeNom(n - 1, 4) is empty only when n
    // exceeds kMaxColumns.
    if (n == 0)
        throw ExportError(QStringLiteral("没有选择要输出的列"));
    if (RangeNom(n - 1, 4).isEmpty())
        throw ExportError(QStringLiteral("输出的列超过%1列，第%2列没有单元格地址").arg(kMaxColumns).arg(n));
    try {
        platform::Workbook workbook(path);
        SheetWriter &w = openExportSheet(workbook, sheet);

        // Worksheet rows 0 to 3 hold the title, subtitle, print date and heading; grid row r goes
        // to worksheet row r + 3.
        const int row1 = w.style(titleStyle(18, CellStyle::HAlign::Center));
        const int row2 = w.style(titleStyle(12, CellStyle::HAlign::Center));
        const int row3 = w.style(titleStyle(10, CellStyle::HAlign::Right));
        const int row4 = w.style(titleStyle(0, CellStyle::HAlign::Center));
        // Per exported column: its number format, in the body and in the heading row.
        std::vector<bool> number(static_cast<size_t>(n));
        std::vector<int> body(static_cast<size_t>(n)), heading(static_cast<size_t>(n));
        // Each column registers two styles, the heading one being the body one plus centring. Its
        // width is one hundredth of the grid's column width.
        for (int k = 0; k < n; ++k) {
            number[size_t(k)] = isNumberColumn(grid, columns[k]);
            CellStyle s;
            s.numberFormat = number[size_t(k)] ? QStringLiteral("0.00_ ") : QStringLiteral("@");
            s.fontSize = 10.5;
            s.borders = true;
            body[size_t(k)] = w.style(s);
            s.horizontal = CellStyle::HAlign::Center;
            s.vertical = CellStyle::VAlign::Distributed;
            heading[size_t(k)] = w.style(s);
            w.setColumnWidth(k, grid.ColWidth(columns[k]) / 100.0);
        }
        w.setRowStyle(0, row1);
        w.setRowStyle(1, row2);
        w.setRowStyle(2, row3);
        w.setRowStyle(3, row4);
        // The title, subtitle and date rows span all exported columns; the heading row is merged
        // only in the loop below.
        for (int row = 0; row < 3; ++row)
            mergeAcross(w, row, n);

        // The heading: grid row 0 in worksheet row 4; with two fixed rows grid row 1 in row 5, equal
        // titles merged across row 4 and a column whose two titles agree merged down.
        const bool twoRows = grid.FixedRows() == 2 && grid.Rows() >= 2;
        std::vector<CellValue> top(static_cast<size_t>(n)), second(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            top[size_t(k)] = valueOf(grid.TextMatrix(0, columns[k]), number[size_t(k)]);
            if (twoRows)
                second[size_t(k)] = valueOf(grid.TextMatrix(1, columns[k]), number[size_t(k)]);
        }
        // For example, top titles A, B, B, C over second titles A, x, y, z merge columns 1 and 2
        // across row 3 and clear the repeated B. Column 0, whose two titles agree, merges down
        // rows 3 and 4, and column 3 stays single.
        if (twoRows) {
            for (int i = 0; i < n; ++i) {
                int last = i;
                while (last + 1 < n && top[size_t(last + 1)] == top[size_t(i)])
                    ++last;
                if (last > i) {
                    for (int k = i + 1; k <= last; ++k)
                        top[size_t(k)] = {};
                    w.merge({3, i, 3, last});
                    i = last; // a column of a merged run is not merged down as well
                    continue;
                }
                if (second[size_t(i)] == top[size_t(i)]) {
                    second[size_t(i)] = {};
                    w.merge({3, i, 4, i});
                }
            }
        }

        w.writeText(0, 0, title, row1);
        if (!subtitle.isEmpty())
            w.writeText(1, 0, subtitle, row2);
        w.writeText(2, 0, QStringLiteral("打印日期：") + printDate.toString(QStringLiteral("yyyy年MM月dd日")), row3);
        for (int k = 0; k < n; ++k)
            writeValue(w, 3, k, top[size_t(k)], heading[size_t(k)]);
        // Row 0 was written as the heading above. With two fixed rows, grid row 1 goes to row 4
        // from second[], with its merged-down cells left blank.
        for (int r = 1; r < grid.Rows(); ++r) {
            const bool secondHeading = twoRows && r == 1;
            for (int k = 0; k < n; ++k) {
                if (secondHeading) {
                    writeValue(w, 4, k, second[size_t(k)], body[size_t(k)]);
                    continue;
                }
                const QString &text = grid.TextMatrix(r, columns[k]);
                if (number[size_t(k)]) {
                    // A number column writes a number only when the text reads as a whole number;
                    // otherwise it keeps the text, or a blank, in the same style.
                    if (const auto v = common::wholeNumber(text)) {
                        w.writeNumber(r + 3, k, *v, body[size_t(k)]);
                        continue;
                    }
                }
                if (text.isEmpty())
                    w.writeBlank(r + 3, k, body[size_t(k)]);
                else
                    w.writeText(r + 3, k, text, body[size_t(k)]);
            }
        }
        workbook.save();
    } catch (const platform::WorkbookError &e) {
        // Workbook failures leave as an ExportError carrying the workbook's description.
        throw ExportError(e.description());
    }
}

void OlderExcelGridExport(FlexGrid &grid, const QString &path, const QString &sheet, const QString &title,
                          const QString &title2, bool markColumn1)
{
    // Exports every grid column, with the title in row 0, the second title in row 1 and grid row r
    // in row r + 2.
    const int n = grid.Cols();
    if (n == 0)
        throw ExportError(QStringLiteral("表格没有可以输出的列"));
    try {
        platform::Workbook workbook(path);
        SheetWriter &w = openExportSheet(workbook, sheet);
        const int row1 = w.style(titleStyle(18, CellStyle::HAlign::Center));
        const int row2 = w.style(titleStyle(12, CellStyle::HAlign::Center));
        w.setRowStyle(0, row1);
        w.setRowStyle(1, row2);
        mergeAcross(w, 0, n);
        mergeAcross(w, 1, n);
        w.writeText(0, 0, title, row1);
        if (!title2.isEmpty())
            w.writeText(1, 0, title2, row2);

        std::vector<double> widths(static_cast<size_t>(n), 0);
        for (int r = 0; r < grid.Rows(); ++r) {
            for (int c = 0; c < n; ++c) {
                QString text = grid.TextMatrix(r, c);
                if (markColumn1 && c == 1)
                    text += QChar(0xF8F5); // the byte 255 in the workstation's code page (936)
                CellStyle s;
                s.fontSize = 10.5;
                s.borders = true;
                // Each cell registers its own style, so its italic and fill follow the grid cell.
                s.italic = grid.cellFontItalic(r, c);
                s.fill = grid.cellBackColor(r, c);
                const CellValue v = valueOf(text, isNumberColumn(grid, c));
                writeValue(w, r + 2, c, v, w.style(s));
                // Widths follow the widest shown text, with a number measured as printed with 15
                // significant digits; each column is at least 1 wide.
                const QString shown = v.number ? QString::number(*v.number, 'g', 15) : v.text;
                widths[size_t(c)] = std::max(widths[size_t(c)], fittedWidth(shown, 10.5));
            }
        }
        for (int c = 0; c < n; ++c)
            w.setColumnWidth(c, std::max(widths[size_t(c)], 1.0));
        workbook.save();
    } catch (const platform::WorkbookError &e) {
        throw ExportError(e.description());
    }
    // Reached only after a successful save, since failures rethrow above; the current cell then
    // moves to the grid's last cell.
    if (grid.Rows() > 0) {
        grid.setRow(grid.Rows() - 1);
        grid.setCol(n - 1);
    }
}

void attachColumnChooser(FlexGrid &chooser)
{
    const auto tick = [&chooser](int col) {
        // Row 1 is the tick row; a grid with fewer than two rows, or a column outside the grid, is
        // left alone.
        if (chooser.Rows() < 2 || col < 0 || col >= chooser.Cols())
            return;
        chooser.setTextMatrix(1, col, QStringLiteral("√"));
        chooser.setColAlignment(col, 4);
    };
    const auto untick = [&chooser](int col) {
        if (chooser.Rows() < 2 || col < 0 || col >= chooser.Cols())
            return;
        chooser.setTextMatrix(1, col, QString());
    };
    // A click or a heading click ticks the column; a double click or a heading double click clears
    // the tick.
    QObject::connect(&chooser, &FlexGrid::Click, &chooser, [&chooser, tick] { tick(chooser.Col()); });
    QObject::connect(&chooser, &FlexGrid::HeadingClick, &chooser, tick);
    QObject::connect(&chooser, &FlexGrid::DblClick, &chooser, [&chooser, untick] { untick(chooser.Col()); });
    QObject::connect(&chooser, &FlexGrid::HeadingDblClick, &chooser, untick);
}

QString browseWorkbook(QWidget *parent, const QString &filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a name that does not exist yet be chosen from an Open dialog; a cancel gives an
    // empty path.
    dialog.setFileMode(QFileDialog::AnyFile); // a new name may be typed
    platform::startFileDialog(dialog, platform::FileDialogStart::Output);
    dialog.setNameFilter(filter);
    dialog.selectFile(QString());
    if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString ExcelExportPreamble(QWidget *parent, const FlexGrid &grid, const QString &report, const QString &suffix)
{
    // A grid with only its heading row exports nothing and asks nothing, returning empty like a
    // cancel but without the prompt.
    if (grid.Rows() <= 1)
        return {};
    auto cancelled = [] {
        platform::Prompt::show(QStringLiteral("您取消了导出操作！"), QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return QString();
    };
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    platform::startFileDialog(dialog, platform::FileDialogStart::Output);
    dialog.setNameFilter(QStringLiteral("电子表 (*.xls *.xlsx)"));
    dialog.selectFile(report + QLatin1Char('_') + suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, for the file really written
    if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return cancelled();
    // The overwrite question is asked of the path after exportFilePath, since it may have gained
    // .xlsx or moved to the output folder.
    const QString path = exportFilePath(dialog.selectedFiles().constFirst());
    if (QFileInfo::exists(path)
        && platform::Prompt::show(QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(path)),
                                  QStringLiteral("系统提示"), platform::PromptIcon::Question,
                                  platform::PromptButtons::YesNo)
               != platform::PromptAnswer::Yes)
        return cancelled();
    return path;
}

void addCaptionedBoxes(QWidget *owner, QGridLayout *form, const QStringList &captions,
                       const QList<int> &rows, QLabel **labels, QLineEdit **boxes)
{
    // labels and boxes must have room for captions.size() entries, and rows must give a row for
    // each one. Object names follow the index, as in Label1_0 and Text1_0.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        labels[i] = new QLabel(captions.at(i), owner);
        labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        boxes[i] = new QLineEdit(owner);
        boxes[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        labels[i]->setBuddy(boxes[i]);
        form->addWidget(labels[i], rows.at(i), 0);
        form->addWidget(boxes[i], rows.at(i), 1);
    }
}

FlexGrid *newColumnChooser(QWidget *owner)
{
    auto *chooser = new FlexGrid(owner);
    chooser->setObjectName(QStringLiteral("Grid1"));
    // Row 0 is the fixed heading row; row 1 is the tick row that attachColumnChooser writes.
    chooser->setRows(2);
    chooser->setFixedRows(1);
    chooser->setFixedCols(0);
    chooser->setMinimumHeight(80);
    attachColumnChooser(*chooser);
    return chooser;
}

void openOrShowWorkbookPath(const QString &path, bool open)
{
    // When opening is not asked for, or it fails, the path is shown in a message instead.
    if (open && platform::Desktop::openWithApplication(path))
        return;
    platform::Prompt::show(QStringLiteral("已输出到Excel文件：\r\n") + QDir::toNativeSeparators(platform::walkedPath(path)),
                           QString(), platform::PromptIcon::Information);
}

QWidget *exportWindowParent()
{
    QMdiArea *area = shell::ChildWindows::area();
    return area ? area->window() : nullptr;
}

} // namespace grid
