/*
 * Prints a grid as a paginated table. PrintGridReport measures the table and counts rows per page
 * from the ReportHeadingHeight and ReportFooterHeight estimates. It then walks the body rows,
 * calling PrintReportHeading at the start of each page and PrintReportFooter when a page fills or
 * the rows run out. Merged columns keep per-column run state (open, runStart), which is reset at
 * every new page, so a run is split at a page break. A printer error ends the job with killDoc; a
 * false result from the footer ends it the same way.
 */
#include "grid/gridreport.h"

#include "common/datetext.h"
#include "grid/flexgrid.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QDate>
#include <cfenv>
#include <cmath>

using platform::Printer;
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace grid {

namespace {

const QString kHeadingFont = QStringLiteral("宋体");
constexpr double kHeadingSize = 16;
constexpr double kInset = 45; // twips: text inside its cell border, and the heading row's left border below it

// Sets the font as well as measuring it, so any text drawn afterwards uses this font; callers
// depend on the order of these calls.
double lineHeight(Printer &p, const QString &name, double size, bool bold, const QString &sample)
{
    p.setFont(name, size, bold);
    return p.textHeight(sample);
}

// The skipped columns are the rightmost ones; a count larger than Cols() gives 0.
int printedColumns(const FlexGrid &grid, int skipColumns) { return std::max(0, grid.Cols() - skipColumns); }

double columnWidth(const Printer &p, const FlexGrid &grid, int col) { return p.fromTwips(grid.ColWidth(col)); }

void printCentred(Printer &p, double pageWidth, double y, const QString &text)
{
    if (!text.isEmpty())
        p.printText((pageWidth - p.textWidth(text)) / 2, y, text);
}

// VB-style whole number division: both sides rounded half to even, the remainder dropped.
long long wholeDivision(double a, double b)
{
    // nearbyint follows the current rounding mode, so the mode is forced to nearest (ties to even)
    // and then restored. For example, 7.5 and 2.5 become 8 and 2, giving 4, and -7 over 2
    // truncates to -3.
    const auto mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double x = std::nearbyint(a), y = std::nearbyint(b);
    std::fesetround(mode);
    // A divisor that rounds to zero gives 0 instead of dividing.
    if (y == 0)
        return 0;
    return static_cast<long long>(std::trunc(x / y));
}

} // namespace

double ReportHeadingHeight(Printer &printer, bool hasSubtitle, const QString &bodyFontName, double bodyFontSize)
{
    const double h16b = lineHeight(printer, kHeadingFont, kHeadingSize, true, QStringLiteral("中"));
    const double h16 = lineHeight(printer, kHeadingFont, kHeadingSize, false, QStringLiteral("中"));
    // This is an estimate of the heading's height; PrintReportHeading places its lines from its
    // own measurements.
    double height = 1.5 * h16b + h16;
    if (hasSubtitle)
        height += 2 * lineHeight(printer, bodyFontName, bodyFontSize, false, QStringLiteral("中"));
    return height;
}

double ReportFooterHeight(Printer &printer, bool showSignOff, const QString &bodyFontName, double bodyFontSize)
{
    const double hb = lineHeight(printer, bodyFontName, bodyFontSize, false, QStringLiteral("中"));
    // Two body lines for the date and the page line, and three when the sign-off is shown.
    return (showSignOff ? 3 : 2) * hb;
}

double PrintReportHeading(Printer &printer, const QString &title, const QString &subtitle, const QString &bodyFontName,
                          double bodyFontSize, const FlexGrid &grid, int skipColumns, double left)
{
    const double pw = printer.scaleWidth();
    const double h16b = lineHeight(printer, kHeadingFont, kHeadingSize, true, QStringLiteral("中"));
    // The organisation name prints in bold, because the measurement just above left the bold
    // heading font set.
    printCentred(printer, pw, 0, shell::Session::organisationName());
    const double h16 = lineHeight(printer, kHeadingFont, kHeadingSize, false, QStringLiteral("中"));
    // Measuring the plain heading font also selects it, so the title prints half a plain line
    // below the name.
    printCentred(printer, pw, h16b + h16 / 2, title);
    const double y1 = h16b + 2.5 * h16;
    // This leaves the printer in the body font, which the heading row and the caller's body rows
    // use.
    const double hb = lineHeight(printer, bodyFontName, bodyFontSize, false, QStringLiteral("的"));
    if (!subtitle.isEmpty())
        printCentred(printer, pw, y1, subtitle);
    // The heading row starts one body line below the subtitle's place, or two when a subtitle is
    // printed there.
    const double t0 = y1 + (subtitle.isEmpty() ? 1 : 2) * hb;
    const double hh = printer.fromTwips(grid.RowHeight(0));
    const double inset = printer.fromTwips(kInset);
    const int cols = printedColumns(grid, skipColumns);
    double x = left;
    for (int c = 0; c < cols; ++c) {
        const double w = columnWidth(printer, grid, c);
        // Each column draws its top and left borders; only the last column draws the right edge.
        printer.line(x, t0, x + w, t0);
        if (c == cols - 1)
            printer.line(x + w, t0, x + w, t0 + hh);
        printer.line(x, t0, x, t0 + hh + inset);
        const QString text = grid.TextMatrix(0, c);
        if (!text.isEmpty())
            printer.printText(x + (w - printer.textWidth(text)) / 2, t0 + (hh - hb) / 2, text);
        x += w;
    }
    return t0 + hh;
}

bool PrintReportFooter(Printer &printer, double tableWidth, double left, bool showSignOff, int page, int pageCount,
                       double bottom)
{
    try {
        // The rule under the table; the date stands right-aligned one body line below it.
        printer.line(left, bottom, left + tableWidth, bottom);
        const double hb = printer.textHeight(QStringLiteral("的"));
        const QString date = QStringLiteral("打印日期 ") + common::dateText(QDate::currentDate());
        printer.printText(left + tableWidth - printer.textWidth(date), bottom + hb, date);
        if (showSignOff) {
            const QString signOff = QStringLiteral("审核") + QString(16, QLatin1Char(' ')) + QStringLiteral("制单")
                                    + QString(14, QLatin1Char(' '));
            // Dividing by 2.5 instead of 2 places the sign-off left of the page centre.
            printer.printText((printer.scaleWidth() - printer.textWidth(signOff)) / 2.5, bottom + hb, signOff);
        }
        const QString pageLine = QStringLiteral("第%1页 共%2页").arg(page).arg(pageCount);
        // The page line sits one body line above the foot of the paper, whatever the table's
        // length.
        printer.printText((printer.scaleWidth() - printer.textWidth(pageLine)) / 2, printer.scaleHeight() - hb, pageLine);
        return true;
    } catch (const platform::PrinterError &) {
        Prompt::show(QStringLiteral("您取消了打印操作！"), QStringLiteral("系统提示"), PromptIcon::Information);
        return false;
    }
}

void PrintGridReport(const FlexGrid &grid, int scaleUnit, const QString &title, const QString &subtitle, bool showSignOff,
                     int skipColumns)
{
    // The printer in use is the one a chosen printer that is gone gives way to: nothing reaches it
    // until something is drawn, so that what the grid and its paper refuse is told before the
    // questions (whether to print on it, whether to change a paper too narrow).
    Printer printer(title);
    try {
        // The scale mode is set first so that every width, height and conversion below is in that
        // unit.
        printer.setScaleMode(scaleUnit);
        const int cols = printedColumns(grid, skipColumns);
        if (cols == 0 || grid.Rows() == 0) {
            Prompt::show(QStringLiteral("表格中没有可以打印的列"), QStringLiteral("系统提示"), PromptIcon::Information);
            return;
        }
        const double pw = printer.scaleWidth(), ph = printer.scaleHeight();
        double tableWidth = 0;
        for (int c = 0; c < cols; ++c)
            tableWidth += columnWidth(printer, grid, c);
        // This is negative when the table is wider than the paper, which triggers the question
        // below.
        const double left = (pw - tableWidth) / 2;

        const double h = printer.fromTwips(grid.RowHeight(0));
        const QString fontName = grid.font().family();
        const double fontSize = grid.font().pointSizeF();
        const double headEst = ReportHeadingHeight(printer, !subtitle.isEmpty(), fontName, fontSize);
        const double footEst = ReportFooterHeight(printer, showSignOff, fontName, fontSize);
        printer.setFont(fontName, fontSize, false);
        const double hbEst = printer.textHeight(QStringLiteral("中"));
        // The space for rows is the paper height minus both estimates and four spare body lines.
        const double avail = ph - headEst - footEst - 4 * hbEst;
        // Rows per page, counted in twips whatever the unit.
        const long long rowSlots = wholeDivision(printer.toTwips(avail), printer.toTwips(h) + kInset);
        const long long perPage = rowSlots - 1;
        if (perPage < 1) {
            Prompt::show(QStringLiteral("纸张高度不够，一页打印不下一行表格，请设置更高的纸张或把纸张改成纵向打印"),
                         QStringLiteral("系统提示"), PromptIcon::Information);
            return;
        }
        if (!platform::PrinterChoice::confirmPrinterInUse())
            return;
        // Yes returns so the user can change the paper; No prints the over-wide table anyway.
        if (left < 0
            && Prompt::show(QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？"), {},
                            PromptIcon::None, PromptButtons::YesNo)
                   == PromptAnswer::Yes)
            return;
        const int n = grid.Rows() - 1;
        // Ceiling division: for example, 100 rows at 39 a page gives 3 pages, and an empty grid
        // still gets one page carrying the heading.
        const int pages = n == 0 ? 1 : int((n + perPage - 1) / perPage);
        const double inset = printer.fromTwips(kInset);

        double top = 0, hb = 0;
        int page = 0;
        std::vector<char> open(size_t(cols), 0);
        std::vector<int> runStart(size_t(cols), 0);
        // j is the 1-based row number on the current page.
        auto rowTop = [&](int k) { return top + (k - 1) * h; };
        auto textX = [&](int col, double x, double w, const QString &text) {
            // Alignment 7 puts the text against the right border less the inset; any other value
            // puts it at the left border plus the inset.
            return grid.ColAlignment(col) == 7 ? x + w - printer.textWidth(text) - inset : x + inset;
        };
        // Bottom borders come from the next row's top line or from the footer rule.
        auto plainCell = [&](int col, double x, double w, int j, const QString &text) {
            printer.line(x, rowTop(j), x + w, rowTop(j));
            printer.line(x, rowTop(j), x, rowTop(j) + h);
            if (col == cols - 1)
                printer.line(x + w, rowTop(j), x + w, rowTop(j) + h);
            if (!text.isEmpty())
                printer.printText(textX(col, x, w, text), rowTop(j) + (h - hb) / 2, text);
        };
        // Draws rows s..e as one cell, with the text centred down its whole height, and closes the
        // column's run.
        auto run = [&](int col, double x, double w, int s, int e, const QString &text) {
            printer.line(x, rowTop(s), x + w, rowTop(s));
            printer.line(x, rowTop(s), x, top + e * h);
            if (!text.isEmpty())
                printer.printText(textX(col, x, w, text), rowTop(s) + ((e - s + 1) * h - hb) / 2, text);
            if (col == cols - 1)
                printer.line(x + w, rowTop(s), x + w, top + e * h);
            open[size_t(col)] = 0;
        };
        // Runs are closed at each page, and the line height is re-measured in the body font that
        // the heading left set.
        auto newPageHeading = [&] {
            top = PrintReportHeading(printer, title, subtitle, fontName, fontSize, grid, skipColumns, left);
            hb = printer.textHeight(QStringLiteral("的"));
            ++page;
            std::fill(open.begin(), open.end(), 0);
        };

        int j = 1;
        bool pageFull = false;
        for (int i = 1; i <= n; ++i) {
            if (i == 1 || pageFull) {
                newPageHeading();
                j = 1;
                pageFull = false;
            }
            double x = left;
            for (int c = 0; c < cols; ++c) {
                const double w = columnWidth(printer, grid, c);
                const QString text = grid.TextMatrix(i, c);
                if (!grid.MergeCol(c)) {
                    plainCell(c, x, w, j, text);
                } else if (i < n && !text.isEmpty() && grid.TextMatrix(i + 1, c) == grid.TextMatrix(i, c)) {
                    if (!open[size_t(c)]) {
                        open[size_t(c)] = 1;
                        runStart[size_t(c)] = j;
                    }
                    // A run still open on a full page is closed at its foot; if it continues, it
                    // reopens from row 1 of the next page.
                    if (j == perPage)
                        run(c, x, w, runStart[size_t(c)], j, text);
                } else if (open[size_t(c)]) {
                    run(c, x, w, runStart[size_t(c)], j, text);
                } else {
                    plainCell(c, x, w, j, text);
                }
                x += w;
            }
            if (j == perPage) {
                // The footer rule lies at the bottom of the page's last row.
                if (!PrintReportFooter(printer, tableWidth, left, showSignOff, page, pages, top + perPage * h)) {
                    printer.killDoc();
                    return;
                }
                // No new page is started after the final row, so no blank page is printed.
                if (i < n)
                    printer.newPage();
                pageFull = true;
            }
            ++j;
        }
        if (n == 0) {
            newPageHeading();
            j = 1;
        }
        // A partly filled last page gets its footer under its last printed row; with no rows, that
        // is the heading's bottom.
        if (!pageFull && !PrintReportFooter(printer, tableWidth, left, showSignOff, page, pages, top + (j - 1) * h)) {
            printer.killDoc();
            return;
        }
        printer.endDoc();
    } catch (const platform::PrinterError &e) {
        printer.killDoc();
        Prompt::show(QStringLiteral("打印出错，报表没有打印完成：") + QString::fromStdString(e.what()), QStringLiteral("系统提示"),
                     PromptIcon::Information);
    }
}

} // namespace grid
