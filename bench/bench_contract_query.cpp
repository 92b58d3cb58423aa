// The contract query window on a generated embedded database, each side the best of its rounds,
// the two sides' rounds taken in turn:
//   bench_contract_query [contracts]        (default 100,000; a Release build gives the figures)
// 1. The "金额范围" query admitting every contract (the all-departments right, 所有部门的合同
//    ticked) filling the grid, against its bare statement run and read to its end, five rounds
//    each: the window's first two fills take their texts' memory fresh from the system (the list
//    shown stays while the next one is read), the query repeated fills the room it had. Goal <= 1.5x.
// 2. The export of that result (ExportContractQueryToExcel) against the same cells written straight
//    through libxlsxwriter, three rounds each. Goal <= 1.5x.
#include "barestatements.h"
#include "benchtiming.h"
#include "contractgenerator.h"

#include "contract_list/contractquery.h"
#include "contract_list/contractqueryexport.h"
#include "contract_list/frm合同查询.h"
#include "common/numbertext.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// The same cells as the export, written straight through libxlsxwriter.
void writeStraight(const grid::FlexGrid &g, const QString &path)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "合同查询表");
    lxw_format *cell = workbook_add_format(wb);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_font_size(cell, 9);
    lxw_format *text = workbook_add_format(wb);
    format_set_border(text, LXW_BORDER_THIN);
    format_set_font_size(text, 9);
    format_set_num_format(text, "@");
    lxw_format *amount = workbook_add_format(wb);
    format_set_border(amount, LXW_BORDER_THIN);
    format_set_font_size(amount, 9);
    format_set_num_format(amount, "0.00");
    format_set_align(amount, LXW_ALIGN_RIGHT);
    worksheet_merge_range(ws, 0, 0, 0, 17, "合同查询报表", nullptr);
    for (int j = 0; j <= 17; ++j) {
        worksheet_set_column(ws, lxw_col_t(j), lxw_col_t(j), g.ColWidth(j) / 110.0, nullptr);
        worksheet_write_string(ws, 3, lxw_col_t(j), g.TextMatrix(0, j).toUtf8().constData(), cell);
    }
    for (int i = 1; i < g.Rows(); ++i)
        for (int j = 0; j <= 17; ++j) {
            const QString t = g.TextMatrix(i, j);
            const bool asText = j == 1 || (j >= 9 && j <= 12) || (j >= 14 && j != 15);
            if (j == 7 || j == 0 || j == 13) {
                if (const auto n = common::wholeNumber(t)) {
                    worksheet_write_number(ws, lxw_row_t(i + 3), lxw_col_t(j), *n, j == 7 ? amount : cell);
                    continue;
                }
            }
            worksheet_write_string(ws, lxw_row_t(i + 3), lxw_col_t(j), t.toUtf8().constData(), asText ? text : cell);
        }
    workbook_close(wb);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bench::GeneratedDatabase generated(argc, argv);
    QTemporaryDir out; // the workbooks

    generated.signInAt(QStringLiteral("P01"));
    db::execute(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('合同管理', 'B001', 'P01')"));

    frm合同查询 *w = frm合同查询::instance();
    w->show(); // the first activation decides the rights
    w->Check2->setChecked(true);
    w->Combo1->setCurrentIndex(int(contract_list::QueryKind::Amount));
    w->Combo1_Click();
    w->Text2->setText(QStringLiteral("-1000000000000"));
    w->Text3->setText(QStringLiteral("1000000000000"));

    contract_list::QueryCondition c{contract_list::QueryKind::Amount, {}, {}, w->Text2->text(), w->Text3->text()};
    const contract_list::ListStatement s = contract_list::queryStatement(
        {contract_list::RightsMode::AllDepartments, nullptr, true, QStringLiteral("B001")}, c);
    const bench::Statements bare{{s.sql}, {s.params}};
    int bareRows = 0;
    const auto [windowMs, bareMs] = bench::bestOfEach(
        5, [&] { w->QueryContractsByCondition(); }, [&] { bareRows = bench::runBare(bare); });
    const int rows = w->MSFlexGrid1->Rows() - 1;
    if (rows != bareRows || !generated.messages().isEmpty()) {
        std::printf("the window listed %d rows, the statement %d; messages: %s\n", rows, bareRows,
                    qPrintable(generated.messages().join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("query of %d contracts (金额范围, all departments): window %.1f ms, bare statement %.1f ms, ratio %.2f (goal <= 1.5)\n",
                rows, windowMs, bareMs, windowMs / bareMs);

    const QString line = contract_list::queryConditionLine(w->Combo1->currentText(), {}, w->Text2->text(), w->Text3->text());
    const auto [exportMs, straightMs] = bench::bestOfEach(
        3,
        [&] {
            contract_list::ExportContractQueryToExcel(*w->MSFlexGrid1, out.filePath(QStringLiteral("export.xlsx")), line,
                                                      QDate::currentDate());
        },
        [&] { writeStraight(*w->MSFlexGrid1, out.filePath(QStringLiteral("straight.xlsx"))); });
    std::printf("export of %d contracts: ExportContractQueryToExcel %.1f ms, libxlsxwriter straight %.1f ms, ratio %.2f (goal <= 1.5)\n",
                rows, exportMs, straightMs, exportMs / straightMs);
    delete w;
    return 0;
}
