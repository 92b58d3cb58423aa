#pragma once
// The formatted report workbook of the statistics and stamp-duty windows: a merged title, one or
// two header lines, the grid's header row and its rows with amounts as numbers and chosen columns
// as text, borders from the header row down.
#include <QList>
#include <QString>

class QProgressBar;
class QWidget;

namespace grid {
class FlexGrid;
}

namespace reports {

struct ReportWorkbookSettings {
    QString sheetName;
    QString title;          // A1, merged across the written columns
    int columns = 0;        // grid columns written, from 0
    QString row2;           // A2:D2 merged; empty: row 2 stays empty
    QString row3Left;       // A3:C3 merged
    QString row3Right;      // the last four written columns merged, right-aligned; empty: nothing
    QList<int> numberColumns; // written as numbers, "#0.00", right-aligned
    QList<int> textColumns;   // kept as text whatever they hold
    bool shadeLastRow = false;
};

// Writes the workbook (throws platform::WorkbookError / std::exception); the progress bar, when
// given, is shown and advanced one step per grid row.
void writeReportWorkbookFile(const grid::FlexGrid &grid, const QString &path, const ReportWorkbookSettings &settings,
                             QProgressBar *progress = nullptr);

// The file a chosen name is saved as: only the extension is cut, the workbook's own is added.
QString reportSavePath(const QString &chosen);

// The save dialog (through the dialog runner) with the proposed name; the chosen file, or empty when
// the user cancelled.
QString chooseReportFile(QWidget *parent, const QString &proposedName);

// Writes the workbook and reports "报表导出成功!" or the failure ("错误码: n 错误描述: d"), title
// "系统提示"; the pointer is restored and the progress bar hidden after either. True on success.
bool WriteReportWorkbook(const grid::FlexGrid &grid, const QString &chosen, const ReportWorkbookSettings &settings,
                         QProgressBar *progress = nullptr);

} // namespace reports
