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

// The statements every new connection runs first.
void runSessionSetup()
{
    for (const QString &statement : state().dialect.sessionSetup(DbConnection::busyTimeoutMs()))
        exec(statement);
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
    runSessionSetup();
}

// The server's connection opened again from the last connection text. On failure the connection is
// left closed and the program's own words are thrown, with the driver's number: the driver's words
// may repeat the connection text.
void reconnectServer(int timeoutSeconds)
{
    dropConnection();
    try {
        openOdbc(state().connectionString, timeoutSeconds);
    } catch (const DbError &e) {
        dropConnection();
        throw DbError(e.number(), QStringLiteral("与数据库服务器的连接已断开，重新连接没有成功，请检查网络后再试。"));
    }
}

} // namespace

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
// The embedded file opened again (its schema is up to date already): a file that is no longer
// there is told so, never made anew and empty in its place.
void openEmbeddedAgain()
{
    const QString file = state().embeddedFile;
    if (file != QLatin1String(":memory:") && !QFileInfo::exists(file)) {
        dropConnection();
        throw DbError(QStringLiteral("1032"), failureText(Failure::FileGone));
    }
    DbConnection::openEmbedded(file, false);
}
} // namespace

void DbConnection::openEmbedded(const QString &file, bool demoOnCreate)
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
    const bool created = memory || !QFileInfo::exists(file) || QFileInfo(file).size() == 0;

    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        d.setDatabaseName(file);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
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
        Schema::ensureEmbedded(created && demoOnCreate);
    } catch (...) {
        dropConnection();
        throw;
    }
}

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
