// The contract list window's load against the bare statement it runs, measured in one run (the
// best of three rounds each), on a generated embedded database:
//   bench_contract_list [contracts]        (default 100,000; a Release build gives the figures)
// The window lists every status of every department (the all-departments right, 所有部门的合同
// ticked, 全部合同; the generated 租赁合同 contracts stay out, as in every list); its load runs the
// list statement, which also sums the open-ended contracts' totals, and fills the grid, column
// widths and colours included. Goal: at most 2x the bare statement, run and read to its end,
// every column of every row.
#include "benchtiming.h"
#include "contractgenerator.h"

#include "contract_list/contractlists.h"
#include "contract_list/frm合同管理.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bench::GeneratedDatabase generated(argc, argv);

    generated.signInAt(QStringLiteral("P01"));
    db::execute(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('合同管理', 'B001', 'P01')"));

    frm合同管理 *w = frm合同管理::instance();
    w->show(); // the first activation decides the rights and loads the sign-in department
    w->Check1->setChecked(true);
    w->Option6[8]->setChecked(true);

    contract_list::MainListFilter filter;
    filter.scope.mode = contract_list::RightsMode::AllDepartments;
    filter.scope.allDepartments = true;
    filter.statusOption = 8;
    filter.category = QStringLiteral("全部");
    filter.typeCodes = QStringList{"FK01", "FK02", "FK03", "FK04", "FK05", "FK06", "SK01", "SK02", "SK03", "ZL01"};
    filter.today = QDate::currentDate();
    const contract_list::ListStatement s = contract_list::mainListStatement(filter);

    int bareRows = 0;
    const double bareMs = bench::bestOf3([&] {
        db::Query q = db::exec(s.sql, s.params);
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
            ++rows;
        }
        bareRows = rows;
    });
    const double windowMs = bench::bestOf3([&] { w->Command18_Click(); });
    const int windowRows = w->MSFlexGrid1->Rows() - 1;
    if (windowRows != bareRows || !generated.messages().isEmpty()) {
        std::printf("the window listed %d rows, the statement %d; messages: %s\n", windowRows, bareRows,
                    qPrintable(generated.messages().join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("list of %d contracts (all departments): window load %.1f ms, bare statement %.1f ms, ratio %.2f (goal <= 2)\n",
                windowRows, windowMs, bareMs, windowMs / bareMs);
    delete w;
    return 0;
}
