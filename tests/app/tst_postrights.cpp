// The signed-in post's right, checked by the ledger in every write on one contract: each command
// called as its window calls it on the demo data, refused for a post that does not handle the
// contract's department and type (nothing written, the post and the contract named), and done for
// the post the README's table names; the judgement a window asks before its question refuses
// alike, and passes for that post. The commands of windows a menu item opens ask for that item;
// the OA outcome copied at start asks nothing. The same commands, and the settings' saves, hold the
// rows they compare with what their window showed till they commit (HeldComparisonsTest), and
// every write on more than one contract takes their locks in one order (LockOrderTest).
#include "common/money.h"
#include "common/receiptbooks.h"
#include "invoicing/printmargins.h"
#include "invoicing/taxitems.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/bills.h"
#include "ledger/claims.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/einvoice.h"
#include "ledger/numbers.h"
#include "ledger/performance.h"
#include "ledger/plans.h"
#include "ledger/receipts.h"
#include "ledger/routerows.h"
#include "ledger/rowversions.h"
#include "ledger/signedinpost.h"
#include "ledger/stampduty.h"
#include "payments/paymentdata.h"
#include "payments/subjectdata.h"
#include "receipts/chargeitems.h"
#include "receipts/receiptlists.h"
#include "receipts/receiptplans.h"
#include "reports/reportqueries.h"
#include "shell/oasync.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <optional>

using testing_support::HeldPost;
using testing_support::TestDb;

namespace {

// The demo posts (README, "What each demo sign-in can do").
struct Post {
    QString dept, post, name;
};
const Post kAdministratorPost{QStringLiteral("D01"), QStringLiteral("P01"), QStringLiteral("合同管理员")};   // 1001
const Post kFinancePost{QStringLiteral("D02"), QStringLiteral("P05"), QStringLiteral("财务主管")};           // 1001
const Post kEngineerPost{QStringLiteral("D03"), QStringLiteral("P03"), QStringLiteral("工程部经理")};        // 1002
const Post kOfficePost{QStringLiteral("D10"), QStringLiteral("P10"), QStringLiteral("东湖管理处主任")};      // 1004
const Post kNoMenuPost{QStringLiteral("D01"), QStringLiteral("P02"), QStringLiteral("合同管理部经理")};      // no menu group

// nullopt: done.
using Outcome = std::optional<ledger::Refusal>;
template <class R>
Outcome outcome(const R &r)
{
    if (r)
        return std::nullopt;
    return r.refusal();
}

// A command as its window calls it, on the contract; `prepare` adds the row it acts on (a node, a
// line, a file) before the rows are compared. `judge`: the judgement its window asks before its
// question, where there is one.
struct Command {
    std::function<Outcome(const QString &contract, qint64 row)> run;
    std::function<qint64(const QString &contract)> prepare = {};
    std::function<Outcome(const QString &contract, qint64 row)> judge = {};
};
template <class F>
Command on(F f)
{
    return {[f](const QString &c, qint64) { return f(c); }};
}

// Every row of every table, as one digest: what a refused command must leave as it was.
QByteArray everything()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList tables;
    db::Query t = db::exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString &table : tables) {
        hash.addData(table.toUtf8());
        db::Query q = db::exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                hash.addData((q.value(c).toString() + QLatin1Char('|')).toUtf8());
    }
    return hash.result();
}

QVariant contractColumn(const QString &column, const QString &number)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM 合同信息 WHERE 合同编号 = ?").arg(column), {number});
}
int contractId(const QString &number) { return contractColumn(QStringLiteral("ID"), number).toInt(); }
QString version(const QString &number) { return ledger::storedVersion(number); }

qint64 nodeOf(const QString &number)
{
    return db::insertRow(QStringLiteral("合同履行计划表"), {QStringLiteral("合同编号"), QStringLiteral("阶段")},
                         {number, QStringLiteral("进场")})
        .toLongLong();
}

// The node as the performance plan window reads it: with its version and its files.
ledger::NodeAsRead nodeAsRead(qint64 node)
{
    QStringList files;
    db::Query q = db::exec(QStringLiteral("SELECT * FROM 合同履行情况附件 WHERE 计划ID = ?"), {node});
    while (q.next())
        files << ledger::rowVersion(q.record());
    return {node, ledger::storedRowVersion(QStringLiteral("合同履行计划表"), QStringLiteral("ID"), node), {},
            ledger::nodeFilesVersion(files)};
}

// A receipt of the contract's first open plan line (or 500 on an open contract) on the first blank
// number of its department's book, its line of the office's first item with a tax-control code, as
// the receipt window drafts it.
ledger::ReceiptInput receiptDraft(const QString &number)
{
    const QString dept = contractColumn(QStringLiteral("对应部门"), number).toString();
    ledger::ReceiptInput in;
    in.contractNumber = number;
    const std::vector<common::ReceiptBook> books = common::openReceiptBooks(dept, QStringLiteral("01"));
    if (!books.empty()) {
        in.bookNumber = books.front().bookNumber;
        const std::vector<common::ReceiptNumber> blanks = common::blankReceiptNumbers(in.bookNumber);
        if (!blanks.empty())
            in.number = blanks.front();
    }
    const std::vector<QString> offices = receipts::loadManagementOffices(dept);
    in.officeCode = offices.empty() ? QString() : receipts::firstWord(offices.front());
    QString amount = QStringLiteral("500.00");
    if (contractColumn(QStringLiteral("开口合同"), number).toInt() == 0) {
        const std::vector<receipts::PlanRow> plan = receipts::loadReceiptPlans(number).rows;
        auto open = std::find_if(plan.begin(), plan.end(), [](const receipts::PlanRow &p) {
            return ledger::compare(common::readLeadingNumber(p.balance), {}) > 0;
        });
        if (open != plan.end()) {
            amount = open->balance;
            in.plans = {{open->id, amount}};
        }
    }
    receipts::ChargeItemCache items;
    items.load(in.officeCode);
    auto set = std::find_if(items.items().begin(), items.items().end(), [](const ledger::ChargeItemSetting &i) { return !i.SKDH.isEmpty(); });
    if (set != items.items().end()) {
        ledger::InvoiceLine l;
        l.item = set->XM;
        l.itemCode = set->DH;
        l.subject = set->对应科目;
        l.quantity = QStringLiteral("1");
        l.unitPrice = l.amount = amount;
        l.rate = ledger::rateFraction(set->税率).rounded(4);
        const ledger::LineVat vat = ledger::vatOnPick(l.unitPrice, l.amount, l.rate);
        l.tax = vat.tax;
        l.netUnitPrice = vat.netUnitPrice;
        l.netAmount = vat.netAmount;
        in.lines = {l};
    }
    in.totalText = amount;
    in.invoiceDate = in.receiptDate = QDate(2026, 12, 15);
    in.buyerName = contractColumn(QStringLiteral("对方单位"), number).toString();
    in.issuer = in.payee = QStringLiteral("张明");
    in.paymentMethod = QStringLiteral("银行转账");
    in.userId = QStringLiteral("1001");
    return in;
}

// The claim of the contract's first line still open, in cash against an invoice without tax, on
// the budget of the type's subject.
ledger::ClaimInput claimDraft(const QString &number)
{
    const QString subject = db::scalar(QStringLiteral("SELECT K.对应科目 FROM 合同信息 C INNER JOIN 合同类型 K ON C.合同类型 = K.合同类型编号"
                                                      " WHERE C.合同编号 = ?"),
                                       {number})
                                .toString();
    const std::optional<payments::Subject> sub = payments::findSubject(subject);
    const payments::PlanLoad plan = payments::loadPaymentPlans(number);
    auto line = std::find_if(plan.lines.begin(), plan.lines.end(), [](const payments::PlanLine &l) { return ledger::compare(l.balance, {}) > 0; });
    const QDate day(2026, 12, 15);
    ledger::ClaimInput in;
    in.contractNumber = number;
    in.payDate = in.budgetDate = day;
    in.deptCode = contractColumn(QStringLiteral("对应部门"), number).toString();
    in.handlingDept = QStringLiteral("D02");
    in.category = sub ? sub->category : QString();
    in.nature = QStringLiteral("预算");
    in.method = QStringLiteral("现金");
    in.handlerId = QStringLiteral("1001");
    in.summary = QStringLiteral("合同付款");
    in.subject = subject;
    in.invoiceNumber = QStringLiteral("No.20261215");
    const QString amount = line == plan.lines.end() ? QString() : ledger::money(line->balance);
    in.invoiceAmountText = in.amountText = amount;
    in.taxRateText = in.invoiceTaxText = QStringLiteral("0");
    if (line != plan.lines.end())
        in.lines = {{line->id, amount}};
    in.userId = QStringLiteral("1001");
    in.now = QDateTime(day, QTime(10, 0));
    return in;
}

ledger::BillSeen billOf(const QString &book, const QString &number)
{
    return ledger::billAsStored(db::scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number}).toInt());
}

// A main contract of 东湖管理处 of a type 1004 does not handle and a supplement of a type he
// handles, merged into it, both in force with one line of 800 each: the plan lines' IDs, the
// main contract's first. Numbered as given, or GG-/FW-00000901 and TC-/WX-00000902.
struct MergedPair {
    QString main, supplement;
    int line[2] = {};
};
MergedPair mergedPair(bool receipt, const QString &main = {}, const QString &supplement = {})
{
    MergedPair pair;
    pair.main = !main.isEmpty() ? main : receipt ? QStringLiteral("GG-00000901") : QStringLiteral("FW-00000901");
    pair.supplement = !supplement.isEmpty() ? supplement : receipt ? QStringLiteral("TC-00000902") : QStringLiteral("WX-00000902");
    const QString planTable = receipt ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
    const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    for (int i = 0; i < 2; ++i) {
        const QString number = i == 0 ? pair.main : pair.supplement;
        const QString type = receipt ? (i == 0 ? QStringLiteral("SK01") : QStringLiteral("SK02"))
                                     : (i == 0 ? QStringLiteral("FK03") : QStringLiteral("FK01"));
        TestDb::insert(QStringLiteral("合同信息"), {{"合同编号", number}, {"合同名称", number}, {"合同类型", type}, {"对应部门", "D10"},
                                                    {"合同状态", "履行中"}, {"对方单位", "星图传媒广告有限公司"}, {"合同金额", 800},
                                                    {"开口合同", 0}, {"是否含税", 1}, {"补充", i}, {"主合同编号", i == 0 ? QString() : pair.main},
                                                    {"收付款计划合并", i}});
        pair.line[i] = db::insertRow(planTable, {QStringLiteral("合同编号"), k + QStringLiteral("日期"), k + QStringLiteral("金额"),
                                                 QStringLiteral("余额")},
                                     {number, QStringLiteral("2026-1%1-01").arg(i + 1), 800, 800})
                           .toInt();
    }
    return pair;
}

// The receipt of the supplement's window on the lines, 800 each, as the window drafts it.
ledger::ReceiptInput receiptOnLines(const QString &supplement, const QList<int> &lines)
{
    const QString amount = ledger::money(common::decimalOf(800 * lines.size()));
    ledger::ReceiptInput in = receiptDraft(supplement);
    in.plans.clear();
    for (int id : lines)
        in.plans.push_back({id, QStringLiteral("800.00")});
    in.totalText = in.lines.front().unitPrice = in.lines.front().amount = amount;
    const ledger::LineVat vat = ledger::vatOnPick(amount, amount, in.lines.front().rate);
    in.lines.front().tax = vat.tax;
    in.lines.front().netUnitPrice = vat.netUnitPrice;
    in.lines.front().netAmount = vat.netAmount;
    return in;
}

QString handlerRefusal(const Post &p, const QString &contract)
{
    return QStringLiteral("您所在的岗位【%1】没有处理合同【%2】的权限，没有写入任何内容！").arg(p.name, contract);
}

QString menuRefusal(const Post &p, const QString &item)
{
    return QStringLiteral("您所在的岗位【%1】没有【%2】的权限，没有写入任何内容！").arg(p.name, item);
}

// The commands that act on one contract, by name.
std::map<QString, Command> contractCommands()
{
    const QDate day(2026, 12, 15);
    std::map<QString, Command> commands{
        {"提交 (OA approval file)", on([](const QString &c) { return outcome(ledger::submitForApproval(c, contractId(c), {}, QDateTime(), {})); })},
        {"提交 (on its route)", on([](const QString &c) { return outcome(ledger::submitOnRoute(c, contractId(c), {}, {}, QDateTime(), {})); })},
        {"提交 (approved at once)", on([day](const QString &c) { return outcome(ledger::approveWithoutRoute(c, contractId(c), day)); })},
        {"签订", on([day](const QString &c) { return outcome(ledger::signContract(c, contractId(c), QStringLiteral("审批通过"), day, QStringLiteral("王"), QStringLiteral("张"))); })},
        {"合同生效", on([day](const QString &c) {
             return outcome(ledger::signAndTakeEffect(c, contractId(c), QStringLiteral("签约中"), day, day, QStringLiteral("王"), QStringLiteral("张")));
         })},
        {"作废", on([day](const QString &c) { return outcome(ledger::voidContract(c, contractId(c), contractColumn(QStringLiteral("合同状态"), c).toString(), day)); })},
        {"中止", on([day](const QString &c) { return outcome(ledger::suspendContract(c, contractId(c), QStringLiteral("履行中"), day, QStringLiteral("停工"))); })},
        {"删除 (record form)", on([](const QString &c) { return outcome(ledger::deleteContract(c, contractId(c), contractColumn(QStringLiteral("合同状态"), c).toString(), ledger::readContractAsShown(contractId(c)))); })},
        {"删除 (list)", on([](const QString &c) { return outcome(ledger::deleteContractById(contractId(c), c, ledger::readContractAsShown(contractId(c)))); })},
        {"相关方删除", on([](const QString &c) {
             const int party = db::scalar(QStringLiteral("SELECT MIN(ID) FROM 合同相关方设置 WHERE 合同id = ?"), {contractId(c)}).toInt();
             return outcome(ledger::deleteContractParty(c, version(c), party));
         })},
        {"保存对方资料", on([](const QString &c) {
             return outcome(ledger::saveCounterpartyData(c, version(c), QStringLiteral("新对方"), QStringLiteral("新银行"), QStringLiteral("123"), {}));
         })},
        {"标的保存", on([](const QString &c) {
             return outcome(ledger::saveSubjectLines(c, version(c), {{{}, QStringLiteral("绿植"), QStringLiteral("盆"), QStringLiteral("10"),
                                                                      QStringLiteral("90"), QStringLiteral("900"), {}}}));
         })},
        {"标的删除", {[](const QString &c, qint64 line) { return outcome(ledger::deleteSubjectLine(c, version(c), int(line))); },
                      [](const QString &c) {
                          return db::insertRow(QStringLiteral("合同标的表"), {QStringLiteral("合同编号"), QStringLiteral("标的名称")},
                                               {c, QStringLiteral("工具")}, QStringLiteral("标的ID"))
                              .toLongLong();
                      }}},
        {"附件添加", on([](const QString &c) {
             return outcome(ledger::addContractAttachment(c, contractId(c), QStringLiteral("合同.pdf"), QByteArray("%PDF")));
         })},
        {"附件删除", {[](const QString &c, qint64 file) { return outcome(ledger::deleteContractAttachment(c, contractId(c), int(file))); },
                      [](const QString &c) {
                          return db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID"), QStringLiteral("名称")},
                                               {contractId(c), QStringLiteral("旧.pdf")})
                              .toLongLong();
                      }}},
        {"计划保存", on([](const QString &c) {
             const QList<ledger::PlanRow> loaded = TestDb::planAsRead(c);
             QList<ledger::PlanRow> rows = loaded;
             for (ledger::PlanRow &r : rows)
                 r.condition += QStringLiteral("（改）");
             return outcome(ledger::savePlan({c, contractId(c)}, rows, loaded, QStringLiteral("1001")));
         })},
        {"计划行删除", on([](const QString &c) {
             return outcome(ledger::deletePlanRow({c, contractId(c)}, TestDb::planLineAsRead(c, db::scalar(QStringLiteral("SELECT MAX(ID) FROM 合同付款计划表 WHERE 合同编号 = ?"), {c}).toLongLong())));
         })},
        {"计划清空", on([](const QString &c) { return outcome(ledger::clearPlan({c, contractId(c)}, TestDb::planAsRead(c))); })},
        {"控制节点添加", on([day](const QString &c) { return outcome(ledger::addControlNode(c, contractId(c), QStringLiteral("验收"), {}, day)); })},
        {"控制节点修改", {[day](const QString &c, qint64 node) { return outcome(ledger::changeControlNode(c, contractId(c), nodeAsRead(node), QStringLiteral("验收"), {}, day)); },
                        nodeOf}},
        {"控制节点删除", {[](const QString &c, qint64 node) { return outcome(ledger::deleteControlNode(c, contractId(c), nodeAsRead(node))); }, nodeOf}},
        {"节点检查", {[day](const QString &c, qint64 node) {
                          return outcome(ledger::recordNodeCheck(c, contractId(c), {node, {}, {}}, ledger::NodeCheck{QStringLiteral("已完成"), QStringLiteral("张明"), day},
                                                                 {{QStringLiteral("验收单.pdf"), QByteArray("%PDF")}}));
                      },
                      nodeOf}},
        {"节点文件删除", {[](const QString &c, qint64 file) { return outcome(ledger::deleteNodeFile(c, contractId(c), file)); },
                        [](const QString &c) {
                            return db::insertRow(QStringLiteral("合同履行情况附件"), {QStringLiteral("计划ID"), QStringLiteral("文件名")},
                                                 {nodeOf(c), QStringLiteral("照片.jpg")})
                                .toLongLong();
                        }}},
        {"付款 (报销单)", on([](const QString &c) { return outcome(ledger::SaveExpenseClaim(claimDraft(c))); })},
        {"收款 (不打印票据)", on([](const QString &c) { return outcome(ledger::recordReceiptWithoutPrinting(receiptDraft(c))); })},
        {"收款 (全电发票)", on([](const QString &c) {
             ledger::AllElectricReceipt r;
             static_cast<ledger::BillDraft &>(r) = receiptDraft(c);
             r.ticket = QStringLiteral("T-20261215");
             r.buyerCategory = QStringLiteral("单位");
             return outcome(ledger::SaveAllElectricReceipt(r));
         })},
        {"收款 (电子发票)", on([](const QString &c) {
             ledger::ElectronicInvoice e;
             static_cast<ledger::BillDraft &>(e) = receiptDraft(c);
             e.code = QStringLiteral("031001900111");
             e.number = QStringLiteral("20261215");
             return outcome(ledger::saveElectronicInvoice(e));
         })},
        {"票据重开", on([](const QString &) { return outcome(ledger::reissueBill(billOf(QStringLiteral("RK2025001"), QStringLiteral("0000098")))); })},
        {"票据作废", on([](const QString &) {
             return outcome(ledger::voidBill(billOf(QStringLiteral("RK2025001"), QStringLiteral("0000098")), QStringLiteral("1001")));
         })},
        {"票据收款", on([](const QString &) {
             return outcome(ledger::collectBill(billOf(QStringLiteral("RK2025001"), QStringLiteral("0000099")), QDate(2026, 12, 15),
                                                QStringLiteral("张明"), QStringLiteral("银行转账")));
         })},
    };
    const auto judged = [&](const char *name, std::function<Outcome(const QString &, qint64)> judge) {
        commands.at(QString::fromUtf8(name)).judge = std::move(judge);
    };
    const auto life = [](ledger::ContractAction action, const QString &state) {
        return [action, state](const QString &c, qint64) {
            return outcome(ledger::judgeLifeAction(c, contractId(c), state.isEmpty() ? contractColumn(QStringLiteral("合同状态"), c).toString() : state, action));
        };
    };
    judged("签订", life(ledger::ContractAction::Sign, QStringLiteral("审批通过")));
    judged("合同生效", life(ledger::ContractAction::TakeEffect, QStringLiteral("签约中")));
    judged("作废", life(ledger::ContractAction::Void, {}));
    judged("中止", life(ledger::ContractAction::Suspend, QStringLiteral("履行中")));
    judged("提交 (on its route)", [](const QString &c, qint64) { return outcome(ledger::judgeSubmissionAsShown(c, version(c))); });
    judged("删除 (record form)", [](const QString &c, qint64) {
        return outcome(ledger::judgeContractDelete(c, contractId(c), contractColumn(QStringLiteral("合同状态"), c).toString(), ledger::readContractAsShown(contractId(c))));
    });
    judged("删除 (list)", [](const QString &c, qint64) { return outcome(ledger::judgeContractDeleteById(contractId(c), c, ledger::readContractAsShown(contractId(c)))); });
    judged("相关方删除", [](const QString &c, qint64) {
        const int party = db::scalar(QStringLiteral("SELECT MIN(ID) FROM 合同相关方设置 WHERE 合同id = ?"), {contractId(c)}).toInt();
        return outcome(ledger::judgeContractPartyDelete(c, version(c), party));
    });
    judged("标的删除", [](const QString &c, qint64 line) { return outcome(ledger::judgeSubjectLineDelete(c, version(c), int(line))); });
    judged("附件删除", [](const QString &c, qint64 file) { return outcome(ledger::judgeContractAttachmentDelete(c, contractId(c), int(file))); });
    judged("计划保存", [](const QString &c, qint64) {
        const QList<ledger::PlanRow> loaded = TestDb::planAsRead(c);
        QList<ledger::PlanRow> rows = loaded;
        for (ledger::PlanRow &r : rows)
            r.condition += QStringLiteral("（改）");
        return outcome(ledger::checkSavePlan({c, contractId(c)}, rows, loaded));
    });
    judged("计划行删除", [](const QString &c, qint64) {
        return outcome(ledger::checkDeletePlanRow({c, contractId(c)}, TestDb::planLineAsRead(c, db::scalar(QStringLiteral("SELECT MAX(ID) FROM 合同付款计划表 WHERE 合同编号 = ?"), {c}).toLongLong())));
    });
    judged("计划清空", [](const QString &c, qint64) { return outcome(ledger::checkClearPlan({c, contractId(c)}, TestDb::planAsRead(c))); });
    judged("控制节点删除", [](const QString &c, qint64 node) { return outcome(ledger::judgeControlNodeDelete(c, contractId(c), nodeAsRead(node))); });
    judged("节点文件删除", [](const QString &c, qint64 file) { return outcome(ledger::judgeNodeFileDelete(c, contractId(c), file)); });
    judged("付款 (报销单)", [](const QString &c, qint64) { return outcome(ledger::judgeClaim(claimDraft(c))); });
    judged("收款 (不打印票据)", [](const QString &c, qint64) { return outcome(ledger::judgeReceiptWithoutPrinting(receiptDraft(c))); });
    judged("收款 (全电发票)", [](const QString &c, qint64) { return outcome(ledger::judgeReceipt(receiptDraft(c))); });
    const auto bill = [](ledger::BillAction action, const char *number) {
        return [action, number](const QString &, qint64) {
            return outcome(ledger::judgeBillAction(action, billOf(QStringLiteral("RK2025001"), QString::fromUtf8(number))));
        };
    };
    judged("票据重开", bill(ledger::BillAction::Reissue, "0000098"));
    judged("票据作废", bill(ledger::BillAction::Void, "0000098"));
    judged("票据收款", bill(ledger::BillAction::Collect, "0000099"));
    return commands;
}

// The commands of windows that a menu item opens, with the item they ask for.
struct MenuCommand {
    QString item;
    std::function<Outcome()> run;
    std::function<Outcome()> judge = {}; // the judgement its window asks before its question
};
std::map<QString, MenuCommand> menuCommands()
{
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
    return {
        {"印花税申报", {ledger::stampDutyMenuItem(), [] {
                           // The contracts the report lists undeclared, every department.
                           reports::StampDutyFilter filter;
                           db::Query d = db::exec(QStringLiteral("SELECT 职能部门编号 FROM 职能部门new"));
                           while (d.next())
                               filter.departments << d.value(0).toString();
                           std::vector<ledger::ListedDuty> listed;
                           for (const reports::StampDutyRow &r : reports::QueryStampDuty(filter))
                               listed.push_back({r.id, r.version});
                           return outcome(ledger::declareStampDuty(listed, QDate(2026, 12, 15)));
                       },
                       [] { return outcome(ledger::judgeStampDutyDeclaration()); }}},
        {"流转路径 增加", {ledger::contractsMenuItem(), [] {
                            const QString c = QStringLiteral("CG-00000002");
                            return outcome(ledger::addRouteStep(c, ledger::storedRoute(c), QStringLiteral("D03"), QStringLiteral("P03"), false));
                        }}},
        {"流转路径 删除", {ledger::contractsMenuItem(), [] {
                            const QString c = QStringLiteral("CG-00000002");
                            const ledger::ShownRoute route = ledger::storedRoute(c);
                            return outcome(ledger::deleteRouteStep(c, route, route.steps.back().id));
                        }}},
        {"空白票据作废", {ledger::contractsMenuItem(), [now] {
                           const std::vector<common::ReceiptBook> books = common::openReceiptBooks(QStringLiteral("D01"), QStringLiteral("01"));
                           const int blank = books.empty() ? 0 : common::blankReceiptNumbers(books.front().bookNumber).front().id;
                           return outcome(ledger::voidBlankNumbers({blank}, QStringLiteral("D01"), QStringLiteral("打印错误"),
                                                                   QStringLiteral("1001"), now));
                       },
                       [] {
                           const std::vector<common::ReceiptBook> books = common::openReceiptBooks(QStringLiteral("D01"), QStringLiteral("01"));
                           const int blank = books.empty() ? 0 : common::blankReceiptNumbers(books.front().bookNumber).front().id;
                           return outcome(ledger::judgeVoidBlankNumbers({blank}, QStringLiteral("D01")));
                       }}},
        {"导出文件编号", {ledger::contractsMenuItem(), [] {
                           return outcome(ledger::storeNumbering(QStringLiteral("01"), ledger::storedRowVersion(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), QStringLiteral("01")),
                                                                 QStringLiteral("101"), QStringLiteral("5")));
                       }}},
    };
}

} // namespace

class PostRightsTest : public QObject {
    Q_OBJECT

    void addRow(const char *command, const QString &contract, const Post &refused, const Post &allowed)
    {
        QTest::addRow("%s %s: %s refused, %s allowed", command, qPrintable(contract), qPrintable(refused.name), qPrintable(allowed.name))
            << QString::fromUtf8(command) << contract << refused.dept << refused.post << refused.name << allowed.dept << allowed.post;
    }

private slots:
    // Each command on a contract of 合同管理部 refused for 1004 and done for 1001 as 合同管理员; on
    // one of 工程部 refused for 1002 and done for 1001 as 财务主管; on one of 东湖管理处 of the types
    // 1004 draws up, refused for 1002 and done for 1004.
    void aCommandOnAContractAsksThePostsRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("refusedDept");
        QTest::addColumn<QString>("refusedPost");
        QTest::addColumn<QString>("refusedName");
        QTest::addColumn<QString>("allowedDept");
        QTest::addColumn<QString>("allowedPost");
        addRow("提交 (OA approval file)", QStringLiteral("WX-00000204"), kOfficePost, kAdministratorPost);
        addRow("提交 (on its route)", QStringLiteral("WX-00000001"), kEngineerPost, kFinancePost);
        addRow("提交 (approved at once)", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("提交 (approved at once)", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("提交 (approved at once)", QStringLiteral("TC-00000203"), kEngineerPost, kOfficePost);
        addRow("签订", QStringLiteral("FW-00000003"), kOfficePost, kAdministratorPost);
        addRow("合同生效", QStringLiteral("FW-00000021"), kOfficePost, kAdministratorPost);
        addRow("作废", QStringLiteral("FW-00000003"), kOfficePost, kAdministratorPost);
        addRow("中止", QStringLiteral("CG-00000105"), kEngineerPost, kFinancePost);
        addRow("删除 (record form)", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("删除 (list)", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("相关方删除", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("保存对方资料", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("标的保存", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("标的删除", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("附件添加", QStringLiteral("TC-00000203"), kEngineerPost, kOfficePost);
        addRow("附件删除", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("计划保存", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("计划行删除", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("计划清空", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("控制节点添加", QStringLiteral("FW-00000202"), kOfficePost, kAdministratorPost);
        addRow("控制节点修改", QStringLiteral("CG-00000201"), kEngineerPost, kFinancePost);
        addRow("控制节点删除", QStringLiteral("TC-00000203"), kEngineerPost, kOfficePost);
        addRow("节点检查", QStringLiteral("FW-00000101"), kOfficePost, kAdministratorPost);
        addRow("节点文件删除", QStringLiteral("FW-00000106"), kEngineerPost, kFinancePost);
        addRow("付款 (报销单)", QStringLiteral("FW-00000101"), kOfficePost, kAdministratorPost);
        addRow("付款 (报销单)", QStringLiteral("CG-00000105"), kEngineerPost, kFinancePost);
        addRow("付款 (报销单)", QStringLiteral("WX-00000103"), kEngineerPost, kOfficePost);
        addRow("收款 (不打印票据)", QStringLiteral("GG-00000102"), kOfficePost, kAdministratorPost);
        addRow("收款 (全电发票)", QStringLiteral("GG-00000107"), kOfficePost, kAdministratorPost);
        addRow("收款 (电子发票)", QStringLiteral("GG-00000107"), kOfficePost, kAdministratorPost);
        addRow("票据重开", QStringLiteral("GG-00000102"), kOfficePost, kAdministratorPost);
        addRow("票据作废", QStringLiteral("GG-00000102"), kOfficePost, kAdministratorPost);
        addRow("票据收款", QStringLiteral("GG-00000102"), kOfficePost, kFinancePost);
    }
    void aCommandOnAContractAsksThePostsRight()
    {
        QFETCH(QString, command);
        QFETCH(QString, contract);
        QFETCH(QString, refusedDept);
        QFETCH(QString, refusedPost);
        QFETCH(QString, refusedName);
        QFETCH(QString, allowedDept);
        QFETCH(QString, allowedPost);
        TestDb demo(true);
        const Command c = contractCommands().at(command);
        const qint64 row = c.prepare ? c.prepare(contract) : 0;
        {
            HeldPost as(refusedDept, refusedPost);
            const QByteArray before = everything();
            // Its window's judgement before the question refuses alike.
            if (c.judge) {
                const Outcome judged = c.judge(contract, row);
                QVERIFY2(judged, "judged no refusal for a post without the right");
                QCOMPARE(judged->text, handlerRefusal({refusedDept, refusedPost, refusedName}, contract));
            }
            const Outcome refused = c.run(contract, row);
            QVERIFY2(refused, "done for a post without the right");
            QCOMPARE(refused->text, handlerRefusal({refusedDept, refusedPost, refusedName}, contract));
            QVERIFY(everything() == before);
        }
        HeldPost as(allowedDept, allowedPost);
        if (c.judge) {
            const Outcome judged = c.judge(contract, row);
            QVERIFY2(!judged, qPrintable(judged ? judged->text : QString()));
        }
        const QByteArray before = everything();
        const Outcome done = c.run(contract, row);
        QVERIFY2(!done, qPrintable(done ? done->text : QString()));
        QVERIFY(everything() != before);
    }

    // A merged supplement's windows list its main contract's lines too: a payment or a receipt
    // through the supplement's window that books on the main contract's line asks the post's right
    // of the main contract as well. 1004 handles 工程维修合同 and 停车场经营合同 of 东湖管理处, not
    // its 服务外包合同 nor its 广告位经营合同: the main contract's line alone and one claim or bill
    // over both lines are refused, naming the main contract, with nothing written; the
    // supplement's own line is booked. The window's judgement before its question says alike.
    void aMoneyWriteAsksTheRightOfEveryContractItChanges_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("lines"); // main, both, own
        for (bool receipt : {false, true})
            for (const char *lines : {"main", "both", "own"})
                QTest::addRow("%s, %s", receipt ? "receipt" : "payment", lines) << receipt << QString::fromUtf8(lines);
    }
    void aMoneyWriteAsksTheRightOfEveryContractItChanges()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, lines);
        TestDb demo(true);
        const MergedPair pair = mergedPair(receipt);
        const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
        QList<int> picked;
        if (lines != QStringLiteral("own"))
            picked << pair.line[0];
        if (lines != QStringLiteral("main"))
            picked << pair.line[1];
        const QString amount = ledger::money(common::decimalOf(800 * picked.size()));
        HeldPost as(kOfficePost.dept, kOfficePost.post);
        const QByteArray before = everything();
        Outcome judged, result;
        if (receipt) {
            const ledger::ReceiptInput in = receiptOnLines(pair.supplement, picked);
            judged = outcome(ledger::judgeReceiptWithoutPrinting(in));
            const Outcome electric = outcome(ledger::judgeReceipt(in)); // the all-electronic receipt's
            QCOMPARE(electric ? electric->text : QString(), judged ? judged->text : QString());
            result = outcome(ledger::recordReceiptWithoutPrinting(in));
        } else {
            ledger::ClaimInput in = claimDraft(pair.supplement);
            in.lines.clear();
            for (int id : picked)
                in.lines.push_back({id, QStringLiteral("800.00")});
            in.invoiceAmountText = in.amountText = amount;
            judged = outcome(ledger::judgeClaim(in));
            result = outcome(ledger::SaveExpenseClaim(in));
        }
        if (lines == QStringLiteral("own")) {
            QVERIFY2(!judged, qPrintable(judged ? judged->text : QString()));
            QVERIFY2(!result, qPrintable(result ? result->text : QString()));
            QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同%1记录 WHERE 合同%1计划ID = ?").arg(k), {pair.line[1]}).toInt(), 1);
            return;
        }
        QVERIFY2(judged, "judged no refusal of a contract the post does not handle");
        QCOMPARE(judged->text, handlerRefusal(kOfficePost, pair.main));
        QVERIFY2(result, "booked on a contract the post does not handle");
        QCOMPARE(result->text, handlerRefusal(kOfficePost, pair.main));
        QVERIFY(everything() == before);
    }

    // The bill commands of the merged supplement's bill (pre-issued by a post that handles both
    // contracts) over the main contract's line and its own: 作废 and 重开 delete the records on the
    // main contract's line, 预开票据收款 writes its date on them; by 1004, who handles the
    // supplement only, each is refused naming the main contract, with nothing written, and so is
    // the judgement the bill query asks before its question. A bill on the supplement's own line
    // alone is changed.
    void aBillCommandAsksTheRightOfEveryContractItChanges_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("both");
        for (const char *command : {"作废", "重开", "预开票据收款"})
            for (bool both : {true, false})
                QTest::addRow("%s, %s", command, both ? "both lines" : "the supplement's line") << QString::fromUtf8(command) << both;
    }
    void aBillCommandAsksTheRightOfEveryContractItChanges()
    {
        QFETCH(QString, command);
        QFETCH(bool, both);
        TestDb demo(true);
        const MergedPair pair = mergedPair(true);
        ledger::ReceiptInput in = receiptOnLines(pair.supplement, both ? QList<int>{pair.line[0], pair.line[1]} : QList<int>{pair.line[1]});
        in.preIssued = true;
        const auto receipt = ledger::recordReceiptWithoutPrinting(in);
        QVERIFY2(receipt, qPrintable(receipt ? QString() : receipt.message()));
        const ledger::BillSeen seen = billOf(receipt->bookNumber, receipt->number.number);
        HeldPost as(kOfficePost.dept, kOfficePost.post);
        const QByteArray before = everything();
        const ledger::BillAction action = command == QStringLiteral("作废")   ? ledger::BillAction::Void
                                          : command == QStringLiteral("重开") ? ledger::BillAction::Reissue
                                                                              : ledger::BillAction::Collect;
        const Outcome judged = outcome(ledger::judgeBillAction(action, seen));
        const Outcome result = command == QStringLiteral("作废")   ? outcome(ledger::voidBill(seen, QStringLiteral("1004")))
                               : command == QStringLiteral("重开") ? outcome(ledger::reissueBill(seen))
                                                                   : outcome(ledger::collectBill(seen, QDate(2026, 12, 16), QStringLiteral("张明"),
                                                                                                 QStringLiteral("银行转账")));
        if (!both) {
            QVERIFY2(!judged, qPrintable(judged ? judged->text : QString()));
            QVERIFY2(!result, qPrintable(result ? result->text : QString()));
            QVERIFY(everything() != before);
            return;
        }
        QVERIFY2(judged, "judged no refusal of a contract the post does not handle");
        QCOMPARE(judged->text, handlerRefusal(kOfficePost, pair.main));
        QVERIFY2(result, "written on a contract the post does not handle");
        QCOMPARE(result->text, handlerRefusal(kOfficePost, pair.main));
        QVERIFY(everything() == before);
    }

    // The stamp-duty declaration asks for 合同印花税明细表 (1002's group lacks it, 1001 as 财务主管
    // has it); the route editor and the receipt desk's books and numbering ask for 合同信息 (the
    // demo's 合同管理部经理 holds no menu group; 1001 and 1004 hold it).
    void aCommandOfAMenusWindowAsksForTheItem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusedDept");
        QTest::addColumn<QString>("refusedPost");
        QTest::addColumn<QString>("refusedName");
        QTest::addColumn<QString>("allowedDept");
        QTest::addColumn<QString>("allowedPost");
        const auto row = [](const char *command, const Post &refused, const Post &allowed) {
            QTest::addRow("%s: %s refused, %s allowed", command, qPrintable(refused.name), qPrintable(allowed.name))
                << QString::fromUtf8(command) << refused.dept << refused.post << refused.name << allowed.dept << allowed.post;
        };
        row("印花税申报", kEngineerPost, kFinancePost);
        row("流转路径 增加", kNoMenuPost, kOfficePost);
        row("流转路径 删除", kNoMenuPost, kAdministratorPost);
        row("空白票据作废", kNoMenuPost, kAdministratorPost);
        row("导出文件编号", kNoMenuPost, kOfficePost);
    }
    void aCommandOfAMenusWindowAsksForTheItem()
    {
        QFETCH(QString, command);
        QFETCH(QString, refusedDept);
        QFETCH(QString, refusedPost);
        QFETCH(QString, refusedName);
        QFETCH(QString, allowedDept);
        QFETCH(QString, allowedPost);
        TestDb demo(true);
        const MenuCommand c = menuCommands().at(command);
        {
            HeldPost as(refusedDept, refusedPost);
            const QByteArray before = everything();
            // Its window's judgement before the question refuses alike.
            if (c.judge) {
                const Outcome judged = c.judge();
                QVERIFY2(judged, "judged no refusal for a post without the menu item");
                QCOMPARE(judged->text, menuRefusal({refusedDept, refusedPost, refusedName}, c.item));
            }
            const Outcome refused = c.run();
            QVERIFY2(refused, "done for a post without the menu item");
            QCOMPARE(refused->text, menuRefusal({refusedDept, refusedPost, refusedName}, c.item));
            QVERIFY(everything() == before);
        }
        HeldPost as(allowedDept, allowedPost);
        if (c.judge) {
            const Outcome judged = c.judge();
            QVERIFY2(!judged, qPrintable(judged ? judged->text : QString()));
        }
        const QByteArray before = everything();
        const Outcome done = c.run();
        QVERIFY2(!done, qPrintable(done ? done->text : QString()));
        QVERIFY(everything() != before);
    }

    // The OA approval outcome copied at start is no post's: it is copied with no post held.
    void theOaOutcomeIsCopiedWithNoPost()
    {
        TestDb demo(true);
        HeldPost none({}, {});
        QCOMPARE(contractColumn(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")).toString(), QStringLiteral("审批中"));
        shell::行政合同审批同步();
        QCOMPARE(contractColumn(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")).toString(), QStringLiteral("审批通过"));
        // And a command a user starts is refused with no post.
        QCOMPARE(ledger::clearPlan({QStringLiteral("FW-00000202"), contractId(QStringLiteral("FW-00000202"))},
                                   TestDb::planAsRead(QStringLiteral("FW-00000202")))
                     .message(),
                 QStringLiteral("没有登录的岗位，不能处理合同【FW-00000202】，没有写入任何内容！"));
    }
};

REGISTER_TEST(PostRightsTest);

namespace {

// The settings' saves of the invoicing, payment and report windows, each on what its window read
// just now, with one value typed.
std::map<QString, std::function<Outcome()>> settingsSaves()
{
    const auto officeRows = [](const QHash<QString, invoicing::ItemSetting> &shown) {
        QList<invoicing::SettingRow> rows;
        for (const invoicing::ItemSetting &s : shown)
            rows << invoicing::SettingRow{s.itemCode, s.account, s.skdh, s.skxm, QStringLiteral("9"), s.special, s.constraint, s.zeroRate, s.id};
        return rows;
    };
    return {
        {"打印页边距", [] {
             return outcome(invoicing::saveMarginRows(QStringLiteral("D10"), QStringLiteral("01"), QStringLiteral("打印机"),
                                                      invoicing::Margins{5, 6}, invoicing::readMarginRows(QStringLiteral("D10"), QStringLiteral("01"))));
         }},
        {"税控项目设置 保存", [officeRows] {
             const QHash<QString, invoicing::ItemSetting> shown = invoicing::loadOfficeSettings(QStringLiteral("01"));
             return outcome(invoicing::saveOfficeSettings(QStringLiteral("01"), officeRows(shown), shown));
         }},
        {"税控项目设置 应用", [officeRows] {
             const QHash<QString, invoicing::ItemSetting> shown = invoicing::loadOfficeSettings(QStringLiteral("01"));
             return outcome(invoicing::applyToOffices(QStringLiteral("01"), officeRows(shown), shown, {QStringLiteral("GL01")}));
         }},
        {"到期提醒设置", [] {
             const bool saved = reports::saveReminderSetting(QStringLiteral("D01"), QStringLiteral("P01"), 30, true,
                                                             reports::readReminderSetting(QStringLiteral("D01"), QStringLiteral("P01")));
             return saved ? Outcome() : Outcome(ledger::Refusal{QStringLiteral("not saved")});
         }},
        {"票据科目转换 修改", [] {
             QString version;
             payments::ConversionRow row = *payments::findConversion(QStringLiteral("01"), &version);
             row.remark = QStringLiteral("改");
             return outcome(payments::changeConversion(QStringLiteral("01"), version, row, QStringLiteral("1001"), QDateTime::currentDateTime()));
         }},
    };
}

} // namespace

// On SQL Server the SELECT that compares what a window showed with the stored rows lets go of them
// at once, and the application lock orders only this program's workstations: each write names held
// (db::heldTable, WITH (UPDLOCK, HOLDLOCK) there) every table whose rows it compares, so that they
// stay as read till it commits and another program's change waits. SQLite needs nothing: its
// write transaction shuts every other writer out.
class HeldComparisonsTest : public QObject {
    Q_OBJECT
private slots:
    void aWriteHoldsTheRowsItCompares_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("contract"); // empty: a menu window's command or a settings' save
        QTest::addColumn<QStringList>("held");
        const QString contract = QStringLiteral("合同信息");
        const auto row = [](const char *command, const QString &number, const QStringList &held) {
            QTest::addRow("%s", command) << QString::fromUtf8(command) << number << held;
        };
        row("删除 (list)", QStringLiteral("CG-00000201"),
            {contract, QStringLiteral("合同相关方设置"), QStringLiteral("合同标的表"), QStringLiteral("合同信息附件"), QStringLiteral("合同单元信息"),
             QStringLiteral("合同付款计划表"), QStringLiteral("合同收款计划表"), QStringLiteral("合同履行计划表"),
             QStringLiteral("合同履行情况附件"), QStringLiteral("合同实际流转路径设置"), QStringLiteral("合同流转信息表")});
        row("相关方删除", QStringLiteral("FW-00000202"), {contract, QStringLiteral("合同相关方设置")});
        row("保存对方资料", QStringLiteral("CG-00000201"), {contract});
        row("标的保存", QStringLiteral("FW-00000202"), {contract, QStringLiteral("合同标的表")});
        row("标的删除", QStringLiteral("CG-00000201"), {contract, QStringLiteral("合同标的表")});
        row("计划保存", QStringLiteral("FW-00000202"), {contract, QStringLiteral("合同付款计划表")});
        row("计划行删除", QStringLiteral("CG-00000201"), {contract, QStringLiteral("合同付款计划表")});
        row("计划清空", QStringLiteral("FW-00000202"), {contract, QStringLiteral("合同付款计划表")});
        row("控制节点修改", QStringLiteral("CG-00000201"), {contract, QStringLiteral("合同履行计划表")});
        row("控制节点删除", QStringLiteral("TC-00000203"), {contract, QStringLiteral("合同履行计划表"), QStringLiteral("合同履行情况附件")});
        row("票据作废", QStringLiteral("GG-00000102"), {contract, QStringLiteral("票据"), QStringLiteral("合同收款记录")});
        row("印花税申报", {}, {contract});
        row("流转路径 增加", {}, {contract, QStringLiteral("合同实际流转路径设置 S"), QStringLiteral("合同流转信息表 F")});
        row("导出文件编号", {}, {QStringLiteral("设置管理处")});
        row("打印页边距", {}, {QStringLiteral("开票部门对应税控钥匙设置")});
        row("税控项目设置 保存", {}, {QStringLiteral("税控盘收费项目设置 t")});
        row("税控项目设置 应用", {}, {QStringLiteral("税控盘收费项目设置 t")});
        row("到期提醒设置", {}, {QStringLiteral("合同提醒设置")});
        row("票据科目转换 修改", {}, {QStringLiteral("票据科目转换")});
    }
    void aWriteHoldsTheRowsItCompares()
    {
        QFETCH(QString, command);
        QFETCH(QString, contract);
        QFETCH(QStringList, held);
        TestDb demo(true);
        HeldPost as(kFinancePost.dept, kFinancePost.post); // every department and menu item
        std::function<Outcome()> run;
        if (!contract.isEmpty()) {
            const Command c = contractCommands().at(command);
            const qint64 row = c.prepare ? c.prepare(contract) : 0;
            run = [c, contract, row] { return c.run(contract, row); };
        } else if (const auto menu = menuCommands(); menu.count(command) != 0) {
            run = menu.at(command).run;
        } else {
            run = settingsSaves().at(command);
        }
        db::StatementCounter statements;
        const Outcome done = run();
        QVERIFY2(!done, qPrintable(done ? done->text : QString()));
        QStringList missing;
        for (const QString &table : std::as_const(held))
            if (!statements.heldTables().contains(table))
                missing << table;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not held: %1; held: %2")
                                                   .arg(missing.join(QStringLiteral(", ")), statements.heldTables().join(QStringLiteral(", ")))));
    }

    // A judgement before the window's question, and a window's reading, hold nothing: no
    // transaction is open, nothing is written after them.
    void aReadingOutsideAWriteHoldsNothing()
    {
        TestDb demo(true);
        const QString c = QStringLiteral("CG-00000201");
        db::StatementCounter statements;
        const ledger::ContractAsShown shown = ledger::readContractAsShown(contractId(c));
        QVERIFY(ledger::judgeContractDeleteById(contractId(c), c, shown).ok());
        QVERIFY(!ledger::storedVersion(c).isEmpty());
        (void)invoicing::loadOfficeSettings(QStringLiteral("01"));
        QVERIFY(statements.count() > 0);
        QCOMPARE(statements.heldTables(), QStringList());
    }
};
REGISTER_TEST(HeldComparisonsTest);

namespace {

// What a write locked and held, in the order it ran them: each lock as first taken ("锁 <name>"),
// each contract's rows as first held at a lock ("行 <number>": the statement that takes stock of
// them and holds them till the commit, Ledger::heads). A lock taken again inside the write, by a
// write nested in it, waits for nothing and is not repeated.
struct LockTrace {
    QStringList contracts; // the contracts' locks and rows
    QStringList others;    // the other locks (a receipt book, the budget), each with the contract events before it
    int stockTaken = 0;    // the statements that took stock of the rows
};
LockTrace traceOf(const db::StatementCounter &statements)
{
    const QString lock = db::DbConnection::dialect().exclusiveLock();
    LockTrace t;
    QStringList seen;
    for (qsizetype i = 0; i < statements.statements().size(); ++i) {
        const QString &sql = statements.statements().at(i);
        const QString first = statements.values().at(i).value(0).toString();
        QString event;
        if (sql == lock) {
            event = QStringLiteral("锁 ") + first;
        } else if (sql.contains(QStringLiteral("FROM 合同信息 WHERE 合同编号 IN (SELECT ?"))) {
            ++t.stockTaken;
            event = QStringLiteral("行 ") + first;
        }
        if (event.isEmpty() || seen.contains(event))
            continue;
        seen << event;
        if (event.startsWith(QStringLiteral("锁 合同|")) || event.startsWith(QStringLiteral("行 ")))
            t.contracts << event;
        else
            t.others << QStringLiteral("%1 after %2").arg(event).arg(t.contracts.size());
    }
    return t;
}

// The writes on more than one contract, each made ready on the demo data with the pairs of
// LockOrderTest (the rows it acts on added first) and returned to run.
using Write = std::function<Outcome()>;
std::map<QString, std::function<Write()>> multiContractWrites()
{
    const auto paying = [] { return mergedPair(false, QStringLiteral("FW-00000912"), QStringLiteral("FW-00000911")); };
    const auto receiving = [] { return mergedPair(true, QStringLiteral("GG-00000912"), QStringLiteral("GG-00000911")); };
    // The receipt of the supplement's window on both lines.
    const auto onBoth = [receiving] {
        const MergedPair pair = receiving();
        return receiptOnLines(pair.supplement, {pair.line[0], pair.line[1]});
    };
    // The supplement's bill over both lines, pre-issued.
    const auto bill = [onBoth] {
        ledger::ReceiptInput in = onBoth();
        in.preIssued = true;
        const auto receipt = ledger::recordReceiptWithoutPrinting(in);
        return receipt ? billOf(receipt->bookNumber, receipt->number.number) : ledger::BillSeen{};
    };
    // A renewal drawn up (WX-00000914) of a contract in force (FW-00000913) whose row names it.
    const auto renewal = [] {
        for (const auto &[number, state, renewedBy] : {std::tuple{"FW-00000913", "履行中", "WX-00000914"}, std::tuple{"WX-00000914", "未提交", ""}})
            TestDb::insert(QStringLiteral("合同信息"), {{"合同编号", QString::fromUtf8(number)}, {"合同名称", QString::fromUtf8(number)},
                                                        {"合同类型", "FK01"}, {"对应部门", "D10"}, {"合同状态", QString::fromUtf8(state)},
                                                        {"合同金额", 800}, {"开口合同", 0}, {"对应续约合同编号", QString::fromUtf8(renewedBy)}});
        return QStringLiteral("WX-00000914");
    };
    return {
        {"付款 (报销单)", [paying]() -> Write {
             const MergedPair pair = paying();
             ledger::ClaimInput in = claimDraft(pair.supplement);
             in.lines = {{pair.line[0], QStringLiteral("800.00")}, {pair.line[1], QStringLiteral("800.00")}};
             in.invoiceAmountText = in.amountText = QStringLiteral("1600.00");
             return [in] { return outcome(ledger::SaveExpenseClaim(in)); };
         }},
        {"收款 (不打印票据)", [onBoth]() -> Write {
             const ledger::ReceiptInput in = onBoth();
             return [in] { return outcome(ledger::recordReceiptWithoutPrinting(in)); };
         }},
        {"收款 (全电发票)", [onBoth]() -> Write {
             ledger::AllElectricReceipt r;
             static_cast<ledger::BillDraft &>(r) = onBoth();
             r.ticket = QStringLiteral("T-20261215");
             r.buyerCategory = QStringLiteral("单位");
             return [r] { return outcome(ledger::SaveAllElectricReceipt(r)); };
         }},
        {"收款 (电子发票)", [onBoth]() -> Write {
             ledger::ElectronicInvoice e;
             static_cast<ledger::BillDraft &>(e) = onBoth();
             e.code = QStringLiteral("031001900111");
             e.number = QStringLiteral("20261215");
             return [e] { return outcome(ledger::saveElectronicInvoice(e)); };
         }},
        {"收款 (电子发票开具前的检查)", [onBoth]() -> Write {
             ledger::ElectronicInvoice e;
             static_cast<ledger::BillDraft &>(e) = onBoth();
             return [e] { return outcome(ledger::checkElectronicInvoice(e)); };
         }},
        {"收款 (自定义票据)", [onBoth]() -> Write {
             ledger::CustomReceipt r;
             static_cast<ledger::ReceiptInput &>(r) = onBoth();
             return [r] { return outcome(ledger::saveOnBlankNumber(r)); };
         }},
        {"收款 (自定义票据打印后)", [onBoth]() -> Write {
             const ledger::ReceiptInput in = onBoth();
             db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-15', 开票部门编号 = 'D10' WHERE ID = ?"), {in.number.id});
             ledger::FinishingInput f;
             static_cast<ledger::BillDraft &>(f) = in;
             f.bill = {in.bookNumber, in.number.number, in.number.id, {}};
             return [f] { return outcome(ledger::SaveCustomReceiptData(f)); };
         }},
        {"票据作废", [bill]() -> Write {
             const ledger::BillSeen seen = bill();
             return [seen] { return outcome(ledger::voidBill(seen, QStringLiteral("1001"))); };
         }},
        {"票据重开", [bill]() -> Write {
             const ledger::BillSeen seen = bill();
             return [seen] { return outcome(ledger::reissueBill(seen)); };
         }},
        {"票据收款", [bill]() -> Write {
             const ledger::BillSeen seen = bill();
             return [seen] { return outcome(ledger::collectBill(seen, QDate(2026, 12, 16), QStringLiteral("张明"), QStringLiteral("银行转账"))); };
         }},
        {"印花税申报", [receiving]() -> Write {
             const MergedPair pair = receiving();
             db::execute(QStringLiteral("UPDATE 合同信息 SET 印花税率 = '0.0003', 印花税额 = 0.24 WHERE 合同编号 IN (?, ?)"), {pair.main, pair.supplement});
             std::vector<ledger::ListedDuty> listed;
             for (const reports::StampDutyRow &r : reports::QueryStampDuty({{QStringLiteral("D10")}}))
                 if (r.number == pair.main || r.number == pair.supplement)
                     listed.push_back({r.id, r.version});
             return [listed] { return outcome(ledger::declareStampDuty(listed, QDate(2026, 12, 15))); };
         }},
        {"删除 (list)", [renewal]() -> Write {
             const QString c = renewal();
             return [c] { return outcome(ledger::deleteContractById(contractId(c), c, ledger::readContractAsShown(contractId(c)))); };
         }},
        {"删除 (record form)", [renewal]() -> Write {
             const QString c = renewal();
             return [c] {
                 return outcome(ledger::deleteContract(c, contractId(c), QStringLiteral("未提交"), ledger::readContractAsShown(contractId(c))));
             };
         }},
    };
}

} // namespace

// On SQL Server two workstations wait for each other for ever (till the server ends one as the
// victim of a deadlock) where they take the same locks in opposite orders: the contracts'
// application locks, and the rows a write holds behind them (a write on a main contract holds its
// merged supplements' rows too). Every write on more than one contract takes all their locks
// before it holds any of their rows, a main contract's before its supplements' and contracts of
// their own by number, then holds their rows in the same order; the lock of anything else it
// numbers or spends (a receipt book, the budget) comes after. The supplements here are numbered
// before their main contracts (…911 of …912), the renewal after the contract it renews.
class LockOrderTest : public QObject {
    Q_OBJECT
private slots:
    void aWriteLocksItsContractsInOneOrder_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("order"); // the contracts' locks as first taken and their rows as first held
        const auto mainFirst = [](const char *main, const char *supplement) {
            return QStringLiteral("锁 合同|%1 锁 合同|%2 行 %1 行 %2").arg(QString::fromUtf8(main), QString::fromUtf8(supplement));
        };
        QTest::newRow("付款 (报销单)") << QStringLiteral("付款 (报销单)") << mainFirst("FW-00000912", "FW-00000911");
        for (const char *write : {"收款 (不打印票据)", "收款 (全电发票)", "收款 (电子发票)", "收款 (电子发票开具前的检查)",
                                  "收款 (自定义票据)", "收款 (自定义票据打印后)", "票据作废", "票据重开", "票据收款", "印花税申报"})
            QTest::newRow(write) << QString::fromUtf8(write) << mainFirst("GG-00000912", "GG-00000911");
        // The contract whose row names the renewal deleted is unlocked from it: by number.
        for (const char *write : {"删除 (list)", "删除 (record form)"})
            QTest::newRow(write) << QString::fromUtf8(write) << mainFirst("FW-00000913", "WX-00000914");
    }
    void aWriteLocksItsContractsInOneOrder()
    {
        QFETCH(QString, write);
        QFETCH(QString, order);
        TestDb demo(true);
        HeldPost as(kFinancePost.dept, kFinancePost.post); // every department and menu item
        const Write run = multiContractWrites().at(write)();
        db::StatementCounter statements;
        const Outcome done = run();
        QVERIFY2(!done, qPrintable(done ? done->text : QString()));
        const LockTrace trace = traceOf(statements);
        QCOMPARE(trace.contracts.join(QLatin1Char(' ')), order);
        // Anything else is locked once the contracts are.
        for (const QString &other : trace.others)
            QVERIFY2(other.endsWith(QStringLiteral(" after %1").arg(trace.contracts.size())), qPrintable(other));
        // Each taking of stock holds its rows (WITH (UPDLOCK, HOLDLOCK) on SQL Server).
        QVERIFY(statements.heldTables().count(QStringLiteral("合同信息")) >= trace.stockTaken);
    }
};
REGISTER_TEST(LockOrderTest);

#include "tst_postrights.moc"
