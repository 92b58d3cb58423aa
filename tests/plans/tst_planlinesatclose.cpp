// The plan dialog tells its opener, as it closes, which plan it showed and the stored lines as it
// last read them: a line another workstation stored while the dialog was open is not among them,
// and its own writes are.
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractcontent.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "plans/frm合同收付款计划设置.h"
#include "plans/frm合同履行计划.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QPushButton>
#include <QTest>

using testing_support::TestDb;

// Opens the payment plan of one contract twice against one database, each time with a dialog
// handler acting in place of the user, and checks what linesAtClose reports after each close.
class PlanLinesAtCloseTest : public QObject {
    Q_OBJECT
private slots:
    void theLinesShownAreTold()
    {
        TestDb db;
        // Lives for the whole test so the second opening can script a Yes for the question its
        // delete raises.
        platform::PromptRecorder prompts;
        shell::Session::signIn().setValues({QStringLiteral("1001")});
        // Builds the data from scratch: a payment-contract type, contract WX-1 of 1000 and, below,
        // two plan lines of 500 each, so the stored lines add up to the contract amount.
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("维修合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("付款合同")}});
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                  {QStringLiteral("合同金额"), 1000},
                                                  {QStringLiteral("开口合同"), 0},
                                                  {QStringLiteral("合同类型"), QStringLiteral("FK")},
                                                  {QStringLiteral("合同状态"), QStringLiteral("未提交")}});
        const int id = TestDb::contractId(QStringLiteral("WX-1"));
        for (const char *day : {"2025-06-30", "2025-09-30"})
            TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                         {QStringLiteral("付款日期"), QString::fromUtf8(day)},
                                                         {QStringLiteral("付款金额"), 500},
                                                         {QStringLiteral("余额"), 500}});
        // Reads the stored payment-plan lines anew on every call, so its result includes rows
        // other connections have written by then.
        const auto stored = [id] { return ledger::readHangingPart(ledger::HangingPart::PaymentPlan, id, QStringLiteral("WX-1")); };
        frm合同收付款计划设置::registerOpener();
        shell::PlanDialogRequest r;
        r.contractNumber = QStringLiteral("WX-1");
        r.contractId = id;
        r.amount = QStringLiteral("1000.00");
        r.planKind = QStringLiteral("付款");
        r.mode = QStringLiteral("修改");
        int told = 0;
        bool known = false;
        QHash<QString, QString> lines;
        // Called once per close, so told counts closes; the table must be Payment because planKind
        // is 付款.
        r.linesAtClose = [&](shell::PlanDialogTable table, bool k, const QHash<QString, QString> &l) {
            ++told;
            QCOMPARE(table, shell::PlanDialogTable::Payment);
            known = k;
            lines = l;
        };

        // Another workstation stores a line while the dialog is open: not shown, not told.
        ledger::SeenVersions asOpened = stored();
        {
            // Acts while the dialog is open: a separate connection to the same database file adds
            // a third line, and returning 0 closes the dialog. A failed insert only warns, and the
            // count check below then fails.
            platform::ScopedDialogHandler handler([&db](QDialog &) {
                const QString failed = TestDb::runElsewhere(db.file(),
                                                            QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废)"
                                                                           " VALUES ('WX-1', '2025-12-31', 200, 200, 0)"));
                if (!failed.isEmpty())
                    qWarning() << failed;
                return 0;
            });
            QVERIFY(shell::openPlanDialog(r));
        }
        // One report, marked known, carrying the lines as they were before the dialog opened, even
        // though three are stored by then.
        QCOMPARE(told, 1);
        QVERIFY(known);
        QCOMPARE(lines, asOpened);
        QCOMPARE(stored().size(), 3);

        // Its own 计划删除: the lines told are the stored ones.
        {
            // Selects grid row 3, column 2, scripts Yes for the confirmation and clicks Command3;
            // afterwards two lines are stored, so one was deleted.
            platform::ScopedDialogHandler handler([&prompts](QDialog &dialog) {
                auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
                testing_support::clickCell(d.MSFlexGrid1, 3, 2);
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(d.Command3, Qt::LeftButton);
                return 0;
            });
            QVERIFY(shell::openPlanDialog(r));
        }
        shell::setPlanDialogOpener({});
        QCOMPARE(told, 2);
        QCOMPARE(stored().size(), 2);
        // After its own delete, the lines told match a fresh read, unlike in the first round.
        QCOMPARE(lines, stored());
    }
};

REGISTER_TEST(PlanLinesAtCloseTest);

// The performance plan tells its opener, as it closes, whether the nodes and files stored then
// are the ones it showed last: a file another workstation added while it was open is not.
class PerformanceShownAtCloseTest : public QObject {
    Q_OBJECT
private slots:
    // Runs two rounds on one node with one attachment: untouched, then with another connection
    // adding a second attachment while the plan is open.
    void toldWhetherTheStoredNodesAreTheOnesShown()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        shell::Session::signIn().setValues({QStringLiteral("1001")});
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                  {QStringLiteral("合同状态"), QStringLiteral("未提交")}});
        const int id = TestDb::contractId(QStringLiteral("WX-1"));
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")}, {QStringLiteral("阶段"), QStringLiteral("进场")}});
        // The node's ID is the largest in the table, the row just inserted; the attachment and the
        // later outside insert hang on it.
        const int node = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同履行计划表")).toInt();
        TestDb::insert(QStringLiteral("合同履行情况附件"), {{QStringLiteral("计划ID"), node}});
        frm合同履行计划::registerOpener();
        shell::PerformancePlanRequest r{QStringLiteral("WX-1"), id, QStringLiteral("保洁"), QStringLiteral("编辑"), QString()};
        // Empty until the close reports, so a missing report is told apart from a false one.
        std::optional<bool> same;
        r.shownAtClose = [&same](bool s) { same = s; };
        for (const bool elsewhere : {false, true}) {
            // Cleared each round so the check below needs a new report from that round's close.
            same.reset();
            platform::ScopedDialogHandler handler([&db, node, elsewhere](QDialog &) {
                if (elsewhere) {
                    const QString failed = TestDb::runElsewhere(
                        db.file(), QStringLiteral("INSERT INTO 合同履行情况附件 (计划ID) VALUES (%1)").arg(node));
                    if (!failed.isEmpty())
                        qWarning() << failed;
                }
                return 0;
            });
            QVERIFY(shell::openPerformancePlan(r));
            QVERIFY(same.has_value());
            // The first round expects true; the second expects false, because the attachment added
            // elsewhere is stored but was not shown.
            QCOMPARE(*same, !elsewhere);
        }
        shell::setPerformancePlanOpener({});
    }
};
REGISTER_TEST(PerformanceShownAtCloseTest);
#include "tst_planlinesatclose.moc"
