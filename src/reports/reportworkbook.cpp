/*
 * Turns a grid into a formatted report workbook and wraps that in a save dialog, a path rule and
 * user messages. The usual path is chooseReportFile for a name, then WriteReportWorkbook. That
 * function derives the file path with reportSavePath and calls writeReportWorkbookFile inside a
 * handler that turns any std::exception into a prompt. The writer registers its styles first, then
 * lays out the title, two header lines, the grid's header row, its data rows and one trailing
 * blank row.
 */
#include "reports/reportworkbook.h"

#include "common/errors.h"
#include "common/money.h"
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/prompt.h"
#include "platform/workbook.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>

namespace reports {

using platform::CellRange;
using platform::CellStyle;

void writeReportWorkbookFile(const grid::FlexGrid &grid, const QString &path, const ReportWorkbookSettings &s,
                             QProgressBar *progress)
{
    // Settings may ask for more columns than the grid has: columns 12 on a 10-column grid writes
    // 10, and zero or fewer throws before a workbook is opened.
    const int n = std::min(s.columns, grid.Cols());
    if (n <= 0)
        throw platform::WorkbookError(QStringLiteral("没有要输出的列"));
    // A new workbook, in the place of an existing file only once written whole.
    platform::Workbook book(path, s.sheetName, platform::Workbook::Creation::NewAtSave);
    platform::SheetWriter &w = book.writeSheet(s.sheetName);

    // The title in the report font, bold, at the workbook's size; the rest from row 2 down to the
    // row below the grid's last at 9 points.
    CellStyle titleStyle;
    titleStyle.horizontal = CellStyle::HAlign::Center;
    titleStyle.fontName = QStringLiteral("微软雅黑");
    titleStyle.bold = true;
    // Each registered style gets an index used by the writes below; the cell styles are copies of
    // the 9-point style and share its font, while the title keeps the default size.
    const int title = w.style(titleStyle);
    CellStyle small;
    small.fontSize = 9;
    small.fontName = titleStyle.fontName;
    const int plain = w.style(small);
    CellStyle rightLine = small;
    rightLine.horizontal = CellStyle::HAlign::Right;
    const int right = w.style(rightLine);
    CellStyle boxed = small;
    boxed.borders = true;
    const int cell = w.style(boxed);
    CellStyle headerStyle = boxed;
    headerStyle.horizontal = CellStyle::HAlign::Center;
    headerStyle.fill = QColor(192, 192, 255);
    const int header = w.style(headerStyle);
    CellStyle numberStyle = boxed;
    numberStyle.numberFormat = QStringLiteral("#0.00");
    numberStyle.horizontal = CellStyle::HAlign::Right;
    const int number = w.style(numberStyle);
    CellStyle textStyle = boxed;
    textStyle.numberFormat = QStringLiteral("@");
    const int textCell = w.style(textStyle);
    CellStyle shaded = boxed;
    shaded.fill = headerStyle.fill;
    const int shadedCell = w.style(shaded);
    // The number and text styles are reused with the header fill added, to register the shaded
    // variants used for the last row.
    numberStyle.fill = headerStyle.fill;
    const int shadedNumber = w.style(numberStyle);
    textStyle.fill = headerStyle.fill;
    const int shadedText = w.style(textStyle);

    // Row 1: the title; rows 2 and 3: the header lines.
    // The cells of a row from `from` on, up to `to`, that nothing is written into keep the font.
    const auto blanks = [&](int row, int from, int to) {
        for (int c = from; c <= to; ++c)
            w.writeBlank(row, c, plain);
    };
    w.merge({0, 0, 0, n - 1});
    w.writeText(0, 0, s.title, title);
    if (!s.row2.isEmpty()) {
        w.merge({1, 0, 1, std::min(3, n - 1)});
        w.writeText(1, 0, s.row2, plain);
        blanks(1, 4, n - 1);
    } else {
        blanks(1, 0, n - 1);
    }
    w.merge({2, 0, 2, std::min(2, n - 1)});
    w.writeText(2, 0, s.row3Left, plain);
    // The right-aligned part needs four columns; with 10 columns the left text covers 0–2, blanks
    // fill 3–5 and the right text covers 6–9.
    if (!s.row3Right.isEmpty() && n >= 4) {
        w.merge({2, n - 4, 2, n - 1});
        w.writeText(2, n - 4, s.row3Right, right);
        blanks(2, 3, n - 5);
    } else {
        blanks(2, 3, n - 1);
    }
    // Row 4: the grid's header row, widths from the grid.
    for (int c = 0; c < n; ++c) {
        // The grid width is divided by 110: a 1650-wide column becomes 15.
        w.setColumnWidth(c, grid.ColWidth(c) / 110.0);
        w.writeText(3, c, grid.TextMatrix(0, c), header);
    }
    if (progress) {
        progress->setRange(0, grid.Rows());
        progress->show();
    }
    const int last = grid.Rows() - 1;
    // Grid row r lands on sheet row r + 3, since grid row 0 took sheet row 3.
    for (int r = 1; r <= last; ++r) {
        if (progress)
            progress->setValue(r);
        const bool shade = s.shadeLastRow && r == last;
        for (int c = 0; c < n; ++c) {
            const QString &t = grid.TextMatrix(r, c);
            // A column listed as both number and text is written as a number; an empty amount gets
            // a blank cell in the number style, so its border remains.
            if (s.numberColumns.contains(c)) {
                if (t.trimmed().isEmpty())
                    w.writeBlank(r + 3, c, shade ? shadedNumber : number);
                else
                    w.writeNumber(r + 3, c, common::decimalOf(t).toDouble(), shade ? shadedNumber : number);
            } else if (s.textColumns.contains(c)) {
                w.writeText(r + 3, c, t, shade ? shadedText : textCell);
            } else {
                w.writeText(r + 3, c, t, shade ? shadedCell : cell);
            }
        }
    }
    // One empty 9-point row below the last data row, which sits on sheet row last + 3.
    blanks(last + 4, 0, n - 1);
    book.save();
}

QString reportSavePath(const QString &chosen)
{
    // "C:/out/a.b.xlsx" gives directory "C:/out" and base "a.b"; only the last extension is cut.
    const QFileInfo fi(QDir::fromNativeSeparators(chosen.trimmed()));
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    const QString dir = fi.path();
    // A bare name like "report.xls" passes only "report" and leaves the directory to
    // exportFilePath; "./report" contains a separator, so it keeps its explicit relative
    // directory.
    return grid::exportFilePath(dir == QLatin1String(".") && !chosen.contains(QLatin1Char('/'))
                                        && !chosen.contains(QLatin1Char('\\'))
                                    ? base
                                    : QDir(dir).filePath(base));
}

QString chooseReportFile(QWidget *parent, const QString &proposedName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    platform::startFileDialog(dialog, platform::FileDialogStart::Output);
    dialog.setNameFilter(QStringLiteral("电子表 (*.xls *.xlsx)"));
    dialog.selectFile(proposedName);
    // Cancelling, or accepting with nothing selected, returns an empty string.
    if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool WriteReportWorkbook(const grid::FlexGrid &grid, const QString &chosen, const ReportWorkbookSettings &settings,
                         QProgressBar *progress)
{
    bool ok = true;
    try {
        writeReportWorkbookFile(grid, reportSavePath(chosen), settings, progress);
    } catch (const std::exception &e) {
        ok = false;
        // The override cursor is lifted before the message box, so the normal pointer shows while
        // the user reads it.
        QApplication::restoreOverrideCursor();
        const common::ErrorInfo info = common::ErrorInfo::from(e);
        platform::Prompt::show(QStringLiteral("错误码: %1 错误描述: %2").arg(info.number, info.description),
                               QStringLiteral("系统提示"), platform::PromptIcon::Information);
    }
    // Hidden on both paths, before the success message appears.
    if (progress)
        progress->hide();
    if (ok)
        platform::Prompt::show(QStringLiteral("报表导出成功!"), QStringLiteral("系统提示"), platform::PromptIcon::Information);
    return ok;
}

} // namespace reports
