// The report windows' loads against their bare statements, measured side by side in one run (the
// best of three rounds each), on a generated embedded database:
//   bench_reports [contracts]        (default 100,000; a Release build gives the figures)
// A window's load is what its button runs: the statements, the grid fill and the column fitting.
// The bare equivalent runs the same statements and reads every row to its end into plain rows.
// Goal: at most 2x; the stamp-duty list, against the statements its load ran (bench/barestatements.h),
// at most 1.5x. Then the declaration of every undeclared listed contract.
#include <QPushButton>
#include "barestatements.h"
#include "benchtiming.h"
#include "contractgenerator.h"

#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/signedinpost.h"
#include "ledger/stampduty.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "reports/frm合同到期提醒.h"
#include "reports/frm合同印花税明细表.h"
#include "reports/frm合同收付款统计.h"
#include "reports/frm合同汇总统计.h"
#include "reports/reportqueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

void line(const char *what, int rows, double windowMs, double bareMs, double goal = 2)
{
    std::printf("%-44s %7d rows: window %8.1f ms, bare %8.1f ms, ratio %.2f (goal <= %g)\n", what, rows, windowMs, bareMs,
                windowMs / bareMs, goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bench::GeneratedDatabase generated(argc, argv);

    // The contract office (category 职能部门): every department.
    generated.signInAt(QStringLiteral("P1"));
    // The post holds the 合同管理 right: every department and every contract type.
    db::execute(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES (?, ?, ?)"),
                {QStringLiteral("合同管理"), QStringLiteral("B001"), QStringLiteral("P1")});
    // And the menu item of the stamp-duty report, whose declaration asks for it; the ledger's
    // commands run as this post.
    db::execute(QStringLiteral("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, 1)"), {QStringLiteral("G1"), QStringLiteral("P1")});
    db::execute(QStringLiteral("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, 1)"),
                {QStringLiteral("G1"), ledger::stampDutyMenuItem()});
    ledger::holdSignedInPost({QStringLiteral("B001"), QStringLiteral("P1")});
    const QDate from(2020, 1, 1);
    const QDate to(2030, 12, 31);

    // Expiry list: the start-up load (the window's construction) against its statements.
    {
        Frm合同到期提醒 *w = nullptr;
        const double windowMs = bench::bestOf3([&] {
            delete w;
            w = new Frm合同到期提醒;
        });
        int rows = 0;
        const double bareMs = bench::bestOf3([&] {
            const auto depts = reports::expiryDepartmentCodes(QStringLiteral("B001"), QStringLiteral("P1"));
            const reports::ReminderSetting s = reports::readReminderSetting(QStringLiteral("B001"), QStringLiteral("P1"));
            const QDate cutoff = QDate::currentDate().addDays(s.days);
            rows = int(reports::expiryList(QStringLiteral("收款合同"), depts, cutoff).rows.size()
                       + reports::expiryList(QStringLiteral("付款合同"), depts, cutoff).rows.size());
        });
        line("expiry list at start-up (both categories)", rows, windowMs, bareMs);
        delete w;
    }

    // Receipt and payment statistics of the department with the most plan rows in range.
    {
        frm合同收付款统计 *w = frm合同收付款统计::instance();
        w->Form_Activate(); // loads the tree and selects the own department
        w->DTPicker1->setDate(from);
        w->DTPicker2->setDate(to);
        for (bool receipts : {true, false}) {
            const double windowMs = bench::bestOf3([&] { receipts ? w->ReceiptPlanStatistics() : w->PaymentPlanStatistics(); });
            int rows = 0;
            const double bareMs = bench::bestOf3(
                [&] { rows = int(reports::planStatistics(receipts, QStringLiteral("B001"), from, to).size()); });
            line(receipts ? "receipt statistics (one department)" : "payment statistics (one department)", rows, windowMs, bareMs);
        }
    }

    // Summary statistics by each grouping, then the detail of each category's 合计 row.
    {
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        w->Check1->click();
        w->Check2->click();
        w->Check3->click();
        for (int i = 0; i < w->List1->count(); ++i)
            w->List1->item(i)->setSelected(true);
        w->Command11->click();
        reports::SummaryFilter f;
        for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it)
            f.departments << (*it)->text(0).section(QLatin1Char(' '), 0, 0);
        for (QTreeWidgetItemIterator it(w->TreeView2); *it; ++it)
            if ((*it)->parent())
                f.types << (*it)->text(0).section(QLatin1Char(' '), 0, 0);
        f.states = w->SelectedStateList;
        const std::pair<QRadioButton *, reports::Grouping> groupings[] = {
            {w->Option1, reports::Grouping::Department}, {w->Option2, reports::Grouping::Counterparty},
            {w->Option3, reports::Grouping::Type}};
        const char *names[] = {"summary by department", "summary by counterparty", "summary by type"};
        int n = 0;
        for (const auto &[option, grouping] : groupings) {
            option->setChecked(true);
            f.grouping = grouping;
            const double windowMs = bench::bestOf3([&] { w->Command10_Click(); });
            int rows = 0;
            const double bareMs = bench::bestOf3([&] {
                rows = int(reports::summaryGroups(f, QStringLiteral("收款合同")).size()
                           + reports::summaryGroups(f, QStringLiteral("付款合同")).size());
            });
            line(names[n++], rows, windowMs, bareMs);
        }
        if (!w->SummaryFilterClause) {
            std::printf("summary not run: %s\n", qPrintable(generated.messages().join(QLatin1Char('|'))));
            return 1;
        }
        for (const QString &category : {QStringLiteral("收款合同"), QStringLiteral("付款合同")}) {
            int totalRow = 0;
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                if (w->MSFlexGrid1->TextMatrix(r, 1) == category && w->MSFlexGrid1->TextMatrix(r, 2).trimmed() == QStringLiteral("合计"))
                    totalRow = r;
            w->MSFlexGrid1->setRow(totalRow);
            const double windowMs = bench::bestOf3([&] { w->Command5_Click(); });
            int rows = 0;
            const double bareMs = bench::bestOf3(
                [&] { rows = int(reports::summaryDetail(*w->SummaryFilterClause, category, std::nullopt).size()); });
            line(category == QStringLiteral("收款合同") ? "detail of the 收款合同 合计 row" : "detail of the 付款合同 合计 row", rows,
                 windowMs, bareMs);
        }
    }

    // Stamp duty of every department, declared and undeclared; then the declaration.
    {
        frm合同印花税明细表 *w = frm合同印花税明细表::instance();
        w->Check1->click();
        w->Check3->setChecked(true);
        QStringList depts;
        for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it)
            depts << (*it)->text(0).section(QLatin1Char(' '), 0, 0);
        reports::StampDutyFilter f;
        f.departments = depts;
        f.declared = true;
        const bench::Statements seen = bench::recordStatements([&] { w->QueryStampDuty(depts); });
        int rows = 0;
        const auto [windowMs, bareMs] = bench::bestOfEach(3, [&] { w->QueryStampDuty(depts); }, [&] { rows = bench::runBare(seen); });
        if (w->MSFlexGrid1->Rows() - 2 != rows) { // the rows and their 合计 row
            std::printf("the stamp-duty list shows %d rows, its statements read %d\n", w->MSFlexGrid1->Rows() - 2, rows);
            return 1;
        }
        line("stamp-duty query (every department)", rows, windowMs, bareMs, 1.5);

        std::vector<ledger::ListedDuty> listed; // as the window lists them: the undeclared rows
        for (const reports::StampDutyRow &r : reports::QueryStampDuty(f))
            if (r.declaredOn.isEmpty())
                listed.push_back({r.id, r.version});
        db::StatementCounter counter;
        QElapsedTimer d;
        d.start();
        const auto declared = ledger::declareStampDuty(listed, QDate::currentDate());
        if (!declared) {
            std::fprintf(stderr, "declaration refused: %s\n", qPrintable(declared.message()));
            return 1;
        }
        const int marked = declared->declared;
        std::printf("declaration of %d contracts: %d marked, %d statements, %.1f ms\n", int(listed.size()), marked,
                    counter.count(), d.nsecsElapsed() / 1e6);
    }
    return 0;
}
