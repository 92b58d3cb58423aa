// Grid benchmarks, each printed as a ratio measured in one run (the best of three rounds):
//  1. filling a FlexGrid with 100,000 rows of 25 texts, row by row as the list windows append
//     them, against filling a plain std::vector<QString> with the same texts (goal: at most 3x);
//  2. exporting that grid through frmToExcel against writing the same cells straight through
//     libxlsxwriter (goal: at most 1.5x).
#include "benchtiming.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 25;

bool numberColumn(int c) { return c % 5 == 4; }

std::vector<QString> makeTexts()
{
    std::vector<QString> texts;
    texts.reserve(size_t(kRows) * kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts.push_back(numberColumn(c) ? QString::number((r * 37 + c) % 100000 + 0.25, 'f', 2)
                                            : QStringLiteral("合同%1-%2").arg(r).arg(c));
    return texts;
}

void fillGrid(grid::FlexGrid &g, const std::vector<QString> &texts)
{
    g.setRedraw(false);
    g.setRows(1);
    g.setCols(kCols);
    for (int r = 0; r < kRows; ++r) {
        const int row = g.Rows();
        g.setRows(row + 1);
        for (int c = 0; c < kCols; ++c)
            g.setTextMatrix(row, c, texts[size_t(r) * kCols + size_t(c)]);
    }
    g.setRedraw(true);
}

// The same cells as the export writes them: title rows, the heading row, then the body with the
// number columns as numbers.
void writeStraight(const QString &path, const grid::FlexGrid &g)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "合同列表");
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *number = workbook_add_format(wb);
    format_set_num_format(number, "0.00_ ");
    worksheet_write_string(ws, 0, 0, "benchmark", nullptr);
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < kCols; ++c) {
            const QString &t = g.TextMatrix(r, c);
            if (numberColumn(c) && r > 0)
                worksheet_write_number(ws, lxw_row_t(r + 3), lxw_col_t(c), t.toDouble(), number);
            else
                worksheet_write_string(ws, lxw_row_t(r + 3), lxw_col_t(c), t.toUtf8().constData(), text);
        }
    workbook_close(wb);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.path());
    platform::PromptRecorder prompts; // no message box may block the run

    const std::vector<QString> texts = makeTexts();

    // 1. Filling.
    std::vector<QString> plain;
    const double vectorMs = bench::bestOf3([&] {
        std::vector<QString> v;
        for (const QString &t : texts)
            v.push_back(t);
        plain.swap(v);
    });
    auto g = std::make_unique<grid::FlexGrid>();
    const double gridMs = bench::bestOf3([&] {
        g = std::make_unique<grid::FlexGrid>();
        fillGrid(*g, texts);
    });
    std::printf("fill %d rows x %d texts: FlexGrid %.1f ms, std::vector<QString> %.1f ms, ratio %.2f (goal <= 3)\n", kRows,
                kCols, gridMs, vectorMs, gridMs / vectorMs);

    // 2. Exporting.
    for (int c = 0; c < kCols; ++c) {
        g->setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        g->setColAlignment(c, numberColumn(c) ? 7 : 1);
    }
    const double straightMs = bench::bestOf3([&] { writeStraight(home.filePath(QStringLiteral("straight.xlsx")), *g); });
    int round = 0;
    bool ok = true;
    const double exportMs = bench::bestOf3([&] {
        frmToExcel w;
        w.Config(g.get(), QStringLiteral("合同列表"), QStringLiteral("benchmark"));
        w.Check1->setChecked(false);
        w.Text1[0]->setText(home.filePath(QStringLiteral("export%1.xlsx").arg(round++)));
        ok = ok && w.To_Execl(g.get(), w.Text1[1]->text(), w.Text1[2]->text());
    });
    if (!ok) {
        std::printf("export failed\n");
        return 1;
    }
    std::printf("export %d rows x %d columns: frmToExcel %.1f ms, libxlsxwriter straight %.1f ms, ratio %.2f (goal <= 1.5)\n",
                kRows, kCols, exportMs, straightMs, exportMs / straightMs);
    return 0;
}
