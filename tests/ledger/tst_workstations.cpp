// Several workstations on one database file: worker processes (ledger_worker, built beside this
// test) run ledger commands on one plan line at the same time. Whatever the interleaving, the line
// never takes more than its amount, every run ends in a stored command, a refusal in the rule's
// words or the program's busy message, and what is stored adds up. A save under another
// workstation's long read gives up with the busy message.
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledgerfixture.h"
#include "platform/settingsstore.h"
#include "receiptrows.h"
#include "support/testmain.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

const QString kBusy = QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。");

// Starts `workers` processes of one command on the database file at once; every output line of
// all of them ("saved", "refused <text>", "failed <text>").
QStringList runWorkers(const QString &file, int workers, const QStringList &commandAndArgs)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ledger_worker");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < workers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(program, QStringList{file} + commandAndArgs);
        processes.push_back(std::move(p));
    }
    QStringList lines;
    for (auto &p : processes) {
        if (!p->waitForFinished(2 * testing_support::kAwaitedMs))
            p->kill();
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        lines += out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (p->exitCode() != 0)
            lines << QStringLiteral("failed exit %1 %2").arg(p->exitCode()).arg(QString::fromUtf8(p->readAllStandardError()));
    }
    return lines;
}

QString money(const QVariant &v) { return common::formatNumber(common::decimalOf(v), QStringLiteral("0.00")); }

} // namespace

class WorkstationsTest : public QObject {
    Q_OBJECT
private slots:
    // Four workstations, five claims of 60 each on one payment plan line of 1000: sixteen fit.
    void claimsOnOnePaymentLine()
    {
        LedgerFixture f;
        LedgerFixture::contract("C1", "1000");
        const int line = LedgerFixture::paymentLine("C1", "1000");
        const QString file = f.database.file();
        db::DbConnection::close(); // the test itself holds no connection while the workers run

        const QStringList lines = runWorkers(file, 4, {"claim", "5", "C1", QString::number(line), "60"});
        db::DbConnection::openEmbedded(file, false);
        QCOMPARE(lines.size(), 20);
        int saved = 0;
        for (const QString &l : lines) {
            if (l == QLatin1String("saved"))
                ++saved;
            else
                QVERIFY2(l.startsWith(QStringLiteral("refused 本次付款金额大于付款计划的余额【40.00】"))
                             || l.startsWith(QStringLiteral("refused 付款金额超出合同支付余额【40.00】")) || l == "failed " + kBusy,
                         qPrintable(l));
        }
        QVERIFY2(saved >= 1, qPrintable(lines.join('\n')));
        const QVariant paid = TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID = ?", {line});
        QCOMPARE(money(paid), money(60 * saved));
        QVERIFY(saved <= 16);
        // Without busy failures every claim that fits was stored.
        if (!lines.join('\n').contains(kBusy))
            QCOMPARE(saved, 16);
        QCOMPARE(TestDb::count("报销单表"), saved);
        QCOMPARE(money(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {line})), money(1000 - 60 * saved));
    }

    // The same on a receipt plan line: four workstations, five receipts of 60 on a line of 1000,
    // each on its own blank number.
    void receiptsOnOneReceiptLine()
    {
        TestDb db;
        ledger_rows::contract(QStringLiteral("R1"));
        const int line = ledger_rows::planLine(QStringLiteral("R1"), QStringLiteral("1000"));
        QStringList numbers;
        for (int n = 1; n <= 20; ++n)
            numbers << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        ledger_rows::book(QStringLiteral("B1"), QStringLiteral("D01"), numbers);
        const QString file = db.file();
        db::DbConnection::close();

        QStringList lines;
        {
            // One batch of workers per first number, all started before any is awaited.
            const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ledger_worker");
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int w = 0; w < 4; ++w) {
                auto p = std::make_unique<QProcess>();
                p->start(program, {file, "receipt", "5", "R1", QString::number(line), "60", QString::number(1 + 5 * w)});
                processes.push_back(std::move(p));
            }
            for (auto &p : processes) {
                QVERIFY(p->waitForFinished(2 * testing_support::kAwaitedMs));
                lines += QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
        }
        db::DbConnection::openEmbedded(file, false);
        QCOMPARE(lines.size(), 20);
        int saved = 0;
        for (const QString &l : lines) {
            if (l == QLatin1String("saved"))
                ++saved;
            else
                QVERIFY2(l.startsWith(QLatin1String("refused ")) || l == "failed " + kBusy, qPrintable(l));
        }
        QVERIFY2(saved >= 1 && saved <= 16, qPrintable(lines.join('\n')));
        if (!lines.join('\n').contains(kBusy))
            QCOMPARE(saved, 16);
        const QVariant received = TestDb::value("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 作废 = 0 AND 合同收款计划ID = ?", {line});
        QCOMPARE(money(received), money(60 * saved));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'B1' AND 开票日期 IS NOT NULL").toInt(), saved);
    }

    // Another workstation holds a long read (a report): a receipt saved here waits for the busy
    // time-out, then gives up with the program's message, which says that another workstation
    // holds the database (not that it writes), and nothing is written. Once the read ends, the same
    // receipt is saved.
    void aSaveGivesUpUnderAnotherWorkstationsLongRead()
    {
        TestDb db;
        ledger_rows::contract(QStringLiteral("R1"));
        const int line = ledger_rows::planLine(QStringLiteral("R1"), QStringLiteral("1000"));
        ledger_rows::book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QString file = db.file();
        QProcess reader;
        reader.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ledger_worker"),
                     {file, "hold-read", "1"});
        QString out;
        while (!out.contains(QStringLiteral("reading"))) {
            QVERIFY2(reader.waitForReadyRead(testing_support::kAwaitedMs), qPrintable(out + QString::fromUtf8(reader.readAllStandardError())));
            out += QString::fromUtf8(reader.readAllStandardOutput());
        }
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("300")));
        db::DbConnection::openEmbedded(file, false);
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()));
        const ledger::ReceiptInput in = ledger_rows::withoutPrinting(QStringLiteral("R1"), {QStringLiteral("60")},
                                                                     {{line, QStringLiteral("60")}});
        try {
            (void)ledger::recordReceiptWithoutPrinting(in);
            QFAIL("saved while another workstation holds a read");
        } catch (const db::DbError &e) {
            QCOMPARE(e.description(), kBusy);
        }
        QCOMPARE(TestDb::count("合同收款记录"), 0);
        QVERIFY(TestDb::value("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0001'").isNull());
        reader.closeWriteChannel(); // the read ends
        QVERIFY(reader.waitForFinished(testing_support::kAwaitedMs));
        out += QString::fromUtf8(reader.readAllStandardOutput());
        QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"reading", "released"}));
        QVERIFY(ledger::recordReceiptWithoutPrinting(in).ok());
        QCOMPARE(TestDb::count("合同收款记录"), 1);
    }
};

REGISTER_TEST(WorkstationsTest);
#include "tst_workstations.moc"
