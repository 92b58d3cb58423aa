#include "db/connection.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/sqlitedates.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

const QString kName = QStringLiteral("contracts");

struct State {
    Dialect dialect{Engine::Sqlite};
    QString connectionString;
    QString embeddedFile; // set for the embedded database
    int commandTimeout = -1;
    int loginTimeout = 30;
    quint64 generation = 0;
    bool broken = false;
};

State &state()
{
    static State s;
    return s;
}

void dropConnection()
{
    ++state().generation;
    if (QSqlDatabase::contains(kName)) {
        {
            QSqlDatabase old = QSqlDatabase::database(kName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
}

// The settings every new connection makes first, each a plain batch on the shared connection.
void runSessionSetup()
{
    const Engine engine = state().dialect.engine();
    setUpSession(state().dialect, DbConnection::busyTimeoutMs(), [engine](const QString &sql) {
        QSqlQuery q(DbConnection::database());
        // Forward-only (no server cursor, which the driver would open through a procedure call) and
        // unprepared: the driver sends the text as a batch of its own.
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw errorFor(q.lastError(), engine);
        return q.next() ? q.value(0) : QVariant();
    });
}

// ODBC connection-string values with ";" or braces must be braced.
QString odbcValue(const QString &v)
{
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' '))) {
        QString e = v;
        e.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + e + QLatin1Char('}');
    }
    return v;
}

// Opens the ODBC connection; on failure the connection is left unopened (but present, so that
// callers see a closed connection) and the error is thrown.
void openOdbc(const QString &text, int timeoutSeconds)
{
    QSqlError error;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), kName);
        d.setDatabaseName(text);
        d.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                .arg(timeoutSeconds));
        if (!d.open())
            error = d.lastError();
    }
    if (error.isValid())
        throw DbError(error);
    try {
        runSessionSetup();
    } catch (...) {
        QSqlDatabase::database(kName, false).close();
        throw;
    }
}

// The server's connection opened again from the last connection text. On failure the connection is
// left closed and the program's own words are thrown, with the driver's number: the driver's words
// may repeat the connection text.
void reconnectServer(int timeoutSeconds)
{
    dropConnection();
    try {
        openOdbc(state().connectionString, timeoutSeconds);
    } catch (const SessionRefused &) { // reached, but its session refused: told as it is
        dropConnection();
        throw;
    } catch (const DbError &e) {
        dropConnection();
        throw DbError(e.number(), QStringLiteral("与数据库服务器的连接已断开，重新连接没有成功，请检查网络后再试。"));
    }
}

} // namespace

namespace {
// Whether an error is told in the program's words already (the connection dropped, the database
// busy or gone): such a failure is what it says, not a setting refused.
bool toldInOwnWords(const DbError &e)
{
    for (const Failure f : {Failure::Busy, Failure::DiskFull, Failure::CannotWrite, Failure::FileGone, Failure::ConnectionLost})
        if (e.description() == failureText(f))
            return true;
    return false;
}

// The words of a session that did not take a setting, with what the database reported of it.
QString sessionRefusedText(const Dialect::SessionSetting &setting, const QString &reported)
{
    return QStringLiteral("数据库会话没有接受本程序的设置：%1应为 %2，数据库报告%3。"
                          "连接没有使用，以免操作在别的工作站占用数据时无限等待。"
                          "请联系数据库管理员检查数据库服务器及其驱动程序的设置。")
        .arg(setting.name, QString::number(setting.expected), reported);
}
} // namespace

void setUpSession(const Dialect &dialect, int busyTimeoutMs, const PlainBatch &runBatch)
{
    for (const Dialect::SessionSetting &setting : dialect.sessionSetup(busyTimeoutMs)) {
        QVariant held;
        try {
            runBatch(setting.statement);
            held = runBatch(setting.readBack);
        } catch (const DbError &e) {
            if (toldInOwnWords(e))
                throw;
            // The setting or its reading refused by the server or the driver: told as a session
            // that did not take it, with the database's own words, and the connection not used.
            throw SessionRefused(e.number(), sessionRefusedText(setting, QStringLiteral("：") + e.description()));
        }
        bool ok = false;
        const qint64 value = held.toLongLong(&ok);
        if (held.isNull() || !ok || value != setting.expected)
            throw SessionRefused(QStringLiteral("-1"),
                                 sessionRefusedText(setting, QStringLiteral("为 ") + (held.isNull() ? QStringLiteral("（无）") : held.toString())));
    }
}

int DbConnection::busyTimeoutMs()
{
    bool ok = false;
    const int ms = platform::SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout")).trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : 5000;
}

QSqlDatabase DbConnection::database()
{
    if (!QSqlDatabase::contains(kName))
        return {};
    return QSqlDatabase::database(kName, false);
}

const Dialect &DbConnection::dialect() { return state().dialect; }

bool DbConnection::isOpen() { return database().isOpen(); }

namespace {
// What a try to open the embedded file again says while the file at its path is not the database.
DbError fileNotBack()
{
    dropConnection();
    return DbError(QStringLiteral("1032"), failureText(Failure::FileGone));
}

// Whether the file is a whole SQLite database: its header is there, and the file holds every page
// the header counts (a copy still being written is shorter, an empty one has no header).
bool wholeDatabaseFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto number = [&header](int at, int bytes) {
        quint64 n = 0;
        for (int i = 0; i < bytes; ++i)
            n = (n << 8) | quint8(header.at(at + i));
        return n;
    };
    const quint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    if (pageSize < 512)
        return false;
    // The page count stands in the header when it was written with the change counter it names.
    const quint64 pages = number(24, 4) == number(92, 4) ? number(28, 4) : 0;
    const quint64 size = quint64(f.size());
    return pages > 0 ? size >= pages * pageSize : size >= pageSize && size % pageSize == 0;
}

// Opens the embedded file. Opened again (`again`), the file must hold the program's tables already:
// nothing is created in it.
void openEmbeddedFile(const QString &file, bool demoOnCreate, bool again)
{
    dropConnection();
    State &s = state();
    s.broken = false;
    s.dialect = Dialect(Engine::Sqlite);
    s.embeddedFile = file;
    s.connectionString = QStringLiteral("SQLite;Database=") + file;
    s.commandTimeout = -1;
    const bool memory = file == QLatin1String(":memory:");
    if (!memory)
        QDir().mkpath(QFileInfo(file).absolutePath());
    const bool created = !again && (memory || !QFileInfo::exists(file) || QFileInfo(file).size() == 0);

    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        d.setDatabaseName(file);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DbConnection::busyTimeoutMs()));
        if (!d.open()) {
            const QSqlError e = d.lastError();
            d = QSqlDatabase();
            dropConnection();
            throw errorFor(e, Engine::Sqlite);
        }
        try {
            registerDateFunctions(d);
        } catch (...) {
            d = QSqlDatabase();
            dropConnection();
            throw;
        }
    }
    try {
        // A damaged file is found here, by the first statement.
        runSessionSetup();
        if (!created)
            exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (again && !exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '合同信息'")))
            throw fileNotBack();
        Schema::ensureEmbedded(created && demoOnCreate);
    } catch (...) {
        dropConnection();
        throw;
    }
}

// The embedded file opened again (its schema is up to date already). Only the database it opened is
// written: while the file at its path is not there, or is not a whole database of this program (an
// empty file or a copy being put back, another program's database), each try says the file is not
// back, and nothing is made or written in it.
void openEmbeddedAgain()
{
    const QString file = state().embeddedFile;
    if (file == QLatin1String(":memory:")) {
        DbConnection::openEmbedded(file, false);
        return;
    }
    if (!QFileInfo::exists(file) || !wholeDatabaseFile(file))
        throw fileNotBack();
    openEmbeddedFile(file, false, true);
}
} // namespace

void DbConnection::openEmbedded(const QString &file, bool demoOnCreate) { openEmbeddedFile(file, demoOnCreate, false); }

void DbConnection::openServer(const ServerSettings &settings, int connectTimeoutSeconds)
{
    dropConnection();
    State &s = state();
    s.dialect = Dialect(Engine::SqlServer);
    s.embeddedFile.clear();
    s.connectionString = odbcConnectionString(settings);
    s.commandTimeout = -1;
    s.loginTimeout = connectTimeoutSeconds;
    s.broken = false;
    openOdbc(s.connectionString, connectTimeoutSeconds);
}

void DbConnection::reopen()
{
    State &s = state();
    if (!s.embeddedFile.isEmpty()) {
        openEmbeddedAgain();
    } else {
        reconnectServer(30);
    }
    s.commandTimeout = 0;
    s.broken = false;
}

void DbConnection::markBroken() { state().broken = true; }

bool DbConnection::embeddedFileAway()
{
    const QString &file = state().embeddedFile;
    return !file.isEmpty() && file != QLatin1String(":memory:") && !wholeDatabaseFile(file);
}

bool DbConnection::isBroken() { return state().broken; }

void DbConnection::openAgain()
{
    State &s = state();
    s.broken = false; // the statements of the opening run as any other
    try {
        if (!s.embeddedFile.isEmpty()) {
            openEmbeddedAgain();
        } else {
            reconnectServer(s.loginTimeout);
        }
    } catch (...) {
        s.broken = true;
        throw;
    }
}

void DbConnection::close()
{
    dropConnection();
    state().broken = false;
}

QString DbConnection::connectionString() { return state().connectionString; }

quint64 DbConnection::generation() { return state().generation; }

int DbConnection::commandTimeout() { return state().commandTimeout; }

QString DbConnection::defaultEmbeddedFile()
{
    return QDir(platform::ProgramFolder::subFolder(QStringLiteral("data")))
        .filePath(QStringLiteral("contracts.sqlite"));
}

QString DbConnection::odbcConnectionString(const ServerSettings &s)
{
    return QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
        .arg(s.driver, odbcValue(s.server), odbcValue(s.database), odbcValue(s.login),
             odbcValue(s.password));
}

} // namespace db
