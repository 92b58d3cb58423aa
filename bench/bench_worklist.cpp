// The effectiveness worklist "合同生效处理" over every department a handler post covers, on a
// generated embedded database, each side the best of its rounds, the two sides' rounds taken in turn:
//   bench_worklist [contracts]        (default 100,000; a Release build gives the figures)
// The post handles every contract type in 32 of the 40 departments (所有授权部门的合同 ticked): about
// 12,000 contracts wait to be signed or to take effect among 18,000 in the states that may wait.
// 1. The window's load (the statements, the life table's reading of every row, the grid fill and
//    the column widths) against the statements it ran, run and read to their end bare, five rounds
//    each. Goal <= 1.5x.
// 2. Those bare statements against the bare statement of 合同管理's 全部履行中合同 of the same post
//    (履行中, 未提交 and 签约中: three times as many rows), five rounds each: the worklist reads the rows
//    of its few states, not every row of the post's departments with what hangs on each. Goal <= 1x.
#include "barestatements.h"
#include "benchtiming.h"
#include "contractgenerator.h"

#include "contract_list/contractlists.h"
#include "contract_list/frm合同生效处理.h"
#include "db/query.h"
#include "grid/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bench::GeneratedDatabase generated(argc, argv);

    generated.signInAt(QStringLiteral("P1"));
    // The post's handler entry: drafts and views every type in B001 to B032.
    db::execute(QStringLiteral("INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看) VALUES (?, ?, 1, 1)"),
                {QStringLiteral("B001"), QStringLiteral("P1")});
    const QVariant handler = db::scalar(QStringLiteral("SELECT MAX(ID) FROM 合同事务处理人"));
    for (int d = 1; d <= 32; ++d)
        db::execute(QStringLiteral("INSERT INTO 合同事务处理人覆盖部门 (处理人ID, 部门) VALUES (?, ?)"),
                    {handler, QStringLiteral("B%1").arg(d, 3, 10, QLatin1Char('0'))});
    for (const QString &type : db::textColumn(QStringLiteral("SELECT 合同类型编号 FROM 合同类型")))
        db::execute(QStringLiteral("INSERT INTO 合同事务处理人合同类型授权 (处理人ID, 合同类型) VALUES (?, ?)"), {handler, type});

    frm合同生效处理 *w = frm合同生效处理::instance();
    w->show(); // the first activation decides the rights and loads the sign-in department
    w->Check1->setChecked(true);
    const bench::Statements worklist = bench::recordStatements([&] { w->LoadContractList(); });
    int bareRows = 0;
    const auto [windowMs, bareMs] = bench::bestOfEach(
        5, [&] { w->LoadContractList(); }, [&] { bareRows = bench::runBare(worklist); });
    const int rows = w->MSFlexGrid1->Rows() - 1;
    if (rows == 0 || bareRows < rows || !generated.messages().isEmpty()) {
        std::printf("the window listed %d rows, its statements read %d; messages: %s\n", rows, bareRows,
                    qPrintable(generated.messages().join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("worklist of %d contracts (%d read): window %.1f ms, its %d bare statement(s) %.1f ms, ratio %.2f (goal <= 1.5)\n",
                rows, bareRows, windowMs, worklist.count(), bareMs, windowMs / bareMs);

    contract_list::OptionListFilter inForce;
    inForce.scope = {contract_list::RightsMode::Handler, &w->HandlerRights, true, QStringLiteral("B001")};
    inForce.list = contract_list::OptionList::InForce;
    inForce.today = QDate::currentDate();
    const contract_list::ListStatement s = contract_list::optionListStatement(inForce);
    const bench::Statements inForceBare{{s.sql}, {s.params}};
    int inForceRows = 0;
    const auto [worklistMs, inForceMs] = bench::bestOfEach(
        5, [&] { bench::runBare(worklist); }, [&] { inForceRows = bench::runBare(inForceBare); });
    std::printf("its statements %.1f ms, 全部履行中合同's of %d contracts %.1f ms, ratio %.2f (goal <= 1)\n", worklistMs,
                inForceRows, inForceMs, worklistMs / inForceMs);
    delete w;
    return 0;
}
