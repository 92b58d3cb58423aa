// 删除 of a contract in the record form and the effectiveness form removes the contract as the form
// showed it: when another workstation changed its row, or changed or added to the rows hanging on
// it, since the form read them, the delete is refused naming what moved, before any question (or,
// when it moved while the question was open, after it), nothing is deleted, and the form shows the
// contract as stored now, from where a second press deletes it.
#include "contractfixture.h"
#include "ledger/contractcontent.h"
#include "ledger/rowversions.h"
#include "shell/plansopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// Every row of the contract tables, to show that a refused delete changed nothing.
QString everythingStored()
{
    QString all = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 ORDER BY ID"));
    for (const QString &t : ContractFixture::hangingTables())
        all += QLatin1Char('|') + QString::number(TestDb::count(t));
    return all;
}

// Answers as the recorder does; at the first question it runs `meanwhile` first: another
// workstation's work while the user reads the question.
class ChangedWhileAsked : public platform::PromptRecorder {
public:
    std::function<void()> meanwhile;
    PromptAnswer ask(const platform::PromptMessage &message) override
    {
        if (message.buttons == platform::PromptButtons::YesNo && meanwhile)
            std::exchange(meanwhile, {})();
        return PromptRecorder::ask(message);
    }
};

QString deleteQuestion(const QString &number)
{
    return QStringLiteral("确定要删除合同编号为 ") + number + QStringLiteral(" 的合同信息吗？");
}

} // namespace

class DeleteAsShownTest : public QObject {
    Q_OBJECT

private slots:
    void aContractChangedOrAddedToElsewhereIsNotDeleted_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<bool>("whileAsked"); // B's change comes while the question is open
        QTest::addColumn<QString>("elsewhere"); // %1: the contract's ID, %2: its number
        QTest::addColumn<QString>("named");
        const struct {
            const char *name, *sql, *named;
        } rows[] = {
            {"renamed", "UPDATE 合同信息 SET 合同名称 = '改名后的合同' WHERE ID = %1", "合同【%2】的合同名称"},
            {"amount raised", "UPDATE 合同信息 SET 合同金额 = 2000 WHERE ID = %1", "合同【%2】的合同金额"},
            {"a party added", "INSERT INTO 合同相关方设置 (合同id, 单位属性, 单位名称) VALUES (%1, '丙方', '新加单位')",
             "合同【%2】的相关方"},
            {"a plan line added", "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) VALUES ('%2', '2025-06-30', 500, 500, 0)",
             "合同【%2】的付款计划"},
            {"an attachment added", "INSERT INTO 合同信息附件 (合同ID, 名称, 类别) VALUES (%1, 'b.pdf', '文件')", "合同【%2】的附件"},
            {"a check file added",
             "INSERT INTO 合同履行情况附件 (计划ID, 文件名) SELECT ID, 'c.jpg' FROM 合同履行计划表 WHERE 合同编号 = '%2'",
             "合同【%2】的履行情况附件"},
            {"a node checked", "UPDATE 合同履行计划表 SET 完成情况 = '已完成', 检查人 = '李' WHERE 合同编号 = '%2'", "合同【%2】的履行计划"},
            {"a subject line changed", "UPDATE 合同标的表 SET 标的名称 = '改过的标的' WHERE 合同编号 = '%2'", "合同【%2】的合同标的"},
            {"a party deleted", "DELETE FROM 合同相关方设置 WHERE 合同id = %1", "合同【%2】的相关方"},
            {"renamed and a party added",
             "UPDATE 合同信息 SET 合同名称 = '改名后的合同' WHERE ID = %1; "
             "INSERT INTO 合同相关方设置 (合同id, 单位属性, 单位名称) VALUES (%1, '丙方', '新加单位')",
             "合同【%2】的合同名称、相关方"},
        };
        for (const auto &r : rows)
            QTest::addRow("record form, %s", r.name) << false << false << QString::fromUtf8(r.sql) << QString::fromUtf8(r.named);
        for (const auto &r : {rows[0], rows[2], rows[5], rows[9]})
            QTest::addRow("effectiveness form, %s", r.name) << true << false << QString::fromUtf8(r.sql) << QString::fromUtf8(r.named);
        for (const auto &r : {rows[1], rows[4]})
            QTest::addRow("record form, while asked, %s", r.name) << false << true << QString::fromUtf8(r.sql) << QString::fromUtf8(r.named);
        QTest::addRow("effectiveness form, while asked, %s", rows[3].name)
            << true << true << QString::fromUtf8(rows[3].sql) << QString::fromUtf8(rows[3].named);
    }
    void aContractChangedOrAddedToElsewhereIsNotDeleted()
    {
        QFETCH(bool, effectForm);
        QFETCH(bool, whileAsked);
        QFETCH(QString, elsewhere);
        QFETCH(QString, named);
        EffectFormFixture f;
        // A draft in the record form; one approved and not yet signed in the effectiveness form.
        const QString number = effectForm ? QStringLiteral("HT-1") : QStringLiteral("C-1");
        const int id = f.contract(number, effectForm ? approved() : QList<QPair<QString, QVariant>>{});
        ContractFixture::hangEverything(id, number);
        const int other = f.contract(QStringLiteral("C-9"));
        ContractFixture::hangEverything(other, QStringLiteral("C-9"));
        contract::ContractRecordForm *form =
            effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                       : f.open(QStringLiteral("修改"), number);
        QVERIFY(form->Command3->isEnabled());
        const QString statements = QString(elsewhere).replace(QStringLiteral("%1"), QString::number(id)).replace(QStringLiteral("%2"), number);
        QString afterB; // every row as B left them
        const auto changeElsewhere = [&] {
            const QString failed = TestDb::runElsewhere(f.db.file(), statements);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            afterB = everythingStored();
        };
        const QString refusal = ledger::rowChangedBeforeRemovalText(QString(named).replace(QStringLiteral("%2"), number), QStringLiteral("删除"));

        ChangedWhileAsked prompts;
        if (whileAsked) {
            prompts.meanwhile = changeElsewhere;
            prompts.script({PromptAnswer::Yes});
        } else {
            changeElsewhere();
        }
        // The refusal, which says the form was read again, stands over the contract as stored now:
        // its name and its parties.
        const auto shown = [&] { return form->Text1.text(0) + QLatin1Char('|') + QString::number(form->MSFlexGrid5->Rows()); };
        QString shownAtTheRefusal;
        prompts.onAsk = [&] {
            if (prompts.messages().constLast().text == refusal)
                shownAtTheRefusal = shown();
        };
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        prompts.onAsk = nullptr;
        // Told before the question when the form could know it then; after it when B's change came
        // while it was open. Nothing is deleted, and B's change stands.
        QCOMPARE(prompts.texts(), whileAsked ? (QStringList{deleteQuestion(number), refusal}) : QStringList{refusal});
        QCOMPARE(shownAtTheRefusal, shown());
        QVERIFY(!afterB.isEmpty());
        QCOMPARE(everythingStored(), afterB);
        // Shown as stored now: what B stored is in the form, and a second press deletes it.
        QCOMPARE(form->Text1.text(0), TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE ID = ?"), {id}).toString());
        QVERIFY(form->Command3->isEnabled());
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{deleteQuestion(number), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        for (const QString &t : ContractFixture::hangingTables())
            QVERIFY2(TestDb::count(t) == 1, qPrintable(t)); // C-9's only
    }

    // What the form itself wrote is what it shows: a party it deleted, a file it added, a subject
    // line it deleted, the plans as the windows it opened left them do not hold its own 删除 back.
    void theFormsOwnChangesAreAsShown()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        ContractFixture::hangEverything(id, QStringLiteral("C-1"));
        ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("第二单位"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));

        testing_support::clickCell(form->MSFlexGrid5, 2, 0);
        QVERIFY(!form->Picture7->isHidden());
        f.prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(form->Picture7);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("报价单.pdf"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(100, 'p'));
        }
        {
            platform::ScopedDialogHandler choose(chooseFile(file));
            QTest::mouseClick(form->Command11, Qt::LeftButton);
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 2);

        testing_support::clickCell(form->MSFlexGrid4, 1, 1);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);

        // The plan and the performance plan as the windows the form opened on them left them.
        shell::setPlanDialogOpener([](const shell::PlanDialogRequest &) {
            db::execute(QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废)"
                                       " VALUES ('C-1', '2025-06-30', 500, 500, 0)"));
        });
        shell::setPerformancePlanOpener([](const shell::PerformancePlanRequest &) {
            db::execute(QStringLiteral("INSERT INTO 合同履行计划表 (合同编号, 阶段) VALUES ('C-1', '验收')"));
        });
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        QTest::mouseClick(form->Command16, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        shell::setPerformancePlanOpener({});
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 2);
        QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 2);

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{deleteQuestion(QStringLiteral("C-1")), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        for (const QString &t : ContractFixture::hangingTables())
            QVERIFY2(TestDb::count(t) == 0, qPrintable(t));
    }


    // A plan line another workstation stored while the plan dialog the form opened was open: the
    // dialog never showed it, so the form's 删除 does not take it as shown.
    void aPlanLineStoredWhileThePlanDialogWasOpenIsNotDeleted()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        ContractFixture::hangEverything(id, QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        // The dialog as it shows the plan: it reads the lines, and tells them as it closes.
        shell::setPlanDialogOpener([&f, id](const shell::PlanDialogRequest &r) {
            const ledger::SeenVersions shown = ledger::readHangingPart(ledger::HangingPart::PaymentPlan, id, QStringLiteral("C-1"));
            const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废)"
                                                                                    " VALUES ('C-1', '2025-06-30', 500, 500, 0)"));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            if (r.linesAtClose)
                r.linesAtClose(shell::PlanDialogTable::Payment, true, shown);
        });
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 2);

        f.prompts.clear();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(),
                 QStringList{ledger::rowChangedBeforeRemovalText(QStringLiteral("合同【C-1】的付款计划"), QStringLiteral("删除"))});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 2);
        // Shown again as stored: a second press deletes.
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{deleteQuestion(QStringLiteral("C-1")), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 0);
    }

    // A check file another workstation stored while the performance plan the form opened was open:
    // the window never showed it, so the form's 删除 does not take it as shown.
    void aFileStoredWhileThePerformancePlanWasOpenIsNotDeleted()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        ContractFixture::hangEverything(id, QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        shell::setPerformancePlanOpener([&f](const shell::PerformancePlanRequest &r) {
            const int node = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同履行计划表")).toInt();
            const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("INSERT INTO 合同履行情况附件 (计划ID) VALUES (%1)").arg(node));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            if (r.shownAtClose)
                r.shownAtClose(false);
        });
        QTest::mouseClick(form->Command16, Qt::LeftButton);
        shell::setPerformancePlanOpener({});
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 2);

        f.prompts.clear();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().constFirst().contains(QStringLiteral("没有删除")), qPrintable(f.prompts.texts().constFirst()));
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 2);
        // Shown again as stored: a second press deletes.
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{deleteQuestion(QStringLiteral("C-1")), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
    }

    // Nothing moved since the form showed the contract, though the form itself wrote or read again:
    // a new contract it just saved, a contract it saved again, a return to the form, and the list
    // of files read again after 浏览 told of one deleted elsewhere. Its 删除 asks and deletes.
    void whatTheFormShowsNowIsDeleted_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"a new contract saved", "saved again", "a return to the form", "a file told gone at 浏览"})
            QTest::newRow(how) << QString::fromUtf8(how);
    }
    void whatTheFormShowsNowIsDeleted()
    {
        QFETCH(QString, how);
        ContractFixture f;
        Frm合同信息 *form = nullptr;
        QString number = QStringLiteral("C-1");
        if (how == QStringLiteral("a new contract saved")) {
            form = f.open(QStringLiteral("新增"));
            testing_support::retype(form->Text1.edit(0), QStringLiteral("办公楼屋面防水维修"));
            QTest::mouseClick(form->Command5, Qt::LeftButton);
            const QList<QListWidgetItem *> items = form->List1->findItems(QStringLiteral("FK01 工程维修合同"), Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(items.first()).center());
            for (const auto &[i, t] : {std::pair{4, "128000"}, {5, "2025-06-01"}, {6, "2025-08-31"}, {15, "9"}, {20, "128000"}})
                testing_support::retype(form->Text1.edit(i), QString::fromUtf8(t));
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("新增合同已保存！"));
            number = form->Text1.text(1);
        } else {
            const int id = f.contract(number, {{QStringLiteral("开口合同"), 0}, {QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6},
                                               {QStringLiteral("印花税率"), 0.03}, {QStringLiteral("合同价"), 1000}, {QStringLiteral("印花税额"), 0.3}});
            ContractFixture::hangEverything(id, number);
            form = f.open(QStringLiteral("修改"), number);
            if (how == QStringLiteral("saved again")) {
                testing_support::retype(form->Text1.edit(0), QStringLiteral("改名后的合同"));
                f.prompts.script({PromptAnswer::Yes});
                QTest::mouseClick(form->Command2, Qt::LeftButton);
                QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
            } else if (how == QStringLiteral("a return to the form")) {
                f.activate(f.otherChild());
                f.activate(form);
            } else {
                const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息附件"));
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
                testing_support::clickCell(form->MSFlexGrid2, 1, 2);
                QCOMPARE(f.prompts.texts(), QStringList{ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【a.pdf】"))});
                QCOMPARE(form->MSFlexGrid2->Rows(), 1);
            }
        }
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{deleteQuestion(number), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        for (const QString &t : ContractFixture::hangingTables())
            QVERIFY2(TestDb::count(t) == 0, qPrintable(t));
    }

    // 删除资料 of a file another workstation deleted first: told before the question (a file is
    // never changed in place, so there is nothing else to compare), and the list shows the files
    // as stored.
    void aFileDeletedElsewhereIsToldBeforeTheQuestion()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        for (const char *name : {"a.pdf", "b.pdf"})
            TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QString::fromUtf8(name)}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        grid::FlexGrid *g = form->MSFlexGrid2;
        QCOMPARE(g->Rows(), 3);
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息附件 WHERE 名称 = 'a.pdf'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        testing_support::clickCell(g, 1, 1);
        QVERIFY(form->Command8->isEnabled());
        f.prompts.clear();
        QTest::mouseClick(form->Command8, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("该附件已在别处被删除，没有删除任何内容！")});
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("b.pdf"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 1);
    }
};

REGISTER_TEST(DeleteAsShownTest);
#include "tst_deleteasshown.moc"
