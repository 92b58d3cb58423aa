// The payment window's budget check (the plan look-up and the one balance statement) on a generated
// embedded database of claims:
//   bench_budget_check [claim lines]        (default 1,000,000; a Release build gives the figures)
// It prints, for a department and subject in the middle of the year and at its end, the check's time
// (best of three) against the statements it ran run bare in the same run, and the number of those
// statements, which stays 2 whatever the number of claims.
#include "barestatements.h"
#include "benchtiming.h"
#include "contractgenerator.h"

#include "db/connection.h"
#include "db/query.h"
#include "payments/paymentdata.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.path());
    db::DbConnection::openEmbedded(home.filePath(QStringLiteral("bench.sqlite")), false);
    const int year = QDate::currentDate().year();
    QElapsedTimer t;
    t.start();
    bench::generateClaims(lines, year);
    std::printf("generated %d claim lines in %.1f s\n", lines, t.nsecsElapsed() / 1e9);

    for (const QDate &date : {QDate(year, 6, 15), QDate(year, 12, 31)}) {
        auto check = [&] {
            return ledger::GetBudgetBalance(QStringLiteral("6601"), common::readLeadingNumber(u"1000"), date,
                                              QStringLiteral("B007"));
        };
        ledger::BudgetCheck result;
        const bench::Statements seen = bench::recordStatements([&] { result = check(); });
        const double bareMs = bench::bestOf3([&] { bench::runBare(seen); });
        const double ms = bench::bestOf3([&] { check(); });
        std::printf("budget check to %s: check %.2f ms, its %d statements bare %.2f ms, balance %s, ratio %.2f (goal <= 2)\n",
                    qPrintable(date.toString(QStringLiteral("yyyy-MM-dd"))), ms, int(seen.count()), bareMs,
                    qPrintable(result.balanceText), ms / std::max(bareMs, 0.001));
    }
    return 0;
}
