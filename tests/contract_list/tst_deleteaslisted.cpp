// The list's 删除 removes the contract as the list showed it: its row as listed, and nothing hanging
// on it added since the list read it, nor changed or added while its question was open. Otherwise
// it is refused naming what moved, nothing is deleted, and the list shows the contract as stored
// now, from where a second press deletes it; a contract with money is refused before the question.
#include "listfixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/rowversions.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testing_support::TestDb;

namespace {

// The draft K with a row in every table that hangs on a contract.
int listedDraftWithEverything()
{
    const int id = ListFixture::contract(QStringLiteral("K"), D01, T1, QStringLiteral("未提交"));
    TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("K")}, {QStringLiteral("标的名称"), QStringLiteral("绿化养护")}});
    TestDb::insert(QStringLiteral("合同单元信息"), {{QStringLiteral("合同ID"), id}});
    TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), id},
                                                  {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                  {QStringLiteral("单位名称"), QStringLiteral("青禾园林工程有限公司")}});
    TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("合同.pdf")}});
    ListFixture::paymentPlan(QStringLiteral("K"), QStringLiteral("2024-06-30 00:00:00"), 1000, 1000);
    const QVariant node = db::insertRow(QStringLiteral("合同履行计划表"), {QStringLiteral("合同编号"), QStringLiteral("阶段")},
                                        {QStringLiteral("K"), QStringLiteral("进场")});
    TestDb::insert(QStringLiteral("合同履行情况附件"), {{QStringLiteral("计划ID"), node}, {QStringLiteral("文件名"), QStringLiteral("a.jpg")}});
    return id;
}

QString allListedRows()
{
    QString all = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 ORDER BY ID"));
    for (const char *t : {"合同标的表", "合同单元信息", "合同相关方设置", "合同信息附件", "合同付款计划表", "合同履行计划表", "合同履行情况附件"})
        all += QLatin1Char('|') + QString::number(TestDb::count(QString::fromUtf8(t)));
    return all;
}

// Answers as the recorder does; at the first question it runs `meanwhile` first.
class ListChangedWhileAsked : public platform::PromptRecorder {
public:
    std::function<void()> meanwhile;
    platform::PromptAnswer ask(const platform::PromptMessage &message) override
    {
        if (message.buttons == platform::PromptButtons::YesNo && meanwhile)
            std::exchange(meanwhile, {})();
        return PromptRecorder::ask(message);
    }
};

const QString kListDeleteQuestion = QStringLiteral("您确定要删除该合同吗？");

} // namespace

class ListDeleteAsListedTest : public QObject {
    Q_OBJECT

private slots:
    void aContractChangedOrAddedToSinceListedIsNotDeleted_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::addColumn<QString>("elsewhere"); // %1: the contract's ID
        QTest::addColumn<QString>("named");
        const struct {
            const char *name, *sql, *named;
        } rows[] = {
            {"renamed", "UPDATE 合同信息 SET 合同名称 = '改名后的合同' WHERE ID = %1", "合同【K】的合同名称"},
            {"amount raised", "UPDATE 合同信息 SET 合同金额 = 2000 WHERE ID = %1", "合同【K】的合同金额"},
            {"a party added", "INSERT INTO 合同相关方设置 (合同id, 单位属性, 单位名称) VALUES (%1, '丙方', '新加单位')", "合同【K】的相关方"},
            {"a plan line added", "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) VALUES ('K', '2025-06-30', 500, 500, 0)",
             "合同【K】的付款计划"},
            {"an attachment added", "INSERT INTO 合同信息附件 (合同ID, 名称, 类别) VALUES (%1, 'b.pdf', '文件')", "合同【K】的附件"},
            {"a check file added", "INSERT INTO 合同履行情况附件 (计划ID, 文件名) SELECT ID, 'c.jpg' FROM 合同履行计划表 WHERE 合同编号 = 'K'",
             "合同【K】的履行情况附件"},
            {"a subject line changed", "UPDATE 合同标的表 SET 标的名称 = '改过的标的' WHERE 合同编号 = 'K'", "合同【K】的合同标的"},
            // Rows without a key, which another program keeps: counted as the list read them.
            {"a unit row added", "INSERT INTO 合同单元信息 (合同ID) VALUES (%1)", "合同【K】的单元信息"},
            {"a unit row removed", "DELETE FROM 合同单元信息 WHERE 合同ID = %1", "合同【K】的单元信息"},
        };
        for (const auto &r : rows)
            if (QByteArray(r.name) != "a subject line changed") // the list shows no subject line
                QTest::addRow("%s", r.name) << false << QString::fromUtf8(r.sql) << QString::fromUtf8(r.named);
        // Changed while asked: judged by the delete's own write, which names the columns of the row
        // as it read them at the press.
        for (const auto &r : {rows[0], rows[2], rows[6]})
            QTest::addRow("while asked, %s", r.name) << true << QString::fromUtf8(r.sql) << QString::fromUtf8(r.named);
        // The list cannot be read again once the refused delete has rolled back: told, and the
        // refusal says nothing of a reading.
        QTest::addRow("while asked, %s, the list not read again", rows[0].name)
            << true << QString::fromUtf8(rows[0].sql) << QStringLiteral("!") + QString::fromUtf8(rows[0].named);
    }
    void aContractChangedOrAddedToSinceListedIsNotDeleted()
    {
        QFETCH(bool, whileAsked);
        QFETCH(QString, elsewhere);
        QFETCH(QString, named);
        const bool readingFails = named.startsWith(QLatin1Char('!'));
        if (readingFails)
            named.remove(0, 1);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const int id = listedDraftWithEverything();
        frm合同管理 *w = f.open();
        w->Option6[3]->setChecked(true); // 未提交合同
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"K"});
        f.clickRow(1);
        QVERIFY(w->Command5->isEnabled());

        QString afterB;
        const auto changeElsewhere = [&] {
            const QString failed = TestDb::runElsewhere(db::DbConnection::database().databaseName(),
                                                        QString(elsewhere).replace(QStringLiteral("%1"), QString::number(id)));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            afterB = allListedRows();
        };
        const QString refusal = ledger::rowChangedBeforeRemovalText(named, QStringLiteral("删除"));
        ListChangedWhileAsked prompts;
        if (whileAsked) {
            prompts.meanwhile = changeElsewhere;
            prompts.script({platform::PromptAnswer::Yes});
        } else {
            changeElsewhere();
        }
        // The refusal, which says the list was read again, stands over the list as stored now.
        const auto shownRow = [&] {
            QStringList cells;
            for (int c = 1; c < f.grid()->Cols(); ++c)
                cells << f.grid()->TextMatrix(1, c);
            return cells.join(QLatin1Char('|'));
        };
        QString listedAtTheRefusal;
        prompts.onAsk = [&] {
            if (prompts.messages().constLast().text == refusal)
                listedAtTheRefusal = shownRow();
        };
        if (readingFails) {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(w->Command5, Qt::LeftButton);
            QVERIFY(failing.failing());
            failing.stop();
            prompts.onAsk = nullptr;
            QCOMPARE(prompts.texts().size(), 3); // the question, the failed reading, the refusal
            QCOMPARE(prompts.texts().last(), ledger::refusalBeforeReread(refusal));
            QCOMPARE(prompts.texts().last(), named + QStringLiteral("已在其他工作站被修改，没有删除！"));
            QCOMPARE(allListedRows(), afterB);
            return;
        }
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts(), whileAsked ? (QStringList{kListDeleteQuestion, refusal}) : QStringList{refusal});
        QCOMPARE(listedAtTheRefusal, shownRow());
        QVERIFY(!afterB.isEmpty());
        QCOMPARE(allListedRows(), afterB);
        // The list shows the contract as stored now, and a second press deletes it.
        QCOMPARE(f.numbers(), QStringList{"K"});
        QCOMPARE(f.grid()->TextMatrix(1, 3), TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE ID = ?"), {id}).toString());
        f.clickRow(1);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{kListDeleteQuestion, QStringLiteral("合同【K】已删除！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
    }


    // Nothing moved: the contract is deleted from whichever list shows it (an option list, a
    // search, the main list with an open-ended contract's total as its amount, and after the list's
    // own delete of another contract read the list again).
    void aContractAsListedInEveryListIsDeleted_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *h : {"option all", "search", "main open", "second of two"})
            QTest::newRow(h) << QString::fromUtf8(h);
    }
    void aContractAsListedInEveryListIsDeleted()
    {
        QFETCH(QString, how);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        listedDraftWithEverything();
        if (how == "main open")
            db::execute(QStringLiteral("UPDATE 合同信息 SET 开口合同 = NULL"));
        if (how == "second of two")
            ListFixture::contract(QStringLiteral("K0"), D01, T1, QStringLiteral("未提交"));
        frm合同管理 *w = f.open();
        if (how == "option all") {
            testing_support::clickButton(w->findChild<QRadioButton *>("Option2"));
            w->Picture2->show();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        } else if (how == "search") {
            w->SearchContracts(QStringLiteral("K"));
        } else {
            w->Option6[3]->setChecked(true);
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        }
        if (how == "second of two") {
            f.clickRow(f.numbers().indexOf("K0") + 1);
            f.prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command5, Qt::LeftButton);
            QCOMPARE(f.prompts.texts(), (QStringList{kListDeleteQuestion, QStringLiteral("合同【K0】已删除！")}));
            f.prompts.clear();
        }
        f.clickRow(f.numbers().indexOf("K") + 1);
        QVERIFY(w->Command5->isEnabled());
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{kListDeleteQuestion, QStringLiteral("合同【K】已删除！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
    }

    // A draft whose plan carries money is refused before the question, which it could not do.
    void aContractWithMoneyIsRefusedBeforeTheQuestion()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract(QStringLiteral("K"), D01, T1, QStringLiteral("未提交"));
        ListFixture::payment(ListFixture::paymentPlan(QStringLiteral("K"), QStringLiteral("2024-06-30 00:00:00"), 1000, 900), 100);
        frm合同管理 *w = f.open();
        w->Option6[3]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        f.clickRow(1);
        f.prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【K】的收付款计划已有付款或收款记录，不能删除！")});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同付款记录")), 1);
    }
};

REGISTER_TEST(ListDeleteAsListedTest);
#include "tst_deleteaslisted.moc"
