/*
 * Builds the widgets and helpers that the report windows share, as free functions that keep no
 * state between calls. newStatusBar fills nine named panels from the signed-in session and hands
 * the last two to the status clock. The column helpers size grid columns from measured text.
 * newDatePicker and refuseReversedRange serve the date filters, and exportThroughFrmToExcel hands
 * a grid to the shared grid-to-workbook dialog and runs it modally.
 */
#include "reports/reportwindow.h"

#include "common/datefield.h"
#include "common/statusclock.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "grid/windowhelpers.h"
#include "platform/screenunits.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/wrappinglabel.h"
#include "shell/signin.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace reports {

QStatusBar *newStatusBar(QWidget *owner, std::array<QLabel *, 9> &panels)
{
    const shell::SignInContext &s = shell::Session::signIn();
    auto *bar = named(new QStatusBar(owner), QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panel order matters: index 6 is empty and becomes the stretching spacer, and indices 7 and 8
    // hold the date and time that the clock keeps current.
    const QStringList texts{QStringLiteral("操作员"), s.CurrentUserName, QStringLiteral("部门"), s.CurrentDeptName,
                            QStringLiteral("岗位"), s.CurrentPostName, {}, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                            QTime::currentTime().toString(QStringLiteral("HH:mm"))};
    for (int i = 0; i < 9; ++i) {
        panels[size_t(i)] = named(new platform::WrappingLabel(texts[i], bar), QStringLiteral("StatusBar1_%1").arg(i + 1));
        panels[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        panels[size_t(i)]->setContentsMargins(4, 0, 4, 0);
        // Only panel 6 stretches, so spare width goes to it and the date and time sit at the right
        // end.
        bar->addWidget(panels[size_t(i)], i == 6 ? 1 : 0);
    }
    common::keepStatusClock(panels[7], panels[8]);
    return bar;
}

void AdjustColWidth(const QWidget *window, grid::FlexGrid &grid, bool, double extraTwips)
{
    // Zero-width columns are skipped, so hidden columns stay hidden; with extraTwips 100, each
    // fitted column gets 300 twips beyond its text.
    grid::fitColumns(grid, window, extraTwips + 200, [&grid](int c) { return grid.ColWidth(c) != 0; });
}

void growColumns(grid::FlexGrid &grid, const QWidget *host, int columns)
{
    const std::vector<double> widths = grid::columnTextWidths(grid, host, 1, [columns](int c) { return c < columns; });
    for (int c = 0; c < columns && c < grid.Cols(); ++c) {
        const int w = int(std::lround(widths[size_t(c)] + 90));
        // Columns never shrink: a widest text of 1000 twips gives 1090, which is applied only when
        // the column is narrower than that.
        if (w > grid.ColWidth(c))
            grid.setColWidth(c, w);
    }
}

QDateEdit *newDatePicker(QWidget *owner, const QString &name, const QDate &date)
{
    auto *picker = named(new common::DateField(date, owner), name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

bool refuseReversedRange(const QString &range, const QDate &from, const QDate &to)
{
    if (from <= to)
        return false;
    platform::Prompt::show(range + QStringLiteral("的日期范围开始日期不能大于结束日期!"), {}, platform::PromptIcon::Information);
    return true;
}

void exportThroughFrmToExcel(grid::FlexGrid *source, const QString &title, const QString &sheet)
{
    frmToExcel *dialog = frmToExcel::instance();
    dialog->Config(source, sheet, title);
    dialog->Text1[1]->setText(title);
    dialog->Text1[2]->setText(sheet);
    platform::DialogRunner::exec(*dialog);
}

QString codeBeforeBlank(const QString &text)
{
    // "0102 财务部" gives "0102"; text without a blank comes back whole and trimmed; a leading blank
    // gives an empty code.
    return text.section(QLatin1Char(' '), 0, 0).trimmed();
}

} // namespace reports
