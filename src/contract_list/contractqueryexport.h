#pragma once
// The workbook of the contract query: sheet "合同查询表", the title "合同查询报表" over A:R, the
// condition line and the export date, the header and data rows of grid columns 0 to 17 with
// borders. Contract numbers and dates stay text, 序 and 合同期限 are numbers where the cell is one,
// the amount is a number shown "0.00", right-aligned.
#include <QDate>
#include <QString>
#include <functional>

namespace grid {
class FlexGrid;
}

namespace contract_list {

// " 查询条件：<kind>(<values without quotes>)", or for the amount range
// " 查询条件：金额范围(合同金额 从 <from "0.00"> 到 <to "0.00">)".
QString queryConditionLine(const QString &kind, const QString &values, const QString &from, const QString &to);

// Writes the grid's rows to a new .xlsx at path (an existing file there is replaced). progress(i)
// is called for each data row. Throws platform::WorkbookError.
void ExportContractQueryToExcel(const grid::FlexGrid &grid, const QString &path, const QString &conditionLine,
                                const QDate &exportDate, const std::function<void(int)> &progress = {});

} // namespace contract_list
