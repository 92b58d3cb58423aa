// A temporary folder with little room (TMPDIR on a small disk) empties no window that only reads:
// 1001 财务主管 signs in on a database whose lists SQLite would sort partly in temporary files, and
// 合同到期提醒 at the sign-in, 合同信息's 所有部门的合同 and 合同筛选 → 全部合同, and
// 合同印花税明细表's 统计报表 each list every contract, without a word; no other kind of statement
// that sets rows aside needs the temporary folder either.
#include "app/windows.h"
#include "openwindows.h"
#include "contract_list/frm合同管理.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/signedinpost.h"
#include "platform/prompt.h"
#include "reports/frm合同到期提醒.h"
#include "reports/frm合同印花税明细表.h"
#include "shell/childwindows.h"
#include "shell/mdiform1.h"
#include "shell/signin.h"
#include "support/fulldisk.h"
#include "support/readonlydisk.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using app_test::settle;
using testing_support::TestDb;

namespace {

// Contracts in force of 工程部 ending in ten days, each with the longest name and counterparty their
// columns take (200 characters): from about 1,550 of them every list below is more than SQLite sorts
// in memory before it writes a sorted run to a temporary file (2 MB).
constexpr int kContracts = 2000;

void contractsEndingSoon()
{
    const QDate today = QDate::currentDate();
    db::execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 对方单位, 合同金额, 开口合同,"
                               " 合同价, 印花税率, 印花税额, 合同起始日期, 合同终止日期) "
                               "SELECT 'DQ-' || substr('0000000' || i, -8), substr(i || ?, 1, 200), 'FK01', 'D03', '履行中', ?, 1000, 0,"
                               " 1000, 0.03, 0.3, ?, ? FROM n"),
                {kContracts, QString(200, QChar(u'修')), QString(200, QChar(u'园')), today.addYears(-1).toString(Qt::ISODate),
                 today.addDays(10).toString(Qt::ISODate)});
}

// Whether SQLite writes what it sorts aside on the small disk: a sort of 4 MB on a connection of its
// own that keeps it in temporary files fails there for want of room. SQLite reads TMPDIR once, as it
// starts in the process (at the first connection), and keeps that folder.
bool sqliteSortsAsideOnTheSmallDisk()
{
    const QString name = QStringLiteral("sorts-aside");
    bool full = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(QStringLiteral(":memory:"));
        if (d.open()) {
            QSqlQuery q(d);
            q.exec(QStringLiteral("PRAGMA temp_store = FILE"));
            full = !q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                          "SELECT i, randomblob(100) FROM n ORDER BY 2"))
                   && q.lastError().nativeErrorCode() == QLatin1String("13");
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
    return full;
}

// The generated contracts a grid lists (their numbers in the column).
int generatedListed(const grid::FlexGrid *g, int column)
{
    int n = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        n += g->TextMatrix(r, column).startsWith(QLatin1String("DQ-"));
    return n;
}

} // namespace

class ShortTemporaryFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::optional<testing_support::SmallDisk> m_disk;
    bool m_sqliteThere = false;

private slots:
    // The program started with its temporary folder on a small disk: SQLite starts here, in a
    // process of this class's own, with TMPDIR there.
    void initTestCase()
    {
        m_disk.emplace(m_folder.path(), "256k");
        const testing_support::TemporaryFolderAt shortFolder(m_folder.path());
        m_sqliteThere = m_disk->mounted() && sqliteSortsAsideOnTheSmallDisk();
    }
    void cleanupTestCase() { m_disk.reset(); }

    void listsOfEveryContractOnAShortTemporaryFolder()
    {
        if (!m_disk->mounted())
            QSKIP(qPrintable(m_disk->why()));
        QVERIFY2(m_sqliteThere, "SQLite started in this process before the class: run it in a process of its own");
        TestDb demo(true); // the database on a disk with room
        contractsEndingSoon();
        const testing_support::TemporaryFolderAt shortFolder(m_folder.path());
        platform::PromptRecorder prompts;
        QStringList emptied; // "window: rows of the generated listed, what was told"
        const auto look = [&](const QString &window, const grid::FlexGrid *g, int column, const QStringList &told = {}) {
            const int listed = generatedListed(g, column);
            if (listed != kContracts || prompts.texts() != told)
                emptied << QStringLiteral("%1: %2 listed, told %3").arg(window).arg(listed).arg(prompts.texts().join(QLatin1Char('|')));
            prompts.clear();
        };

        // The sign-in of 1001 财务主管, whose post has no reminder setting: 合同到期提醒 opens.
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"),
                                            QStringLiteral("财务部"), QStringLiteral("P05"), QStringLiteral("财务主管")});
        ledger::holdSignedInPost({QStringLiteral("D02"), QStringLiteral("P05")});
        app::registerWindows();
        shell::MDIForm1::openFirst(); // as the sign-in opens it
        shell::MDIForm1 *main = shell::MDIForm1::instance();
        QVERIFY(QTest::qWaitForWindowActive(main));
        settle();
        QVERIFY(Frm合同到期提醒::exists());
        look(QStringLiteral("合同到期提醒"), Frm合同到期提醒::instance()->MSFlexGrid3, 2);

        QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("合同信息"))));
        settle();
        frm合同管理 *list = frm合同管理::instance();
        prompts.clear();
        testing_support::clickButton(list->Check1); // 所有部门的合同
        look(QStringLiteral("所有部门的合同"), list->MSFlexGrid1, 1);
        QTest::mouseClick(list->Command6, Qt::LeftButton); // 合同筛选
        testing_support::clickButton(list->Option6[8]);   // 全部合同
        QTest::mouseClick(list->Command18, Qt::LeftButton);
        QVERIFY(list->Label1[2]->text().startsWith(QStringLiteral("共有【%1】份").arg(list->MSFlexGrid1->Rows() - 1)));
        look(QStringLiteral("合同筛选 → 全部合同"), list->MSFlexGrid1, 1);

        QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("合同印花税明细表"))));
        settle();
        frm合同印花税明细表 *duty = frm合同印花税明细表::instance();
        testing_support::clickButton(duty->Check1); // 全选
        QTest::mouseClick(duty->Command1, Qt::LeftButton); // 统计报表
        look(QStringLiteral("统计报表"), duty->MSFlexGrid1, 2, {QStringLiteral("合同印花税统计完成！")});

        shell::ChildWindows::closeAll();
        delete shell::MDIForm1::instance();
        settle();
        QVERIFY2(emptied.isEmpty(), qPrintable(emptied.join(QLatin1Char('\n'))));
    }

    // What SQLite keeps aside while a statement runs stays in memory: each kind of statement that
    // would write it to temporary files at this size runs with the temporary folder on the small
    // disk, on the connection as the program opens it.
    void statementsKeepWhatTheySetAsideInMemory_data()
    {
        QTest::addColumn<QStringList>("statements"); // run in one transaction
        QTest::addColumn<bool>("openedAgain");         // after the connection is opened again (DbConnection::reopen)
        const QStringList sort{QStringLiteral("SELECT 合同名称, 对方单位 FROM 合同信息 ORDER BY 对方单位 || 合同名称")};
        QTest::newRow("a sort") << sort << false;
        QTest::newRow("a sort on the connection opened again") << sort << true;
        QTest::newRow("DISTINCT") << QStringList{QStringLiteral("SELECT DISTINCT 合同名称, 对方单位 FROM 合同信息")} << false;
        QTest::newRow("GROUP BY")
            << QStringList{QStringLiteral("SELECT 合同名称, 对方单位, COUNT(*) FROM 合同信息 GROUP BY 合同名称, 对方单位")} << false;
        QTest::newRow("IN a list read")
            << QStringList{QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 对方单位 || 合同名称 IN (SELECT 对方单位 || 合同名称 FROM 合同信息)")} << false;
        QTest::newRow("an index made") << QStringList{QStringLiteral("CREATE INDEX 合同信息_测试 ON 合同信息 (合同名称, 对方单位)")} << false;
        QTest::newRow("a write of many rows after another")
            << QStringList{QStringLiteral("UPDATE 合同信息 SET 主要条款 = 合同名称"), QStringLiteral("UPDATE 合同信息 SET 合同编号 = 合同编号 || 'x'")} << false;
    }
    void statementsKeepWhatTheySetAsideInMemory()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, openedAgain);
        if (!m_disk->mounted())
            QSKIP(qPrintable(m_disk->why()));
        QVERIFY2(m_sqliteThere, "SQLite started in this process before the class: run it in a process of its own");
        TestDb db;
        contractsEndingSoon();
        const testing_support::TemporaryFolderAt shortFolder(m_folder.path());
        try {
            if (openedAgain)
                db::DbConnection::reopen();
            db::Transaction t;
            for (const QString &sql : statements) {
                db::Query q = db::exec(sql);
                while (q.next()) {
                }
            }
            t.commit();
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
    }
};

// On the users' screen, in a process of its own, where SQLite starts with the small disk.
REGISTER_TEST_ON_SCREEN(ShortTemporaryFolderTest, CONTRACTS_SCREEN_125, "1.25");
#include "tst_shorttemporaryfolder.moc"
