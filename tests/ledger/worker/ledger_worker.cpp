// A workstation of the multi-process test: opens the embedded file the test made and runs one
// ledger command several times, printing one line per run ("saved", "refused <text>" or
// "failed <text>"). Usage: ledger_worker <database file> <command> <runs> <arguments...>
//   claim <contract> <plan line ID> <amount>: a claim paying the amount on the line
//   receipt <contract> <plan line ID> <amount> <first number>: a receipt without printing of the
//     amount on the line, run i on number <first number> + i of book B1
//   hold-read: a long read, as a report on another workstation runs one: a transaction that has
//     read 合同信息, printing "reading" once it holds the file, then kept open until the test lets
//     it go (a line on the worker's input, or its input closed) and ended ("released")
// A new command is one more entry in `commands`.
#include "db/connection.h"
#include "db/query.h"
#include "ledger/claims.h"
#include "ledger/receipts.h"
#include "receiptrows.h"
#include "support/testdb.h"
#include "support/waits.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>

namespace {

struct Outcome {
    bool saved = false;
    QString refusal;
    QString line; // printed instead of "saved" / "refused <text>" when given
};
using Command = std::function<Outcome(const QStringList &args, int run)>;

Outcome claim(const QStringList &args)
{
    ledger::ClaimInput in;
    in.contractNumber = args.value(0);
    in.payDate = QDate::currentDate();
    in.deptCode = QStringLiteral("D01");
    in.handlingDept = QStringLiteral("D01");
    in.category = QStringLiteral("管理费用");
    in.nature = QStringLiteral("预算");
    in.method = QStringLiteral("现金");
    in.handlerId = QStringLiteral("1001");
    in.summary = QStringLiteral("服务费");
    in.subject = QStringLiteral("6601");
    in.invoiceNumber = QStringLiteral("No1");
    in.amountText = args.value(2);
    in.invoiceAmountText = in.amountText;
    in.taxRateText = QStringLiteral("0");
    in.lines = {{args.value(1).toInt(), in.amountText}};
    in.userId = QStringLiteral("1001");
    in.budgetDate = QDate::currentDate();
    in.now = QDateTime::currentDateTime();
    const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
    if (r)
        return {true, {}};
    return {false, r.message().startsWith(QStringLiteral("支付金额超预算")) ? QStringLiteral("超预算") : r.message()};
}

Outcome receipt(const QStringList &args, int run)
{
    const QString amount = args.value(2);
    ledger::ReceiptInput in = ledger_rows::withoutPrinting(args.value(0), {amount}, {{args.value(1).toInt(), amount}});
    const QString number = QStringLiteral("%1").arg(args.value(3).toInt() + run, 4, 10, QLatin1Char('0'));
    in.number = {number, ledger_rows::numberId(QStringLiteral("B1"), number)};
    const auto r = ledger::recordReceiptWithoutPrinting(in);
    return {r.ok(), r.ok() ? QString() : r.message()};
}

void print(const QString &line) { std::printf("%s\n", line.toUtf8().constData()); std::fflush(stdout); }

Outcome holdRead()
{
    QSqlQuery q(db::DbConnection::database());
    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(QStringLiteral("SELECT COUNT(*) FROM 合同信息")) || !q.next())
        throw db::DbError(q.lastError());
    q.finish(); // the transaction keeps its read lock until it ends
    print(QStringLiteral("reading"));
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    if (!q.exec(QStringLiteral("COMMIT")))
        throw db::DbError(q.lastError());
    return {false, {}, QStringLiteral("released")};
}

const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table{{QStringLiteral("claim"), [](const QStringList &a, int) { return claim(a); }},
                                                  {QStringLiteral("receipt"), receipt},
                                                  {QStringLiteral("hold-read"), [](const QStringList &, int) { return holdRead(); }}};
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || !commands().count(args.at(2))) {
        std::fprintf(stderr, "usage: ledger_worker <database file> <command> <runs> <arguments...>\n");
        return 2;
    }
    // As in the test programs: what SQL Server would refuse fails here too (told on stderr and
    // printed as the command's failure).
    db::refuseAsTheServer([](const QString &what) { std::fprintf(stderr, "%s\n", qPrintable(what)); });
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.filePath(QStringLiteral("program")));
    platform::SettingsStore::useFile(home.filePath(QStringLiteral("settings.ini")));
    // The other workstations' writes are waited for as long as another process's work may take.
    (void)platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString::number(testing_support::kAwaitedMs));
    try {
        db::DbConnection::openEmbedded(args.at(1), false);
        ledger::holdSignedInPost(testing_support::defaultHeldPost());
    } catch (const std::exception &e) {
        print(QStringLiteral("failed ") + QString::fromUtf8(e.what()));
        return 1;
    }
    const Command &command = commands().at(args.at(2));
    const int runs = args.at(3).toInt();
    for (int i = 0; i < runs; ++i) {
        try {
            const Outcome o = command(args.mid(4), i);
            print(!o.line.isEmpty() ? o.line : o.saved ? QStringLiteral("saved") : QStringLiteral("refused ") + o.refusal);
        } catch (const std::exception &e) {
            print(QStringLiteral("failed ") + QString::fromUtf8(e.what()));
        }
    }
    db::DbConnection::close();
    return 0;
}
