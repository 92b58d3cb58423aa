#include "db/query.h"
#include "ledger/contractlife.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "shell/oasync.h"
#include "support/logsblocked.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

using testing_support::TestDb;

namespace {

const QString kWaiting = QStringLiteral("审批中");

QVariant contract(const QString &number, const QVariant &approvalNo, const QVariant &end = {})
{
    return db::insertRow(QStringLiteral("合同信息"),
                         {QStringLiteral("合同编号"), QStringLiteral("合同状态"), QStringLiteral("行政审批编号"),
                          QStringLiteral("流转结束日期")},
                         {number, kWaiting, approvalNo, end});
}

QVariant oaFile(const QString &number, const QString &contractNo, const QVariant &end, const QVariant &agreed)
{
    return db::insertRow(QStringLiteral("XZ文件记录"),
                         {QStringLiteral("编号"), QStringLiteral("对应合同编号"), QStringLiteral("是否结束"),
                          QStringLiteral("结束日期"), QStringLiteral("是否同意")},
                         {number, contractNo, end.isNull() || end.toString().isEmpty() ? 0 : 1, end, agreed},
                         QStringLiteral("UniqueID"));
}

void syncFlag(const QString &value)
{
    db::execute(QStringLiteral("INSERT INTO SystemSetup (Code, Value) VALUES (?, ?)"), {QStringLiteral("合同同步"), value});
}

QString shown(const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

struct ContractState {
    QVariant end;
    QVariant passed;
    QString status;
};

ContractState state(const QString &number)
{
    db::Query q = db::exec(QStringLiteral("SELECT 流转结束日期, 流转通过, 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {number});
    q.next();
    return {q.value(0), q.value(1), q.value(2).toString()};
}

} // namespace

class OaSyncTest : public QObject {
    Q_OBJECT
private slots:
    void copiesTheOutcome_data()
    {
        QTest::addColumn<QVariant>("approvalNo");
        QTest::addColumn<QVariant>("contractEnd");
        QTest::addColumn<QVariant>("fileEnd");
        QTest::addColumn<QVariant>("agreed");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<QVariant>("passed");
        QTest::addColumn<QString>("status");
        const QVariant none;
        const QVariant fileEnd(QStringLiteral("2025-03-10 16:30:00"));
        const QVariant no(QStringLiteral("F1"));
        QTest::newRow("approved") << no << none << fileEnd << QVariant(1) << fileEnd << QVariant(1) << "审批通过";
        QTest::newRow("rejected") << no << none << fileEnd << QVariant(0) << fileEnd << QVariant(0) << "审批未通过";
        QTest::newRow("file not finished") << no << none << none << QVariant(1) << none << none << kWaiting;
        QTest::newRow("no decision recorded") << no << none << fileEnd << none << none << none << kWaiting;
        QTest::newRow("no OA number") << none << none << fileEnd << QVariant(1) << none << none << kWaiting;
        QTest::newRow("empty OA number") << QVariant(QString()) << none << fileEnd << QVariant(1) << none << none << kWaiting;
        // An end date another program left '' is none: the contract still waits, and is copied.
        QTest::newRow("its end date ''") << no << QVariant(QString("")) << fileEnd << QVariant(1) << fileEnd << QVariant(1)
                                        << "审批通过";
        const QVariant earlier(QStringLiteral("2025-02-01 08:00:00"));
        QTest::newRow("copied before") << no << earlier << fileEnd << QVariant(0) << earlier << none << kWaiting;
        // The OA system's own forms: a file still running with '' and no decision yet (0), an end
        // written with slashes, taken in the stored form.
        QTest::newRow("file running, end ''") << no << none << QVariant(QString("")) << QVariant(0) << none << none << kWaiting;
        QTest::newRow("contract's end left ''") << no << QVariant(QString("")) << fileEnd << QVariant(1) << fileEnd << QVariant(1)
                                                << "审批通过";
        QTest::newRow("end with slashes") << no << none << QVariant(QStringLiteral("2025/3/10 16:30:00")) << QVariant(1) << fileEnd
                                          << QVariant(1) << "审批通过";
        // An end recorded in a form that cannot be read is an end: the file finished, and the
        // contract takes the OA system's words as they stand; one with a zone is read as SQLite
        // reads it. A contract's own end so recorded was copied before; blanks are none.
        const QVariant ownWords(QStringLiteral("2025年3月10日 16:30"));
        QTest::newRow("end in the OA system's words") << no << none << ownWords << QVariant(1) << ownWords << QVariant(1) << "审批通过";
        QTest::newRow("end with a zone") << no << none << QVariant(QStringLiteral("2025-03-10T16:30:00Z")) << QVariant(0) << fileEnd
                                         << QVariant(0) << "审批未通过";
        QTest::newRow("contract's end in its own words")
            << no << QVariant(QStringLiteral("2025年2月1日")) << fileEnd << QVariant(1) << QVariant(QStringLiteral("2025年2月1日")) << none
            << kWaiting;
        QTest::newRow("file running, end blanks") << no << none << QVariant(QString("  ")) << QVariant(0) << none << none << kWaiting;
    }
    void copiesTheOutcome()
    {
        QFETCH(QVariant, approvalNo);
        QFETCH(QVariant, contractEnd);
        QFETCH(QVariant, fileEnd);
        QFETCH(QVariant, agreed);
        QFETCH(QVariant, end);
        QFETCH(QVariant, passed);
        QFETCH(QString, status);
        TestDb tdb;
        platform::PromptRecorder rec;
        syncFlag(QStringLiteral("1"));
        contract(QStringLiteral("HT-1"), approvalNo, contractEnd);
        oaFile(QStringLiteral("F1"), QStringLiteral("HT-1"), fileEnd, agreed);

        shell::行政合同审批同步();

        const ContractState s = state(QStringLiteral("HT-1"));
        QCOMPARE(shown(s.end), shown(end));
        QCOMPARE(shown(s.passed), shown(passed));
        QCOMPARE(s.status, status);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = '合同同步'")).toString(),
                 QStringLiteral("0"));
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // Several finished files name one contract: the contract's own approval file decides, in
    // whatever order the files were written; without it none does, and the contract keeps waiting.
    void severalFilesForOneContract_data()
    {
        QTest::addColumn<QString>("approvalNo");
        QTest::addColumn<bool>("ownFileFirst");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("status");
        QTest::newRow("own file written first") << "F2" << true << "2025-03-01 10:00:00" << "审批通过";
        QTest::newRow("own file written last") << "F2" << false << "2025-03-01 10:00:00" << "审批通过";
        QTest::newRow("own file not among them") << "F9" << true << "" << "审批中";
    }
    void severalFilesForOneContract()
    {
        QFETCH(QString, approvalNo);
        QFETCH(bool, ownFileFirst);
        QFETCH(QString, end);
        QFETCH(QString, status);
        TestDb tdb;
        contract(QStringLiteral("HT-1"), approvalNo);
        auto own = [] { oaFile(QStringLiteral("F2"), QStringLiteral("HT-1"), QStringLiteral("2025-03-01 10:00:00"), 1); };
        auto older = [] { oaFile(QStringLiteral("F1"), QStringLiteral("HT-1"), QStringLiteral("2025-03-05 10:00:00"), 0); };
        if (ownFileFirst) {
            own();
            older();
        } else {
            older();
            own();
        }

        shell::行政合同审批同步();

        const ContractState s = state(QStringLiteral("HT-1"));
        QCOMPARE(s.end.toString(), end);
        QCOMPARE(s.status, status);
    }

    // A file the OA system keeps running with 结束日期 '' changes nothing at a start; once the OA
    // approves it, the next start copies the approval.
    void aFileRunningWithAnEmptyEndWaitsForItsEnd()
    {
        TestDb tdb;
        contract(QStringLiteral("HT-1"), QStringLiteral("F1"));
        const QVariant file = oaFile(QStringLiteral("F1"), QStringLiteral("HT-1"), QString(""), 0);
        shell::行政合同审批同步();
        QCOMPARE(state(QStringLiteral("HT-1")).status, kWaiting);
        QVERIFY(state(QStringLiteral("HT-1")).end.isNull());
        db::execute(QStringLiteral("UPDATE XZ文件记录 SET 是否结束 = 1, 结束日期 = '2025/4/2 11:00', 是否同意 = 1 WHERE UniqueID = ?"),
                    {file});
        shell::行政合同审批同步();
        const ContractState s = state(QStringLiteral("HT-1"));
        QCOMPARE(s.status, QStringLiteral("审批通过"));
        QCOMPARE(s.end.toString(), QStringLiteral("2025-04-02 11:00:00"));
        QCOMPARE(s.passed.toInt(), 1);
    }

    // A contract deleted after its approval leaves its OA file naming its number; the next contract
    // given that number, sent for approval as a file of its own, is decided by its own file only:
    // the earlier file neither decides it at a start nor can be copied onto it.
    void aFileOfADeletedContractNeverDecidesTheNextOneOfItsNumber()
    {
        TestDb tdb;
        const QString number = QStringLiteral("WX-00000070");
        contract(number, QStringLiteral("OA-1"));
        const int earlierFile = oaFile(QStringLiteral("OA-1"), number, QStringLiteral("2025-03-10 16:30:00"), 1).toInt();
        shell::行政合同审批同步();
        QCOMPARE(state(number).status, QStringLiteral("审批通过"));
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = ?"), {number});

        contract(number, QStringLiteral("OA-2"));
        const QVariant ownFile = oaFile(QStringLiteral("OA-2"), number, {}, {});
        shell::行政合同审批同步();
        ContractState s = state(number);
        QCOMPARE(s.status, kWaiting);
        QVERIFY(s.end.isNull());
        QVERIFY(s.passed.isNull());
        const ledger::Done copied = ledger::recordApprovalOutcome(number, earlierFile);
        QCOMPARE(copied.message(),
                 QStringLiteral("审批文件（ID %1）不是合同【WX-00000070】的审批文件，没有写入任何内容！").arg(earlierFile));
        QCOMPARE(state(number).status, kWaiting);

        // Its own file decides once it finishes.
        db::execute(QStringLiteral("UPDATE XZ文件记录 SET 是否结束 = 1, 结束日期 = ?, 是否同意 = 0 WHERE UniqueID = ?"),
                    {QStringLiteral("2025-04-02 11:00:00"), ownFile});
        shell::行政合同审批同步();
        s = state(number);
        QCOMPARE(s.status, QStringLiteral("审批未通过"));
        QCOMPARE(s.end.toString(), QStringLiteral("2025-04-02 11:00:00"));
        QCOMPARE(s.passed.toInt(), 0);
    }

    // A contract voided after its file was sent, or moved on to 审批通过 by another writer without
    // its route's end, keeps its state and takes only the end of its approval: it is settled once
    // and never named. A draft is refused and named in the log; the others of the run get theirs.
    void noOutcomeOntoAContractNoLongerInApproval()
    {
        TestDb tdb;
        const QDir folder(platform::ProgramFolder::path());
        for (const QString &f : folder.entryList({QStringLiteral("行政合同审批同步*.Log")}))
            QFile::remove(folder.filePath(f));
        for (const QString n : {QStringLiteral("HT-1"), QStringLiteral("HT-2"), QStringLiteral("HT-3"), QStringLiteral("HT-4")}) {
            contract(n, QStringLiteral("F") + n.right(1));
            oaFile(QStringLiteral("F") + n.right(1), n, QStringLiteral("2025-03-1%1 09:00:00").arg(n.right(1)), 1);
        }
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'HT-1'"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '未提交' WHERE 合同编号 = 'HT-3'"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过' WHERE 合同编号 = 'HT-4'"));

        shell::行政合同审批同步();

        const ContractState voided = state(QStringLiteral("HT-1"));
        QCOMPARE(voided.status, QStringLiteral("已作废"));
        QCOMPARE(voided.end.toString(), QStringLiteral("2025-03-11 09:00:00"));
        QCOMPARE(voided.passed.toInt(), 1);
        QCOMPARE(state(QStringLiteral("HT-2")).status, QStringLiteral("审批通过"));
        const ContractState draft = state(QStringLiteral("HT-3"));
        QCOMPARE(draft.status, QStringLiteral("未提交"));
        QVERIFY(draft.end.isNull());
        const ContractState movedOn = state(QStringLiteral("HT-4"));
        QCOMPARE(movedOn.status, QStringLiteral("审批通过"));
        QCOMPARE(movedOn.end.toString(), QStringLiteral("2025-03-14 09:00:00"));
        QCOMPARE(movedOn.passed.toInt(), 1);
        const QStringList logs = folder.entryList({QStringLiteral("行政合同审批同步*.Log")});
        QCOMPARE(logs.size(), 1);
        QFile log(folder.filePath(logs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = platform::fromGbk(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("合同【HT-3】的审批结果（审批文件ID ")) &&
                     text.contains(QStringLiteral("合同【HT-3】当前状态为【未提交】，不能记录审批结果！")),
                 qPrintable(text));
        for (const char *settled : {"HT-1", "HT-2", "HT-4"})
            QVERIFY2(!text.contains(QString::fromUtf8(settled)), settled);
        log.close();
        QFile::remove(log.fileName());
    }

    // A line of the log holding a character GBK lacks is written all the same, the character as its
    // code; no box stops the start-up.
    void aLogLineGbkCannotHoldIsKeptWithTheCharactersCode()
    {
        TestDb tdb;
        const QDir folder(platform::ProgramFolder::path());
        for (const QString &f : folder.entryList({QStringLiteral("行政合同审批同步*.Log")}))
            QFile::remove(folder.filePath(f));
        contract(QStringLiteral("HT-𠮷"), QStringLiteral("F1"));
        oaFile(QStringLiteral("F1"), QStringLiteral("HT-𠮷"), QStringLiteral("2025-03-11 09:00:00"), 1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '未提交'"));
        platform::PromptRecorder prompts;
        shell::行政合同审批同步();
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        const QStringList logs = folder.entryList({QStringLiteral("行政合同审批同步*.Log")});
        QCOMPARE(logs.size(), 1);
        QFile log(folder.filePath(logs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = platform::fromGbk(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("合同【HT-<U+20BB7>】当前状态为【未提交】，不能记录审批结果！")), qPrintable(text));
        log.close();
        QFile::remove(log.fileName());
    }

    // A log that cannot be written (a folder of its name stands in its place) is told at start-up,
    // naming the contracts left out and the cause, rather than lost without a word.
    void aLogThatCannotBeWrittenIsTold()
    {
        TestDb tdb;
        contract(QStringLiteral("HT-1"), QStringLiteral("F1"));
        oaFile(QStringLiteral("F1"), QStringLiteral("HT-1"), QStringLiteral("2025-03-11 09:00:00"), 1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '未提交'"));
        platform::PromptRecorder prompts;
        {
            const testing_support::LogsBlocked blocked(QStringLiteral("行政合同审批同步"));
            shell::行政合同审批同步();
        }
        QCOMPARE(prompts.texts().size(), 1);
        const QString told = prompts.texts().constFirst();
        QVERIFY2(told.startsWith(QStringLiteral("以下合同的审批结果没有同步：\n合同【HT-1】的审批结果（审批文件ID "))
                     && told.contains(QStringLiteral("合同【HT-1】当前状态为【未提交】，不能记录审批结果！\n失败记录文件“"))
                     && told.endsWith(QStringLiteral(".Log”没有能写入（已有同名的文件夹），这次失败没有记入日志。")),
                 qPrintable(told));
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("系统提示"));
    }

    void setsTheFlagWithNothingToCopy()
    {
        TestDb tdb;
        syncFlag(QStringLiteral("1"));
        shell::行政合同审批同步();
        QCOMPARE(TestDb::value(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = '合同同步'")).toString(),
                 QStringLiteral("0"));
    }

    // Each contract is copied in its own write: one that cannot be copied (here a trigger of the
    // shared database refuses its row) stays waiting and is named in the log, the others are
    // copied, and the next start copies it once it can be.
    void aContractThatCannotBeCopiedLeavesTheOthers()
    {
        TestDb tdb;
        platform::PromptRecorder rec;
        const QDir folder(platform::ProgramFolder::path());
        for (const QString &f : folder.entryList({QStringLiteral("行政合同审批同步*.Log")}))
            QFile::remove(folder.filePath(f));
        syncFlag(QStringLiteral("1"));
        for (const QString n : {QStringLiteral("HT-1"), QStringLiteral("HT-2"), QStringLiteral("HT-3")}) {
            contract(n, QStringLiteral("F") + n.right(1));
            oaFile(QStringLiteral("F") + n.right(1), n, QStringLiteral("2025-03-10 16:30:00"), 1);
        }
        db::execute(QStringLiteral("CREATE TRIGGER refuse_ht2 BEFORE UPDATE ON 合同信息 WHEN OLD.合同编号 = 'HT-2'"
                                   " BEGIN SELECT RAISE(ABORT, '该行被锁定'); END"));

        shell::行政合同审批同步();

        QCOMPARE(state(QStringLiteral("HT-1")).status, QStringLiteral("审批通过"));
        QCOMPARE(state(QStringLiteral("HT-2")).status, kWaiting);
        QVERIFY(state(QStringLiteral("HT-2")).end.isNull());
        QCOMPARE(state(QStringLiteral("HT-3")).status, QStringLiteral("审批通过"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = '合同同步'")).toString(), QStringLiteral("0"));
        QVERIFY(rec.messages().isEmpty()); // at start-up: the log tells, no box stops the user
        const QStringList logs = folder.entryList({QStringLiteral("行政合同审批同步*.Log")});
        QCOMPARE(logs.size(), 1);
        QFile log(folder.filePath(logs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = platform::fromGbk(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("合同【HT-2】")) && text.contains(QStringLiteral("该行被锁定")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("HT-1")) && !text.contains(QStringLiteral("HT-3")));
        log.close();
        QFile::remove(log.fileName());

        // The next start.
        db::execute(QStringLiteral("DROP TRIGGER refuse_ht2"));
        shell::行政合同审批同步();
        QCOMPARE(state(QStringLiteral("HT-2")).status, QStringLiteral("审批通过"));
        QCOMPARE(state(QStringLiteral("HT-2")).end.toString(), QStringLiteral("2025-03-10 16:30:00"));
        QVERIFY(folder.entryList({QStringLiteral("行政合同审批同步*.Log")}).isEmpty());
    }

    // A failure of the run itself (the OA files cannot be read) is reported in the error form.
    void aFailingRunIsReported()
    {
        TestDb tdb;
        platform::PromptRecorder rec;
        contract(QStringLiteral("HT-1"), QStringLiteral("F1"));
        db::execute(QStringLiteral("DROP TABLE XZ文件记录"));

        shell::行政合同审批同步();

        QCOMPARE(state(QStringLiteral("HT-1")).status, kWaiting);
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.messages().at(0).text.startsWith(QStringLiteral("错误号：")));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("提示"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void demoDatabase()
    {
        TestDb tdb(true);
        shell::行政合同审批同步();
        const ContractState approved = state(QStringLiteral("HT-00000901"));
        QCOMPARE(approved.status, QStringLiteral("审批通过"));
        QCOMPARE(approved.end.toString(), QStringLiteral("2025-03-10 16:30:00"));
        QCOMPARE(state(QStringLiteral("HT-00000902")).status, kWaiting);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = '合同同步'")).toString(),
                 QStringLiteral("0"));
    }
};
REGISTER_TEST(OaSyncTest);

class OaAttachmentTest : public QObject {
    Q_OBJECT

    static void attachment(const QVariant &fileId, const QString &title, const QString &ext, const QByteArray &content)
    {
        db::insertRow(QStringLiteral("XZ文件附件"),
                      {QStringLiteral("行政文件ID"), QStringLiteral("附件标题"), QStringLiteral("扩展名"), QStringLiteral("附件内容")},
                      {fileId, title, ext, content}, QStringLiteral("UniqueID"));
    }

private slots:
    void copiesWhatTheContractLacks()
    {
        TestDb tdb;
        const int contractId = contract(QStringLiteral("HT-1"), QStringLiteral("F1")).toInt();
        const QVariant file = oaFile(QStringLiteral("F1"), QStringLiteral("HT-1"), {}, {});
        const QVariant otherFile = oaFile(QStringLiteral("F2"), QStringLiteral("HT-2"), {}, {});
        attachment(file, QStringLiteral("合同正文"), QStringLiteral("docx"), "new body");
        attachment(file, QStringLiteral("报价单"), QStringLiteral("pdf"), QByteArray("%PDF\0\x01", 6));
        attachment(file, QStringLiteral("O'Brien; DROP TABLE 合同信息附件 --"), QStringLiteral("txt"), "q");
        attachment(otherFile, QStringLiteral("别的文件"), QStringLiteral("doc"), "x");
        // A name without a dot, as the submission splits it: the whole name, no extension.
        attachment(file, QStringLiteral("说明"), QString(""), "readme");
        // A name the ODBC driver binds as ntext, which SQL Server does not compare as it stands.
        const QString longName = QString(150, u'长') + QStringLiteral(".pdf");
        attachment(file, longName.chopped(4), QStringLiteral("pdf"), "long");
        db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID"), QStringLiteral("名称"), QStringLiteral("附件"), QStringLiteral("类别")},
                      {contractId, QStringLiteral("合同正文.docx"), QByteArray("old body"), QStringLiteral("文件")});

        QCOMPARE(shell::处理附件(file.toInt(), contractId).value(), 4);
        QCOMPARE(shell::处理附件(file.toInt(), contractId).value(), 0); // a second run finds every name
        const auto gone = shell::处理附件(file.toInt(), contractId + 100);
        QVERIFY(!gone);
        QCOMPARE(gone.refusal().kind, ledger::Refusal::Kind::Changed);

        db::Query q = db::exec(QStringLiteral("SELECT 名称, 附件, 类别 FROM 合同信息附件 WHERE 合同ID = ? ORDER BY ID"), {contractId});
        QStringList names;
        QList<QByteArray> contents;
        while (q.next()) {
            names << q.value(0).toString();
            contents << q.value(1).toByteArray();
            QCOMPARE(q.value(2).toString(), QStringLiteral("文件"));
        }
        QCOMPARE(names, (QStringList{QStringLiteral("合同正文.docx"), QStringLiteral("报价单.pdf"),
                                     QStringLiteral("O'Brien; DROP TABLE 合同信息附件 --.txt"), QStringLiteral("说明"), longName}));
        QCOMPARE(contents.at(0), QByteArray("old body"));
        QCOMPARE(contents.at(1), QByteArray("%PDF\0\x01", 6));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 5);
    }
};
REGISTER_TEST(OaAttachmentTest);

#include "tst_oasync.moc"
