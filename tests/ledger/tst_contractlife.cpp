// The writes of a contract's state as ledger commands: each refused, with nothing written, in every
// state the life table refuses its action in; a window's stale load; the OA outcome copy onto a
// contract no longer in approval; the delete of a contract whose plan carries money; renewals and
// supplements by a post that may only view, of a contract never approved, and the real renewal that
// a refused stray one no longer blocks.
#include "ledger/signedinpost.h"
#include "ledger/amounts.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/plans.h"
#include "ledger/renewallink.h"
#include "ledgerfixture.h"
#include "support/testmain.h"

#include <QtTest>
#include <functional>

using ledger::ContractAction;

namespace {

const QString kPostDept = QStringLiteral("D01");
const QString kManager = QStringLiteral("P01"); // the special review right: draws up every contract
const QString kViewer = QStringLiteral("P02");  // a handler who may view FK contracts of D01 only
const QString kDrafter = QStringLiteral("P03"); // a handler who may draw up FK contracts of D01 only

void rights()
{
    TestDb::insert("专项审核权限表", {{"类型", "合同管理"}, {"部门代号", kPostDept}, {"岗位代号", kManager}});
    for (const auto &[post, draft] : {std::pair{kViewer, 0}, std::pair{kDrafter, 1}}) {
        const QVariant id = db::insertRow("合同事务处理人", {"部门", "岗位", "起草", "查看"}, {kPostDept, post, draft, 1});
        TestDb::insert("合同事务处理人覆盖部门", {{"处理人ID", id}, {"部门", "D01"}});
        TestDb::insert("合同事务处理人合同类型授权", {{"处理人ID", id}, {"合同类型", "FK"}});
    }
}

// Everything a state command may write, row by row.
QString snapshot()
{
    QStringList s;
    db::Query q = db::exec(QStringLiteral(
        "SELECT ID, 合同编号, COALESCE(合同状态, '-'), COALESCE(提交日期, '-'), COALESCE(流转结束日期, '-'),"
        " COALESCE(流转通过, '-'), COALESCE(合同签订日期, '-'), COALESCE(合同生效日期, '-'), COALESCE(作废日期, '-'),"
        " COALESCE(合同中止日期, '-'), COALESCE(中止类别, '-'), COALESCE(对应续约合同编号, '-'), COALESCE(行政审批编号, '-')"
        " FROM 合同信息 ORDER BY ID"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 13; ++i)
            row << q.value(i).toString();
        s << row.join(QLatin1Char('|'));
    }
    for (const char *t : {"合同付款计划表", "合同收款计划表", "合同实际流转路径设置", "合同流转信息表", "合同相关方设置"})
        s << QString::number(TestDb::count(QString::fromUtf8(t)));
    return s.join(QLatin1Char('\n'));
}

QString stateOf(const QString &number)
{
    return TestDb::value("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = ?", {number}).toString();
}

// A contract in a state, submitted or not, of type FK in D01.
void contractIn(const QString &number, const QString &state, bool submitted, const Fields &more = {})
{
    Fields f{{"合同状态", state.isEmpty() ? QVariant() : QVariant(state)},
             {"提交日期", submitted ? QVariant("2025-01-02 09:00:00") : QVariant()},
             {"合同起始日期", "2025-01-01"},
             {"合同终止日期", "2025-12-31"}};
    f.append(more);
    LedgerFixture::contract(number, "1000", f);
}

// The typed number of a renewal or supplement.
ledger::PlaceFollowUp typedNumber(const QString &number)
{
    return [number](const ledger::FollowUpNumbering &, const ledger::InsertContractRow &insert) {
        return ledger::PlacedContract{number, insert(number, QVariant()), false};
    };
}

ledger::FollowUp followUp(const QString &oldNumber, bool supplement)
{
    ledger::FollowUp f(oldNumber, TestDb::contractId(oldNumber));
    f.supplement = supplement;
    f.name = QStringLiteral("新合同");
    f.typeCode = QStringLiteral("FK");
    f.amount = QStringLiteral("500");
    f.startDate = QStringLiteral("2026-01-01");
    f.endDate = QStringLiteral("2026-12-31");
    return f;
}

ledger::Termination termination(const QString &number, const QString &loadedState)
{
    ledger::Termination t(number, TestDb::contractId(number));
    t.loadedState = loadedState;
    t.category = QStringLiteral("合同到期");
    t.date = QDate(2025, 12, 31);
    t.writeOff = true;
    // The plans as the dialog read them with the balance it shows.
    t.paymentLines = ledger::readPlanLines(ledger::PlanTable::of(false), number, t.shownId);
    t.receiptLines = ledger::readPlanLines(ledger::PlanTable::of(true), number, t.shownId);
    return t;
}

// A command's refusal thrown, as the table test runs every command alike.
template <class T>
T must(ledger::Result<T> r)
{
    if (!r)
        throw ledger::Refused(r.refusal().text, r.refusal().title, r.refusal().kind);
    return std::move(r.value());
}
void must(const ledger::Done &done)
{
    if (!done)
        throw ledger::Refused(done.refusal().text, done.refusal().title, done.refusal().kind);
}
bool changed(const ledger::Done &done) { return !done && done.refusal().kind == ledger::Refusal::Kind::Changed; }

// The row's facts besides its state: s submitted, a approved (流转通过 1 with 流转结束日期), g signed,
// r names the contract it renews (the renewal made at termination).
Fields factsOf(const QString &facts)
{
    Fields f;
    if (facts.contains('a'))
        f += Fields{{"流转结束日期", "2025-01-05"}, {"流转通过", 1}};
    if (facts.contains('g'))
        f += Fields{{"合同签订日期", "2025-01-06"}};
    if (facts.contains('r'))
        f += Fields{{"对应续约合同编号", "旧合同"}};
    return f;
}

// One command of the contract's life as a window runs it, on a contract in `state` as loaded.
struct Command {
    const char *name;
    ContractAction action;
    std::function<void(const QString &number, const QString &state)> run;
};

// The table below runs every command alike: a refused result is thrown as the refusal.
void throwIfRefused(const ledger::Done &done)
{
    if (!done)
        throw ledger::Refused(done.refusal().text, done.refusal().title, done.refusal().kind);
}

QList<Command> commands()
{
    const QDate day(2025, 3, 1);
    return {
        {"submit", ContractAction::Submit,
         [](const QString &n, const QString &) {
             throwIfRefused(ledger::submitForApproval(n, TestDb::contractId(n), [n] {
                 TestDb::insert("合同实际流转路径设置", {{"合同编号", n}, {"部门编号", "D01"}, {"岗位编号", "P01"}});
                 return QString();
             }));
         }},
        {"approve without route", ContractAction::Submit,
         [day](const QString &n, const QString &) { throwIfRefused(ledger::approveWithoutRoute(n, TestDb::contractId(n), day)); }},
        {"sign", ContractAction::Sign,
         [day](const QString &n, const QString &s) { must(ledger::signContract(n, TestDb::contractId(n), s, day, "对方", "本方")); }},
        {"sign with effect", ContractAction::TakeEffect,
         [day](const QString &n, const QString &s) { must(ledger::signAndTakeEffect(n, TestDb::contractId(n), s, day, day, "对方", "本方")); }},
        {"void", ContractAction::Void, [day](const QString &n, const QString &s) { must(ledger::voidContract(n, TestDb::contractId(n), s, day)); }},
        {"suspend", ContractAction::Suspend, [day](const QString &n, const QString &s) { must(ledger::suspendContract(n, TestDb::contractId(n), s, day, "停工")); }},
        {"terminate", ContractAction::Terminate,
         [](const QString &n, const QString &s) { must(ledger::terminateContract(termination(n, s))); }},
        {"delete in a record form", ContractAction::DeleteBeforeSigning,
         [](const QString &n, const QString &s) { must(ledger::deleteContract(n, TestDb::contractId(n), s, ledger::readContractAsShown(TestDb::contractId(n)))); }},
        {"delete in the list", ContractAction::Delete,
         [](const QString &n, const QString &) { must(ledger::deleteContractById(TestDb::contractId(n), n, ledger::readContractAsShown(TestDb::contractId(n)))); }},
        {"record the OA outcome", ContractAction::RecordOutcome,
         [](const QString &n, const QString &) {
             const QVariant file = db::insertRow("XZ文件记录", {"编号", "对应合同编号", "结束日期", "是否同意"},
                                                 {n + "-OA", n, "2025-03-10 16:30:00", 1}, "UniqueID");
             must(ledger::recordApprovalOutcome(n, file.toInt()));
         }},
        {"renew", ContractAction::Renew,
         [](const QString &n, const QString &) { must(ledger::addFollowUp(followUp(n, false), typedNumber(n + "-续"))); }},
        {"supplement", ContractAction::AddSupplement,
         [](const QString &n, const QString &) { must(ledger::addFollowUp(followUp(n, true), typedNumber(n + "-补"))); }},
        {"renew on termination", ContractAction::RenewOnTermination,
         [](const QString &n, const QString &) {
             must(ledger::renewAtTermination(n, TestDb::contractId(n), QDate(2026, 1, 1), QStringLiteral("1001")));
         }},
    };
}

// C-1 submitted under the checks on every road: refused by each with the refusal, as the
// window's own check says it, before anything of the route is written; else in approval.
void submitsOrRefuses(const ledger::SubmissionChecks &checks, const QString &refusal)
{
    QCOMPARE(ledger::checkSubmission("C-1", ledger::storedVersion("C-1"), checks).message(), refusal);
    const QString before = snapshot();
    bool routeWritten = false;
    const ledger::Done submitted = ledger::submitForApproval("C-1", TestDb::contractId("C-1"), [&] {
        routeWritten = true;
        return QString();
    }, {}, checks);
    if (refusal.isEmpty()) {
        QVERIFY2(submitted.ok(), qPrintable(submitted.message()));
        QCOMPARE(stateOf("C-1"), QStringLiteral("审批中"));
        return;
    }
    QCOMPARE(submitted.message(), refusal);
    QVERIFY(!routeWritten);
    QCOMPARE(ledger::submitOnRoute("C-1", TestDb::contractId("C-1"), {}, {}, {}, checks).message(), refusal);
    QCOMPARE(ledger::approveWithoutRoute("C-1", TestDb::contractId("C-1"), QDate(2025, 3, 1), checks).message(), refusal);
    QCOMPARE(snapshot(), before);
}

} // namespace

class ContractLifeTest : public QObject {
    Q_OBJECT

private slots:
    // Every state command against every stored state: done where the table allows its action, and
    // elsewhere refused with the table's text (a submitted contract's submission and the list's
    // delete with their own), nothing written.
    void commandsFollowTheTable_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("facts"); // as factsOf reads them; "s": submitted
        QTest::newRow("draft") << "未提交" << "";
        QTest::newRow("renewal made by the termination dialog") << "签约中" << "gr";
        QTest::newRow("route running") << "审批中" << "s";
        QTest::newRow("rejected") << "审批未通过" << "s";
        QTest::newRow("approved") << "审批通过" << "sa";
        QTest::newRow("approved state, route not passed") << "审批通过" << "s";
        QTest::newRow("in signing, route running") << "签约中" << "s";
        QTest::newRow("in signing, approved") << "签约中" << "sa";
        QTest::newRow("signed") << "签约完成" << "sag";
        QTest::newRow("in force") << "履行中" << "sag";
        QTest::newRow("suspended") << "已中止" << "sag";
        QTest::newRow("terminated") << "中止" << "sag";
        QTest::newRow("completed") << "履行完成" << "sag";
        QTest::newRow("voided") << "已作废" << "s";
        QTest::newRow("Null state") << "" << "";
    }
    void commandsFollowTheTable()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        const bool submitted = facts.contains('s');
        LedgerFixture f;
        rights();
        int i = 0;
        for (const Command &c : commands()) {
            const QString number = QStringLiteral("C%1").arg(++i);
            // Its OA approval file's number, as the OA road's submission stores it.
            contractIn(number, state, submitted, factsOf(facts) + Fields{{"行政审批编号", number + "-OA"}});
            const int plan = LedgerFixture::paymentLine(number, "1000");
            const QString before = snapshot();
            const ledger::LifeState life = *ledger::readLife(number);
            const bool allowed = ledger::allows(life, c.action);
            QString refusal;
            try {
                c.run(number, state);
            } catch (const ledger::Refused &r) {
                refusal = r.text();
            }
            if (allowed) {
                QVERIFY2(refusal.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.name, refusal)));
                QVERIFY2(snapshot() != before, c.name);
            } else {
                QString expected = ledger::refusalText(number, life, c.action);
                if (c.action == ContractAction::Submit && submitted)
                    expected = ledger::alreadySubmittedText();
                else if (c.action == ContractAction::Delete && submitted)
                    expected = QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！");
                QVERIFY2(!expected.isEmpty(), c.name);
                QCOMPARE(refusal, expected);
                QCOMPARE(snapshot(), before);
                QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {plan}).toInt(), 1);
            }
        }
    }

    // A command acts on the state the window loaded: another workstation's write in between (here
    // a signing, after which void and sign are still allowed by the table) makes it write nothing.
    void aStaleLoadWritesNothing()
    {
        LedgerFixture f;
        const QDate day(2025, 3, 1);
        contractIn("C-1", "审批通过", true, factsOf("a"));
        LedgerFixture::paymentLine("C-1", "1000");
        // The other workstation signs after this window loaded "审批通过".
        QVERIFY(ledger::signContract("C-1", TestDb::contractId("C-1"), "审批通过", day, "甲", "乙"));
        const QString before = snapshot();
        QVERIFY(changed(ledger::voidContract("C-1", TestDb::contractId("C-1"), "审批通过", day)));
        QVERIFY(changed(ledger::signContract("C-1", TestDb::contractId("C-1"), "审批通过", day, "丙", "丁")));
        QVERIFY(changed(ledger::signAndTakeEffect("C-1", TestDb::contractId("C-1"), "审批通过", day, day, "丙", "丁")));
        contractIn("C-2", "履行中", true);
        QVERIFY(ledger::suspendContract("C-2", TestDb::contractId("C-2"), "履行中", day, {}));
        QVERIFY(changed(ledger::terminateContract(termination("C-2", "履行中"))));
        QCOMPARE(stateOf("C-1"), QStringLiteral("签约完成"));
        QCOMPARE(stateOf("C-2"), QStringLiteral("已中止"));
        const ledger::Done gone = ledger::voidContract("C-9", TestDb::contractId("C-9"), "审批通过", day);
        QVERIFY(changed(gone));
        QCOMPARE(gone.refusal().text, ledger::shownContractGoneText(QStringLiteral("C-9")));
        const QString after = snapshot();
        QCOMPARE(after.section('\n', 0, 0), before.section('\n', 0, 0)); // C-1 as the other workstation left it
        // The window that loads again takes effect; the signing date stays as the other one stored
        // it, the signers are the ones confirmed with the effect.
        QVERIFY(ledger::signAndTakeEffect("C-1", TestDb::contractId("C-1"), "签约完成", day.addDays(5), day.addDays(6), "丙", "丁"));
        QCOMPARE(TestDb::rows("SELECT 合同状态, 合同签订日期, 合同生效日期, 对方签约人, 签约人 FROM 合同信息 WHERE 合同编号 = 'C-1'"),
                 QStringLiteral("履行中/2025-03-01/2025-03-07/丙/丁"));
    }

    // The OA outcome is copied only onto a contract still in approval: one voided, reset or gone
    // meanwhile is refused and keeps its state, each in its own write.
    void outcomeOnlyOntoAContractInApproval()
    {
        LedgerFixture f;
        const QVariant file = db::insertRow("XZ文件记录", {"编号", "对应合同编号", "结束日期", "是否同意"},
                                            {"F1", "C-1", "2025-03-10 16:30:00", 1}, "UniqueID");
        for (const auto &[number, state] : {std::pair{"C-1", "已作废"}, std::pair{"C-2", "未提交"}, std::pair{"C-3", "审批中"}})
            contractIn(QString::fromUtf8(number), QString::fromUtf8(state), true, {{"行政审批编号", "F1"}});
        QCOMPARE(ledger::recordApprovalOutcome("C-1", file.toInt()).message(),
                 QStringLiteral("合同【C-1】当前状态为【已作废】，不能记录审批结果！"));
        QVERIFY(!ledger::recordApprovalOutcome("C-2", file.toInt()));
        db::execute("UPDATE XZ文件记录 SET 对应合同编号 = 'C-3', 是否同意 = 0");
        QVERIFY(ledger::recordApprovalOutcome("C-3", file.toInt()));
        QVERIFY(!ledger::recordApprovalOutcome("C-3", file.toInt())); // a second copy: decided already
        QVERIFY(changed(ledger::recordApprovalOutcome("C-9", file.toInt())));
        // In approval again with its end date kept (an older program's row): the outcome stands.
        db::execute("UPDATE 合同信息 SET 合同状态 = '审批中' WHERE 合同编号 = 'C-3'");
        QCOMPARE(ledger::recordApprovalOutcome("C-3", file.toInt()).message(),
                 QStringLiteral("合同【C-3】的审批结果已经记录，没有写入任何内容！"));
        db::execute("UPDATE 合同信息 SET 合同状态 = '审批未通过' WHERE 合同编号 = 'C-3'");
        QCOMPARE(TestDb::rows("SELECT 合同编号, 合同状态, COALESCE(流转结束日期, '-'), COALESCE(流转通过, '-') FROM 合同信息 ORDER BY ID"),
                 QStringLiteral("C-1/已作废/-/- C-2/未提交/-/- C-3/审批未通过/2025-03-10 16:30:00/0"));
    }

    // The outcome is the file's as stored when the copy writes: its decision and end date, read in
    // the write; a file without a decision yet, gone, or not the contract's own writes nothing.
    void outcomeIsTheFilesAsStored_data()
    {
        QTest::addColumn<QString>("change"); // run on the file after the copy's reading of it
        QTest::addColumn<QString>("stored"); // 合同状态/流转结束日期/流转通过
        QTest::addColumn<QString>("refusal");
        QTest::newRow("agreed") << "" << "审批通过/2025-03-10 16:30:00/1" << "";
        QTest::newRow("rejected since") << "UPDATE XZ文件记录 SET 是否同意 = 0, 结束日期 = '2025-03-12 08:00:00'"
                                        << "审批未通过/2025-03-12 08:00:00/0" << "";
        QTest::newRow("decision withdrawn") << "UPDATE XZ文件记录 SET 是否同意 = NULL" << "审批中/-/-"
                                            << "审批文件（ID %1）还没有审批结果，合同【C-1】仍在审批中，没有写入任何内容！";
        QTest::newRow("reopened") << "UPDATE XZ文件记录 SET 结束日期 = NULL" << "审批中/-/-"
                                  << "审批文件（ID %1）还没有审批结果，合同【C-1】仍在审批中，没有写入任何内容！";
        QTest::newRow("another contract's") << "UPDATE XZ文件记录 SET 对应合同编号 = 'C-2'" << "审批中/-/-"
                                            << "审批文件（ID %1）不是合同【C-1】的审批文件，没有写入任何内容！";
        // A file of an earlier contract under the number: it names the number, not the contract's file.
        QTest::newRow("not the file its 行政审批编号 names") << "UPDATE 合同信息 SET 行政审批编号 = 'F2'" << "审批中/-/-"
                                                       << "审批文件（ID %1）不是合同【C-1】的审批文件，没有写入任何内容！";
        QTest::newRow("file gone") << "DELETE FROM XZ文件记录" << "审批中/-/-"
                                   << "审批文件（ID %1）不是合同【C-1】的审批文件，没有写入任何内容！";
    }
    void outcomeIsTheFilesAsStored()
    {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        LedgerFixture f;
        const QVariant file = db::insertRow("XZ文件记录", {"编号", "对应合同编号", "结束日期", "是否同意"},
                                            {"F1", "C-1", "2025-03-10 16:30:00", 1}, "UniqueID");
        contractIn("C-1", "审批中", true, {{"行政审批编号", "F1"}});
        if (!change.isEmpty())
            db::execute(change);
        const ledger::Done done = ledger::recordApprovalOutcome("C-1", file.toInt());
        QCOMPARE(done.message(), refusal.isEmpty() ? QString() : refusal.arg(file.toInt()));
        QCOMPARE(TestDb::rows("SELECT 合同状态, COALESCE(流转结束日期, '-'), COALESCE(流转通过, '-') FROM 合同信息"), stored);
    }

    // A draft whose plan carries a payment or a receipt record (a voided one included) is not
    // deleted, plans and all; without records it is.
    void deleteRefusedWhenThePlanCarriesMoney_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("payment") << "payment";
        QTest::newRow("voided payment") << "voided payment";
        QTest::newRow("receipt") << "receipt";
        QTest::newRow("none") << "";
    }
    void deleteRefusedWhenThePlanCarriesMoney()
    {
        QFETCH(QString, record);
        LedgerFixture f;
        contractIn("C-1", "未提交", false);
        const int pay = LedgerFixture::paymentLine("C-1", "600");
        const int receive = LedgerFixture::receiptLine("C-1", "400");
        if (record == "payment")
            LedgerFixture::paid(pay, "100");
        else if (record == "voided payment")
            LedgerFixture::paid(pay, "100", "6601", true);
        else if (record == "receipt")
            LedgerFixture::received(receive, "50");
        const QString before = snapshot();
        if (record.isEmpty()) {
            QVERIFY(ledger::deleteContract("C-1", TestDb::contractId("C-1"), "未提交", ledger::readContractAsShown(TestDb::contractId("C-1"))));
            QCOMPARE(TestDb::count("合同信息"), 0);
            QCOMPARE(TestDb::count("合同付款计划表") + TestDb::count("合同收款计划表"), 0);
            return;
        }
        QCOMPARE(ledger::deleteContract("C-1", TestDb::contractId("C-1"), "未提交", ledger::readContractAsShown(TestDb::contractId("C-1"))).message(), QStringLiteral("合同【C-1】的收付款计划已有付款或收款记录，不能删除！"));
        QCOMPARE(snapshot(), before);
    }

    // Renewal and supplement: the post's draw-up right is read from the grant rows, for the old
    // contract's type and the new one's, in the old contract's department.
    void followUpNeedsTheDrawUpRight_data()
    {
        QTest::addColumn<QString>("post");
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("renewal, view only") << kViewer << false << "FK" << "您所在的岗位没有起草该部门【服务外包合同】类合同的权限，不能续签！";
        QTest::newRow("supplement, view only") << kViewer << true << "FK" << "您所在的岗位没有起草该部门【服务外包合同】类合同的权限，不能补充！";
        QTest::newRow("supplement of a type not granted")
            << kDrafter << true << "SK" << "您所在的岗位没有起草该部门【广告位经营合同】类合同的权限，不能补充！";
        QTest::newRow("unknown post") << "P99" << false << "FK" << "您所在的岗位没有起草该部门【服务外包合同】类合同的权限，不能续签！";
        QTest::newRow("renewal, drafter") << kDrafter << false << "FK" << "";
        QTest::newRow("supplement, drafter") << kDrafter << true << "FK" << "";
    }
    void followUpNeedsTheDrawUpRight()
    {
        QFETCH(QString, post);
        QFETCH(bool, supplement);
        QFETCH(QString, type);
        QFETCH(QString, refusal);
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true);
        testing_support::HeldPost as(kPostDept, post);
        ledger::FollowUp r = followUp("C-1", supplement);
        r.typeCode = type;
        const QString before = snapshot();
        const ledger::Result<ledger::FollowUpResult> done = ledger::addFollowUp(r, typedNumber("C-2"));
        QCOMPARE(done ? QString() : done.refusal().text, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(snapshot(), before);
            return;
        }
        QCOMPARE(stateOf("C-2"), QStringLiteral("未提交"));
        QCOMPARE(TestDb::value("SELECT 对应部门 FROM 合同信息 WHERE 合同编号 = 'C-2'").toString(), QStringLiteral("D01"));
    }

    // The renewal and the supplement keep the old contract's main clauses and signers, and the
    // supplement its parties, as the rows hold them when the command writes (changed on another
    // workstation after the form showed them: the stored ones); a party without a role or a name
    // is not copied.
    void followUpKeepsTheOldContractsStoredTerms_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::newRow("renewal") << false;
        QTest::newRow("supplement") << true;
    }
    void followUpKeepsTheOldContractsStoredTerms()
    {
        QFETCH(bool, supplement);
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true, {{"主要条款", "按月结算"}, {"对方签约人", "吴经理"}, {"签约人", "张明"}});
        const int old = TestDb::value("SELECT ID FROM 合同信息 WHERE 合同编号 = 'C-1'").toInt();
        auto party = [old](const QString &role, const QString &name, const QString &bank) {
            TestDb::insert("合同相关方设置", {{"合同id", old}, {"单位属性", role}, {"单位名称", name}, {"开户行", bank}});
        };
        party("乙方", "城南物业", "建设银行");
        party("丙方", "华联办公", "工商银行");
        party("丁方", "", "");
        // Another workstation, after the form showed the contract.
        db::execute("UPDATE 合同信息 SET 主要条款 = '按季结算', 签约人 = '李华' WHERE ID = ?", {old});
        db::execute("UPDATE 合同相关方设置 SET 开户行 = '农业银行' WHERE 单位名称 = '城南物业'");
        must(ledger::addFollowUp(followUp("C-1", supplement), typedNumber("C-2")));
        QCOMPARE(TestDb::rows("SELECT 主要条款, 对方签约人, 签约人 FROM 合同信息 WHERE 合同编号 = 'C-2'"),
                 QStringLiteral("按季结算/吴经理/李华"));
        QCOMPARE(TestDb::rows("SELECT p.单位属性, p.单位名称, p.开户行 FROM 合同相关方设置 p INNER JOIN 合同信息 c ON c.ID = p.合同id"
                              " WHERE c.合同编号 = 'C-2' ORDER BY p.ID"),
                 supplement ? QStringLiteral("乙方/城南物业/农业银行 丙方/华联办公/工商银行") : QString());
        QCOMPARE(TestDb::count("合同相关方设置"), supplement ? 5 : 3);
    }

    // A renewal or supplement copies the old contract's texts as the form shows them: a text that
    // shows empty, Null or the '' another program left, is stored as Null (as an empty box, the
    // form's save of a party and the 甲方 row of a contract without parties store it); any other
    // text, blanks too, as stored. So the clauses and signers of both, a renewal's bank data, and
    // each cell of a supplement's parties.
    void aFollowUpStoresAsNullWhatTheFormShowsEmpty_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<QVariant>("stored"); // each text of the old contract and of its party
        QTest::addColumn<QString>("copied"); // each as the new contract stores it (SQLite's quote)
        for (const auto &[name, supplement] : {std::pair{"renewal", false}, std::pair{"supplement", true}}) {
            QTest::addRow("%s, '' left by another program", name) << supplement << QVariant(QStringLiteral("")) << "NULL";
            QTest::addRow("%s, Null", name) << supplement << QVariant(QMetaType(QMetaType::QString)) << "NULL";
            QTest::addRow("%s, blanks", name) << supplement << QVariant(QStringLiteral("  ")) << "'  '";
            QTest::addRow("%s, a value", name) << supplement << QVariant(QStringLiteral("S001")) << "'S001'";
        }
    }
    void aFollowUpStoresAsNullWhatTheFormShowsEmpty()
    {
        QFETCH(bool, supplement);
        QFETCH(QVariant, stored);
        QFETCH(QString, copied);
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true,
                   {{"主要条款", stored}, {"对方签约人", stored}, {"签约人", stored}, {"对方开户行", stored}, {"对方帐号", stored},
                    {"对方税号", stored}});
        TestDb::insert("合同相关方设置", {{"合同id", TestDb::contractId("C-1")}, {"单位属性", "乙方"}, {"单位名称", "城南物业"},
                                         {"合格供方编号", stored}, {"开户行", stored}, {"银行账号", stored}, {"税号", stored}});
        must(ledger::addFollowUp(followUp("C-1", supplement), typedNumber("C-2")));
        QCOMPARE(TestDb::rows("SELECT quote(主要条款), quote(对方签约人), quote(签约人) FROM 合同信息 WHERE 合同编号 = 'C-2'"),
                 QStringLiteral("%1/%1/%1").arg(copied));
        QCOMPARE(TestDb::rows("SELECT quote(对方开户行), quote(对方帐号), quote(对方税号) FROM 合同信息 WHERE 合同编号 = 'C-2'"),
                 supplement ? QStringLiteral("NULL/NULL/NULL") : QStringLiteral("%1/%1/%1").arg(copied));
        QCOMPARE(TestDb::rows("SELECT 单位属性, 单位名称, quote(合格供方编号), quote(开户行), quote(银行账号), quote(税号)"
                              " FROM 合同相关方设置 WHERE 合同id = ?",
                              {TestDb::contractId("C-2")}),
                 supplement ? QStringLiteral("乙方/城南物业/%1/%1/%1/%1").arg(copied) : QString());
    }

    // A contract never approved gets no renewal: nothing is written, so no stray link is left to
    // block the real renewal once the contract is in force. The termination dialog's road follows
    // the same rule; after a termination it renews the ended contract.
    void renewalOfANeverApprovedContract()
    {
        LedgerFixture f;
        rights();
        contractIn("B", "未提交", false);
        QVERIFY(!ledger::addFollowUp(followUp("B", false), typedNumber("B-早")));
        QCOMPARE(TestDb::count("合同信息"), 1);
        QVERIFY(TestDb::value("SELECT 对应续约合同编号 FROM 合同信息 WHERE 合同编号 = 'B'").isNull());

        db::execute("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2025-02-01 09:00:00' WHERE 合同编号 = 'B'");
        const ledger::FollowUpResult real = must(ledger::addFollowUp(followUp("B", false), typedNumber("B-续")));
        QCOMPARE(real.number, QStringLiteral("B-续"));
        QCOMPARE(TestDb::value("SELECT 对应续约合同编号 FROM 合同信息 WHERE 合同编号 = 'B'").toString(), QStringLiteral("B-续"));
        QCOMPARE(ledger::addFollowUp(followUp("B", false), typedNumber("B-再")).message(),
                 QStringLiteral("已经有续签合同，不能生成多份续签合同\r\n\r\n续签合同【B-续】当前状态为【未提交】"));

        // Terminated as completed, then renewed in the termination dialog.
        contractIn("K", "履行中", true);
        QVERIFY(ledger::terminateContract(termination("K", "履行中")));
        QCOMPARE(stateOf("K"), QStringLiteral("履行完成"));
        const QString k = must(ledger::renewAtTermination("K", TestDb::contractId("K"), QDate(2026, 1, 1), "1001"));
        QCOMPARE(stateOf(k), QStringLiteral("签约中"));
        QCOMPARE(ledger::renewAtTermination("K", TestDb::contractId("K"), QDate(2026, 1, 1), "1001").message(),
                 QStringLiteral("该合同已经有续签合同，不能再次续签！\r\n\r\n续签合同【%1】当前状态为【签约中】").arg(k));
        // The record form's 续签 is not offered for an ended contract.
        contractIn("L", "履行完成", true);
        QVERIFY(!ledger::addFollowUp(followUp("L", false), typedNumber("L-续")));
    }

    // The renewal of a contract that is gone is refused as a changed contract.
    void followUpOfAContractGone()
    {
        LedgerFixture f;
        rights();
        const ledger::Result<ledger::FollowUpResult> done = ledger::addFollowUp(followUp("X", true), typedNumber("X-补"));
        QVERIFY(!done);
        QCOMPARE(done.refusal().kind, ledger::Refusal::Kind::Changed);
        QCOMPARE(TestDb::count("合同信息"), 0);
        const ledger::Result<QString> renewal = ledger::renewAtTermination("X", 0, QDate(2026, 1, 1), "1001");
        QCOMPARE(renewal.refusal().kind, ledger::Refusal::Kind::Changed);
        QCOMPARE(renewal.message(), ledger::shownContractGoneText("X"));
    }


    // A plan changes in the states the plan window leaves editable, never in approval, in signing
    // or in force, and not once valid money stands on its lines unless the contract is suspended
    // or ended (where only its paid lines are kept); the dialog's view and the command agree.
    void planChangeFollowsStateAndMoney_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("money"); // "", "paid", "voided payment"
        QTest::addColumn<bool>("allowed");
        QTest::newRow("draft") << "未提交" << "" << "" << true;
        QTest::newRow("approved") << "审批通过" << "sa" << "" << true;
        QTest::newRow("rejected") << "审批未通过" << "s" << "" << true;
        QTest::newRow("signed") << "签约完成" << "sag" << "" << true;
        QTest::newRow("suspended, nothing paid") << "已中止" << "sag" << "" << true;
        QTest::newRow("suspended after a payment") << "已中止" << "sag" << "paid" << true;
        QTest::newRow("completed after a payment") << "履行完成" << "sag" << "paid" << true;
        QTest::newRow("approved after a payment") << "审批通过" << "sa" << "paid" << false;
        QTest::newRow("terminated, the payment voided") << "中止" << "sag" << "voided payment" << true;
        QTest::newRow("in approval") << "审批中" << "s" << "" << false;
        QTest::newRow("in signing") << "签约中" << "sa" << "" << false;
        QTest::newRow("in force") << "履行中" << "sag" << "" << false;
    }
    void planChangeFollowsStateAndMoney()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        QFETCH(QString, money);
        QFETCH(bool, allowed);
        LedgerFixture f;
        contractIn("C-1", state, facts.contains('s'), factsOf(facts));
        const int line = LedgerFixture::paymentLine("C-1", "1000");
        if (!money.isEmpty())
            LedgerFixture::paid(line, "100", "6601", money == "voided payment");
        const QString expected = allowed ? QString() : ledger::refusalText("C-1", *ledger::readLife("C-1"), ContractAction::ChangePlan);
        QVERIFY(allowed || !expected.isEmpty());
        QCOMPARE(ledger::planOpened("C-1", TestDb::contractId("C-1")).refusal, expected);
        QList<ledger::PlanRow> rows{{line, "2030-01-31", "1000.00", {}, {}}};
        const QString before = snapshot();
        QCOMPARE(ledger::savePlan({"C-1", TestDb::contractId("C-1")}, rows, TestDb::planAsRead("C-1"), "1001").message(), expected);
        QCOMPARE(TestDb::value("SELECT 付款日期 FROM 合同付款计划表 WHERE ID = ?", {line}).toString() == "2030-01-31", allowed);
        if (!allowed)
            QCOMPARE(snapshot(), before);
    }

    // Signing is recorded once; taking effect keeps it. The renewal made at termination waits in
    // "签约中" without a submission and is signed from there.
    void signingOnceAndTheRenewalMadeAtTermination()
    {
        LedgerFixture f;
        rights();
        const QDate day(2025, 3, 1);
        contractIn("C-1", "签约完成", true, factsOf("ag"));
        const QString before = snapshot();
        const ledger::Done again = ledger::signContract("C-1", TestDb::contractId("C-1"), "签约完成", day, "丙", "丁");
        QVERIFY(!again);
        QCOMPARE(again.refusal().text, QStringLiteral("合同【C-1】已经签订（当前状态【签约完成】），不能再次签订！"));
        QCOMPARE(snapshot(), before);

        contractIn("K", "履行中", true, factsOf("ag"));
        const QString k = must(ledger::renewAtTermination("K", TestDb::contractId("K"), QDate(2026, 1, 1), "1001"));
        const ledger::LifeState life = *ledger::readLife(k);
        QVERIFY(!life.submitted);
        // Drafted as never submitted: it may go through approval, or take effect without a route.
        QVERIFY(ledger::allows(life, ContractAction::Edit));
        QVERIFY(ledger::allows(life, ContractAction::Submit));
        // It was written signed on the termination date: what remains is its effect, which keeps
        // that signing.
        QVERIFY(!ledger::allows(life, ContractAction::Sign));
        QVERIFY(ledger::allows(life, ContractAction::TakeEffect));
        QList<ledger::PlanRow> plan{{0, "2026-06-30", "1000", {}, {}}};
        QCOMPARE(LedgerFixture::savePlan(k, plan, {}, "1001"), QString());
        QVERIFY(ledger::signAndTakeEffect(k, TestDb::contractId(k), "签约中", QDate(2026, 1, 2), QDate(2026, 1, 3), "甲", "乙"));
        QCOMPARE(TestDb::rows("SELECT 合同状态, 合同签订日期, 合同生效日期 FROM 合同信息 WHERE 合同编号 = ?", {k}),
                 QStringLiteral("履行中/2026-01-01/2026-01-03"));
    }

    // Renewals and supplements keep the old contract's 开口合同, on both roads.
    void followUpsKeepTheOpenFlag_data()
    {
        QTest::addColumn<QVariant>("open");
        QTest::newRow("open") << QVariant(1);
        QTest::newRow("closed") << QVariant(0);
        QTest::newRow("Null") << QVariant();
    }
    void followUpsKeepTheOpenFlag()
    {
        QFETCH(QVariant, open);
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true, {{"开口合同", open}});
        contractIn("C-2", "履行中", true, {{"开口合同", open}});
        must(ledger::addFollowUp(followUp("C-1", false), typedNumber("C-1-续")));
        must(ledger::addFollowUp(followUp("C-1", true), typedNumber("C-1-补")));
        const QString renewal = must(ledger::renewAtTermination("C-2", TestDb::contractId("C-2"), QDate(2026, 1, 1), "1001"));
        for (const QString &n : {QStringLiteral("C-1-续"), QStringLiteral("C-1-补"), renewal}) {
            const QVariant stored = TestDb::value("SELECT 开口合同 FROM 合同信息 WHERE 合同编号 = ?", {n});
            QVERIFY2(stored.isNull() == open.isNull() && stored.toInt() == open.toInt(), qPrintable(n));
        }
    }

    // A renewal's or supplement's amount is read strictly: what is no number is refused by name and
    // nothing is written; a supplement may lower the amount.
    void followUpAmountReadStrictly_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letters after the number") << false << "12abc" << "续签合同的合同金额【12abc】不是有效的金额，请检查！" << "";
        QTest::newRow("a date") << true << "2025-01-01" << "补充合同的合同金额【2025-01-01】不是有效的金额，请检查！" << "";
        QTest::newRow("a lower amount") << true << "-300" << "" << "-300";
        QTest::newRow("none") << true << "" << "" << "-";
        QTest::newRow("a renewal's amount") << false << " 5000.5 " << "" << "5000.5";
        QTest::newRow("a renewal below zero") << false << "-300" << "续签合同的合同金额【-300】不能小于零，请检查！" << "";
    }
    void followUpAmountReadStrictly()
    {
        QFETCH(bool, supplement);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true);
        ledger::FollowUp r = followUp("C-1", supplement);
        r.amount = typed;
        const QString before = snapshot();
        const ledger::Result<ledger::FollowUpResult> done = ledger::addFollowUp(r, typedNumber("C-2"));
        QCOMPARE(done ? QString() : done.refusal().text, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(snapshot(), before);
            return;
        }
        const QVariant amount = TestDb::value("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'C-2'");
        QCOMPARE(amount.isNull() ? QStringLiteral("-") : QString::number(amount.toDouble()), stored);
    }

    // What the program saw of a contract's force is kept as it writes: taken into force here
    // (合同生效), or seen in force once as it is suspended (合同中止) or ended (合同终止) here: in
    // 履行中, or in 已中止 (a state only a contract in force reaches), whoever suspended it. The
    // record decides once the contract is ended, whoever ended it; so does a supplement made to it;
    // a contract ended without either (in signing, or by another program) is read as ended before
    // it took effect: a draft, and no renewal counts by it.
    void theForceSeenIsKept_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("recorded"); // 记录方式, empty: none
        QTest::addColumn<bool>("draft");
        QTest::newRow("the renewal taken into force here, ended elsewhere") << "renewal effect" << "合同生效" << false;
        QTest::newRow("the renewal ended here in signing") << "renewal ended" << "" << true;
        QTest::newRow("in force elsewhere, suspended here, then ended here") << "suspend" << "合同中止" << false;
        QTest::newRow("in force elsewhere, ended here") << "end" << "合同终止" << false;
        QTest::newRow("in force elsewhere, ended elsewhere") << "elsewhere" << "" << true;
        QTest::newRow("in force elsewhere, suspended elsewhere, ended here") << "suspended elsewhere" << "合同终止" << false;
        QTest::newRow("a draft set 已中止 elsewhere, ended here") << "draft suspended elsewhere" << "合同终止" << false;
        QTest::newRow("in force with a supplement, ended elsewhere") << "supplemented" << "" << false;
    }
    void theForceSeenIsKept()
    {
        QFETCH(QString, road);
        QFETCH(QString, recorded);
        QFETCH(bool, draft);
        LedgerFixture f;
        rights();
        ledger::holdSignedInPost({kPostDept, kManager});
        contractIn("C-1", "履行中", false, {{"合同签订日期", "2025-01-01"}});
        QString number = QStringLiteral("C-1");
        if (road.startsWith(QStringLiteral("renewal"))) {
            number = must(ledger::renewAtTermination("C-1", TestDb::contractId("C-1"), QDate(2025, 12, 31), "1001"));
            if (road == QStringLiteral("renewal effect")) {
                LedgerFixture::paymentLine(number, "1000");
                must(ledger::signAndTakeEffect(number, TestDb::contractId(number), "签约中", QDate(2026, 1, 1), QDate(2026, 1, 1),
                                               "王经理", "张明"));
                db::execute("UPDATE 合同信息 SET 合同状态 = '中止' WHERE 合同编号 = ?", {number});
            } else {
                must(ledger::terminateContract(termination(number, "签约中")));
            }
        } else if (road == QStringLiteral("suspend")) {
            must(ledger::suspendContract(number, TestDb::contractId(number), "履行中", QDate(2025, 6, 1), QString()));
            ledger::Termination t = termination(number, "已中止");
            t.shown = *ledger::readTermination(number); // the suspension date, as the dialog loads it
            must(ledger::terminateContract(t));
        } else if (road == QStringLiteral("end")) {
            must(ledger::terminateContract(termination(number, "履行中")));
        } else if (road.endsWith(QStringLiteral("suspended elsewhere"))) {
            if (road.startsWith(QStringLiteral("draft")))
                db::execute("UPDATE 合同信息 SET 合同状态 = '未提交', 合同签订日期 = NULL WHERE 合同编号 = ?", {number});
            db::execute("UPDATE 合同信息 SET 合同状态 = '已中止', 合同中止日期 = '2025-06-01' WHERE 合同编号 = ?", {number});
            ledger::Termination t = termination(number, "已中止");
            t.shown = *ledger::readTermination(number);
            must(ledger::terminateContract(t));
        } else if (road == QStringLiteral("supplemented")) {
            contractIn("C-2", "未提交", false, {{"补充", 1}, {"主合同编号", "C-1"}});
            db::execute("UPDATE 合同信息 SET 合同状态 = '中止' WHERE 合同编号 = ?", {number});
        } else {
            db::execute("UPDATE 合同信息 SET 合同状态 = '中止' WHERE 合同编号 = ?", {number});
        }
        QVERIFY(QStringList({"中止", "履行完成"}).contains(stateOf(number)));
        QCOMPARE(TestDb::value("SELECT 记录方式 FROM 合同生效记录 WHERE 合同ID = ?", {TestDb::contractId(number)}).toString(), recorded);
        const std::optional<ledger::LifeState> life = ledger::readLife(number);
        QCOMPARE(ledger::allows(*life, ContractAction::Edit), draft);
        QCOMPARE(ledger::allows(*life, ContractAction::Void), draft);
        if (number != QStringLiteral("C-1"))
            QCOMPARE(ledger::hasRenewal("C-1"), !draft);
    }

    // A signing date an older program left as '' is none, for the table and for the signing's
    // write alike: the approved contract is signed (签订), or signed on its way into force (生效).
    // In 签约完成, which only the signing writes, it is signed all the same, and its effect writes
    // the signing date.
    void anEmptySigningDateIsNone_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("intoForce");
        QTest::newRow("签订") << "审批通过" << false;
        QTest::newRow("生效") << "审批通过" << true;
        QTest::newRow("签约完成, 生效") << "签约完成" << true;
    }
    void anEmptySigningDateIsNone()
    {
        QFETCH(QString, state);
        QFETCH(bool, intoForce);
        LedgerFixture f;
        rights();
        ledger::holdSignedInPost({kPostDept, kManager});
        contractIn("C-1", state, true, {{"流转结束日期", "2025-01-05 09:00:00"}, {"流转通过", 1}, {"合同签订日期", ""}});
        LedgerFixture::paymentLine("C-1", "1000");
        QVERIFY(!ledger::readLife("C-1")->signingDated);
        QCOMPARE(ledger::readLife("C-1")->signedBefore, state == QStringLiteral("签约完成"));
        const int id = TestDb::contractId("C-1");
        const ledger::Done done = intoForce ? ledger::signAndTakeEffect("C-1", id, state, QDate(2025, 2, 1), QDate(2025, 2, 1), "王经理", "张明")
                                            : ledger::signContract("C-1", id, state, QDate(2025, 2, 1), "王经理", "张明");
        QVERIFY2(done, qPrintable(done.message()));
        QCOMPARE(TestDb::rows("SELECT 合同状态, 合同签订日期 FROM 合同信息 WHERE 合同编号 = 'C-1'"),
                 (intoForce ? QStringLiteral("履行中") : QStringLiteral("签约完成")) + QStringLiteral("/2025-02-01"));
    }

    // The termination reads the post's draw-up right from the grant rows in its write: a post
    // that may only view, or whose right was withdrawn after the dialog opened, stores nothing.
    void terminationNeedsTheDrawUpRight()
    {
        LedgerFixture f;
        rights();
        contractIn("C-1", "履行中", true);
        ledger::Termination t = termination("C-1", "履行中");
        ledger::holdSignedInPost({kPostDept, kViewer});
        const QString before = snapshot();
        const ledger::Done viewer = ledger::terminateContract(t);
        QVERIFY(!viewer);
        QCOMPARE(viewer.refusal().text, QStringLiteral("您所在的岗位没有起草该部门【服务外包合同】类合同的权限，不能终止！"));
        QCOMPARE(snapshot(), before);
        // The drafter's right withdrawn while the dialog stays open.
        ledger::holdSignedInPost({kPostDept, kDrafter});
        db::execute("UPDATE 合同事务处理人 SET 起草 = 0 WHERE 岗位 = ?", {kDrafter});
        QVERIFY(!ledger::terminateContract(t));
        QCOMPARE(snapshot(), before);
        db::execute("UPDATE 合同事务处理人 SET 起草 = 1 WHERE 岗位 = ?", {kDrafter});
        QVERIFY(ledger::terminateContract(t));
        QCOMPARE(stateOf("C-1"), QStringLiteral("履行完成"));
    }

    // A termination stored again compares the entries the dialog showed: another workstation's
    // entries stored since are not written over, by the first press or a second one.
    void terminationEntriesChangedElsewhere()
    {
        LedgerFixture f;
        rights();
        contractIn("C-1", "中止", true, {{"中止类别", "对方违约"}, {"合同中止日期", "2025-06-30"}, {"中止原因", "拖欠"}});
        ledger::Termination t = termination("C-1", "中止");
        t.shown = *ledger::readTermination("C-1");
        QCOMPARE(t.shown.category, QStringLiteral("对方违约"));
        // The other workstation stores a new reason and date; the state stays "中止".
        db::execute("UPDATE 合同信息 SET 中止原因 = '双方协商', 合同中止日期 = '2025-07-31' WHERE 合同编号 = 'C-1'");
        const QString before = snapshot();
        for (int press = 0; press < 2; ++press) {
            const ledger::Done done = ledger::terminateContract(t);
            QVERIFY(changed(done));
            QCOMPARE(done.refusal().text, QStringLiteral("合同【C-1】的中止信息已在别处被修改，没有写入任何内容！"));
            QCOMPARE(snapshot(), before);
        }
        // Loaded again, it stores.
        t.shown = *ledger::readTermination("C-1");
        QVERIFY(ledger::terminateContract(t));
        QCOMPARE(TestDb::rows("SELECT 合同状态, 中止类别 FROM 合同信息 WHERE 合同编号 = 'C-1'"), QStringLiteral("履行完成/合同到期"));
    }

    // A submission refused before its route is written: the route rows the caller would add are
    // never written, whatever the state.
    void refusedSubmissionWritesNoRoute()
    {
        LedgerFixture f;
        contractIn("C-1", "审批中", true);
        bool routeWritten = false;
        QVERIFY(!ledger::submitForApproval("C-1", TestDb::contractId("C-1"), [&] {
            routeWritten = true;
            return QString();
        }));
        QVERIFY(!routeWritten);
        // A route that fails part way leaves the contract unsubmitted.
        contractIn("C-2", "未提交", false);
        QVERIFY_THROWS_EXCEPTION(db::DbError, (void)ledger::submitForApproval("C-2", TestDb::contractId("C-2"), [] {
            db::execute("INSERT INTO 不存在的表 (A) VALUES (1)");
            return QString();
        }));
        QCOMPARE(TestDb::rows("SELECT 合同状态, COALESCE(提交日期, '-') FROM 合同信息 WHERE 合同编号 = 'C-2'"),
                 QStringLiteral("未提交/-"));
    }

    // What the submitting window requires (an open contract's amount zero, a closed one's not, a
    // plan of the type's category) is checked by the submission itself, from the rows in its
    // write, on every road: nothing of the route is written when it refuses.
    void submissionChecksWhatTheWindowRequires_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<bool>("planForOpen"); // the effectiveness form's checks, without the amount's
        QTest::addColumn<QString>("refusal");  // empty: submitted
        QTest::newRow("closed with a plan") << "1000" << false << true << false << QString();
        QTest::newRow("closed without a plan") << "1000" << false << false << false
                                               << QStringLiteral("合同【C-1 保洁服务合同】\n的付款计划没有建立，不能提交合同！\n请去建立合同付款计划表！");
        QTest::newRow("closed, amount zero") << "0" << false << true << false << QStringLiteral("您提交的是闭口合同，合同金额不能为零！");
        QTest::newRow("open with an amount") << "500" << true << false << false << QStringLiteral("您提交的是开口合同，合同金额必须为零！");
        QTest::newRow("open, zero, no plan") << "0" << true << false << false << QString();
        QTest::newRow("open without a plan, plan asked") << "500" << true << false << true
                                                         << QStringLiteral("合同【C-1 保洁服务合同】\n的付款计划没有建立，不能提交合同！\n请去建立合同付款计划表！");
    }
    void submissionChecksWhatTheWindowRequires()
    {
        QFETCH(QString, amount);
        QFETCH(bool, open);
        QFETCH(bool, plan);
        QFETCH(bool, planForOpen);
        QFETCH(QString, refusal);
        LedgerFixture f;
        contractIn("C-1", "未提交", false, {{"合同金额", amount}, {"开口合同", open ? 1 : 0}});
        if (plan)
            LedgerFixture::paymentLine("C-1", amount);
        const ledger::SubmissionChecks checks = planForOpen ? ledger::SubmissionChecks{false, true, true}
                                                            : ledger::SubmissionChecks{true, true, false};
        submitsOrRefuses(checks, refusal);
    }

    // One judgement of a closed contract's plan for the plan dialog's save, the submission and
    // 合同生效: the lines that fit it as stored (a supplement's amount saved again after its plan
    // was) and are not voided, in the plan dialog's words for its category, naming the contract.
    // "…计划没有建立…" only with no line of its plan at all; lines of which none fits are named.
    // The dialog saves the rows it loaded; the submission is refused on every road before anything
    // of its route is written; the same contract, approved, is refused its effect with nothing
    // written, or goes into force. An open contract is not bound.
    void goingForwardAsksThePlanToAddUp_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("type"); // FK pays, SK receives
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("lines"); // "x": a voided payment line
        QTest::addColumn<QString>("dialog");    // the dialog's save of the rows it loaded; empty: saved
        QTest::addColumn<QString>("refusal");   // after the contract named; %1 what is refused; empty: goes forward
        const QString pay = QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！");
        const QString receive = QStringLiteral("收款计划表的合计金额不等于合同金额，请检查计划表！");
        const QString voided = pay + QStringLiteral("\n已作废的付款计划1条（合计200.00）不计入合计金额。");
        const QString missing = QStringLiteral("的付款计划没有建立，不能%1！\n请去建立合同付款计划表！");
        const QString misfit = QStringLiteral("的付款计划都已不属于该合同，不能%1！\n合同【C-1】的付款计划【{line}】已不属于该合同"
                                              "（合同金额不低于零的合同不能有低于零的计划），不能再记付款。\n请去重新建立合同付款计划表！");
        QTest::newRow("adds up") << "1000" << "FK" << false << false << QStringList{"600", "400"} << QString() << QString();
        QTest::newRow("short of the amount") << "1000" << "FK" << false << false << QStringList{"600"} << pay << pay;
        QTest::newRow("above the amount") << "1000" << "FK" << false << false << QStringList{"600", "500"} << pay << pay;
        QTest::newRow("a voided line counts for nothing") << "1000" << "FK" << false << false << QStringList{"1000", "x200"}
                                                          << QString() << QString();
        QTest::newRow("a voided line counted to the amount") << "1200" << "FK" << false << false << QStringList{"1000", "x200"}
                                                             << voided << voided;
        QTest::newRow("no plan") << "1000" << "FK" << false << false << QStringList{} << "-" << missing;
        QTest::newRow("only a voided line") << "200" << "FK" << false << false << QStringList{"x200"} << voided << voided;
        QTest::newRow("receipt plan short") << "1000" << "SK" << false << false << QStringList{"600"} << receive << receive;
        QTest::newRow("open, any total") << "0" << "FK" << false << true << QStringList{"600"} << QString() << QString();
        QTest::newRow("-300 planned, saved as -500") << "-500" << "FK" << true << false << QStringList{"-300"} << pay << pay;
        QTest::newRow("+300 planned, saved as 500") << "500" << "FK" << true << false << QStringList{"300"} << pay << pay;
        QTest::newRow("-300 planned, saved as 300") << "300" << "FK" << true << false << QStringList{"-300"}
                                                    << QStringLiteral("第1行的付款金额【-300.00】必须大于零，请检查！") << misfit;
        QTest::newRow("-500 planned again") << "-500" << "FK" << true << false << QStringList{"-500"} << QString() << QString();
    }
    void goingForwardAsksThePlanToAddUp()
    {
        QFETCH(QString, amount);
        QFETCH(QString, type);
        QFETCH(bool, supplement);
        QFETCH(bool, open);
        QFETCH(QStringList, lines);
        QFETCH(QString, dialog);
        QFETCH(QString, refusal);
        LedgerFixture f;
        Fields more{{"合同金额", amount}, {"合同类型", type}, {"开口合同", open ? 1 : 0}};
        if (supplement) {
            LedgerFixture::contract("M", "96000");
            more += Fields{{"补充", 1}, {"主合同编号", "M"}, {"收付款计划合并", 1}};
        }
        contractIn("C-1", "未提交", false, more);
        QList<ledger::PlanRow> loaded;
        for (QString line : lines) {
            const bool voided = line.startsWith('x');
            line.remove('x');
            const int id = type == "SK" ? LedgerFixture::receiptLine("C-1", line) : LedgerFixture::paymentLine("C-1", line);
            if (voided)
                db::execute("UPDATE 合同付款计划表 SET 作废 = 1 WHERE ID = ?", {id});
            loaded << ledger::PlanRow{id, LedgerFixture::thisMonth(), ledger::money(*ledger::moneyOf(line)), {}, QStringLiteral("款项")};
            refusal.replace("{line}", QStringLiteral("%1，ID %2").arg(LedgerFixture::thisMonth()).arg(id));
        }
        const QString named = QStringLiteral("合同【C-1 保洁服务合同】\n");
        if (dialog != "-") {
            QSet<qint64> ids;
            for (const ledger::PlanRow &r : loaded)
                ids << r.id;
            const QString before = snapshot();
            QCOMPARE(LedgerFixture::savePlan("C-1", loaded, ids, "1001"), dialog);
            if (!dialog.isEmpty())
                QCOMPARE(snapshot(), before);
        }
        submitsOrRefuses({true, true, false}, refusal.isEmpty() ? QString() : named + refusal.arg(QStringLiteral("提交合同")));

        // Approved by its route (as it stands, whatever the submission did), then 合同签订 of the
        // effectiveness form, which takes effect.
        db::execute("UPDATE 合同信息 SET 合同状态 = '审批通过', 提交日期 = '2025-01-02', 流转结束日期 = '2025-01-05', 流转通过 = 1"
                    " WHERE 合同编号 = 'C-1'");
        const QString before = snapshot();
        const ledger::Done done = ledger::signAndTakeEffect("C-1", TestDb::contractId("C-1"), "审批通过", QDate(2025, 3, 1), QDate(2025, 3, 2), "甲", "乙");
        if (refusal.isEmpty()) {
            QVERIFY2(done.ok(), qPrintable(done.message()));
            QCOMPARE(stateOf("C-1"), QStringLiteral("履行中"));
            return;
        }
        QCOMPARE(done.message(), named + refusal.arg(QStringLiteral("签订")));
        QCOMPARE(snapshot(), before);
    }

    // The renewal made at termination is never submitted: its 合同生效 asks that its plan, built
    // while it waits in 签约中, adds up to its amount, as the submission asks of any other closed
    // contract; one made of an open contract is not bound.
    void theRenewalTakesEffectWithAPlanThatAddsUp_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("planned"); // saved in the plan dialog
        QTest::addColumn<bool>("lastDeleted");    // then its last line deleted there
        QTest::addColumn<QString>("refusal");     // after the contract named; empty: in force
        QTest::newRow("the whole amount") << false << QStringList{"600", "400"} << false << QString();
        QTest::newRow("a line deleted since") << false << QStringList{"600", "400"} << true
                                              << QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！");
        QTest::newRow("no plan") << false << QStringList{} << false
                                 << QStringLiteral("的付款计划没有建立，不能生效！\n请去建立合同付款计划表！");
        QTest::newRow("open, no plan") << true << QStringList{} << false << QString();
    }
    void theRenewalTakesEffectWithAPlanThatAddsUp()
    {
        QFETCH(bool, open);
        QFETCH(QStringList, planned);
        QFETCH(bool, lastDeleted);
        QFETCH(QString, refusal);
        const bool effective = refusal.isEmpty();
        LedgerFixture f;
        rights();
        contractIn("K", "履行中", true, factsOf("ag") + Fields{{"开口合同", open ? 1 : 0}});
        const QString k = must(ledger::renewAtTermination("K", TestDb::contractId("K"), QDate(2026, 1, 1), "1001"));
        QList<ledger::PlanRow> plan;
        for (const QString &amount : planned)
            plan << ledger::PlanRow{0, "2026-06-30", amount, {}, {}};
        if (!plan.isEmpty())
            QCOMPARE(LedgerFixture::savePlan(k, plan, {}, "1001"), QString());
        if (lastDeleted)
            QVERIFY(ledger::deletePlanRow({k, TestDb::contractId(k)}, TestDb::planLineAsRead(k, plan.last().id)));
        const QString before = snapshot();
        const ledger::Done done = ledger::signAndTakeEffect(k, TestDb::contractId(k), "签约中", QDate(2026, 1, 2), QDate(2026, 1, 3), "甲", "乙");
        if (effective) {
            QVERIFY2(done.ok(), qPrintable(done.message()));
            QCOMPARE(stateOf(k), QStringLiteral("履行中"));
            return;
        }
        QCOMPARE(done.message(), QStringLiteral("合同【%1 保洁服务合同(续)】\n").arg(k) + refusal);
        QCOMPARE(snapshot(), before);
        // A second press, and the contract planned again, takes it into effect.
        QVERIFY(!ledger::signAndTakeEffect(k, TestDb::contractId(k), "签约中", QDate(2026, 1, 2), QDate(2026, 1, 3), "甲", "乙"));
        QVERIFY(ledger::clearPlan({k, TestDb::contractId(k)}, TestDb::planAsRead(k)));
        QList<ledger::PlanRow> whole{{0, "2026-06-30", "1000", {}, {}}};
        db::StatementCounter saving;
        QCOMPARE(LedgerFixture::savePlan(k, whole, {}, "1001"), QString());
        QCOMPARE(TestDb::untypedNulls(saving), QStringList{}); // no balance, no condition: typed Nulls
        QVERIFY(ledger::signAndTakeEffect(k, TestDb::contractId(k), "签约中", QDate(2026, 1, 2), QDate(2026, 1, 3), "甲", "乙"));
        QCOMPARE(stateOf(k), QStringLiteral("履行中"));
    }
};

REGISTER_TEST(ContractLifeTest);
#include "tst_contractlife.moc"
