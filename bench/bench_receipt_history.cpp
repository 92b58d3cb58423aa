// The receipt window's history ("收款记录") of one contract with many records among very many,
// measured in one run (the best of three rounds each), on a generated embedded database:
//   bench_receipt_history [records of the contract] [records in all]
//   (defaults 10,000 and 1,000,000; a Release build gives the figures)
// The history runs one statement whatever the number of records; the figure compares the window's
// load (statement and grid, column widths included) with the same statement read bare to its end
// (and shows it without its valid-records filter beside it).
#include "benchtiming.h"
#include "contractgenerator.h"

#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "receipts/receiptrecords.h"
#include "shell/signin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int total = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.path());
    platform::PromptRecorder prompts;
    db::DbConnection::openEmbedded(home.filePath(QStringLiteral("bench.sqlite")), false);
    shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("B001"),
                                        QStringLiteral("第1管理处"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
    QElapsedTimer t;
    t.start();
    const QString number = QStringLiteral("SK-HISTORY");
    const bench::GeneratedData data = bench::generateReceiptHistory(number, 120, records, total);
    std::printf("generated %d contracts, %d plan lines, %d receipt records in %.1f s\n", data.contracts, data.planLines,
                data.records, t.nsecsElapsed() / 1e9);

    // The statement the history runs (valid records only), and the same without its filter.
    const QString bare = QStringLiteral(
        "SELECT 合同收款记录.收款日期, 合同收款记录.收款金额, 合同收款记录.入库单编号, 合同收款记录.票据编号,"
        " 合同收款计划表.收款日期, 合同收款计划表.收款金额"
        " FROM 合同收款记录 INNER JOIN 合同收款计划表 ON 合同收款记录.合同收款计划ID = 合同收款计划表.ID"
        " WHERE 合同收款计划表.合同编号 = ?%1 ORDER BY 合同收款记录.收款日期, 合同收款计划表.ID");
    int rows = 0;
    auto readToEnd = [&](const QString &statement) {
        db::Query q = db::exec(statement, {number});
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                q.value(c);
            ++rows;
        }
    };
    const double unfilteredMs = bench::bestOf3([&] { readToEnd(bare.arg(QString())); });
    const double bareMs = bench::bestOf3([&] { readToEnd(bare.arg(QStringLiteral(" AND 合同收款记录.作废 = 0"))); });
    const double dataMs = bench::bestOf3([&] { receipts::loadReceiptHistory(number); });
    frm合同收款 w;
    w.setContract(number, QStringLiteral("合同"), QStringLiteral("B001 第1管理处"));
    int statements = 0;
    const double windowMs = bench::bestOf3([&] {
        db::StatementCounter counter;
        w.Command11_Click();
        statements = counter.count();
    });
    std::printf("history of %d records among %d: bare statement %.1f ms (without the valid-records filter %.1f ms), "
                "loadReceiptHistory %.1f ms, window (收款记录) %.1f ms, %d statement(s); ratio %.2f (goal <= 3)\n",
                rows, total, bareMs, unfilteredMs, dataMs, windowMs, statements, windowMs / std::max(bareMs, 0.001));
    return w.MSFlexGrid3->Rows() == rows + 1 ? 0 : 1;
}
