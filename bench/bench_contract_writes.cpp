// The ledger's writes on a large contract, measured in one run (the best of five rounds each, the
// command's and its bare statements' taken in turn), on a generated embedded database:
//   bench_contract_writes [plan lines] [records]      (defaults 1,000 and 10,000; a Release build gives the figures)
// A claim on one plan line of a payable contract and a receipt without printing on one line of a
// receivable contract, each contract with the plan lines and the records spread over them, and the
// plan save of a draft with as many lines (a draft has no money yet), each command against its own
// statements run bare: what it ran less what the write's lock and its commit check run (the
// statements of an empty write on the same contract reading the same lines, the signed-in post's
// right to the contract included), replayed in a transaction of their own. The
// ratio is the cost of the lock and the check over the command's own work. Every round, the
// command's and the bare one's, runs in a transaction that is then rolled back, so that each starts
// from the same rows and no commit's disk write counts.
#include "barestatements.h"
#include "benchtiming.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/claims.h"
#include "ledger/contractwrite.h"
#include "ledger/plans.h"
#include "ledger/receipts.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void insert(const QString &table, const QStringList &columns, const QVariantList &values)
{
    db::execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), db::placeholders(columns.size())),
                values);
}

// A contract with `lines` plan lines of 1,000,000 each and `records` records of 10 spread over them.
void generate(const QString &number, const QString &type, bool receipt, const QString &state, int lines, int records)
{
    insert(QStringLiteral("合同信息"),
           {QStringLiteral("合同编号"), QStringLiteral("合同名称"), QStringLiteral("合同类型"), QStringLiteral("对应部门"),
            QStringLiteral("合同状态"), QStringLiteral("合同金额"), QStringLiteral("开口合同"), QStringLiteral("是否含税")},
           {number, QStringLiteral("综合服务合同"), type, QStringLiteral("D01"), state, double(lines) * 1000000.0, 0, 1});
    const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    QList<int> ids;
    const QDate base(2020, 1, 1);
    for (int i = 0; i < lines; ++i)
        ids << db::insertRow(QStringLiteral("合同%1计划表").arg(k),
                             {QStringLiteral("合同编号"), k + QStringLiteral("日期"), k + QStringLiteral("金额"), QStringLiteral("余额")},
                             {number, base.addDays(i).toString(QStringLiteral("yyyy-MM-dd")), 1000000.0, 1000000.0})
                   .toInt();
    QRandomGenerator random(2026);
    for (int r = 0; r < records; ++r) {
        const int line = ids.at(random.bounded(int(ids.size())));
        if (receipt)
            insert(QStringLiteral("合同收款记录"),
                   {QStringLiteral("合同收款计划ID"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("作废")},
                   {line, base.addDays(r % 2000).toString(QStringLiteral("yyyy-MM-dd")), 10.0, 0});
        else
            insert(QStringLiteral("合同付款记录"),
                   {QStringLiteral("合同付款计划ID"), QStringLiteral("付款日期"), QStringLiteral("付款金额"), QStringLiteral("凭证编号"),
                    QStringLiteral("科目代号"), QStringLiteral("作废")},
                   {line, base.addDays(r % 2000).toString(QStringLiteral("yyyy-MM-dd")), 10.0, QStringLiteral("X"),
                    QStringLiteral("6601"), 0});
    }
}

int firstLine(const QString &table, const QString &number)
{
    return db::scalar(QStringLiteral("SELECT MIN(ID) FROM %1 WHERE 合同编号 = ?").arg(table), {number}).toInt();
}

// Runs in a transaction that is rolled back.
// A refused command would time its refusal, not its work: the bench stops and says why.
[[noreturn]] void refusedStop(const char *what, const QString &message)
{
    std::fprintf(stderr, "%s refused: %s\n", what, qPrintable(message));
    std::exit(1);
}

void undone(const std::function<void()> &run)
{
    db::Transaction t;
    run();
}

// An empty write on the contract that reads what the command's commit check reads: its lock (a money
// command's with the look at its plan owner, locked first when it is another), what it reads when
// locking and at its commit, and the lines the command changes before it changes them.
// A command that names the lines it changes (a claim, a receipt) has the check read those lines
// alone; one that does not (the plan save, which also adds and removes lines) has it read every line
// of the contract, as a statement on the plan outside such a scope does.
std::function<void()> emptyWrite(const QString &contract, ledger::PlanKind kind, int line, ledger::ContractWrite::Lock lock)
{
    return [contract, kind, line, lock] {
        ledger::ContractWrite w(contract, lock);
        if (line != 0)
            const ledger::TouchingLines touching(kind, {line});
        else
            db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 余额 WHERE 1 = 0"));
        w.commit();
    };
}

// The statements of `run` less those of the empty write, each of those taken out once.
bench::Statements ownStatements(const std::function<void()> &empty, const std::function<void()> &run)
{
    const bench::Statements write = bench::recordStatements([&] { undone(empty); });
    bench::Statements all = bench::recordStatements([&] { undone(run); });
    bench::Statements own;
    QStringList leftOut = write.texts;
    for (int i = 0; i < all.count(); ++i) {
        if (const qsizetype at = leftOut.indexOf(all.texts.at(i)); at >= 0) {
            leftOut.removeAt(at);
            continue;
        }
        own.texts << all.texts.at(i);
        own.values << all.values.at(i);
    }
    return own;
}

void report(const char *what, const std::function<void()> &empty, const bench::Statements &own, const std::function<void()> &run,
            int allStatements)
{
    // The command's and its bare statements' rounds in turn: both meet the machine alike.
    const auto [ms, bareMs] = bench::bestOfEach(5, [&] { undone(run); }, [&] { undone([&] { bench::runBare(own); }); });
    const double emptyMs = bench::bestOf3([&] { undone(empty); });
    std::printf("%s: command %.2f ms (%d statements; an empty write on the contract %.2f ms), its own %d statements bare %.2f ms;"
                " ratio %.2f (goal <= 2)\n",
                what, ms, allStatements, emptyMs, int(own.count()), bareMs, ms / std::max(bareMs, 0.001));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int records = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.path());
    platform::PromptRecorder prompts;
    db::DbConnection::openEmbedded(home.filePath(QStringLiteral("bench.sqlite")), false);
    const int year = QDate::currentDate().year();

    QElapsedTimer t;
    t.start();
    {
        db::Transaction world;
        insert(QStringLiteral("职能部门new"), {QStringLiteral("职能部门编号"), QStringLiteral("职能部门名称"), QStringLiteral("职能部门类别代号")},
               {QStringLiteral("D01"), QStringLiteral("合同管理部"), QStringLiteral("01")});
        for (const auto &[code, name, category] : {std::tuple{"FK", "服务外包合同", "付款合同"}, std::tuple{"SK", "广告位经营合同", "收款合同"}})
            insert(QStringLiteral("合同类型"), {QStringLiteral("合同类型编号"), QStringLiteral("合同类型"), QStringLiteral("合同类别")},
                   {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(category)});
        insert(QStringLiteral("财务科目"), {QStringLiteral("科目代号"), QStringLiteral("科目名称"), QStringLiteral("费用类别"), QStringLiteral("支出项")},
               {QStringLiteral("6601"), QStringLiteral("管理费用-服务费"), QStringLiteral("管理费用"), 1});
        insert(QStringLiteral("预算计划"),
               {QStringLiteral("计划编号"), QStringLiteral("部门代号"), QStringLiteral("年度"), QStringLiteral("审核通过"), QStringLiteral("审核完成日期")},
               {QStringLiteral("YS1"), QStringLiteral("D01"), QString::number(year), 1, QStringLiteral("2020-01-01")});
        QStringList budgetColumns{QStringLiteral("计划编号"), QStringLiteral("科目代码"), QStringLiteral("数据来源")};
        QVariantList budget{QStringLiteral("YS1"), QStringLiteral("6601"), QStringLiteral("支出预算")};
        for (const char *m : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"}) {
            budgetColumns << QString::fromUtf8(m);
            budget << 1e12;
        }
        insert(QStringLiteral("预算详细"), budgetColumns, budget);
        // The handler and the claims' approval route: one step, D01's manager.
        insert(QStringLiteral("员工档案"), {QStringLiteral("工号"), QStringLiteral("姓名")}, {QStringLiteral("1001"), QStringLiteral("张明")});
        insert(QStringLiteral("报销审批路径设置"),
               {QStringLiteral("ID"), QStringLiteral("审批路径代号"), QStringLiteral("报销类别"), QStringLiteral("报销部门类别代号"),
                QStringLiteral("金额下限"), QStringLiteral("金额上限"), QStringLiteral("本部门主管审批")},
               {1, QStringLiteral("BX01"), QStringLiteral("管理费用"), QStringLiteral("01"), 0, 1e12, 0});
        insert(QStringLiteral("报销审批路径"), {QStringLiteral("报销审批ID"), QStringLiteral("审批环节序号"), QStringLiteral("部门代号"), QStringLiteral("岗位代号")},
               {1, 0, QStringLiteral("D01"), QStringLiteral("P02")});
        // The receipt's charge item and its setting at the office, untaxed.
        insert(QStringLiteral("SETUPSFXM"), {QStringLiteral("DH"), QStringLiteral("XM"), QStringLiteral("对应科目"), QStringLiteral("收费类别")},
               {QStringLiteral("103"), QStringLiteral("广告位租金"), QStringLiteral("6052"), QStringLiteral("经营收入")});
        insert(QStringLiteral("税控盘收费项目设置"), {QStringLiteral("管理处"), QStringLiteral("DH"), QStringLiteral("税率")},
               {QStringLiteral("GL01"), QStringLiteral("103"), 0});
        // The signed-in post: a handler of D01 who draws up both types, so that every write reads
        // the post's rights (the special review right, then the handler grants) before it works.
        const QVariant handler = db::insertRow(QStringLiteral("合同事务处理人"),
                                               {QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("起草"), QStringLiteral("查看")},
                                               {QStringLiteral("D01"), QStringLiteral("P01"), 1, 1});
        insert(QStringLiteral("合同事务处理人覆盖部门"), {QStringLiteral("处理人ID"), QStringLiteral("部门")}, {handler, QStringLiteral("D01")});
        for (const char *type : {"FK", "SK"})
            insert(QStringLiteral("合同事务处理人合同类型授权"), {QStringLiteral("处理人ID"), QStringLiteral("合同类型")},
                   {handler, QString::fromUtf8(type)});
        generate(QStringLiteral("FK-BENCH"), QStringLiteral("FK"), false, QStringLiteral("履行中"), lines, records);
        generate(QStringLiteral("SK-BENCH"), QStringLiteral("SK"), true, QStringLiteral("履行中"), lines, records);
        generate(QStringLiteral("FK-DRAFT"), QStringLiteral("FK"), false, QStringLiteral("未提交"), lines, 0);
        // A receipt book of the department with a blank number.
        insert(QStringLiteral("票据入库单"), {QStringLiteral("入库单编号"), QStringLiteral("票据类型编号")}, {QStringLiteral("B1"), QStringLiteral("01")});
        insert(QStringLiteral("票据领用记录"), {QStringLiteral("票据领用记录编号"), QStringLiteral("领用部门代号")}, {QStringLiteral("LY-B1"), QStringLiteral("D01")});
        insert(QStringLiteral("票据领用清单"), {QStringLiteral("领用记录编号"), QStringLiteral("入库单编号")}, {QStringLiteral("LY-B1"), QStringLiteral("B1")});
        insert(QStringLiteral("票据"), {QStringLiteral("入库单编号"), QStringLiteral("票据编号")}, {QStringLiteral("B1"), QStringLiteral("00000001")});
        world.commit();
    }
    ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
    std::printf("generated two contracts in force with %d plan lines and %d records each, and a draft with %d plan lines, in %.1f s\n",
                lines, records, lines, t.nsecsElapsed() / 1e9);

    // A claim of 100 on the payable contract's first line.
    const int payLine = firstLine(QStringLiteral("合同付款计划表"), QStringLiteral("FK-BENCH"));
    auto claim = [&] {
        ledger::ClaimInput in;
        in.contractNumber = QStringLiteral("FK-BENCH");
        in.payDate = in.budgetDate = QDate::currentDate();
        in.deptCode = in.handlingDept = QStringLiteral("D01");
        in.category = QStringLiteral("管理费用");
        in.nature = QStringLiteral("预算");
        in.method = QStringLiteral("现金");
        in.handlerId = QStringLiteral("1001");
        in.subject = QStringLiteral("6601");
        in.taxRateText = QStringLiteral("0");
        in.userId = QStringLiteral("1001");
        in.now = QDateTime::currentDateTime();
        in.amountText = in.invoiceAmountText = QStringLiteral("100");
        in.lines = {{payLine, QStringLiteral("100")}};
        const auto r = ledger::SaveExpenseClaim(in);
        if (!r)
            refusedStop("claim", r.message());
    };
    int statements = 0;
    auto counted = [&](const std::function<void()> &run) {
        return [&statements, run] {
            db::StatementCounter c;
            run();
            statements = c.count();
        };
    };
    const auto emptyClaim = emptyWrite(QStringLiteral("FK-BENCH"), ledger::PlanKind::Payment, payLine, ledger::ContractWrite::Lock::WithPlanOwner);
    bench::Statements own = ownStatements(emptyClaim, counted(claim));
    report("a claim on one of the lines", emptyClaim, own, claim, statements);

    // A receipt of 100 without printing on the receivable contract's first line, on a blank number
    // of the book.
    const int receiveLine = firstLine(QStringLiteral("合同收款计划表"), QStringLiteral("SK-BENCH"));
    auto receive = [&] {
        ledger::ReceiptInput in;
        in.contractNumber = QStringLiteral("SK-BENCH");
        in.officeCode = QStringLiteral("GL01");
        in.bookNumber = QStringLiteral("B1");
        const QString number = QStringLiteral("00000001");
        in.number = {number, db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = 'B1' AND 票据编号 = ?"), {number}).toInt()};
        ledger::InvoiceLine l;
        l.item = QStringLiteral("广告位租金");
        l.itemCode = QStringLiteral("103");
        l.subject = QStringLiteral("6052");
        l.quantity = QStringLiteral("1");
        l.unitPrice = l.amount = QStringLiteral("100");
        l.tax = QStringLiteral("0.00");
        in.lines = {l};
        in.plans = {{receiveLine, QStringLiteral("100")}};
        in.totalText = QStringLiteral("100.00");
        in.invoiceDate = in.receiptDate = QDate::currentDate();
        in.buyerName = QStringLiteral("购买方");
        in.paymentMethod = QStringLiteral("现金");
        in.userId = QStringLiteral("1001");
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        if (!r)
            refusedStop("receipt", r.message());
    };
    const auto emptyReceipt = emptyWrite(QStringLiteral("SK-BENCH"), ledger::PlanKind::Receipt, receiveLine, ledger::ContractWrite::Lock::WithPlanOwner);
    own = ownStatements(emptyReceipt, counted(receive));
    report("a receipt without printing on one of the lines", emptyReceipt, own, receive, statements);

    // The draft's plan saved as its dialog loaded it, every line kept and retyped, so that each is
    // compared with the version the dialog read and written. With the contract's row it opened on,
    // as the dialog hands it over.
    const int draftId = db::scalar(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = 'FK-DRAFT'")).toInt();
    const QList<ledger::PlanRow> loaded = ledger::readPlanLines(ledger::PlanTable::of(false), QStringLiteral("FK-DRAFT"), draftId);
    QList<ledger::PlanRow> retyped = loaded;
    for (ledger::PlanRow &r : retyped)
        r.condition = QStringLiteral("按进度付款");
    auto savePlan = [&] {
        const auto saved = ledger::savePlan({QStringLiteral("FK-DRAFT"), draftId}, retyped, loaded, QStringLiteral("1001"));
        if (!saved)
            refusedStop("plan save", saved.message());
    };
    const auto emptyDraft = emptyWrite(QStringLiteral("FK-DRAFT"), ledger::PlanKind::Payment, 0, ledger::ContractWrite::Lock::Contract);
    own = ownStatements(emptyDraft, counted(savePlan));
    report("the plan save of the draft's lines", emptyDraft, own, savePlan, statements);
    return prompts.texts().isEmpty() ? 0 : 1;
}
