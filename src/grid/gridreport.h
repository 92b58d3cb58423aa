#pragma once
// The grid report: a list grid printed on the default printer as a paginated table, with the
// organisation name, the title and an optional subtitle on every page, the grid's heading row
// repeated on every page, runs of equal texts drawn as one cell in the columns the grid merges, and
// a footer with the print date, an optional sign-off line and "第n页 共m页".
//
// Positions and lengths are in the printer's scale unit; the grid's widths and heights (twips) are
// turned into it, so every unit works (the callers pass twips).
#include <QString>

namespace platform {
class Printer;
}

namespace grid {

class FlexGrid;

// Prints the grid's rows 1..last (row 0 is the heading row) in its columns 0..Cols-skipColumns-1.
// Asks before printing a table wider than the paper; refuses a page too short for one body row.
void PrintGridReport(const FlexGrid &grid, int scaleUnit, const QString &title, const QString &subtitle,
                     bool showSignOff, int skipColumns);

// Estimates used to count the rows of a page.
double ReportHeadingHeight(platform::Printer &printer, bool hasSubtitle, const QString &bodyFontName, double bodyFontSize);
double ReportFooterHeight(platform::Printer &printer, bool showSignOff, const QString &bodyFontName, double bodyFontSize);

// Draws the page heading and the table's heading row from the left edge `left`; returns the y of the
// heading row's bottom (the first body row's top). Leaves the printer in the body font.
double PrintReportHeading(platform::Printer &printer, const QString &title, const QString &subtitle,
                          const QString &bodyFontName, double bodyFontSize, const FlexGrid &grid, int skipColumns,
                          double left);

// Draws the footer under a table of width `tableWidth` whose last body row ends at `bottom`, in the
// printer's current font. A printer that refuses (a cancelled job) ends the footer with
// "您取消了打印操作！"; the result is then false.
bool PrintReportFooter(platform::Printer &printer, double tableWidth, double left, bool showSignOff, int page,
                       int pageCount, double bottom);

} // namespace grid
