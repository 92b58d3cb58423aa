#pragma once
// What the report windows share: named controls, the status bar of the sign-in, the column
// fitting of the summary and expiry windows, date pickers, and the export through the
// grid-to-workbook window.
#include "platform/widgetnames.h"

#include <QString>
#include <array>

class QDate;
class QDateEdit;
class QLabel;
class QStatusBar;
class QWidget;

namespace grid {
class FlexGrid;
}

namespace reports {

using platform::named;

// The status bar: "操作员", user name, "部门", department name, "岗位", post name, then `extra`
// further panels, the last two the date and the time, which keep showing the clock's date and time
// while the window is open. The panels are returned in `panels`.
QStatusBar *newStatusBar(QWidget *owner, std::array<QLabel *, 9> &panels);

// Fits every visible column (width not 0) to its widest text measured in the window's font, plus
// the extra width and 200 twips.
void AdjustColWidth(const QWidget *window, grid::FlexGrid &grid, bool flag, double extraTwips);

// Columns only grow: each of the first `columns` takes its widest data text plus 90 twips when that
// is wider than it is now.
void growColumns(grid::FlexGrid &grid, const QWidget *host, int columns);

// A date picker shown as "yyyy-MM-dd".
QDateEdit *newDatePicker(QWidget *owner, const QString &name, const QDate &date);

// A date range whose start lies after its end is refused: the user is told "<range>的日期范围开始日期
// 不能大于结束日期!" and true is returned; nothing is told for a range in order.
bool refuseReversedRange(const QString &range, const QDate &from, const QDate &to);

// Offers the grid's columns (all ticked) in the grid-to-workbook window with the title and sheet
// name, and shows it modally.
void exportThroughFrmToExcel(grid::FlexGrid *source, const QString &title, const QString &sheet);

// The part of a node or cell text before its first blank, trimmed (a department or type code).
QString codeBeforeBlank(const QString &text);

} // namespace reports
