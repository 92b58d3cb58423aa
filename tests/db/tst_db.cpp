#include "db/sqltext.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "db/schema.h"
#include "db/sqlitedates.h"
#include "ledger/contractrecord.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "support/firststart.h"
#include "support/fulldisk.h"
#include "support/readonlydisk.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/unchangeablefolder.h"
#include "support/writerincommit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TestDb;

namespace {

// Every file in the folder, hidden ones too, byte for byte.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return files;
}

// What two starts on the file said where each is to refuse it in the words `told`, the connection
// left closed and every file in its folder byte for byte: empty when they did.
QString twoStartsRefuse(const QString &file, const QString &told)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QMap<QString, QByteArray> before = filesIn(folder);
    for (int start = 0; start < 2; ++start) {
        try {
            db::DbConnection::openEmbedded(file, true);
            db::DbConnection::close();
            return QStringLiteral("opened");
        } catch (const db::DbError &e) {
            if (e.description() != told)
                return e.description();
        }
        if (db::DbConnection::isOpen())
            return QStringLiteral("left open");
        if (filesIn(folder) != before)
            return QStringLiteral("the folder changed");
    }
    return {};
}

// Every entry in the folder, hidden ones and links (a link to nothing too) among them.
QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A link at `at` whose text is `target`, as the system keeps it (a relative one read from the link's
// folder).
bool linked(const QString &target, const QString &at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// The text of the link at `at`; empty where it is no link.
QString linkText(const QString &at)
{
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(at).constData(), text, sizeof text);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(text, int(n)));
}

// The contracts of the database open, as a start reads them.
QString contractsStored() { return TestDb::rows(QStringLiteral("SELECT 合同编号, 合同名称 FROM 合同信息 ORDER BY ID")); }

// The database open made an office's (the demo, and a contract of the office's own) and closed: its
// contracts.
QString madeTheOffices()
{
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("BG-00000001")},
                                               {QStringLiteral("合同名称"), QStringLiteral("办公室的合同")}});
    const QString contracts = contractsStored();
    db::DbConnection::close();
    return contracts;
}

// The office's database (madeTheOffices) put at `file` and torn there by a write killed in its commit
// (another workstation's), its journal beside it: its contracts as last committed, in `contracts`.
// Empty once done; what went wrong otherwise.
QString tornOfficeDatabase(const QString &file, QString &contracts)
{
    {
        TestDb tdb(true);
        contracts = madeTheOffices();
        if (!QFile::copy(tdb.file(), file))
            return QStringLiteral("not copied");
    }
    testing_support::WriterInItsCommit writer(file, QStringLiteral("UPDATE 合同信息 SET 合同名称 = '改到一半';"
                                                                   "INSERT INTO 合同信息附件 (合同ID, 名称, 附件) SELECT ID, 'a', zeroblob(20000) FROM 合同信息"));
    if (!writer.committing())
        return writer.said();
    if (!writer.kill())
        return QStringLiteral("not killed");
    return QFileInfo(file + QStringLiteral("-journal")).size() > 0 ? QString() : QStringLiteral("no journal left");
}

// What a start at `file` finds where that database is to open as last committed, the torn write
// gone with its journal: empty where it does.
QString opensAsLastCommitted(const QString &file, const QString &contracts)
{
    try {
        db::DbConnection::openEmbedded(file, true);
    } catch (const db::DbError &e) {
        return e.description();
    }
    QString found;
    if (contractsStored() != contracts)
        found = QStringLiteral("the contracts ") + contractsStored();
    else if (TestDb::count(QStringLiteral("合同信息附件")) != 0)
        found = QStringLiteral("the torn write's attachments");
    db::DbConnection::close();
    if (found.isEmpty() && QFileInfo::exists(file + QStringLiteral("-journal")))
        found = QStringLiteral("the journal left");
    return found;
}

// A statement's SQL Server text read on SQLite as the server compares texts, so that a test reads
// the rows it finds: the columns take the server's usual default collation (SERVER_DEFAULT, here
// also DATABASE_DEFAULT: case and width taken for nothing, so a full-width space is a blank, and
// blanks at the end dropped), Latin1_General_BIN2 compares code units (blanks at the end dropped
// too: the server pads the shorter text of every comparison); LTRIM and RTRIM keep the collation
// of the column they read, as on the server, and N'…' is a text.
class AsTheServerCompares {
public:
    AsTheServerCompares()
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        server.setDatabaseName(QStringLiteral(":memory:"));
        if (!server.open())
            qFatal("the server's comparisons: %s", qPrintable(server.lastError().text()));
        auto *h = *static_cast<sqlite3 *const *>(server.driver()->handle().data());
        for (const char *name : {"SERVER_DEFAULT", "DATABASE_DEFAULT"})
            sqlite3_create_collation_v2(h, name, SQLITE_UTF16_ALIGNED, nullptr, &compareFolded, nullptr);
        sqlite3_create_collation_v2(h, "Latin1_General_BIN2", SQLITE_UTF16_ALIGNED, nullptr, &compareUnits, nullptr);
        run(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, S TEXT COLLATE SERVER_DEFAULT)"));
        run(QStringLiteral("CREATE INDEX T_S ON T (S)"));
        run(QStringLiteral("CREATE TABLE U (ID INTEGER PRIMARY KEY, R TEXT COLLATE SERVER_DEFAULT)"));
    }
    ~AsTheServerCompares()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    AsTheServerCompares(const AsTheServerCompares &) = delete;
    AsTheServerCompares &operator=(const AsTheServerCompares &) = delete;

    // The IDs of the rows the server text finds (the first column), in order.
    QList<int> rows(QString text, const QVariantList &params = {}) const
    {
        static const QRegularExpression trimmed(QStringLiteral("LTRIM\\(RTRIM\\(([^()]*)\\)\\)"));
        text.replace(trimmed, QStringLiteral("(LTRIM(RTRIM(\\1)) COLLATE SERVER_DEFAULT)")).replace(QStringLiteral("N' %'"), QStringLiteral("' %'"));
        QSqlQuery q(QSqlDatabase::database(kName));
        q.prepare(text);
        for (const QVariant &v : params)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(text), qPrintable(q.lastError().text()));
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void run(const QString &sql, const QVariantList &params = {}) const { rows(sql, params); }

private:
    static inline const QString kName = QStringLiteral("as the server compares");
    static QString endTrimmed(QString s)
    {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    static QString folded(const void *text, int bytes)
    {
        QString s(static_cast<const QChar *>(text), bytes / 2);
        for (QChar &c : s) {
            if (c.unicode() == 0x3000)
                c = QLatin1Char(' ');
            else if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
                c = QChar(c.unicode() - 0xFEE0);
        }
        return endTrimmed(s.toCaseFolded());
    }
    static int compareFolded(void *, int an, const void *a, int bn, const void *b)
    {
        return folded(a, an).compare(folded(b, bn));
    }
    static int compareUnits(void *, int an, const void *a, int bn, const void *b)
    {
        return endTrimmed(QString(static_cast<const QChar *>(a), an / 2)).compare(endTrimmed(QString(static_cast<const QChar *>(b), bn / 2)));
    }
};

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void parsesColumnsKeysAndIndexes()
    {
        const auto t = db::Schema::parse(QStringLiteral(
            "# c\ntable 甲\n  ID identity\n  名称 text(20) not null default ''\n  说明 long text\n"
            "  金额 money\n  index (名称)\n  unique (名称, 金额)\n"));
        QCOMPARE(t.size(), size_t(1));
        QCOMPARE(t[0].columns.size(), size_t(4));
        QVERIFY(t[0].columns[1].notNull);
        QCOMPARE(t[0].columns[1].defaultValue, QStringLiteral("''"));
        QCOMPARE(t[0].columns[2].type, QStringLiteral("long text"));
        QCOMPARE(t[0].indexes.size(), size_t(2));
        QVERIFY(t[0].indexes[1].unique);
        QCOMPARE(db::Schema::sqlServerType(t[0].columns[1]), QStringLiteral("nvarchar(20)"));
        QCOMPARE(db::Schema::sqlServerType(t[0].columns[3]), QStringLiteral("decimal(19,4)"));
        QCOMPARE(db::Schema::sqliteType(t[0].columns[0]), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    }

    void rejectsMalformedLines()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db::Schema::parse(QStringLiteral("table t\n  a varchar(3)\n")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db::Schema::parse(QStringLiteral("  a int\n")));
    }

    // The SQL Server script in the repository is the rendering of the schema source.
    void sqlServerScriptIsCurrent()
    {
        QFile f(QStringLiteral(CONTRACTS_SOURCE_DIR "/sql/sqlserver-schema.sql"));
        QVERIFY2(f.open(QIODevice::ReadOnly),
                 "sql/sqlserver-schema.sql missing: run build/src/db/contracts_schema sql/sqlserver-schema.sql");
        QVERIFY2(QString::fromUtf8(f.readAll()) == db::Schema::sqlServerScript(),
                 "sql/sqlserver-schema.sql is stale: run build/src/db/contracts_schema sql/sqlserver-schema.sql");
    }

    // Folders add their tables side by side; a table defined twice would let the two copies drift.
    void everyTableIsDefinedOnce()
    {
        QSet<QString> seen;
        for (const auto &t : db::Schema::tables()) {
            QVERIFY2(!seen.contains(t.name), qPrintable(t.name + QStringLiteral(" is defined twice")));
            seen.insert(t.name);
        }
    }

    void everyTableIsCreated()
    {
        TestDb tdb;
        for (const auto &t : db::Schema::tables())
            QVERIFY2(db::exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name = ?"), {t.name}),
                     qPrintable(t.name));
    }

    // An older database file gains the tables, columns and indexes that were added since; one whose
    // every table stands as made lacks an index alone.
    void bringsAnOlderFileUpToDate()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.sqlite"));
        {
            TestDb tdb;
            Q_UNUSED(tdb);
        }
        db::DbConnection::openEmbedded(file, false);
        db::execute(QStringLiteral("DROP TABLE 合同提醒设置"));
        db::execute(QStringLiteral("CREATE TABLE 合同提醒设置 (类型 TEXT, 部门代号 TEXT, 岗位代号 TEXT)"));
        db::execute(QStringLiteral("DROP TABLE 票据自定义格式线"));
        db::DbConnection::close();
        db::DbConnection::openEmbedded(file, false);
        QVERIFY(db::exists(QStringLiteral("SELECT 1 FROM pragma_table_info('合同提醒设置') WHERE name = '启用提醒'")));
        QVERIFY(db::exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '票据自定义格式线'")));
        db::DbConnection::close();

        const QString asMade = dir.filePath(QStringLiteral("made.sqlite"));
        db::DbConnection::openEmbedded(asMade, false);
        const QString index = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'IX_合同信息_合同状态'");
        QVERIFY(db::exists(index));
        db::execute(QStringLiteral("DROP INDEX IX_合同信息_合同状态"));
        db::DbConnection::close();
        db::DbConnection::openEmbedded(asMade, false);
        QVERIFY(db::exists(index));
        db::DbConnection::close();
    }
};
REGISTER_TEST(SchemaTest);

// A command that writes into the database: an attachment added to the first contract, its
// refusal or failure as told.
class AttachmentPress {
public:
    AttachmentPress()
        : m_number(TestDb::value(QStringLiteral("SELECT MIN(合同编号) FROM 合同信息")).toString()),
          m_id(TestDb::contractId(m_number))
    {
    }
    QString operator()() const
    {
        try {
            const ledger::Result<int> added = ledger::addContractAttachment(m_number, m_id, QStringLiteral("a.txt"), QByteArray("x"));
            return added ? QString() : added.message();
        } catch (const db::DbError &e) {
            return e.description();
        }
    }
    int stored() const
    {
        return TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE 合同ID = %1").arg(m_id)).toInt();
    }

private:
    QString m_number;
    int m_id;
};

// Another workstation at a database in WAL mode: the statements written into its log (never
// into the file), then a read of its own held open, as a workstation in the middle of a list
// holds it, with the log and its index beside the file, while it lives.
class ReadingInWalMode {
public:
    ReadingInWalMode(const QString &file, const QStringList &statements)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        other.setDatabaseName(file);
        if (!other.open())
            return;
        m_reading = QSqlQuery(other);
        reading = m_reading.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && m_reading.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        for (const QString &sql : statements)
            reading = reading && m_reading.exec(sql);
        reading = reading && m_reading.exec(QStringLiteral("BEGIN")) && m_reading.exec(QStringLiteral("SELECT * FROM sqlite_master")) && m_reading.next();
    }
    ~ReadingInWalMode()
    {
        m_reading = QSqlQuery();
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    ReadingInWalMode(const ReadingInWalMode &) = delete;
    ReadingInWalMode &operator=(const ReadingInWalMode &) = delete;
    bool reading = false;

private:
    static inline const QString kName = QStringLiteral("wal-reader");
    QSqlQuery m_reading;
};

// A data folder beside a share, with another program's file in it (meeting minutes a link may lead
// to), and where wanted the office's database (madeTheOffices) at data/contracts.sqlite.
struct DataFolderWithMinutes {
    explicit DataFolderWithMinutes(bool officeDatabase)
    {
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(share));
        QFile f(minutes);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QStringLiteral("会议纪要：合同台账\r\n").toUtf8().repeated(50)) > 0);
        if (!officeDatabase)
            return;
        TestDb tdb(true);
        contracts = madeTheOffices();
        QVERIFY(QFile::copy(tdb.file(), file));
    }
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data")), share = dir.filePath(QStringLiteral("share"));
    const QString file = data + QStringLiteral("/contracts.sqlite"), work = data + QStringLiteral("/.~contracts.sqlite.new");
    const QString minutes = data + QStringLiteral("/会议纪要.txt");
    QString contracts; // the office's, where its database was put there
};

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void demoDataComesOnlyWithTheFirstCreation()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
        db::DbConnection::openEmbedded(file, true);
        const int employees = TestDb::count(QStringLiteral("员工档案"));
        QVERIFY(employees >= 4);
        db::DbConnection::close();
        db::DbConnection::openEmbedded(file, true); // a second start adds nothing
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), employees);
        db::DbConnection::close();

        const QString plain = dir.filePath(QStringLiteral("plain.sqlite"));
        db::DbConnection::openEmbedded(plain, false);
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 0);
        db::DbConnection::close();

        // An empty file is a new database as a missing one is.
        const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        db::DbConnection::openEmbedded(empty, true);
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), employees);
        db::DbConnection::close();

        // Not so a file that a database made where it stands left half-way, its journal beside it:
        // the journal would take whatever stands there back to no page, and whose it is cannot be
        // told (aJournalOfADatabaseBeingMadeIsNeverPlayedOntoAnotherFile).
        const QString stopped = dir.filePath(QStringLiteral("stopped.sqlite"));
        QVERIFY(QFile(stopped).open(QIODevice::WriteOnly));
        QCOMPARE(TestDb::stopHalfWay(stopped, QStringLiteral("CREATE TABLE 员工档案 (工号 TEXT);INSERT INTO 员工档案 VALUES (zeroblob(100000))")),
                 QString());
        QVERIFY(QFileInfo(stopped).size() > 0);
        QCOMPARE(twoStartsRefuse(stopped, db::DbConnection::journalWithoutItsDatabaseText(stopped, stopped + QStringLiteral("-journal"))),
                 QString());

        // And a whole database file that holds no object and no application id.
        const QString bare = dir.filePath(QStringLiteral("bare.sqlite"));
        QCOMPARE(TestDb::runElsewhere(bare, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT);DROP TABLE 笔记")), QString());
        QVERIFY(QFileInfo(bare).size() > 0);
        db::DbConnection::openEmbedded(bare, true);
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), employees);
        db::DbConnection::close();
    }

    // A first start makes the database under a work name beside the file and puts it in the file's
    // place only once it is whole. Killed at any point of the commit that makes it, it leaves nothing
    // at the database's path: the next start makes it anew, or puts the one made in place, the demo
    // in it once; or, where the office's database was put there meanwhile, opens that one. No work
    // file stays beside the database.
    void aFirstStartKilledAnywhereIsMadeAnew_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("officePutThere");
        for (const bool office : {false, true}) {
            const char *then = office ? ", then the office's database put there" : "";
            QTest::addRow("before its first page%s", then) << "before-its-first-page" << office;
            QTest::addRow("part of its pages%s", then) << "part-of-its-pages" << office;
            QTest::addRow("every page, its journal beside%s", then) << "every-page" << office;
            QTest::addRow("its journal removed%s", then) << "journal-removed" << office;
        }
    }
    void aFirstStartKilledAnywhereIsMadeAnew()
    {
        QFETCH(QString, point);
        QFETCH(bool, officePutThere);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite"));
        int demoFiles = 0, employees = 0;
        QString contracts;
        {
            TestDb demo(true);
            demoFiles = TestDb::count(QStringLiteral("_demo_data"));
            employees = TestDb::count(QStringLiteral("员工档案"));
            if (officePutThere) {
                contracts = madeTheOffices();
                QVERIFY(QFile::copy(demo.file(), dir.filePath(QStringLiteral("office.sqlite"))));
            }
        }
        QCOMPARE(testing_support::killAFirstStartAt(file, point), QString());
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        if (officePutThere)
            QVERIFY(QFile::rename(dir.filePath(QStringLiteral("office.sqlite")), file));

        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(TestDb::count(QStringLiteral("_demo_data")), demoFiles);
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), employees);
        QCOMPARE(TestDb::value(QStringLiteral("PRAGMA application_id")).toLongLong(), db::Schema::kApplicationId);
        if (officePutThere)
            QCOMPARE(contractsStored(), contracts);
        db::DbConnection::close();
        QCOMPARE(filesIn(dir.path()).keys(), QStringList{QStringLiteral("contracts.sqlite")});
    }

    // Starts together on a new database: one makes it, the others wait for it as long as it works,
    // however long that takes past the busy time-out (a slow disk or share, a loaded machine; the
    // database is made in memory until its commit, and the start making it shows it is at work
    // meanwhile), and then open the database it put in place, the demo in it once. A start that holds
    // the work file and shows no sign of work for the busy time-out (stopped in its commit) is given
    // up and told as such, naming the files, with nothing written; once it is gone, a start makes the
    // database.
    void aStartWaitsForAnotherMakingTheDatabase_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("another start at work, slowly") << "slowly";
        QTest::newRow("another start stopped in its commit") << "before-its-first-page";
    }
    void aStartWaitsForAnotherMakingTheDatabase()
    {
        QFETCH(QString, point);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite"));
        int demoFiles = 0;
        {
            TestDb demo(true);
            demoFiles = TestDb::count(QStringLiteral("_demo_data"));
        }
        // A second without a sign of work, far longer than any while the slow start makes the database
        // on a loaded machine, and shorter than its making; where nothing is meant to come, a tenth.
        const bool slowly = point == QLatin1String("slowly");
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), slowly ? QStringLiteral("1000") : QStringLiteral("100")));
        const auto wait = qScopeGuard([] { (void)platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()); });
        testing_support::FirstStart other(file, point);
        if (slowly) {
            QVERIFY2(other.making(), qPrintable(other.said()));
            try {
                db::DbConnection::openEmbedded(file, true);
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            QCOMPARE(TestDb::count(QStringLiteral("_demo_data")), demoFiles);
            db::DbConnection::close();
            QCOMPARE(other.finished(), QStringLiteral("making\nmade\n"));
        } else {
            QVERIFY2(other.stopped(), qPrintable(other.said()));
            const QString work = dir.filePath(QStringLiteral(".~contracts.sqlite.new"));
            QCOMPARE(twoStartsRefuse(file, db::DbConnection::otherStartMakingText(file, work, 100)), QString());
            QVERIFY(other.kill());
            db::DbConnection::openEmbedded(file, true);
            QCOMPARE(TestDb::count(QStringLiteral("_demo_data")), demoFiles);
            db::DbConnection::close();
        }
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("contracts.sqlite")});
    }

    // A journal at the database's path is played back only into the database it belongs to. Earlier
    // builds made a new database where it stands: their first start killed in the commit that made
    // it left the file half-made and beside it a journal that takes the file back to no page. The
    // office's database copied over that file (as a copy is put back) is not emptied and made the
    // demo in its place: a start says what the journal is and leaves the file and the journal byte
    // for byte; once the journal is moved away, as the words say, the office's database opens with
    // every contract.
    void aJournalOfADatabaseBeingMadeIsNeverPlayedOntoAnotherFile_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("killed before its first page") << "before-its-first-page";
        QTest::newRow("killed at part of its pages") << "part-of-its-pages";
        QTest::newRow("killed after every page") << "every-page";
    }
    void aJournalOfADatabaseBeingMadeIsNeverPlayedOntoAnotherFile()
    {
        QFETCH(QString, point);
        QByteArray office;
        QString contracts;
        {
            TestDb tdb(true);
            contracts = madeTheOffices();
            QFile f(tdb.file());
            QVERIFY(f.open(QIODevice::ReadOnly));
            office = f.readAll();
        }
        QTemporaryDir dir, aside;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite")), journal = file + QStringLiteral("-journal");
        QCOMPARE(testing_support::killAFirstStartAt(file, point), QString());
        // What the killed start made under its work name, where an earlier build made it.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            const QString to = name.endsWith(QLatin1String("-journal")) ? journal : file;
            if (dir.filePath(name) != to)
                QVERIFY(QFile::rename(dir.filePath(name), to));
        }
        QVERIFY(QFileInfo::exists(journal));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(office), office.size());
        }
        QCOMPARE(twoStartsRefuse(file, db::DbConnection::journalWithoutItsDatabaseText(file, journal)), QString());
        QVERIFY(QFile::rename(journal, aside.filePath(QStringLiteral("journal"))));
        db::DbConnection::openEmbedded(file, true);
        QCOMPARE(contractsStored(), contracts);
        db::DbConnection::close();
    }

    // A write killed on the office's database leaves its journal beside it. The file then moved away,
    // or a copy put back over it just begun (the file empty), leaves the journal without its
    // database: a start makes no database there and deletes nothing, and says so. Once the file is
    // back, SQLite plays its journal back into it: every contract as last committed.
    void aJournalWithoutItsDatabaseIsKept_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("the file moved away") << false;
        QTest::newRow("an empty file in its place") << true;
    }
    void aJournalWithoutItsDatabaseIsKept()
    {
        QFETCH(bool, emptyFile);
        QTemporaryDir dir, aside;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite")), journal = file + QStringLiteral("-journal");
        const QString moved = aside.filePath(QStringLiteral("contracts.sqlite"));
        QString contracts;
        QCOMPARE(tornOfficeDatabase(file, contracts), QString());
        QVERIFY(QFile::rename(file, moved));
        if (emptyFile)
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QCOMPARE(twoStartsRefuse(file, db::DbConnection::journalWithoutItsDatabaseText(file, journal)), QString());
        QFile::remove(file);
        QVERIFY(QFile::rename(moved, file));
        QCOMPARE(opensAsLastCommitted(file, contracts), QString());
    }

    // A link on the way to the database is followed: the database is looked at, opened, made and put
    // in place where the link leads, never in the link's place. A data folder that is a link to an
    // empty folder gets the new database there; a path that is a link to the office's file (the link
    // written relative to its folder) opens that file, as last committed where a write stopped
    // half-way in it (its journal beside the file, not beside the link); a link to an empty file gets
    // the new database in that file's place. A ".." after a link goes up from where the link leads,
    // as the system walks the path: "lnk/../contracts.sqlite", lnk a link to share/sub, is the file in
    // share, never one beside the link. The link stays as it was, and the connection opened again (as
    // a window does) opens the same file.
    void aLinkOnTheWayIsFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("the data folder a link to an empty folder") << "folder";
        QTest::newRow("the path a link to the office's file") << "office";
        QTest::newRow("the path a link to the office's file, a write stopped half-way in it") << "office, stopped";
        QTest::newRow("the path a link to an empty file") << "empty file";
        QTest::newRow("the path a link followed by .., to the office's file") << "office, after ..";
        QTest::newRow("the path a link followed by .., to no file yet") << "no file, after ..";
    }
    void aLinkOnTheWayIsFollowed()
    {
        QFETCH(QString, link);
        QTemporaryDir dir;
        const bool dotDot = link.endsWith(QLatin1String("after .."));
        const QString share = dir.filePath(QStringLiteral("share")), data = dir.filePath(QStringLiteral("data"));
        const QString file = dir.filePath(dotDot ? QStringLiteral("lnk/../contracts.sqlite") : QStringLiteral("data/contracts.sqlite"));
        const QString target = dir.filePath(QStringLiteral("share/contracts.sqlite"));
        QVERIFY(QDir().mkpath(dotDot ? share + QStringLiteral("/sub") : share));
        int demoFiles = 0;
        QString contracts;
        {
            TestDb demo(true);
            demoFiles = TestDb::count(QStringLiteral("_demo_data"));
            if (link.startsWith(QLatin1String("office"))) {
                contracts = madeTheOffices();
                QVERIFY(QFile::copy(demo.file(), target));
            }
        }
        if (link == QLatin1String("office, stopped"))
            QCOMPARE(TestDb::stopHalfWay(target, QStringLiteral("DELETE FROM 合同信息;DELETE FROM 员工档案")), QString());
        if (link == QLatin1String("empty file"))
            QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        const QString linkAt = link == QLatin1String("folder") ? data : dotDot ? dir.filePath(QStringLiteral("lnk")) : file;
        const QString text = link == QLatin1String("folder") ? QStringLiteral("share")
                             : dotDot                        ? QStringLiteral("share/sub")
                                                             : QStringLiteral("../share/contracts.sqlite");
        QVERIFY(QDir().mkpath(QFileInfo(linkAt).absolutePath()));
        QVERIFY(linked(text, linkAt));
        const QStringList beside = entriesIn(QFileInfo(linkAt).absolutePath());
        for (int open = 0; open < 2; ++open) {
            try {
                if (open == 0)
                    db::DbConnection::openEmbedded(file, true);
                else
                    db::DbConnection::reopen();
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            if (contracts.isEmpty())
                QCOMPARE(TestDb::count(QStringLiteral("_demo_data")), demoFiles);
            else
                QCOMPARE(contractsStored(), contracts);
        }
        db::DbConnection::close();
        QCOMPARE(linkText(linkAt), text);
        QCOMPARE(entriesIn(QFileInfo(linkAt).absolutePath()), beside);
        QCOMPARE(entriesIn(share), (dotDot ? QStringList{QStringLiteral("contracts.sqlite"), QStringLiteral("sub")}
                                           : QStringList{QStringLiteral("contracts.sqlite")}));
    }

    // A link on the way whose target is not there (the file or the data folder on a share that is not
    // mounted) is told at every start, naming the link and where it points, and nothing is made or
    // changed, at the link or where it points; so are links that lead round in a circle, and a path
    // that goes on (a "..") from a file, or from a link to one, naming that file. With the share back,
    // the office's database opens.
    void aLinkLeadingNowhereIsTold_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("the path a link to a file on a share not mounted") << "file";
        QTest::newRow("the data folder a link to a share not mounted") << "folder";
        QTest::newRow("links leading round in a circle") << "circle";
        QTest::newRow("the path going up (..) from a link to a file") << "up from a link to a file";
        QTest::newRow("the path going up (..) from a file") << "up from a file";
    }
    void aLinkLeadingNowhereIsTold()
    {
        QFETCH(QString, link);
        QTemporaryDir dir;
        const QString share = dir.filePath(QStringLiteral("mnt/office")), data = dir.filePath(QStringLiteral("data"));
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        // The system walks no ".." after a file ("Not a directory"): neither does the start, which
        // would otherwise make the database in the folder beside the file.
        const QString file = link == QLatin1String("up from a link to a file") ? dir.filePath(QStringLiteral("lnk/../data/contracts.sqlite"))
                             : link == QLatin1String("up from a file")         ? dir.filePath(QStringLiteral("notes.txt/../data/contracts.sqlite"))
                                                                               : dir.filePath(QStringLiteral("data/contracts.sqlite"));
        QVERIFY(QDir().mkpath(share));
        QString told, target;
        if (link.startsWith(QLatin1String("up from"))) {
            QVERIFY(QFile(notes).open(QIODevice::WriteOnly));
            const bool throughALink = link == QLatin1String("up from a link to a file");
            if (throughALink)
                QVERIFY(linked(notes, dir.filePath(QStringLiteral("lnk"))));
            told = db::DbConnection::fileOnTheWayText(file, throughALink ? dir.filePath(QStringLiteral("lnk")) : QString(), notes);
        } else if (link == QLatin1String("file")) {
            target = share + QStringLiteral("/contracts.sqlite");
            QVERIFY(QDir().mkpath(data) && linked(target, file));
            told = db::DbConnection::linkLeadsNowhereText(file, file, target, ENOENT);
        } else if (link == QLatin1String("folder")) {
            target = share + QStringLiteral("/data");
            QVERIFY(linked(target, data));
            told = db::DbConnection::linkLeadsNowhereText(file, data, target, ENOENT);
        } else {
            QVERIFY(QDir().mkpath(data) && linked(QStringLiteral("other.sqlite"), file) && linked(QStringLiteral("contracts.sqlite"), data + QStringLiteral("/other.sqlite")));
            told = db::DbConnection::linkLeadsNowhereText(file, file, data + QStringLiteral("/other.sqlite"), ELOOP);
        }
        const QStringList before = entriesIn(dir.path()) + entriesIn(share) + entriesIn(data);
        QCOMPARE(twoStartsRefuse(file, told), QString());
        QCOMPARE(entriesIn(dir.path()) + entriesIn(share) + entriesIn(data), before);
        if (target.isEmpty())
            return;

        QString contracts;
        {
            TestDb tdb(true);
            contracts = madeTheOffices();
            const QString office = link == QLatin1String("file") ? target : target + QStringLiteral("/contracts.sqlite");
            QVERIFY(QDir().mkpath(QFileInfo(office).absolutePath()) && QFile::copy(tdb.file(), office));
        }
        db::DbConnection::openEmbedded(file, true);
        QCOMPARE(contractsStored(), contracts);
        db::DbConnection::close();
    }

    // What stands in the new database's way and cannot take it is told by what it is, naming it,
    // at every start, and nothing is made or changed: a folder at the database's path (or where a
    // link there, or on the way, leads), a folder under the work file's name with no database at the
    // path, a work file or an empty file at the path marked unchangeable (immutable), an empty file
    // at the path marked read-only. Once it is out of the way, the start makes the database.
    void whatStandsInTheWayIsToldByWhatItIs_data()
    {
        QTest::addColumn<QString>("stands");
        QTest::newRow("a folder at the path") << "folder";
        QTest::newRow("the path a link to a folder") << "link to a folder";
        QTest::newRow("the data folder a link to a folder holding a folder of the file's name") << "folder through a linked folder";
        QTest::newRow("the work file a folder, no database at the path") << "work folder";
        QTest::newRow("the work file marked unchangeable, no database at the path") << "work unchangeable";
        QTest::newRow("an empty file at the path marked unchangeable") << "empty unchangeable";
        QTest::newRow("an empty file at the path marked read-only") << "empty read-only";
    }
    void whatStandsInTheWayIsToldByWhatItIs()
    {
        QFETCH(QString, stands);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data")), share = dir.filePath(QStringLiteral("share"));
        const QString file = data + QStringLiteral("/contracts.sqlite"), work = data + QStringLiteral("/.~contracts.sqlite.new");
        QVERIFY(QDir().mkpath(share));
        if (stands == QLatin1String("folder through a linked folder"))
            QVERIFY(linked(QStringLiteral("share"), data));
        else
            QVERIFY(QDir().mkpath(data));
        QString inTheWay, told; // what stands in the way, and what a start says
        std::optional<testing_support::UnchangeableFile> unchangeable;
        if (stands == QLatin1String("folder")) {
            inTheWay = file;
            told = db::DbConnection::folderInItsPlaceText(file, file);
        } else if (stands == QLatin1String("link to a folder")) {
            inTheWay = share + QStringLiteral("/office");
            QVERIFY(linked(inTheWay, file));
            told = db::DbConnection::folderInItsPlaceText(file, inTheWay);
        } else if (stands == QLatin1String("folder through a linked folder")) {
            inTheWay = share + QStringLiteral("/contracts.sqlite");
            told = db::DbConnection::folderInItsPlaceText(file, inTheWay);
        } else if (stands == QLatin1String("work folder")) {
            inTheWay = work;
            told = db::DbConnection::fileInTheWayText(file, work, EISDIR);
        } else {
            inTheWay = stands.startsWith(QLatin1String("work")) ? work : file;
            QVERIFY(QFile(inTheWay).open(QIODevice::WriteOnly));
            if (stands.endsWith(QLatin1String("read-only"))) {
                QVERIFY(QFile::setPermissions(inTheWay, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            } else {
                unchangeable.emplace(inTheWay);
                if (!unchangeable->held())
                    QSKIP(qPrintable(unchangeable->why()));
            }
            told = db::DbConnection::fileInTheWayText(file, inTheWay == work ? work : QString(), stands.endsWith(QLatin1String("read-only")) ? EACCES : EPERM);
        }
        if (!QFileInfo::exists(inTheWay)) { // a folder, with a file of someone's in it
            QVERIFY(QDir().mkpath(inTheWay));
            QVERIFY(QFile(inTheWay + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly));
        }
        QVERIFY2(told.contains(QDir::toNativeSeparators(inTheWay)), qPrintable(told));
        const QStringList before = entriesIn(dir.path()) + entriesIn(data) + entriesIn(share) + entriesIn(inTheWay);
        QCOMPARE(twoStartsRefuse(file, told), QString());
        QCOMPARE(entriesIn(dir.path()) + entriesIn(data) + entriesIn(share) + entriesIn(inTheWay), before);

        if (unchangeable)
            QVERIFY(unchangeable->giveBack());
        if (stands == QLatin1String("link to a folder"))
            QVERIFY(QFile::remove(file)); // the link put right: to no file yet
        else if (QFileInfo(inTheWay).isDir())
            QVERIFY(QDir(inTheWay).removeRecursively());
        else
            QVERIFY(QFile::setPermissions(inTheWay, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QVERIFY(TestDb::count(QStringLiteral("_demo_data")) > 0);
        db::DbConnection::close();
    }

    // A link at a name a start keeps for its own work (the work file a new database is made in, or
    // that file's journal) is never followed: nothing is written through it, nothing is made or
    // emptied where it leads, and it never becomes the database's path. With no database at the path
    // every start names the link and where it points, and nothing is made or changed; once the link is
    // taken away, the start makes the database in the data folder. Beside the office's database in
    // place the link is left as it is and the database opens.
    void aLinkAtTheWorkFilesNameIsNeverFollowed_data()
    {
        QTest::addColumn<QString>("at");      // work: the work file's name; journal: its journal's
        QTest::addColumn<QString>("leadsTo"); // file: another program's file; nowhere: no file
        QTest::addColumn<bool>("databaseInPlace");
        QTest::newRow("the work file a link to another program's file") << "work" << "file" << false;
        QTest::newRow("the work file a link to no file") << "work" << "nowhere" << false;
        QTest::newRow("the work file's journal a link to another program's file") << "journal" << "file" << false;
        QTest::newRow("the work file a link to another program's file, beside the database in place") << "work" << "file" << true;
        QTest::newRow("the work file's journal a link to no file, beside the database in place") << "journal" << "nowhere" << true;
    }
    void aLinkAtTheWorkFilesNameIsNeverFollowed()
    {
        QFETCH(QString, at);
        QFETCH(QString, leadsTo);
        QFETCH(bool, databaseInPlace);
        const DataFolderWithMinutes folder(databaseInPlace);
        if (QTest::currentTestFailed())
            return;
        const QString &data = folder.data, &share = folder.share, &file = folder.file, &work = folder.work, &minutes = folder.minutes;
        const QString linkAt = at == QLatin1String("work") ? work : work + QStringLiteral("-journal");
        const QString target = leadsTo == QLatin1String("file") ? minutes : share + QStringLiteral("/新文件");
        QVERIFY(linked(target, linkAt));
        const QMap<QString, QByteArray> before = filesIn(data);
        const QStringList entriesBefore = entriesIn(data) + entriesIn(share);
        if (databaseInPlace) {
            try {
                db::DbConnection::openEmbedded(file, true);
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            QCOMPARE(contractsStored(), folder.contracts);
            db::DbConnection::close();
            QCOMPARE(filesIn(data).value(QStringLiteral("会议纪要.txt")), before.value(QStringLiteral("会议纪要.txt")));
            QCOMPARE(entriesIn(data) + entriesIn(share), entriesBefore);
            QCOMPARE(linkText(linkAt), target);
            QVERIFY(!QFileInfo(file).isSymLink());
            return;
        }
        const QString told = db::DbConnection::ownNameInTheWayText(file, work, linkAt, target);
        QVERIFY2(told.contains(QDir::toNativeSeparators(linkAt)) && told.contains(QDir::toNativeSeparators(target)), qPrintable(told));
        QCOMPARE(twoStartsRefuse(file, told), QString());
        QCOMPARE(entriesIn(data) + entriesIn(share), entriesBefore);

        QVERIFY(QFile::remove(linkAt)); // the link itself, as the words say
        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QVERIFY(TestDb::count(QStringLiteral("_demo_data")) > 0);
        db::DbConnection::close();
        QVERIFY(!QFileInfo(file).isSymLink());
        QCOMPARE(filesIn(data).value(QStringLiteral("会议纪要.txt")), before.value(QStringLiteral("会议纪要.txt")));
        QCOMPARE(entriesIn(data), (QStringList{QStringLiteral("contracts.sqlite"), QStringLiteral("会议纪要.txt")}));
        QCOMPARE(entriesIn(share), QStringList());
    }

    // What stands at a name SQLite keeps beside the office's database for its work (its journal; the
    // log and the log's index of a database in WAL mode), and a database file that may not be written,
    // is told at every start naming the file and its true cause, and nothing is made or changed: a
    // folder there, a link there (SQLite never writes through one, and the program does not either),
    // the database marked read-only or unchangeable. Once it is put right, the office's database
    // opens with every contract.
    void whatStandsBesideTheDatabaseIsToldByWhatItIs_data()
    {
        QTest::addColumn<QString>("stands");
        QTest::addColumn<QString>("name"); // the name beside the database, or the database's own ("")
        QTest::addColumn<bool>("wal");
        QTest::newRow("a folder at the journal's name") << "folder" << "-journal" << false;
        QTest::newRow("the journal's name a link to another program's file") << "link to a file" << "-journal" << false;
        QTest::newRow("the journal's name a link to no file") << "link to nothing" << "-journal" << false;
        QTest::newRow("a folder at the log's name, the database in WAL mode") << "folder" << "-wal" << true;
        QTest::newRow("a folder at the log's index's name, the database in WAL mode") << "folder" << "-shm" << true;
        QTest::newRow("the log's index's name a link to no file, the database in WAL mode") << "link to nothing" << "-shm" << true;
        QTest::newRow("the database marked read-only") << "read-only" << "" << false;
        QTest::newRow("the database marked unchangeable") << "unchangeable" << "" << false;
    }
    void whatStandsBesideTheDatabaseIsToldByWhatItIs()
    {
        QFETCH(QString, stands);
        QFETCH(QString, name);
        QFETCH(bool, wal);
        const DataFolderWithMinutes folder(true);
        if (QTest::currentTestFailed())
            return;
        const QString &data = folder.data, &share = folder.share, &file = folder.file, &minutes = folder.minutes;
        const QString beside = file + name;
        if (wal)
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("PRAGMA journal_mode = WAL")), QString());
        QString told;
        std::optional<testing_support::UnchangeableFile> unchangeable;
        if (stands == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(beside) && QFile(beside + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly));
            told = db::DbConnection::ownNameInTheWayText(file, QString(), beside, QString());
        } else if (stands.startsWith(QLatin1String("link"))) {
            const QString target = stands == QLatin1String("link to a file") ? minutes : share + QStringLiteral("/日志");
            QVERIFY(linked(target, beside));
            told = db::DbConnection::ownNameInTheWayText(file, QString(), beside, target);
        } else if (stands == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            told = db::DbConnection::fileNotWritableText(file, EACCES);
        } else {
            unchangeable.emplace(file);
            if (!unchangeable->held())
                QSKIP(qPrintable(unchangeable->why()));
            told = db::DbConnection::fileNotWritableText(file, EPERM);
        }
        QVERIFY2(told.contains(QDir::toNativeSeparators(beside)), qPrintable(told));
        const QStringList before = entriesIn(data) + entriesIn(share);
        QCOMPARE(twoStartsRefuse(file, told), QString());
        QCOMPARE(entriesIn(data) + entriesIn(share), before);

        if (unchangeable)
            QVERIFY(unchangeable->giveBack());
        if (stands == QLatin1String("folder"))
            QVERIFY(QDir(beside).removeRecursively());
        else if (stands.startsWith(QLatin1String("link")))
            QVERIFY(QFile::remove(beside));
        else
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(contractsStored(), folder.contracts);
        db::DbConnection::close();
    }

    // The work file a new database is made in, beside the path, holds no database where a first
    // start was killed before its journal was made whole and the journal is then gone (half a
    // database), or where something else wrote bytes under its name. Only this program's starts write
    // in it and none keeps rows there it has not put in place: once no other start holds it, it is
    // emptied and the database made in it anew (the demo once), or, beside a database in place,
    // removed; no work file stays.
    void aWorkFileThatIsNoDatabaseIsMadeAnew_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("databaseInPlace");
        QTest::newRow("bytes that are no database") << "bytes" << false;
        QTest::newRow("half a database, its journal gone") << "half" << false;
        QTest::newRow("bytes that are no database, beside the database in place") << "bytes" << true;
    }
    void aWorkFileThatIsNoDatabaseIsMadeAnew()
    {
        QFETCH(QString, work);
        QFETCH(bool, databaseInPlace);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite")), workFile = dir.filePath(QStringLiteral(".~contracts.sqlite.new"));
        int demoFiles = 0;
        QString contracts;
        {
            TestDb demo(true);
            demoFiles = TestDb::count(QStringLiteral("_demo_data"));
            if (databaseInPlace) {
                contracts = madeTheOffices();
                QVERIFY(QFile::copy(demo.file(), file));
            }
        }
        if (work == QLatin1String("half")) {
            QCOMPARE(testing_support::killAFirstStartAt(file, QStringLiteral("part-of-its-pages")), QString());
            QVERIFY(QFile::remove(workFile + QStringLiteral("-journal")));
            QVERIFY(QFileInfo(workFile).size() > 0);
        } else {
            QFile f(workFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray("合同台账\r\n甲,乙\r\n").repeated(500)) > 0);
        }
        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        if (databaseInPlace)
            QCOMPARE(contractsStored(), contracts);
        else
            QCOMPARE(TestDb::count(QStringLiteral("_demo_data")), demoFiles);
        db::DbConnection::close();
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("contracts.sqlite")});
    }

    // A refusal met in the work file names it: a work file whose header and length are a whole
    // database's but whose pages inside are damaged is no file a killed start leaves, and is not
    // emptied; every start says what SQLite met, naming the database's path and the work file, and
    // changes nothing.
    void aRefusalInTheWorkFileNamesIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite")), work = dir.filePath(QStringLiteral(".~contracts.sqlite.new"));
        {
            TestDb demo;
            QVERIFY(QFile::copy(demo.file(), work));
        }
        {
            QFile f(work);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(100));
            QCOMPARE(f.write(QByteArray(3996, '\xa5')), qint64(3996));
        }
        QCOMPARE(twoStartsRefuse(file, db::DbConnection::newDatabaseNotMadeInText(file, work, QStringLiteral("database disk image is malformed"), true)),
                 QString());
    }

    // The office's database in WAL mode (another program may set it), a writer killed once it had
    // synced its log's header, before the log's first frame: a log of its header alone and its index
    // beside the file, no connection holding them. Every start, and the connection opened again, opens
    // it at once as SQLite reads it: every contract, the file whole.
    void aLogOfItsHeaderAloneIsReadAsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite"));
        QString contracts;
        {
            TestDb tdb(true);
            contracts = madeTheOffices();
            QVERIFY(QFile::copy(tdb.file(), file));
        }
        QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("PRAGMA journal_mode = WAL")), QString());
        {
            testing_support::WriterInItsCommit writer(file, QStringLiteral("UPDATE 合同信息 SET 合同名称 = '改到一半'"),
                                                      testing_support::WriterInItsCommit::StopsAt::LogHeader);
            QVERIFY2(writer.committing(), qPrintable(writer.said()));
            QVERIFY(writer.kill());
        }
        QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), qint64(32));
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-shm")));
        for (int open = 0; open < 2; ++open) {
            try {
                if (open == 0)
                    db::DbConnection::openEmbedded(file, true);
                else
                    db::DbConnection::reopen();
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            QCOMPARE(contractsStored(), contracts);
        }
        QCOMPARE(TestDb::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db::DbConnection::close();
    }

    // The office's database torn by a write killed in its commit, its journal beside it, in a folder
    // this workstation cannot change (another user's, an append-only one): SQLite plays the journal
    // back into the file and cannot remove it. Every start says so by its cause, naming both files, and
    // the way out, and the journal stays; once the folder may be changed, the start opens every
    // contract as last committed and the journal is gone.
    void aJournalTheFolderKeepsIsToldByItsCause()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite")), journal = file + QStringLiteral("-journal");
        QString contracts;
        QCOMPARE(tornOfficeDatabase(file, contracts), QString());
        testing_support::UnchangeableFolder folder(dir.path());
        if (!folder.held())
            QSKIP(qPrintable(folder.why()));
        for (int start = 0; start < 2; ++start) {
            try {
                db::DbConnection::openEmbedded(file, true);
                QFAIL("opened a database whose journal cannot be removed");
            } catch (const db::DbError &e) {
                QCOMPARE(e.description(), db::DbConnection::journalNotRemovedText(file, journal, folder.error()));
            }
            QVERIFY(!db::DbConnection::isOpen());
            QVERIFY(QFileInfo(journal).size() > 0);
        }
        QVERIFY(folder.giveBack());
        QCOMPARE(opensAsLastCommitted(file, contracts), QString());
    }

    // A first start where the folder cannot be written (a disk only read, no right to write the
    // folder), with no file, an empty file or a file that holds nothing, is told by that cause, the
    // system's in the program's words, and nothing in the folder changes; once the folder may be
    // written, the same start makes the database.
    void aFirstStartWhereTheFolderCannotBeWrittenIsToldSo_data()
    {
        QTest::addColumn<QString>("stands");
        QTest::addColumn<bool>("diskReadOnly");
        for (const bool disk : {true, false})
            for (const char *stands : {"no file", "an empty file", "a file that holds nothing"})
                QTest::addRow("%s, %s", stands, disk ? "the disk only read" : "no right to write the folder") << QString::fromUtf8(stands) << disk;
    }
    void aFirstStartWhereTheFolderCannotBeWrittenIsToldSo()
    {
        QFETCH(QString, stands);
        QFETCH(bool, diskReadOnly);
        QTemporaryDir dir;
        std::optional<testing_support::ReadOnlyDisk> disk;
        if (diskReadOnly) {
            disk.emplace(dir.path(), "16m");
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
        } else if (::geteuid() == 0) {
            QSKIP("the folder's rights do not stop root: run as another user to test a folder without the right to write");
        }
        const QString file = dir.filePath(QStringLiteral("contracts.sqlite"));
        if (stands == QLatin1String("an empty file"))
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        else if (stands == QLatin1String("a file that holds nothing"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT);DROP TABLE 笔记")), QString());
        const QFileDevice::Permissions rights = QFileInfo(dir.path()).permissions();
        const auto writable = qScopeGuard([&] { QFile::setPermissions(dir.path(), rights); });
        if (disk)
            QVERIFY(disk->readOnly());
        else
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(twoStartsRefuse(file, db::DbConnection::newDatabaseNotMadeText(file, diskReadOnly ? EROFS : EACCES)), QString());
        if (disk)
            QVERIFY(disk->writable());
        else
            QVERIFY(QFile::setPermissions(dir.path(), rights));
        try {
            db::DbConnection::openEmbedded(file, true);
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QVERIFY(TestDb::count(QStringLiteral("_demo_data")) > 0);
        db::DbConnection::close();
    }

    // Only a missing or empty file is a new database. Any other file at the path is opened only as
    // a whole database of this program (one holding 合同信息): another program's database, one
    // that shares a table name with ours, a file that is no database and a copy of ours not yet
    // whole are refused in words that name the path, whether the demo data is asked for or not,
    // and not a byte of the file changes; the connection stays closed.
    // A database in write-ahead-log mode: `source` switched to it and written by `statements`,
    // the log never written into the file; closed (its log then goes into the file), or copied
    // to `copyTo` while open, with its log beside it and no index of the log, as a writer that
    // stopped leaves it.
    static bool putInWalMode(const QString &source, const QStringList &statements, const QString &copyTo = {})
    {
        const QString name = QStringLiteral("wal-writer");
        bool done = false;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(source);
            if (other.open()) {
                QSqlQuery q(other);
                done = q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
                for (const QString &sql : statements)
                    done = done && q.exec(sql);
                if (!copyTo.isEmpty())
                    done = done && QFile::copy(source, copyTo) && QFile::copy(source + QStringLiteral("-wal"), copyTo + QStringLiteral("-wal"));
                q = QSqlQuery();
                other.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }
    static QStringList notes() { return {QStringLiteral("CREATE TABLE 笔记 (内容 TEXT)"), QStringLiteral("INSERT INTO 笔记 VALUES ('x')")}; }
    void onlyThisProgramsDatabaseIsOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withDemo");
        for (const bool demo : {true, false})
            for (const char *kind : {"another program's database", "another program's, a table named as ours",
                                     "another program's, its own 合同信息 beside another table",
                                     "another program's application id, every table of ours",
                                     "another program's, with its own _demo_data", "another program's, in WAL mode",
                                     "another program's, in WAL mode with its log beside it",
                                     "another program's, in WAL mode, another workstation reading",
                                     "another program's, a write stopped half-way", "no database", "ours, half copied"})
                QTest::addRow("%s%s", kind, demo ? ", first start" : "") << QString::fromUtf8(kind) << demo;
    }
    void onlyThisProgramsDatabaseIsOpened()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withDemo);
        QTemporaryDir dir, elsewhere;
        // A name a URI would read otherwise: its blank, "#", "?" and "%" are the file's own.
        const QString file = dir.filePath(QStringLiteral("合同 #1?%.sqlite"));
        auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        auto put = [&file](const QByteArray &bytes) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        if (kind == QLatin1String("another program's database"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT);INSERT INTO 笔记 VALUES ('x')")), QString());
        else if (kind == QLatin1String("another program's, a table named as ours"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 员工档案 (工号 TEXT, 姓名 TEXT)")), QString());
        else if (kind == QStringLiteral("another program's, its own 合同信息 beside another table"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 合同信息 (编号 TEXT, 名称 TEXT, 金额 NUMERIC);"
                                                               "CREATE TABLE 客户 (编号 TEXT, 名称 TEXT);"
                                                               "INSERT INTO 合同信息 VALUES ('H-1', '租赁', 1200)")),
                     QString());
        else if (kind == QLatin1String("another program's application id, every table of ours")) {
            {
                TestDb tdb;
                QVERIFY(QFile::copy(tdb.file(), file));
            }
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("PRAGMA application_id = 1196444487")), QString()); // "GPKG"
        } else if (kind == QLatin1String("another program's, with its own _demo_data"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE _demo_data (name TEXT PRIMARY KEY)")), QString());
        else if (kind == QLatin1String("another program's, in WAL mode"))
            QVERIFY(putInWalMode(file, notes()));
        else if (kind == QLatin1String("another program's, in WAL mode with its log beside it"))
            QVERIFY(putInWalMode(elsewhere.filePath(QStringLiteral("notes.sqlite")), notes(), file));
        else if (kind == QLatin1String("another program's, in WAL mode, another workstation reading"))
            QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT)")), QString());
        else if (kind == QLatin1String("another program's, a write stopped half-way")) {
            // Its write makes a table named as ours, and the page of its schema that names it is in
            // the file already: only as it was before that write is it read for what it is.
            QStringList tables{QStringLiteral("CREATE TABLE 笔记 (内容 TEXT)"), QStringLiteral("INSERT INTO 笔记 VALUES (zeroblob(100000))")};
            for (int t = 0; t < 60; ++t)
                tables << QStringLiteral("CREATE TABLE 笔记%1 (内容 TEXT, 说明 TEXT DEFAULT '表的定义长一些，目录就占好几页')").arg(t);
            QCOMPARE(TestDb::runElsewhere(file, tables.join(QLatin1Char(';'))), QString());
            QCOMPARE(TestDb::stopHalfWay(file, QStringLiteral("CREATE TABLE 合同信息 (ID INTEGER);UPDATE 笔记 SET 内容 = randomblob(100000)")),
                     QString());
        }
        else if (kind == QLatin1String("no database"))
            QVERIFY(put(QByteArray("合同台账\r\n甲,乙\r\n").repeated(500)));
        else {
            QByteArray whole;
            {
                TestDb tdb;
                whole = bytesOf(tdb.file());
            }
            QVERIFY(put(whole.left(whole.size() / 2)));
        }
        // Another workstation of that program reading it meanwhile.
        std::optional<ReadingInWalMode> reading;
        if (kind == QLatin1String("another program's, in WAL mode, another workstation reading")) {
            reading.emplace(file, QStringList{QStringLiteral("INSERT INTO 笔记 VALUES ('x')")});
            QVERIFY(reading->reading);
        }
        // Every file in the folder, byte for byte: the database, and the journal or write-ahead log
        // another program left beside its database (a look must not play a journal back, nor add
        // the log or its index either).
        const auto folder = [&dir] { return filesIn(dir.path()); };
        const QMap<QString, QByteArray> before = folder();
        QVERIFY(!before.value(QFileInfo(file).fileName()).isEmpty());
        // Nothing is written to tell: a full disk and a temporary folder where nothing can be
        // written change nothing.
        const testing_support::NoTemporaryFolder noTemporaryFolder;
        for (int start = 0; start < 2; ++start) {
            try {
                const testing_support::FullDisk full(1024);
                db::DbConnection::openEmbedded(file, withDemo);
                QFAIL("opened a file that is not this program's database");
            } catch (const db::DbError &e) {
                QCOMPARE(e.description(), db::DbConnection::notOurDatabaseText(file));
                QVERIFY(e.description().startsWith(QStringLiteral("数据库文件 ") + file + QStringLiteral(" 不是本程序的数据库")));
            }
            QVERIFY(!db::DbConnection::isOpen());
            QCOMPARE(folder().keys(), before.keys());
            QVERIFY(folder() == before);
        }
    }

    void damagedFileIsAnError()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.sqlite"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::DbConnection::openEmbedded(file, true));
        QVERIFY(!db::DbConnection::isOpen());
    }

    void valuesAreBoundNotSpliced()
    {
        TestDb tdb;
        TestDb::employee(QStringLiteral("O'Brien"), QStringLiteral("x"), QStringLiteral("' or '1'='1"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {QStringLiteral("O'Brien")}).toString(),
                 QStringLiteral("x"));
        QVERIFY(!db::exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ? AND 帐号密码 = ?"),
                            {QStringLiteral("nobody"), QStringLiteral("' or '1'='1")}));
    }

    void statementCounterCountsWhileItLives()
    {
        TestDb tdb;
        db::scalar(QStringLiteral("SELECT COUNT(*) FROM 员工档案"));
        int inner = 0;
        db::StatementCounter outer;
        {
            db::StatementCounter counter;
            db::exists(QStringLiteral("SELECT 1 FROM 员工档案"));
            db::execute(QStringLiteral("DELETE FROM 员工档案 WHERE 工号 = ?"), {QStringLiteral("x")});
            inner = counter.count();
            QCOMPARE(counter.statements().first(), QStringLiteral("SELECT 1 FROM 员工档案"));
        }
        db::scalar(QStringLiteral("SELECT 1"));
        QCOMPARE(inner, 2);
        QCOMPARE(outer.count(), 3);
    }

    // The tests run every statement as SQL Server takes it: a statement started while another one's
    // rows are unread, or one binding more values than the server takes, is refused and reported.
    void whatTheServerRefusesIsRefused()
    {
        static QStringList reported;
        reported.clear();
        const db::ServerRefusalReporter before = db::refuseAsTheServer([](const QString &what) { reported << what; });
        const auto restore = qScopeGuard([before] { db::refuseAsTheServer(before); });
        QVERIFY(db::seesUnreadRows());
        TestDb tdb;
        TestDb::employee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("p"));
        TestDb::employee(QStringLiteral("E2"), QStringLiteral("乙"), QStringLiteral("p"));
        const QString both = QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 工号 IN ('E1', 'E2') ORDER BY 工号");
        const QString next = QStringLiteral("SELECT COUNT(*) FROM 员工档案");
        {
            db::Query q = db::exec(both);
            QVERIFY(q.next()); // one row read, one unread
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::scalar(next));
            QCOMPARE(reported.size(), 1);
            QVERIFY(reported.first().contains(both));
            QVERIFY(reported.first().contains(next));
            QVERIFY(q.next());
            QVERIFY(!q.next()); // read to its end: the connection is free
            QCOMPARE(db::scalar(next).toInt(), 2);
        }
        {
            db::Query q = db::exec(both);
            QVERIFY(q.next());
            q.finish(); // or let go of
            QCOMPARE(db::scalar(next).toInt(), 2);
            db::Query none = db::exec(both + QStringLiteral(" LIMIT 0"));
            QVERIFY(db::exists(next)); // a statement without rows leaves none unread
            db::Query last = db::exec(both);
            QVERIFY(last.next() && last.next()); // the last row read, its end not yet
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::execute(QStringLiteral("DELETE FROM 员工档案 WHERE 工号 = 'x'")));
        }
        QCOMPARE(reported.size(), 2);
        {
            db::Transaction t;
            db::Query q = db::exec(both);
            QVERIFY(q.next());
            QVERIFY_THROWS_EXCEPTION(db::DbError, t.commit()); // a commit is a request too
        }
        QCOMPARE(reported.size(), 3);
        // The server takes 2,100 parameters a request, three of them the prepared call's own:
        // 2,097 values go, 2,098 to 2,100 are refused.
        const auto count = [](int bound) {
            QVariantList values;
            for (int i = 0; i < bound; ++i)
                values << i;
            return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 1 IN (%1)").arg(db::placeholders(bound)), values).toInt();
        };
        QCOMPARE(count(2097), 2);
        for (const int bound : {2098, 2099, 2100}) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, count(bound));
            QVERIFY(reported.last().startsWith(QString::number(bound) + QStringLiteral(" bound values")));
        }
        QCOMPARE(reported.size(), 6);
    }

    // A session's settings are not run as prepared statements (which the ODBC drivers run as
    // procedure calls, undoing a SET when they return): each goes as a batch of its own.
    void sessionSettingsAreNotPrepared()
    {
        db::StatementCounter counter;
        TestDb tdb;
        for (const QString &sql : counter.statements())
            QVERIFY2(!sql.startsWith(QStringLiteral("PRAGMA foreign_keys"), Qt::CaseInsensitive), qPrintable(sql));
        QCOMPARE(TestDb::value(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    }

    void datesAreStoredInTheirTextForms()
    {
        TestDb tdb;
        db::execute(QStringLiteral("INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托开始日期) VALUES (?, ?, ?)"),
                    {QStringLiteral("A"), QStringLiteral("B"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))});
        QCOMPARE(db::scalar(QStringLiteral("SELECT 委托开始日期 FROM 权限委托设置")).toString(),
                 QStringLiteral("2026-03-04 05:06:07"));
    }

    // Whether a date is there and what date it is are two questions. Recorded: anything but Null,
    // '' and blanks, in whatever form another program wrote it. Its value: the date the text reads
    // as, as SQLite's own date() and datetime() read it wherever they read it (a time with a zone
    // is the UTC time it names), and the forms SQL Server reads besides; a date recorded that
    // cannot be read has no value, but is never none. The program's own reader, the statements'
    // functions and SQLite agree.
    void datesOfOtherWritersAreRecordedAndRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("asSqlite"); // SQLite's date() and datetime() read it so too
        const QVariant null{QMetaType(QMetaType::QString)};
        QTest::newRow("Null") << null << false << "NULL" << "NULL" << true;
        QTest::newRow("empty") << QVariant("") << false << "NULL" << "NULL" << true;
        QTest::newRow("blanks") << QVariant("  ") << false << "NULL" << "NULL" << true;
        QTest::newRow("tab and line end") << QVariant("\t \r\n") << false << "NULL" << "NULL" << true;
        QTest::newRow("full-width blanks") << QVariant(QStringLiteral("　 \u00a0")) << false << "NULL" << "NULL" << true;
        QTest::newRow("stored form") << QVariant("2025-03-12") << true << "2025-03-12" << "2025-03-12 00:00:00" << true;
        QTest::newRow("with its time") << QVariant("2025-03-12 09:30:00") << true << "2025-03-12" << "2025-03-12 09:30:00" << true;
        QTest::newRow("Z") << QVariant("2024-01-05T00:00:00Z") << true << "2024-01-05" << "2024-01-05 00:00:00" << true;
        QTest::newRow("milliseconds Z") << QVariant("2024-01-05T00:00:00.000Z") << true << "2024-01-05" << "2024-01-05 00:00:00" << true;
        QTest::newRow("+08:00") << QVariant("2024-01-05T08:00:00+08:00") << true << "2024-01-05" << "2024-01-05 00:00:00" << true;
        QTest::newRow("+08:00 the day before in UTC")
            << QVariant("2024-01-05T02:00:00+08:00") << true << "2024-01-04" << "2024-01-04 18:00:00" << true;
        QTest::newRow("-02:00 after a blank")
            << QVariant("2024-01-05 23:00:00 -02:00") << true << "2024-01-06" << "2024-01-06 01:00:00" << true;
        QTest::newRow("minutes and zone") << QVariant("2024-01-05T08:00z") << true << "2024-01-05" << "2024-01-05 08:00:00" << true;
        QTest::newRow("long fraction") << QVariant("2025-03-12 09:30:00.1234567891") << true << "2025-03-12" << "2025-03-12 09:30:00"
                                       << true;
        QTest::newRow("T alone") << QVariant("2025-03-12T") << true << "2025-03-12" << "2025-03-12 00:00:00" << true;
        QTest::newRow("milliseconds") << QVariant("2026-12-15 00:00:00.000") << true << "2026-12-15" << "2026-12-15 00:00:00" << true;
        QTest::newRow("T before the time") << QVariant("2025-08-05T09:30:15") << true << "2025-08-05" << "2025-08-05 09:30:15" << true;
        QTest::newRow("time straight after the date") << QVariant("2025-08-0509:30") << true << "2025-08-05" << "2025-08-05 09:30:00" << true;
        QTest::newRow("form feed after") << QVariant("2025-08-05\f") << true << "2025-08-05" << "2025-08-05 00:00:00" << true;
        QTest::newRow("hour 24") << QVariant("2025-08-05 24:00") << true << "2025-08-05" << "2025-08-05 24:00:00" << true;
        QTest::newRow("hour 24 and an offset") << QVariant("2025-08-05 24:00:00+01:00") << true << "2025-08-05" << "2025-08-05 23:00:00"
                                               << true;
        // Forms SQL Server reads that SQLite does not.
        QTest::newRow("slashes") << QVariant("2025/8/5") << true << "2025-08-05" << "2025-08-05 00:00:00" << false;
        QTest::newRow("points") << QVariant("2025.8.5") << true << "2025-08-05" << "2025-08-05 00:00:00" << false;
        QTest::newRow("digits alone") << QVariant("20250805") << true << "2025-08-05" << "2025-08-05 00:00:00" << false;
        QTest::newRow("short time") << QVariant(" 2025/8/5 9:30 ") << true << "2025-08-05" << "2025-08-05 09:30:00" << false;
        // Recorded, in forms that cannot be read: never none.
        QTest::newRow("Chinese") << QVariant("2025年3月12日") << true << "NULL" << "NULL" << true;
        QTest::newRow("month first, AM") << QVariant("3/12/2025 9:30:00 AM") << true << "NULL" << "NULL" << true;
        QTest::newRow("text") << QVariant("明天") << true << "NULL" << "NULL" << true;
        QTest::newRow("zone without a time") << QVariant("2024-01-05Z") << true << "NULL" << "NULL" << true;
        QTest::newRow("zone past 14 hours") << QVariant("2024-01-05T08:00:00+15:00") << true << "NULL" << "NULL" << true;
        QTest::newRow("mixed separators") << QVariant("2025-8/5") << true << "NULL" << "NULL" << true;
        QTest::newRow("past the year 9999 in UTC") << QVariant("9999-12-31 23:00-05:00") << true << "NULL" << "NULL" << true;
        // SQLite gives the text back for a day the month does not have: no date.
        QTest::newRow("no such day") << QVariant("2025-02-29") << true << "NULL" << "NULL" << false;
    }
    void datesOfOtherWritersAreRecordedAndRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, recorded);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, asSqlite);
        TestDb tdb;
        const db::Dialect &d = db::DbConnection::dialect();
        const auto read = [&](const QString &expr) {
            const QVariant v = db::scalar(QStringLiteral("SELECT %1 FROM (SELECT ? AS X) T").arg(expr), {stored});
            return v.isNull() ? QStringLiteral("NULL") : v.toString();
        };
        const auto holds = [&](const QString &condition) { return read(QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(condition)) == "1"; };
        QCOMPARE(db::dateRecorded(stored), recorded);
        const QString x = QStringLiteral("T.X");
        QCOMPARE(holds(d.dateRecorded(x)), recorded);
        QCOMPARE(holds(d.noDate(x)), !recorded);
        QCOMPARE(read(d.dateOf(x)), date);
        QCOMPARE(read(d.dateTimeOf(x)), time);
        QCOMPARE(holds(d.dateUnreadable(x)), recorded && date == QStringLiteral("NULL"));
        const QByteArray text = stored.toString().toUtf8();
        const std::optional<db::StoredDate> value = db::readStoredDate(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(value.has_value(), date != QStringLiteral("NULL"));
        if (asSqlite) {
            QCOMPARE(read(QStringLiteral("date(T.X)")), date);
            QCOMPARE(read(QStringLiteral("datetime(T.X)")), time);
        }
        // SQL Server's date columns hold dates: Null is none, and a value is its date.
        const db::Dialect server(db::Engine::SqlServer);
        QCOMPARE(server.noDate(QStringLiteral("X.结束日期")), QStringLiteral("X.结束日期 IS NULL"));
        QCOMPARE(server.dateRecorded(QStringLiteral("X.结束日期")), QStringLiteral("X.结束日期 IS NOT NULL"));
        QCOMPARE(server.dateTimeOf(QStringLiteral("X.结束日期")), QStringLiteral("X.结束日期"));
    }

    // A range over dates keeps a date recorded that cannot be read (its row may lie there) and
    // drops one without a date; a readable date is in the range it falls in.
    void aRangeKeepsADateThatCannotBeRead()
    {
        TestDb tdb;
        const db::Dialect &d = db::DbConnection::dialect();
        const QString in = QStringLiteral("SELECT COUNT(*) FROM (SELECT ? AS X) T WHERE %1 AND %2")
                               .arg(d.dateOnOrAfter(QStringLiteral("T.X")), d.dateBefore(QStringLiteral("T.X")));
        const auto counted = [&](const QString &stored, const QDate &from, const QDate &to) {
            return db::scalar(in, {stored, from, to.addDays(1)}).toInt() == 1;
        };
        QVERIFY(counted(QStringLiteral("2025/3/12"), QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QVERIFY(!counted(QStringLiteral("2025/3/12"), QDate(2025, 4, 1), QDate(2025, 4, 30)));
        QVERIFY(counted(QStringLiteral("3/12/2025 9:30:00 AM"), QDate(2025, 4, 1), QDate(2025, 4, 30)));
        QVERIFY(!counted(QStringLiteral(" "), QDate(2025, 4, 1), QDate(2025, 4, 30)));
    }

    // The rows whose text, blanks at either end dropped, is one of the values: blanks before, after
    // or both, and nothing else (a tab is no blank, a longer text no match); on SQLite found through
    // the column's index, not by trimming every row.
    void trimmedValuesAreFoundThroughTheIndex()
    {
        TestDb tdb;
        const QStringList stored{"审批通过", "审批通过  ", "  审批通过", " 签约中 ", "审批通过\t", "审批通过中", "审批",
                                 "签约", " ", "", "履行中"};
        for (int i = 0; i < stored.size(); ++i)
            db::execute(QStringLiteral("INSERT INTO 合同信息 (合同编号, 合同状态) VALUES (?, ?)"), {QStringLiteral("T-%1").arg(i), stored[i]});
        db::execute(QStringLiteral("INSERT INTO 合同信息 (合同编号, 合同状态) VALUES ('T-null', NULL)"));
        QVariantList params;
        const QString sql = QStringLiteral("SELECT 合同信息.合同编号 FROM 合同信息 WHERE ")
                            + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"),
                                                                    {QStringLiteral("审批通过"), QStringLiteral("签约中")}, params)
                            + QStringLiteral(" ORDER BY 合同信息.ID");
        QCOMPARE(db::textColumn(sql, params), (QStringList{"T-0", "T-1", "T-2", "T-3"}));
        db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(steps.filter(QStringLiteral("IX_合同信息_合同状态")).size() > 0, qPrintable(steps.join(QLatin1Char('|'))));
        QVERIFY2(steps.filter(QStringLiteral("SCAN")).isEmpty(), qPrintable(steps.join(QLatin1Char('|'))));
        QVariantList serverParams;
        QCOMPARE(db::Dialect(db::Engine::SqlServer).trimmedIn(QStringLiteral("T"), QStringLiteral("S"), {QStringLiteral("a")}, serverParams),
                 QStringLiteral("(T.S = ? OR T.S LIKE N' %') AND CAST(LTRIM(RTRIM(T.S)) AS nvarchar(4000)) COLLATE Latin1_General_BIN2 = ?"));
        QCOMPARE(serverParams, (QVariantList{QStringLiteral("a"), QStringLiteral("a")}));
        // A list longer than SQLite's expression depth would take as a flat chain of terms.
        QStringList many;
        for (int i = 0; i < 500; ++i)
            many << QStringLiteral("S%1").arg(i);
        many << QStringLiteral("签约中");
        QVariantList manyParams;
        const QString manySql = QStringLiteral("SELECT 合同信息.合同编号 FROM 合同信息 WHERE ")
                                + db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"), many, manyParams);
        QCOMPARE(db::textColumn(manySql, manyParams), QStringList{"T-3"});
    }

    // A stored fact (a state, a category, a code) is decided alike by a statement and the code, on
    // both databases (db/storedfact.h): the blanks at either end dropped, the rest compared exactly.
    // On SQLite with rows another program wrote, a statement decides as db::storedFact does, whether
    // it compares the column with a value, finds it among values through its index or joins a code
    // to another table's; on SQL Server each form finds the column's rows through its index, the
    // column compared bare under its collation, and decides under a binary collation, so that the
    // server's usual default (case, width and trailing blanks taken for nothing: 'd10' = 'D10')
    // decides nothing the code decides otherwise. A key (a contract's number) is found as the
    // database compares keys, blanks at either end dropped: exactly on SQLite, under the column's
    // collation on the server, where 'd10' is the key D10 its unique index holds.
    void aStoredFactIsDecidedAlikeByStatementsAndTheCode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("serverKey"); // the key D10 to SQL Server's usual default collation
        QTest::newRow("as written") << QStringLiteral("D10") << true;
        QTest::newRow("a blank after") << QStringLiteral("D10 ") << true;
        QTest::newRow("blanks before and after") << QStringLiteral("  D10 ") << true;
        QTest::newRow("a tab after") << QStringLiteral("D10\t") << false;
        QTest::newRow("a full-width space after") << QStringLiteral("D10\u3000") << true;
        QTest::newRow("a full-width space before") << QStringLiteral("\u3000D10") << false;
        QTest::newRow("a line end after") << QStringLiteral("D10\r\n") << false;
        QTest::newRow("a blank then a tab after") << QStringLiteral("D10 \t") << false;
        QTest::newRow("lower case") << QStringLiteral("d10") << true;
        QTest::newRow("full-width letters") << QStringLiteral("\uFF24\uFF11\uFF10") << true;
        QTest::newRow("a longer code") << QStringLiteral("D10 1") << false;
        QTest::newRow("empty") << QString("") << false;
    }
    void aStoredFactIsDecidedAlikeByStatementsAndTheCode()
    {
        QFETCH(QString, stored);
        QFETCH(bool, serverKey);
        TestDb tdb;
        const QString code = QStringLiteral("D10");
        const bool same = db::storedFact(stored) == code;
        const db::Dialect &d = db::DbConnection::dialect();
        const auto count = [](const QString &sql, const QVariantList &params = {}) { return db::scalar(sql, params).toInt(); };
        // A contract's department as stored, and a department whose code is stored so.
        db::execute(QStringLiteral("INSERT INTO 合同信息 (合同编号, 对应部门, 合同状态) VALUES ('C-1', ?, ?)"), {stored, stored});
        db::execute(QStringLiteral("INSERT INTO 合同信息 (合同编号, 对应部门) VALUES ('C-2', ?)"), {code});
        db::execute(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES (?, '其他')"), {stored});
        if (stored != code)
            db::execute(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES (?, '本部门')"), {code});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'C-1' AND %1 = ?")
                           .arg(db::storedFactSql(QStringLiteral("合同信息.对应部门"))),
                       {code}),
                 int(same));
        // Each form that finds the contract among values, on its own column.
        const auto c1Found = [&](const std::function<QString(QVariantList &)> &form) {
            QVariantList params;
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'C-1' AND ") + form(params);
            return count(sql, params) == 1;
        };
        QCOMPARE(c1Found([&](QVariantList &p) { return d.trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"), {code}, p); }), same);
        QCOMPARE(c1Found([&](QVariantList &p) { return d.storedFactIn(QStringLiteral("合同信息.合同状态"), {code, QStringLiteral("X")}, p); }),
                 same);
        QCOMPARE(c1Found([&](QVariantList &p) { return d.factIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"), QStringList{code}, p); }),
                 same);
        QCOMPARE(c1Found([&](QVariantList &p) {
                     return d.factIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"), QStringLiteral("SELECT ? AS 事实"), {code}, p);
                 }),
                 same);
        QCOMPARE(c1Found([&](QVariantList &p) { return db::factIsSql(QStringLiteral("合同信息"), QStringLiteral("对应部门"), code, p); }), same);
        // The contract whose number is stored so, found by the number as a key.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同编号 = ? WHERE 合同编号 = 'C-1'"), {stored});
        QVariantList keyParams;
        const QString key = QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE ") + d.sameKey(QStringLiteral("合同编号"), code, keyParams);
        QCOMPARE(count(key, keyParams), int(same));
        const QString keyPlan = TestDb::plan(key, keyParams);
        QVERIFY2(!keyPlan.contains(QStringLiteral("SCAN")), qPrintable(keyPlan));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同编号 = 'C-1' WHERE 合同编号 = ?"), {stored});
        // The join on a code, either side stored so: the contract's department, the department's code.
        const QString join = QStringLiteral("SELECT COUNT(*) FROM 合同信息 INNER JOIN %1 WHERE 合同信息.合同编号 = ?")
                                 .arg(db::factJoinSql(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("合同信息.对应部门")));
        QCOMPARE(count(join + QStringLiteral(" AND 职能部门new.职能部门名称 = '本部门'"), {QStringLiteral("C-1")}), int(same && stored != code));
        QCOMPARE(count(join + QStringLiteral(" AND 职能部门new.职能部门名称 = '其他'"), {QStringLiteral("C-2")}), int(same));
        // The same join of one contract through the departments' index.
        const QString one = QStringLiteral("SELECT COUNT(*) FROM 合同信息 INNER JOIN 职能部门new ON %1 WHERE 合同信息.合同编号 = ?")
                                .arg(db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("合同信息.对应部门")));
        QCOMPARE(count(one + QStringLiteral(" AND 职能部门new.职能部门名称 = '本部门'"), {QStringLiteral("C-1")}), int(same && stored != code));
        QCOMPARE(count(one + QStringLiteral(" AND 职能部门new.职能部门名称 = '其他'"), {QStringLiteral("C-2")}), int(same));
        // The departments are read once for the join and found by their code, not read again for
        // every contract joined.
        db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + join.section(QStringLiteral(" WHERE "), 0, 0));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(steps.filter(QStringLiteral("AUTOMATIC COVERING INDEX (代号事实=?)")).size() == 1, qPrintable(steps.join(QLatin1Char('|'))));

        // SQL Server: the same forms' texts, each naming the column bare for its index, and the rows
        // they find as the server compares (T.S the column, U.R a code naming it).
        const db::Dialect server(db::Engine::SqlServer);
        const QString fact = QStringLiteral("CAST(LTRIM(RTRIM(T.S)) AS nvarchar(4000)) COLLATE Latin1_General_BIN2");
        QCOMPARE(server.storedFact(QStringLiteral("T.S")), fact);
        QCOMPARE(server.factTable(QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("U")),
                 QStringLiteral("(SELECT %1 AS 代号事实, T.* FROM T) U").arg(fact));
        const AsTheServerCompares asServer;
        asServer.run(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, ?), (2, ?), (3, 'X')"), {stored, code});
        asServer.run(QStringLiteral("INSERT INTO U (ID, R) VALUES (1, ?)"), {code});
        const QList<int> found = same ? (QList<int>{1, 2}) : (QList<int>{2});
        QVariantList serverParams;
        const QString oneValue = QStringLiteral("(T.S = ? OR T.S LIKE N' %') AND ") + fact + QStringLiteral(" = ?");
        QCOMPARE(server.trimmedIn(QStringLiteral("T"), QStringLiteral("S"), {code}, serverParams), oneValue);
        QCOMPARE(serverParams, (QVariantList{code, code}));
        QCOMPARE(asServer.rows(QStringLiteral("SELECT ID FROM T WHERE ") + oneValue, serverParams), found);
        serverParams.clear();
        const QString twoValues = QStringLiteral("(T.S IN (?, ?) OR T.S LIKE N' %') AND ") + fact + QStringLiteral(" IN (?, ?)");
        QCOMPARE(server.storedFactIn(QStringLiteral("T.S"), {code, QStringLiteral("X")}, serverParams), twoValues);
        QCOMPARE(asServer.rows(QStringLiteral("SELECT ID FROM T WHERE ") + twoValues, serverParams), found + QList<int>{3});
        serverParams.clear();
        QCOMPARE(server.factIn(QStringLiteral("T"), QStringLiteral("S"), QStringList{code}, serverParams), oneValue);
        // Values a statement gives, each in the column's index, and the texts with a blank before.
        serverParams.clear();
        const QString facts = QStringLiteral("SELECT %1 AS 事实 FROM U").arg(server.storedFact(QStringLiteral("U.R")));
        const QString ofFacts = server.factIn(QStringLiteral("T"), QStringLiteral("S"), facts, {}, serverParams);
        QCOMPARE(ofFacts, QStringLiteral("T.S IN (SELECT 事实表.事实 COLLATE DATABASE_DEFAULT FROM (%1) 事实表 UNION ALL SELECT found.S FROM T found"
                                         " WHERE found.S LIKE N' %') AND %2 IN (SELECT 事实 FROM (%1) 事实表)")
                               .arg(facts, fact));
        QCOMPARE(asServer.rows(QStringLiteral("SELECT ID FROM T WHERE ") + ofFacts), found);
        // The join of a few rows through the code column's index, the naming side read as the code.
        const QString joined = server.sameFact(QStringLiteral("T.S"), QStringLiteral("U.R"));
        QCOMPARE(joined, QStringLiteral("(T.S = LTRIM(RTRIM(U.R)) COLLATE DATABASE_DEFAULT OR T.S LIKE N' %') AND ") + fact
                             + QStringLiteral(" = CAST(LTRIM(RTRIM(U.R)) AS nvarchar(4000)) COLLATE Latin1_General_BIN2"));
        QCOMPARE(asServer.rows(QStringLiteral("SELECT T.ID FROM U INNER JOIN T ON ") + joined), found);
        asServer.run(QStringLiteral("UPDATE U SET R = ?"), {stored});
        QCOMPARE(asServer.rows(QStringLiteral("SELECT U.ID FROM T INNER JOIN U ON ") + server.sameFact(QStringLiteral("T.S"), QStringLiteral("U.R"))
                               + QStringLiteral(" WHERE T.ID = 2")),
                 same ? (QList<int>{1}) : (QList<int>{}));
        // A key, as the server's collation reads it.
        serverParams.clear();
        const QString serverKeyText = server.sameKey(QStringLiteral("T.S"), code, serverParams);
        QCOMPARE(serverKeyText, QStringLiteral("(T.S = ? OR T.S LIKE N' %') AND LTRIM(RTRIM(T.S)) = ?"));
        QCOMPARE(asServer.rows(QStringLiteral("SELECT ID FROM T WHERE ") + serverKeyText, serverParams),
                 serverKey ? (QList<int>{1, 2}) : (QList<int>{2}));
    }

    // A Null amount has no text (SQLite's printf would write 0.00), as on SQL
    // Server; a stored amount keeps its two decimals.
    void moneyTextOfNullIsNull()
    {
        TestDb tdb;
        const db::Dialect &d = db::DbConnection::dialect();
        const QString sql = QStringLiteral("SELECT ") + d.moneyText(QStringLiteral("T.A")) + QStringLiteral(" FROM (SELECT ? AS A) T");
        QVERIFY(db::scalar(sql, {QVariant(QMetaType(QMetaType::Double))}).isNull());
        QCOMPARE(db::scalar(sql, {1200}).toString(), QStringLiteral("1200.00"));
        QCOMPARE(db::scalar(sql, {0}).toString(), QStringLiteral("0.00"));
        // The SQL Server form passes a Null through CONVERT and CAST, both of which keep it Null.
        QCOMPARE(db::Dialect(db::Engine::SqlServer).moneyText(QStringLiteral("A")),
                 QStringLiteral("CONVERT(nvarchar(40), CAST(A AS decimal(19, 2)))"));
    }

    void transactionIsAllOrNothing()
    {
        TestDb tdb;
        try {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
            TestDb::employee(QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("p")); // duplicate key
            tx.commit();
            QFAIL("the duplicate key was accepted");
        } catch (const db::DbError &) {
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 0);
        {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("p"));
            tx.commit();
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 1);
    }

    void innerRollbackDoomsTheOuterTransaction()
    {
        TestDb tdb;
        {
            db::Transaction outer;
            TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
            {
                db::Transaction inner;
                TestDb::employee(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("p"));
                // no commit: the inner step failed
            }
            QVERIFY_THROWS_EXCEPTION(db::DbError, outer.commit());
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 0);
        // The next unit starts clean, and a committed inner step joins the outer one.
        {
            db::Transaction outer;
            {
                db::Transaction inner;
                TestDb::employee(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("p"));
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 1);
    }

    void nestingBelongsToTheConnection()
    {
        TestDb tdb;
        {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
            tx.commit();
        }
        // A transaction left open on a connection that was then replaced does not make the new
        // connection's first transaction an inner one.
        auto *open = new db::Transaction;
        db::DbConnection::openEmbedded(tdb.file(), false);
        {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("p"));
            tx.commit();
        }
        db::DbConnection::openEmbedded(tdb.file(), false);
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 2);
        delete open;
    }

    void secondWriterWaitsThenFailsClearly()
    {
        TestDb tdb;
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("300")));
        db::DbConnection::openEmbedded(tdb.file(), false);
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()));
        QCOMPARE(db::DbConnection::busyTimeoutMs(), 5000);
        {
            // Another workstation holds the write lock.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(tdb.file());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('9', 'x')")));
            QElapsedTimer timer;
            timer.start();
            try {
                db::Transaction tx;
                QFAIL("the transaction started although another writer holds the file");
            } catch (const db::DbError &e) {
                QVERIFY2(timer.elapsed() >= 250, "the second writer did not wait");
                QVERIFY(e.description().contains(QStringLiteral("另一个工作站")));
            }
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
            tx.commit();
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 1);
    }

    // Every busy failure gives the program's message: a statement outside a transaction while
    // another writer holds the file, and a commit that times out under another program's long read.
    // Opening an up-to-date file takes no write lock, so a long write elsewhere does not stop it.
    void busyEverywhereSaysSoClearly()
    {
        TestDb tdb;
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("200")));
        db::DbConnection::openEmbedded(tdb.file(), false);
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()));
        const QString busy = QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(tdb.file());
            QVERIFY(other.open());
            QSqlQuery q(other);
            // A long write elsewhere: the workstation still opens the file.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('9', 'x')")));
            QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("200")));
            db::DbConnection::openEmbedded(tdb.file(), false);
            QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()));
            // Outside a transaction.
            try {
                db::execute(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1', 'a')"));
                QFAIL("written although another writer holds the file");
            } catch (const db::DbError &e) {
                QCOMPARE(e.description(), busy);
            }
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            // At commit: another program reads while this one commits.
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM 员工档案")));
            QVERIFY(q.next());
            try {
                db::Transaction tx;
                TestDb::employee(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("p"));
                tx.commit();
                QFAIL("committed under another program's read");
            } catch (const db::DbError &e) {
                QCOMPARE(e.description(), busy);
            }
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            q = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 0);
    }

    // After a failed statement the program looks at the file at its path (gone? another program's?)
    // while its connection holds the file: the look keeps that connection's locks, so no other
    // workstation writes in the middle of its transaction (closing any other descriptor of the file
    // would drop every lock the process holds on it).
    void lookingAtTheFileKeepsTheConnectionsLocks()
    {
        TestDb tdb;
        db::Transaction tx;
        TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
        QVERIFY(!db::DbConnection::embeddedFileAway());
        QVERIFY(!db::DbConnection::embeddedFileNotOurs());
        // Another process asks whether anyone holds SQLite's lock bytes of the file.
        const QByteArray file = QFile::encodeName(tdb.file());
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(file.constData(), O_RDONLY);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0x40000000; // SQLite's pending, reserved and shared bytes
            lock.l_len = 512;
            _exit(fd >= 0 && fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 0 : 1);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the connection's locks on the file were dropped");
        tx.commit();
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 1);
    }

    // A full disk, a file that cannot be written and a file removed while open are told in the
    // program's words, nothing half-written; once the cause is gone the next action writes again,
    // on the file as it is back (a copy put back is another file than the one first opened).
    void fileFailuresAreToldAndTheFileIsUsedAgain()
    {
        TestDb tdb;
        const QString file = tdb.file();
        auto addEmployee = [](const QString &id) {
            db::Transaction tx;
            TestDb::employee(id, QStringLiteral("名") + id, QStringLiteral("p"));
            tx.commit();
        };
        auto failsSaying = [&](const QString &id, db::Failure failure) {
            try {
                addEmployee(id);
            } catch (const db::DbError &e) {
                return e.description() == db::failureText(failure) ? QString() : e.description();
            }
            return QStringLiteral("written");
        };
        addEmployee(QStringLiteral("1"));

        // The disk full: the database may grow no further.
        const int pages = db::scalar(QStringLiteral("PRAGMA page_count")).toInt();
        db::exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        QString big(4000, QLatin1Char('x'));
        try {
            db::Transaction tx;
            for (int i = 0; i < 50; ++i)
                TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("F%1").arg(i)},
                                                            {QStringLiteral("姓名"), big}});
            tx.commit();
            QFAIL("written beyond the disk's room");
        } catch (const db::DbError &e) {
            QCOMPARE(e.description(), db::failureText(db::Failure::DiskFull));
            QCOMPARE(e.number(), QStringLiteral("13"));
        }
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 1);
        db::exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        addEmployee(QStringLiteral("2"));

        // The folder refuses the rollback journal (a journal path that leads through a file: the
        // tests may run as root, whom a read-only folder does not stop).
        QTemporaryDir other;
        const QString aFile = other.filePath(QStringLiteral("a-file"));
        QFile(aFile).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(aFile + QStringLiteral("/journal"), file + QStringLiteral("-journal")));
        QCOMPARE(failsSaying(QStringLiteral("3"), db::Failure::CannotWrite), QString());
        QVERIFY(QFile::remove(file + QStringLiteral("-journal")));
        addEmployee(QStringLiteral("3"));

        // The file removed while open: told as long as it is away, never made anew and empty.
        const QString away = other.filePath(QStringLiteral("away.sqlite"));
        QVERIFY(QFile::rename(file, away));
        QCOMPARE(failsSaying(QStringLiteral("4"), db::Failure::FileGone), QString());
        QCOMPARE(failsSaying(QStringLiteral("4"), db::Failure::FileGone), QString());
        QVERIFY_THROWS_EXCEPTION(db::DbError, TestDb::count(QStringLiteral("员工档案")));
        QVERIFY(!QFile::exists(file));
        QVERIFY(QFile::copy(away, file));
        addEmployee(QStringLiteral("4"));
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 4);
        QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("SELECT 1")), QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 员工档案")).toInt(), 4);

        // A file that cannot be made at the start (its folder is a file): told by the cause, naming
        // that file.
        db::DbConnection::close();
        const QString underAFile = aFile + QStringLiteral("/x.sqlite");
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::DbConnection::openEmbedded(underAFile, false));
        try {
            db::DbConnection::openEmbedded(underAFile, false);
        } catch (const db::DbError &e) {
            QCOMPARE(e.description(), db::DbConnection::fileOnTheWayText(underAFile, QString(), aFile));
        }
    }

    // The program's own database opens where it stands, whatever the temporary folder holds (here
    // nothing can be written there), at the first start and opened again: as it was last committed
    // where a workstation stopped half-way in a write (its journal played back by the connection
    // that writes: the write gone, every row before it there), also in its commit (the header
    // already counting pages the file does not hold yet), and with what its write-ahead log holds,
    // whether another workstation reads it meanwhile or the log was left without its index.
    void ourDatabaseOpensWhereItStands_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"as it stands", "a write stopped half-way", "a write stopped half-way in its commit",
                                 "in WAL mode, another workstation reading", "in WAL mode, its log left without its index"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }
    void ourDatabaseOpensWhereItStands()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        TestDb tdb(true);
        const int employees = TestDb::count(QStringLiteral("员工档案"));
        const int attachments = TestDb::count(QStringLiteral("合同信息附件"));
        db::DbConnection::close();
        const QString file = dir.filePath(QStringLiteral("合同 #1?%.sqlite"));
        const QString inTheLog = QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('W1', '记在日志里')");
        std::optional<ReadingInWalMode> reading;
        if (kind == QLatin1String("in WAL mode, its log left without its index")) {
            QVERIFY(putInWalMode(tdb.file(), {inTheLog}, file));
        } else {
            QVERIFY(QFile::copy(tdb.file(), file));
            if (kind == QLatin1String("a write stopped half-way")) {
                // A write that takes the program's tables away: the part of the schema that names
                // them is in the file already.
                QCOMPARE(TestDb::stopHalfWay(file, QStringLiteral("DELETE FROM 员工档案;DROP TABLE 合同信息附件;DROP TABLE 合同信息")), QString());
            } else if (kind == QLatin1String("a write stopped half-way in its commit")) {
                QCOMPARE(TestDb::stopHalfWay(file, QStringLiteral("INSERT INTO 合同信息附件 (合同ID, 名称, 附件) "
                                                                  "SELECT ID, 'a', zeroblob(20000) FROM 合同信息")),
                         QString());
                // The header with the page count of the write, the pages beyond the file's end not
                // yet written (page 1 is written first).
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadWrite));
                const QByteArray header = f.read(100);
                const quint32 pages = quint32(f.size() / ((quint8(header.at(16)) << 8) | quint8(header.at(17)))) + 10;
                QVERIFY(f.seek(28));
                QCOMPARE(f.write(QByteArray(1, char(pages >> 24)) + char(pages >> 16) + char(pages >> 8) + char(pages)), 4);
            } else if (kind == QLatin1String("in WAL mode, another workstation reading")) {
                reading.emplace(file, QStringList{inTheLog});
                QVERIFY(reading->reading);
            }
        }
        const testing_support::NoTemporaryFolder noTemporaryFolder;
        const bool inWalMode = kind.startsWith(QLatin1String("in WAL mode"));
        for (int open = 0; open < 2; ++open) {
            try {
                if (open == 0)
                    db::DbConnection::openEmbedded(file, true);
                else
                    db::DbConnection::reopen();
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            QCOMPARE(TestDb::count(QStringLiteral("员工档案")), employees + (inWalMode ? 1 : 0));
            QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), attachments);
            if (inWalMode)
                QCOMPARE(TestDb::value(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'W1'")).toString(), QStringLiteral("记在日志里"));
        }
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        db::DbConnection::close();
    }

    // Another workstation in the middle of a long commit: the file's header already counts the pages
    // its write adds, the file does not hold them yet, and it holds the writer's lock. A look that
    // cannot lock the file judges nothing of it: a window opening the connection again, the opening
    // after a failed statement and the first open each wait the busy time-out and say the database
    // is held (never that it is gone or another program's), and nothing is written in the file or
    // beside it. Once the commit has ended each of them opens it, the other workstation's row there.
    void aFileInAnotherWorkstationsCommitIsHeld()
    {
        TestDb tdb;
        const QString file = tdb.file();
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("200")));
        const auto wait = qScopeGuard([] { (void)platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QString()); });
        db::DbConnection::openEmbedded(file, false);
        const std::function<void()> roads[] = {
            [] { db::DbConnection::reopen(); },
            [] {
                db::DbConnection::markBroken();
                TestDb::count(QStringLiteral("员工档案"));
            },
            [&file] { db::DbConnection::openEmbedded(file, true); },
        };
        const auto everyFile = [&file] { return filesIn(QFileInfo(file).absolutePath()); };
        {
            testing_support::WriterInItsCommit writer(file, QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES ('W1', '另一个工作站');"
                                                                           "INSERT INTO 合同信息附件 (合同ID, 名称, 附件) VALUES (1, 'a', zeroblob(400000))"));
            QVERIFY2(writer.committing(), qPrintable(writer.said()));
            QVERIFY(testing_support::shorterThanItsHeader(file));
            const QMap<QString, QByteArray> before = everyFile();
            QVERIFY(before.contains(QFileInfo(file).fileName() + QStringLiteral("-journal")));
            for (const auto &road : roads) {
                try {
                    road();
                    QFAIL("opened a file another workstation holds in its commit");
                } catch (const db::DbError &e) {
                    QCOMPARE(e.description(), db::failureText(db::Failure::Busy));
                }
                QVERIFY(!db::DbConnection::isOpen());
            }
            QVERIFY(everyFile() == before);
            QVERIFY2(writer.finish(), qPrintable(writer.said()));
        }
        for (const auto &road : roads) {
            road();
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = 'W1'")).toString(), QStringLiteral("另一个工作站"));
        }
    }

    // The databases the earlier builds made carry no application id: each opens as it did, told by
    // the tables and columns those builds made (as their schema sources made them). The builds of
    // 8d179bb, 916ef55, b162d27 and 5960a38 made today's tables and columns, and their databases open
    // byte for byte, again and again; 72fa538's made every table but 合同生效记录, with an ID of its
    // own in the custom receipt layouts' three tables and FWXZK's FWXZ_MC, which later builds no
    // longer made: it gains 合同生效记录 and its index alone. Neither is given the application id.
    void everyEarlierBuildsDatabaseOpens_data()
    {
        QTest::addColumn<bool>("of72fa538");
        QTest::newRow("72fa538") << true;
        QTest::newRow("8d179bb, 916ef55, b162d27, 5960a38") << false;
    }
    void everyEarlierBuildsDatabaseOpens()
    {
        QFETCH(bool, of72fa538);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("earlier.sqlite"));
        QStringList schema{QStringLiteral("BEGIN")};
        const QStringList layouts{QStringLiteral("票据自定义格式线"), QStringLiteral("票据自定义格式文字"), QStringLiteral("票据自定义格式内容")};
        for (db::SchemaTable t : db::Schema::tables()) {
            if (of72fa538 && t.name == QStringLiteral("合同生效记录"))
                continue;
            if (of72fa538 && layouts.contains(t.name))
                t.columns.insert(t.columns.begin(), db::SchemaColumn{QStringLiteral("ID"), QStringLiteral("identity")});
            if (of72fa538 && t.name == QLatin1String("FWXZK"))
                t.columns.push_back(db::SchemaColumn{QStringLiteral("FWXZ_MC"), QStringLiteral("text(100)")});
            schema += db::Schema::sqliteStatements(t);
        }
        schema << QStringLiteral("CREATE TABLE _demo_data (name TEXT PRIMARY KEY)")
               << QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '123')") << QStringLiteral("COMMIT");
        QCOMPARE(TestDb::runElsewhere(file, schema.join(QLatin1Char(';'))), QString());
        const auto bytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // What the file holds, read by a connection of its own.
        const auto objects = [&file] {
            QStringList names;
            {
                QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier-look"));
                d.setDatabaseName(file);
                QSqlQuery q(d);
                if (d.open() && q.exec(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master")))
                    while (q.next())
                        names << q.value(0).toString();
                q = QSqlQuery();
                d.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("earlier-look"));
            names.sort();
            return names;
        };
        const QStringList made = objects();
        QByteArray opened = bytes();
        for (int open = 0; open < 3; ++open) {
            try {
                if (open < 2)
                    db::DbConnection::openEmbedded(file, open == 0);
                else
                    db::DbConnection::reopen();
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.description()));
            }
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = '1001'")).toString(), QStringLiteral("张明"));
            QCOMPARE(TestDb::value(QStringLiteral("PRAGMA application_id")).toInt(), 0);
            if (open == 0 && of72fa538) {
                QStringList added = objects();
                for (const QString &name : made)
                    QVERIFY(added.removeOne(name));
                QCOMPARE(added, (QStringList{QStringLiteral("index UX_合同生效记录_合同ID"), QStringLiteral("table 合同生效记录")}));
                opened = bytes();
            }
            QVERIFY(bytes() == opened);
        }
        db::DbConnection::close();
    }

    // A file put at the database's path while the database is away (a copy back just begun: empty,
    // then partly written; another program's database, one whose own table is named as ours too) is
    // not the database: a command says the file is not back, or that the file at the path is not
    // this program's database, as long as it is not, and nothing is made or written in that file.
    // Once the whole file is back the same command writes.
    void onlyTheDatabaseOpenedIsWritten()
    {
        TestDb tdb(true);
        const QString file = tdb.file();
        const AttachmentPress attach;
        QCOMPARE(attach(), QString());
        const int stored = attach.stored();
        auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QTemporaryDir other;
        const QString away = other.filePath(QStringLiteral("away.sqlite"));
        QVERIFY(QFile::rename(file, away));
        const QByteArray whole = bytesOf(away);
        QVERIFY(whole.size() > 8192);
        const QString foreign = other.filePath(QStringLiteral("foreign.sqlite"));
        QCOMPARE(TestDb::runElsewhere(foreign, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT)")), QString());
        // Another program's, whose own table is named as ours.
        const QString namingOurs = other.filePath(QStringLiteral("naming-ours.sqlite"));
        QCOMPARE(TestDb::runElsewhere(namingOurs, QStringLiteral("CREATE TABLE 合同信息 (编号 TEXT, 名称 TEXT, 金额 NUMERIC);"
                                                                 "CREATE TABLE 客户 (编号 TEXT, 名称 TEXT)")),
                 QString());
        const QList<QByteArray> notOurs{bytesOf(foreign), bytesOf(namingOurs)};
        for (const QByteArray &put : {QByteArray(), whole.left(60), whole.left(whole.size() / 2), notOurs.at(0), notOurs.at(1)}) {
            QFile::remove(file);
            {
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly));
                QCOMPARE(f.write(put), put.size());
            }
            const QString told = notOurs.contains(put) ? db::DbConnection::notOurDatabaseText(file)
                                                       : db::failureText(db::Failure::FileGone);
            for (int press = 0; press < 2; ++press)
                QCOMPARE(attach(), told);
            // A window that opens the connection again itself is told the same.
            try {
                db::DbConnection::reopen();
                QFAIL("opened again on a file that is not the database");
            } catch (const db::DbError &e) {
                QCOMPARE(e.description(), told);
            }
            QCOMPARE(bytesOf(file), put);
        }
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(away, file));
        QCOMPARE(attach(), QString());
        QCOMPARE(attach.stored(), stored + 1);
        QCOMPARE(TestDb::runElsewhere(file, QStringLiteral("SELECT 1")), QString());
    }

    // The database copied back over itself while the program has it open (the file emptied where
    // it stands, then written part by part; another program's database copied over it first): a
    // command says the file is not back, or is not this program's database, as long as it is not,
    // and writes nothing into it; once the whole file stands there the same command writes.
    void aDatabaseCopiedOverWhereItStandsIsBackOnceWhole()
    {
        TestDb tdb(true);
        const QString file = tdb.file();
        const AttachmentPress attach;
        QCOMPARE(attach(), QString());
        const int stored = attach.stored();
        QByteArray whole;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            whole = f.readAll();
        }
        QTemporaryDir other;
        const QString foreignFile = other.filePath(QStringLiteral("foreign.sqlite"));
        QCOMPARE(TestDb::runElsewhere(foreignFile, QStringLiteral("CREATE TABLE 笔记 (内容 TEXT)")), QString());
        QByteArray foreign;
        {
            QFile f(foreignFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            foreign = f.readAll();
        }
        for (const QByteArray &put : {QByteArray(), whole.left(whole.size() / 2), foreign, whole}) {
            {
                QFile f(file); // the same file, emptied and written again, as a copy over it does
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QCOMPARE(f.write(put), put.size());
            }
            if (put.size() == whole.size())
                break;
            const QString told = put == foreign ? db::DbConnection::notOurDatabaseText(file) : db::failureText(db::Failure::FileGone);
            for (int press = 0; press < 2; ++press)
                QCOMPARE(attach(), told);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == put);
        }
        QCOMPARE(attach(), QString());
        QCOMPARE(attach.stored(), stored + 1);

        // Another program's database put in its place under its name (the open file moved away
        // from under the connection): told as not this program's database from the first press,
        // not as the file gone, and not written; the program's own file put back the same way
        // stores again.
        const auto putInPlace = [&other, &file](const QByteArray &bytes) {
            const QString made = other.filePath(QStringLiteral("put.sqlite"));
            QFile f(made);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && (f.close(), true)
                   && std::rename(QFile::encodeName(made).constData(), QFile::encodeName(file).constData()) == 0;
        };
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            whole = f.readAll();
        }
        QVERIFY(putInPlace(foreign));
        for (int press = 0; press < 2; ++press)
            QCOMPARE(attach(), db::DbConnection::notOurDatabaseText(file));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == foreign);
        }
        QVERIFY(putInPlace(whole));
        QCOMPARE(attach(), QString());
        QCOMPARE(attach.stored(), stored + 2);
    }

    // The connection is opened again only outside a transaction: the statements left in one whose
    // connection failed must fail with it, never run on a new connection outside the transaction.
    void reopensOnlyOutsideATransaction()
    {
        TestDb tdb;
        const quint64 before = db::DbConnection::generation();
        {
            db::Transaction tx;
            TestDb::employee(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p"));
            db::DbConnection::markBroken();
            TestDb::count(QStringLiteral("员工档案"));
            db::Transaction inner;
            QCOMPARE(db::DbConnection::generation(), before);
        }
        QVERIFY(db::DbConnection::isBroken());
        QCOMPARE(TestDb::count(QStringLiteral("员工档案")), 0);
        QVERIFY(db::DbConnection::generation() != before);
        QVERIFY(!db::DbConnection::isBroken());
    }

    // A server connection that dropped is opened again at the next action; while the server cannot
    // be reached each action says so in the program's words (never the driver's, which may repeat
    // the connection text) and the next one tries again.
    void droppedServerConnectionIsTriedAgainAtEachAction()
    {
        db::ServerSettings s{QStringLiteral("No Such Driver"), QStringLiteral("srv"), QStringLiteral("db"),
                             QStringLiteral("sa"), QStringLiteral("secret")};
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::DbConnection::openServer(s, 1));
        db::DbConnection::markBroken();
        for (int action = 0; action < 2; ++action) {
            try {
                db::scalar(QStringLiteral("SELECT 1"));
                QFAIL("a statement ran without a connection");
            } catch (const db::DbError &e) {
                QVERIFY2(e.description().startsWith(QStringLiteral("与数据库服务器的连接已断开，重新连接没有成功")),
                         qPrintable(e.description()));
                QVERIFY(!e.description().contains(QStringLiteral("secret")));
            }
            QVERIFY(db::DbConnection::isBroken());
        }
        // A window that finds the connection closed opens it again itself: told the same way.
        try {
            db::DbConnection::reopen();
            QFAIL("reopened without a server");
        } catch (const db::DbError &e) {
            QVERIFY2(e.description().startsWith(QStringLiteral("与数据库服务器的连接已断开，重新连接没有成功")),
                     qPrintable(e.description()));
            QVERIFY(!e.description().contains(QStringLiteral("secret")));
        }
        QVERIFY(!db::DbConnection::isOpen());
        db::DbConnection::close();
    }

    void failuresAreToldInTheProgramsWords_data()
    {
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("failure");
        using F = db::Failure;
        const auto row = [](const char *name, bool sqlite, const char *code, const char *text, F f) {
            QTest::newRow(name) << sqlite << QString::fromLatin1(code) << QString::fromLatin1(text) << int(f);
        };
        row("sqlite busy", true, "5", "database is locked", F::Busy);
        row("sqlite busy recovery", true, "261", "database is locked", F::Busy);
        row("sqlite full", true, "13", "database or disk is full", F::DiskFull);
        row("sqlite full, commit without number", true, "", "database or disk is full", F::DiskFull);
        row("sqlite cannot open", true, "14", "unable to open database file", F::CannotWrite);
        row("sqlite read-only file", true, "8", "attempt to write a readonly database", F::CannotWrite);
        row("sqlite file moved", true, "1032", "attempt to write a readonly database", F::FileGone);
        row("sqlite constraint", true, "2067", "UNIQUE constraint failed: t.a", F::Other);
        row("server lock time-out", false, "1222", "[FreeTDS][SQL Server]Lock request time out period exceeded.", F::Busy);
        row("server query time-out", false, "0", "[FreeTDS][SQL Server]Query timeout expired", F::Busy);
        row("server application lock not granted", false, "50000", "[FreeTDS][SQL Server]lock not granted", F::Busy);
        row("server deadlock victim, FreeTDS", false, "1205",
            "[FreeTDS][SQL Server]Transaction (Process ID 61) was deadlocked on lock resources with another process and has been "
            "chosen as the deadlock victim. Rerun the transaction.",
            F::Deadlock);
        row("server deadlock victim, the state alone", false, "40001", "[unixODBC]Serialization failure", F::Deadlock);
        row("server application lock refused as a deadlock's victim", false, "50000",
            "[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]lock request chosen as deadlock victim", F::Deadlock);
        row("server link, Microsoft", false, "10054",
            "[Microsoft][ODBC Driver 17 for SQL Server]TCP Provider: An existing connection was forcibly closed by the remote host.",
            F::ConnectionLost);
        row("server link, state in the text", false, "0", "[FreeTDS][SQL Server]Communication link failure, 08S01", F::ConnectionLost);
        row("server link, FreeTDS read", false, "20004", "[FreeTDS][SQL Server]Read from the server failed", F::ConnectionLost);
        row("server not open", false, "0", "[unixODBC][Driver Manager]Connection not open", F::ConnectionLost);
        row("server state 08007", false, "08007", "Connection failure during transaction", F::ConnectionLost);
        row("server state HYT01", false, "HYT01", "Connection timeout expired", F::ConnectionLost);
        row("server number 13 is no disk", false, "13", "something", F::Other);
        row("server duplicate key", false, "2627", "Violation of PRIMARY KEY constraint", F::Other);
    }

    void failuresAreToldInTheProgramsWords()
    {
        QFETCH(bool, sqlite);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, failure);
        const db::Engine engine = sqlite ? db::Engine::Sqlite : db::Engine::SqlServer;
        const QSqlError error(QStringLiteral("driver"), text, QSqlError::StatementError, code);
        QCOMPARE(int(db::failureOf(error, engine)), failure);
        const db::DbError e = db::errorFor(error, engine);
        if (db::Failure(failure) == db::Failure::Other) {
            QCOMPARE(e.description(), text);
        } else {
            QCOMPARE(e.description(), db::failureText(db::Failure(failure)));
            QVERIFY(!e.description().isEmpty());
            if (!code.isEmpty())
                QCOMPARE(e.number(), code);
        }
    }

    void insertRowReturnsTheIdentity()
    {
        TestDb tdb;
        const QVariant a = db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID")}, {7});
        const QVariant b = db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID")}, {7});
        QCOMPARE(b.toInt(), a.toInt() + 1);
    }

    void odbcTextBracesAwkwardValues()
    {
        db::ServerSettings s{QStringLiteral("FreeTDS"), QStringLiteral("srv"), QStringLiteral("db"),
                             QStringLiteral("sa"), QStringLiteral("p;w}d")};
        QCOMPARE(db::DbConnection::odbcConnectionString(s),
                 QStringLiteral("DRIVER={FreeTDS};SERVER=srv;DATABASE=db;UID=sa;PWD={p;w}}d};"));
    }
};
REGISTER_TEST(ConnectionTest);

// What SQL Server is sent (no server runs here: the texts and values the dialect makes for it, and
// that the embedded database keeps its own).
class SqlServerTextTest : public QObject {
    Q_OBJECT
private slots:
    void textLiteralsOutsideAsciiAreWide_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::newRow("status") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中' WHERE ID = ?")
                                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = N'审批中' WHERE ID = ?");
        QTest::newRow("list, ASCII and N kept")
            << QStringLiteral("SELECT a FROM t WHERE s IN ('履行中', N'已中止') AND k = 'HTML' AND n = 'it''s 中'")
            << QStringLiteral("SELECT a FROM t WHERE s IN (N'履行中', N'已中止') AND k = 'HTML' AND n = N'it''s 中'");
        QTest::newRow("quote in a literal, then another") << QStringLiteral("SELECT '''', '中'") << QStringLiteral("SELECT '''', N'中'");
        QTest::newRow("no blank before") << QStringLiteral("CASE WHEN a = 1 THEN'是' END") << QStringLiteral("CASE WHEN a = 1 THEN N'是' END");
        QTest::newRow("comments and names untouched")
            << QStringLiteral("SELECT [it's '中'] FROM t -- '中'\nWHERE x = '中' /* '中' */")
            << QStringLiteral("SELECT [it's '中'] FROM t -- '中'\nWHERE x = N'中' /* '中' */");
    }
    void textLiteralsOutsideAsciiAreWide()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        QCOMPARE(db::Dialect(db::Engine::SqlServer).statement(sql), sent);
        QCOMPARE(db::Dialect(db::Engine::Sqlite).statement(sql), sql);
    }

    // Qt's ODBC driver binds a text of 128 UTF-16 units and more as a long text, which the server
    // declares as ntext and refuses to compare: such a text is cast wherever it is compared or
    // worked on, and stands as it is where the server takes an ntext (stored, LIKE, a procedure's
    // argument). A shorter text, and every value on SQLite, leaves the statement as it is.
    void longTextsAreSentAsComparableText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<bool>>("longTexts");
        QTest::addColumn<QString>("sent");
        const QString c = QStringLiteral("CAST(? AS NVARCHAR(MAX))");
        QTest::newRow("equal, IN")
            << QStringLiteral("SELECT 1 FROM 合同信息 WHERE 对方单位 = ? AND 对方单位 IN (?, ?) AND 合同编号 = ?")
            << QList<bool>{true, true, false, false}
            << QStringLiteral("SELECT 1 FROM 合同信息 WHERE 对方单位 = %1 AND 对方单位 IN (%1, ?) AND 合同编号 = ?").arg(c);
        QTest::newRow("operand first, other comparisons, a sum")
            << QStringLiteral("SELECT ? = a, b <> ?, c BETWEEN ? AND ?, CASE d WHEN ? THEN 1 END, '%' + ? FROM t JOIN u ON u.k >= ?")
            << QList<bool>(7, true)
            << QStringLiteral("SELECT %1 = a, b <> %1, c BETWEEN %1 AND %1, CASE d WHEN %1 THEN 1 END, '%' + %1 FROM t JOIN u ON u.k >= %1").arg(c);
        QTest::newRow("stored, matched by LIKE: as they stand; the WHERE's comparison cast")
            << QStringLiteral("UPDATE t SET a = ?, b = ? WHERE c = ? AND d LIKE ?") << QList<bool>(4, true)
            << QStringLiteral("UPDATE t SET a = ?, b = ? WHERE c = %1 AND d LIKE ?").arg(c);
        QTest::newRow("values of an insert, one compared in its condition")
            << QStringLiteral("INSERT INTO t (a, b) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM t WHERE a = ?); INSERT INTO t (a) VALUES (?)")
            << QList<bool>(4, true)
            << QStringLiteral("INSERT INTO t (a, b) SELECT %1, %1 WHERE NOT EXISTS (SELECT 1 FROM t WHERE a = %1); INSERT INTO t (a) VALUES (?)").arg(c);
        QTest::newRow("a procedure's argument, a cast written, a mark in a literal or a name")
            << QStringLiteral("SELECT '?', [a?] FROM t WHERE a = CAST(? AS NVARCHAR(4000)); EXEC @r = sp_getapplock @Resource = ?")
            << QList<bool>(2, true)
            << QStringLiteral("SELECT '?', [a?] FROM t WHERE a = CAST(? AS NVARCHAR(4000)); EXEC @r = sp_getapplock @Resource = ?");
    }
    void longTextsAreSentAsComparableText()
    {
        QFETCH(QString, sql);
        QFETCH(QList<bool>, longTexts);
        QFETCH(QString, sent);
        QVariantList bound;
        for (const bool isLong : longTexts)
            bound << QVariant(QString(isLong ? 128 : 127, u'名'));
        QCOMPARE(db::Dialect(db::Engine::SqlServer).statement(sql, bound), sent);
        QCOMPARE(db::Dialect(db::Engine::Sqlite).statement(sql, bound), sql);
        // What the server is sent compares no long text as ntext.
        QCOMPARE(db::longTextCompared(sent, bound), QString());
    }

    // The tests' server switch refuses a long text where the server would compare it as ntext.
    void longTextComparedAsTheServerReadsIt_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("comparison"); // empty: taken
        QTest::newRow("=") << QStringLiteral("SELECT 1 FROM t WHERE a = ?") << 128 << QStringLiteral("=");
        QTest::newRow("= 127 units") << QStringLiteral("SELECT 1 FROM t WHERE a = ?") << 127 << QString();
        QTest::newRow("operand first") << QStringLiteral("SELECT 1 FROM t WHERE ? <> a") << 200 << QStringLiteral("<>");
        QTest::newRow("IN") << QStringLiteral("SELECT 1 FROM t WHERE a NOT IN (?)") << 128 << QStringLiteral("IN");
        QTest::newRow("BETWEEN") << QStringLiteral("SELECT 1 FROM t WHERE a BETWEEN ? AND 'z'") << 128 << QStringLiteral("BETWEEN");
        QTest::newRow("simple CASE") << QStringLiteral("SELECT CASE a WHEN ? THEN 1 END FROM t") << 128 << QStringLiteral("CASE");
        QTest::newRow("join") << QStringLiteral("SELECT 1 FROM t JOIN u ON u.a <= ? AND u.b = t.b") << 128 << QStringLiteral("<=");
        QTest::newRow("in a subquery of a SET") << QStringLiteral("UPDATE t SET a = (SELECT b FROM u WHERE c > ?)") << 128 << QStringLiteral(">");
        QTest::newRow("LIKE") << QStringLiteral("SELECT 1 FROM t WHERE a LIKE ?") << 128 << QString();
        QTest::newRow("SET") << QStringLiteral("UPDATE t SET a = ? WHERE b = 1") << 128 << QString();
        QTest::newRow("cast") << QStringLiteral("SELECT 1 FROM t WHERE a = CAST(? AS NVARCHAR(MAX))") << 128 << QString();
        QTest::newRow("a procedure's argument") << QStringLiteral("EXEC p @a = ?") << 128 << QString();
    }
    void longTextComparedAsTheServerReadsIt()
    {
        QFETCH(QString, sql);
        QFETCH(int, units);
        QFETCH(QString, comparison);
        const QString found = db::longTextCompared(sql, {QString(units, u'a')});
        QCOMPARE(found.isEmpty(), comparison.isEmpty());
        QVERIFY2(comparison.isEmpty() || found.endsWith(QStringLiteral("compared by ") + comparison), qPrintable(found));
    }

    // A write's reading of the rows it compares holds them till the commit on SQL Server, where the
    // SELECT lets go of them at once; SQLite's write transaction shuts other writers out already.
    // Only a read inside a transaction is held, and statement counters note the tables.
    void comparedRowsAreHeldOnTheServer()
    {
        QCOMPARE(db::Dialect(db::Engine::SqlServer).heldRows(), QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"));
        QCOMPARE(db::Dialect(db::Engine::Sqlite).heldRows(), QString());
        TestDb tdb;
        db::StatementCounter counter;
        QCOMPARE(db::heldTable(QStringLiteral("合同信息 c")), QStringLiteral("合同信息 c"));
        {
            db::Transaction t;
            QCOMPARE(db::heldTable(QStringLiteral("合同信息 c")), QStringLiteral("合同信息 c"));
            t.commit();
        }
        QCOMPARE(counter.heldTables(), QStringList{QStringLiteral("合同信息 c")});
    }

    // A Null made without a type would go as binary, which a date column refuses.
    void everyNullHasAType()
    {
        const db::Dialect server(db::Engine::SqlServer);
        const QVariant untyped = server.bindValue(QVariant());
        QVERIFY(untyped.isValid() && untyped.isNull());
        QCOMPARE(untyped.typeId(), int(QMetaType::QString));
        const QVariant date = server.bindValue(QVariant(QMetaType(QMetaType::QDate)));
        QVERIFY(date.isNull());
        QCOMPARE(date.typeId(), int(QMetaType::QDate));
        QVERIFY(!db::Dialect(db::Engine::Sqlite).bindValue(QVariant()).isValid());
    }

    // The new row's identity comes through a table variable (OUTPUT without INTO is refused on a
    // table with a trigger), as the batch's result set.
    void identityReadBackWorksUnderTriggers()
    {
        const QString sql = db::Dialect(db::Engine::SqlServer).insertReturning(QStringLiteral("票据"), {QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(sql, QStringLiteral("DECLARE @identity TABLE (id bigint); "
                                     "INSERT INTO 票据 (a, b) OUTPUT INSERTED.ID INTO @identity VALUES (?, ?); "
                                     "SELECT id FROM @identity"));
    }

    // The lock is owned by a transaction that must be open when it is asked for: where the driver
    // opens it only at the first statement on a table (implicit transactions), a read of a table
    // opens it first; no BEGIN TRANSACTION, which would nest one that the driver's commit leaves
    // open. NOCOUNT is on while it runs (its refusal is the first thing the driver reads) and off
    // after, for the row counts of the write's statements.
    void lockHoldsWhicheverWayTheTransactionOpens()
    {
        const QString sql = db::Dialect(db::Engine::SqlServer).exclusiveLock();
        QVERIFY(sql.startsWith(QStringLiteral("SET NOCOUNT ON; ")));
        QVERIFY(sql.endsWith(QStringLiteral("; SET NOCOUNT OFF")));
        const qsizetype opens = sql.indexOf(QStringLiteral("IF @@TRANCOUNT = 0 SELECT @n = COUNT(*) FROM SystemSetup;"));
        QVERIFY(opens > 0);
        QVERIFY(opens < sql.indexOf(QStringLiteral("sp_getapplock")));
        QVERIFY(!sql.contains(QStringLiteral("BEGIN TRAN"), Qt::CaseInsensitive));
        QCOMPARE(sql.count(u'?'), 1);
        QVERIFY(sql.indexOf(QStringLiteral("@LockOwner = 'Transaction'")) > opens);
        QVERIFY(sql.indexOf(QStringLiteral("RAISERROR('lock not granted'")) < sql.indexOf(QStringLiteral("SET NOCOUNT OFF")));
    }

    // A statement that meets another session's lock waits as long as the embedded database's busy
    // wait (DBConfig/BusyTimeout), then fails with the lock time-out, told in the busy words.
    void lockWaitIsBoundedAsTheBusyWait()
    {
        const db::Dialect server(db::Engine::SqlServer);
        QCOMPARE(server.sessionSetup(db::DbConnection::busyTimeoutMs()).first().statement, QStringLiteral("SET LOCK_TIMEOUT 5000"));
        QCOMPARE(server.sessionSetup(300).first().statement, QStringLiteral("SET LOCK_TIMEOUT 300"));
        // The contract's lock waits no longer than any other lock of the session.
        QVERIFY(!server.exclusiveLock().contains(QStringLiteral("@LockTimeout")));
        const QSqlError timedOut(QStringLiteral("QODBC: Unable to execute statement"),
                                 QStringLiteral("[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]Lock request time out period exceeded."),
                                 QSqlError::StatementError, QStringLiteral("1222"));
        QCOMPARE(db::errorFor(timedOut, db::Engine::SqlServer).description(),
                 QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。"));
    }

    // Two writes that wait for each other: the server ends one as the deadlock's victim and rolls
    // its transaction back, at once, not after the wait. Told in the program's words of its own,
    // with the server's number, titled as every failure of the database is.
    void aDeadlockVictimIsToldInTheProgramsWords()
    {
        const QSqlError victim(QStringLiteral("QODBC: Unable to execute statement"),
                               QStringLiteral("[Microsoft][ODBC Driver 17 for SQL Server][SQL Server]Transaction (Process ID 57) was deadlocked "
                                              "on lock resources with another process and has been chosen as the deadlock victim. "
                                              "Rerun the transaction."),
                               QSqlError::StatementError, QStringLiteral("1205"));
        const db::DbError e = db::errorFor(victim, db::Engine::SqlServer);
        QCOMPARE(e.description(), QStringLiteral("本次写入与另一个工作站或程序的写入互相等待，已被数据库撤销，本次没有写入任何内容，请再试一次。"));
        QCOMPARE(e.number(), QStringLiteral("1205"));
        platform::PromptRecorder prompts;
        platform::Prompt::show(QStringLiteral("错误号：%1\n错误描述：%2").arg(e.number(), e.description()), QStringLiteral("错误"));
        QCOMPARE(prompts.messages().value(0).title, QStringLiteral("系统提示"));
        // The contract's lock refused as the victim says so too, not that it waited out its time.
        const QString lock = db::Dialect(db::Engine::SqlServer).exclusiveLock();
        QVERIFY(lock.contains(QStringLiteral("IF @r = -3 RAISERROR('lock request chosen as deadlock victim', 16, 1) ELSE IF @r < 0")));
    }

    // A new connection sends its settings as plain batches and reads each back: a server or driver
    // that did not keep the lock time-out (@@LOCK_TIMEOUT still -1, every lock waited on for ever)
    // is refused in the program's words, naming the setting and what the server holds.
    void sessionSettingsAreSentPlainAndReadBack()
    {
        const db::Dialect server(db::Engine::SqlServer);
        QStringList sent;
        QVariant held;
        const db::PlainBatch batch = [&](const QString &sql) {
            sent << sql;
            return sql.startsWith(QStringLiteral("SELECT")) ? held : QVariant();
        };
        held = 300;
        db::setUpSession(server, 300, batch);
        QCOMPARE(sent, QStringList({QStringLiteral("SET LOCK_TIMEOUT 300"), QStringLiteral("SELECT @@LOCK_TIMEOUT")}));
        for (const QVariant &kept : {QVariant(-1), QVariant(5000), QVariant(QMetaType(QMetaType::Int))}) {
            held = kept;
            try {
                db::setUpSession(server, 300, batch);
                QFAIL("a session that did not keep the lock time-out is used");
            } catch (const db::SessionRefused &e) {
                QVERIFY2(e.description().startsWith(QStringLiteral("数据库会话没有接受本程序的设置：锁等待时限（毫秒）应为 300，数据库报告为 ")),
                         qPrintable(e.description()));
                QVERIFY(kept.isNull() || e.description().contains(QStringLiteral("报告为 ") + kept.toString() + QStringLiteral("。")));
            }
        }
        // A setting or its reading that the server or driver refuses: the same, with its words; a
        // connection dropped meanwhile is told as that.
        const QString refusedWords = QStringLiteral("[FreeTDS][SQL Server]Statement(s) could not be prepared.");
        for (const auto &[thrown, refused] : {std::pair{db::DbError(QStringLiteral("137"), refusedWords), true},
                                              std::pair{db::DbError(QStringLiteral("08S01"), db::failureText(db::Failure::ConnectionLost)), false}}) {
            const db::PlainBatch failing = [&thrown = thrown](const QString &sql) -> QVariant {
                if (sql.startsWith(QStringLiteral("SELECT")))
                    throw thrown;
                return {};
            };
            try {
                db::setUpSession(server, 300, failing);
                QFAIL("a session whose setting was not read back is used");
            } catch (const db::SessionRefused &e) {
                QVERIFY2(refused, qPrintable(e.description()));
                QCOMPARE(e.description(), QStringLiteral("数据库会话没有接受本程序的设置：锁等待时限（毫秒）应为 300，数据库报告：%1。"
                                                         "连接没有使用，以免操作在别的工作站占用数据时无限等待。"
                                                         "请联系数据库管理员检查数据库服务器及其驱动程序的设置。")
                                             .arg(refusedWords));
            } catch (const db::DbError &e) {
                QVERIFY2(!refused, qPrintable(e.description()));
                QCOMPARE(e.description(), thrown.description());
            }
        }
    }
};
REGISTER_TEST(SqlServerTextTest);

#include "tst_db.moc"
