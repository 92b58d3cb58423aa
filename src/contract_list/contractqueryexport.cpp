/*
 * Builds the condition line shown above the query report and writes the query grid into a new
 * workbook sheet. ExportContractQueryToExcel lays the sheet out top to bottom: cell styles first,
 * then column widths taken from the grid, then the title, the condition and export date, the
 * header from grid row 0, and the data rows. The workbook is written only by save at the end.
 */
#include "contract_list/contractqueryexport.h"

#include "common/money.h"
#include "common/numbertext.h"
#include "grid/flexgrid.h"
#include "platform/workbook.h"


namespace contract_list {

QString queryConditionLine(const QString &kind, const QString &values, const QString &from, const QString &to)
{
    // Thousands separators are removed before formatting, so a typed "1,234.5" reaches
    // formatNumber as "1234.5" with the "0.00" pattern.
    if (kind == QStringLiteral("金额范围"))
        return QStringLiteral(" 查询条件：") + kind + QStringLiteral("(合同金额 从 ")
               + common::formatNumber(QString(from).remove(QLatin1Char(',')), QStringLiteral("0.00"))
               + QStringLiteral(" 到 ")
               + common::formatNumber(QString(to).remove(QLatin1Char(',')), QStringLiteral("0.00"))
               + QStringLiteral(")");
    // Single quotes are removed from the bound values, so "'A','B'" becomes "A,B".
    return QStringLiteral(" 查询条件：") + kind + QLatin1Char('(') + QString(values).remove(QLatin1Char('\''))
           + QLatin1Char(')');
}

void ExportContractQueryToExcel(const grid::FlexGrid &grid, const QString &path, const QString &conditionLine,
                                const QDate &exportDate, const std::function<void(int)> &progress)
{
    // Columns 0 to 17 inclusive: 18 columns, A to R.
    constexpr int lastCol = 17;
    const int rows = grid.Rows();
    // A new workbook replaces the file (the caller asked before), once written whole.
    {
        platform::Workbook book(path, QStringLiteral("合同查询表"), platform::Workbook::Creation::NewAtSave);
        platform::SheetWriter &w = book.writeSheet(QStringLiteral("合同查询表"));
        using Style = platform::CellStyle;
        // The title in the report font, bold, at the workbook's size; everything below it at 9 points.
        const QString font = QStringLiteral("微软雅黑");
        // Registers a 9-point style in the report font with the writer and returns its index,
        // which the writes below refer to.
        auto make = [&](Style::HAlign h, bool borders, const QString &format = {}) {
            Style s;
            s.horizontal = h;
            s.borders = borders;
            s.fontSize = 9;
            s.fontName = font;
            s.numberFormat = format;
            return w.style(s);
        };
        // No font size is set here, so the title keeps the workbook's default size.
        Style titleStyle;
        titleStyle.horizontal = Style::HAlign::Center;
        titleStyle.fontName = font;
        titleStyle.bold = true;
        const int title = w.style(titleStyle);
        const int plain9 = make(Style::HAlign::General, false);
        const int right9 = make(Style::HAlign::Right, false);
        Style headerStyle;
        headerStyle.horizontal = Style::HAlign::Center;
        headerStyle.borders = true;
        headerStyle.fontSize = 9;
        headerStyle.fontName = font;
        headerStyle.fill = QColor(192, 192, 255);
        const int header = w.style(headerStyle);
        const int cell = make(Style::HAlign::General, true);
        const int text = make(Style::HAlign::General, true, QStringLiteral("@"));
        const int amount = make(Style::HAlign::Right, true, QStringLiteral("0.00"));

        // Grid widths are scaled down by 110, so a grid width of 1100 gives a column width of 10.
        for (int j = 0; j <= lastCol; ++j)
            w.setColumnWidth(j, grid.ColWidth(j) / 110.0);
        w.merge({0, 0, 0, lastCol});
        w.writeText(0, 0, QStringLiteral("合同查询报表"), title);
        w.setRowStyle(1, plain9);
        // Row 2 holds the condition over A:F and the export date over Q:R.
        w.merge({2, 0, 2, 5});
        w.merge({2, 16, 2, 17});
        w.writeText(2, 0, conditionLine, plain9);
        w.writeText(2, 16, QStringLiteral("导出日期：") + exportDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' '),
                    right9);
        for (int j = 0; j <= lastCol; ++j)
            w.writeText(3, j, grid.TextMatrix(0, j), header);
        // Grid row i goes to sheet row i+3, below the title, the blank row 1, the condition row
        // and the header.
        for (int i = 1; i < rows; ++i) {
            if (progress)
                progress(i);
            const int r = i + 3;
            for (int j = 0; j <= lastCol; ++j) {
                const QString t = grid.TextMatrix(i, j);
                // The ternary binds after the ORs, so columns 1, 9–12, 14, 16 and 17 are written
                // as text, and column 15 is not.
                const bool asText = j == 1 || (j >= 9 && j <= 12) || j >= 14 ? j != 15 : false;
                // The amount is written as a number only when it reads as a whole number;
                // otherwise its text keeps the amount style.
                if (j == 7) {
                    if (const auto n = common::wholeNumber(t))
                        w.writeNumber(r, j, *n, amount);
                    else
                        w.writeText(r, j, t, amount);
                } else if (asText) {
                    w.writeText(r, j, t, text);
                } else if (const auto n = (j == 0 || j == 13) ? common::wholeNumber(t) : std::nullopt) {
                    w.writeNumber(r, j, *n, cell);
                } else {
                    w.writeText(r, j, t, cell);
                }
            }
        }
        // rows+3 is the first sheet row past the last data row, which is sheet row rows+2.
        w.setRowStyle(rows + 3, plain9);
        book.save();
    }
}

} // namespace contract_list
