#include "db/connection.h"

#include "db/committedview.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/sqlitedates.h"
#include "platform/filenames.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "platform/walkedpath.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <QScopeGuard>

#include <optional>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

const QString kName = QStringLiteral("contracts");

class OtherStartsWork;

struct State {
    Dialect dialect{Engine::Sqlite};
    QString connectionString;
    QString embeddedFile;  // set for the embedded database: the path as given
    QString embeddedPlace; // where that path leads, the links on its way followed, as last opened
    int commandTimeout = -1;
    int loginTimeout = 30;
    quint64 generation = 0;
    bool broken = false;
    bool makingAside = false; // the connection is on the work file a new database is made in
    // How the connection on the work file waits for another start that holds it (makeNewDatabase).
    OtherStartsWork *otherStart = nullptr;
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
        if (q.next())
            return q.value(0);
        // No row, or its reading failed (the driver fetches the row here, not at exec()).
        if (q.lastError().isValid())
            throw errorFor(q.lastError(), engine);
        return QVariant();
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
    for (const Failure f : {Failure::Busy, Failure::Deadlock, Failure::DiskFull, Failure::CannotWrite, Failure::FileGone, Failure::ConnectionLost})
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

// Whether a file that begins with `header` (its first 100 bytes) and is `size` bytes long is a whole
// SQLite database: its header is there, and the file holds every page the header counts (a copy
// still being written is shorter, an empty one has no header).
bool wholeDatabase(const QByteArray &header, quint64 size)
{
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
    return pages > 0 ? size >= pages * pageSize : size >= pageSize && size % pageSize == 0;
}

// Whether the file as it stands is a whole SQLite database, read without a lock: false also where
// it could not be read, or a writer is in its commit (committedAs tells which).
bool wholeDatabaseFile(const QString &file)
{
    const CommittedStart start = fileStart(file, 100);
    return start.read() && wholeDatabase(start.bytes, quint64(start.size));
}

// The error of a look that could not read the file: a writer holding it past the wait is a database
// held by another workstation; a file that cannot be opened or read is told as SQLite tells it.
DbError unread(int result)
{
    const QString number = QString::number(result);
    return errorFor(QSqlError(QString(), QString::fromUtf8(sqlite3_errstr(result)), QSqlError::ConnectionError, number), Engine::Sqlite);
}

// What the file is as it was last committed, judged only from what was read: a whole database, not
// one (a file not there, no database, a copy not yet whole), or nothing (a journal beside the file
// takes it back to no page: one a database made where it stands left half-way). What stands there is
// read first without a lock; where that is not a whole database (or was not read), the file is read
// again under a shared lock as last committed: a writer in its commit writes the header's new page
// count before the pages it counts, and one that stopped there left its journal or log beside the
// file. Throws DbError where the file could not be read (held by a writer past waitMs: as held by
// another workstation), never judging it.
enum class Committed { Whole, NotWhole, Nothing };
Committed committedAs(const QString &file, int waitMs)
{
    if (wholeDatabaseFile(file))
        return Committed::Whole;
    if (!QFileInfo::exists(file))
        return Committed::NotWhole;
    const CommittedStart start = committedStart(file, 100, waitMs);
    if (!start.read())
        throw unread(start.result);
    if (start.size == 0)
        return Committed::Nothing;
    return wholeDatabase(start.bytes, quint64(start.size)) ? Committed::Whole : Committed::NotWhole;
}

// Whether the database's header says it keeps its changes in a write-ahead log beside it (its
// read and write versions 2).
bool keepsWriteAheadLog(const QString &file)
{
    const CommittedStart start = fileStart(file, 20);
    const QByteArray &header = start.bytes;
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

// How a connection of its own reads a file, writing nothing in it or beside it:
//  - Reader: as any reader of a database without a log beside it (SQLite's locks; a journal a writer
//    left half-way cannot be read so, as only a writer plays it back);
//  - SharedLog: as any reader of a database whose log has its index beside it, so that the log a
//    live writer keeps is read with its locks (the index only read: where no connection holds the
//    log, SQLite reads it into memory rather than build the index again);
//  - AsCommitted: the file as it was last committed, a journal left half-way or a log without its
//    index read in place of the pages they hold (committedview.h).
enum class Look { Reader, SharedLog, AsCommitted };

// The file as an SQLite URI (a name's "?", "#" and "%" its own), with the parameters.
QString fileUri(const QString &file, const QString &parameters)
{
    // An empty authority before the whole path, a share's "//server" included.
    const QString path = platform::walkedPath(file);
    return QStringLiteral("file://") + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
           + QString::fromLatin1(QUrl::toPercentEncoding(path, "/:")) + QLatin1Char('?') + parameters;
}

// What a connection of its own finds in a whole database file: a database of this program
// (DatabaseShape::ours), not (another program's database, or no database at all), nothing (no
// application id and no object: a database just made, or, as last committed, one a journal beside the
// file takes back to no page), or Unknown where a reader could
// not read it as it stands (a journal left by a writer that stopped half-way). Throws DbError in the
// program's words where the file cannot be read (busy past busyTimeoutMs, not readable, damaged).
enum class Holds { Ours, NotOurs, Nothing, Unknown };
Holds tablesInFile(const QString &file, int busyTimeoutMs, Look look)
{
    const QString name = kName + QStringLiteral("-look");
    Holds holds = Holds::Unknown;
    QSqlError error;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(busyTimeoutMs);
        if (look == Look::Reader) {
            d.setDatabaseName(file);
        } else {
            d.setDatabaseName(fileUri(file, look == Look::SharedLog
                                                ? QStringLiteral("readonly_shm=1")
                                                : QStringLiteral("vfs=%1&waitms=%2").arg(QString::fromLatin1(committedViewVfs())).arg(busyTimeoutMs)));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        }
        d.setConnectOptions(options);
        if (!d.open()) {
            error = d.lastError();
        } else {
            // One statement: what it reads is one read of the file.
            QSqlQuery q(d);
            q.setForwardOnly(true);
            if (q.exec(Schema::shapeStatement(Schema::ShapeRead::Whose))) {
                const DatabaseShape shape = Schema::shapeOf(q);
                if (q.lastError().isValid())
                    error = q.lastError();
                else
                    holds = shape.holdsNothing() ? Holds::Nothing : shape.ours() ? Holds::Ours : Holds::NotOurs;
            } else {
                error = q.lastError();
            }
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isValid())
        return holds;
    const int code = error.nativeErrorCode().toInt();
    if (code == 776) // SQLITE_READONLY_ROLLBACK: a journal to play back first
        return Holds::Unknown;
    if ((code & 0xff) == 26) // SQLITE_NOTADB
        return Holds::NotOurs;
    throw errorFor(error, Engine::Sqlite);
}

// The bytes of a write-ahead log's header; its first frame follows.
constexpr qint64 kLogHeader = 32;

// The size and time of a file, or nothing where it is not there: a log read as nobody holds it is
// looked at again where it, or its index, came or changed meanwhile.
std::optional<std::pair<qint64, QDateTime>> fileStamp(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return std::nullopt;
    return std::pair(info.size(), info.lastModified());
}

// What the file holds, read where it stands and written nowhere: no journal played back, no log or
// index made, no copy. A log with its index beside it is read as any reader reads it, with the locks
// of the connections that hold it; a log without its index (which no connection holds then) and a
// journal a writer left half-way are read as SQLite would apply them (Look::AsCommitted). The file
// itself is played back only once known to be ours, by the connection that writes.
Holds tablesIn(const QString &file, int busyTimeoutMs)
{
    const QString log = file + QStringLiteral("-wal"), index = file + QStringLiteral("-shm");
    for (int look = 0; look < 3; ++look) {
        Holds holds = Holds::Unknown;
        const auto logBefore = fileStamp(log);
        const bool indexBefore = QFileInfo::exists(index);
        // A log of its header alone (a writer killed at the header's sync, before its first frame)
        // holds nothing any reader reads; a reader that only reads the index, with no connection
        // holding the log, takes it for a log begun anew under it, tries again for seconds and gives
        // up ("locking protocol"): the file is read as last committed, as SQLite reads it.
        if (logBefore && indexBefore && logBefore->first > kLogHeader) {
            holds = tablesInFile(file, busyTimeoutMs, Look::SharedLog);
        } else if (logBefore || keepsWriteAheadLog(file)) {
            holds = tablesInFile(file, busyTimeoutMs, Look::AsCommitted);
            if (fileStamp(log) != logBefore || QFileInfo::exists(index) != indexBefore)
                holds = Holds::Unknown; // taken up by a connection meanwhile
        } else {
            holds = tablesInFile(file, busyTimeoutMs, Look::Reader);
            if (holds == Holds::Unknown)
                holds = tablesInFile(file, busyTimeoutMs, Look::AsCommitted);
        }
        if (holds != Holds::Unknown)
            return holds;
    }
    // Its writers keep starting and ending while it is looked at: as a database held by another
    // workstation.
    throw DbError(QStringLiteral("5"), failureText(Failure::Busy));
}

DbError notOurs(const QString &file)
{
    dropConnection();
    return DbError(QStringLiteral("26"), DbConnection::notOurDatabaseText(file));
}

// The journal or write-ahead log beside the file that SQLite would play back into it, or read with
// it, at its next opening: a rollback journal whose header is there (not one a commit emptied or
// zeroed), a log that holds anything. Empty where there is none.
QString journalBeside(const QString &file)
{
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        QFile f(file + suffix);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray first = f.read(1);
        if (suffix == QLatin1String("-wal") ? !first.isEmpty() : first.size() == 1 && first.at(0) != 0)
            return f.fileName();
    }
    return {};
}

DbError journalWithoutItsDatabase(const QString &file, const QString &journal)
{
    dropConnection();
    return DbError(QStringLiteral("26"), DbConnection::journalWithoutItsDatabaseText(file, journal));
}

DbError newDatabaseNotMade(const QString &file, int number)
{
    dropConnection();
    return DbError(QStringLiteral("14"), DbConnection::newDatabaseNotMadeText(file, number)); // SQLite's "cannot open"
}

DbError fileInTheWay(const QString &file, const QString &work, int number)
{
    dropConnection();
    return DbError(QStringLiteral("14"), DbConnection::fileInTheWayText(file, work, number));
}

// A folder where the database's file should stand: the path as it was given named, and where the
// links on its way led.
DbError folderInItsPlace(const QString &place)
{
    dropConnection();
    return DbError(QStringLiteral("14"), DbConnection::folderInItsPlaceText(state().embeddedFile, place));
}

// A link on the way to the database whose target is not there, or links that lead round in a circle
// (error ELOOP); or a file on the way that the path goes on from as from a folder (error ENOTDIR:
// `target` the file, `link` the link that led to it, empty where none did).
struct LinkNowhere {
    QByteArray link, target;
    int error = ENOENT;
};

// The absolute `path` with every link on its way followed as the system follows it (a ".." after a
// link goes up from where the link leads): `there` tells whether every part of it is there; the parts
// after the first that is not are taken as they stand (a folder still to be made, the file not made
// yet). False where a link on the way leads to nothing, or the path goes on from a file (`nowhere`).
bool followLinks(const QByteArray &path, QByteArray &led, bool &there, int &links, LinkNowhere &nowhere)
{
    led.clear(); // the root
    there = true;
    QByteArray ledBy; // the link the last part was, where it was one
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // The system walks neither a name nor a ".." after a file.
        struct stat reached {};
        if (there && !led.isEmpty() && ::stat(led.constData(), &reached) == 0 && !S_ISDIR(reached.st_mode)) {
            nowhere = {ledBy, led, ENOTDIR};
            return false;
        }
        if (part == "..") {
            led.truncate(std::max<qsizetype>(0, led.lastIndexOf('/')));
            ledBy.clear();
            continue;
        }
        const QByteArray at = led + '/' + part;
        struct stat st {};
        if (there && ::lstat(at.constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
            there = false;
        QByteArray text(PATH_MAX, '\0');
        const ssize_t length = there && S_ISLNK(st.st_mode) ? ::readlink(at.constData(), text.data(), size_t(text.size())) : -1;
        ledBy = length < 0 ? QByteArray() : at;
        if (length < 0) {
            led = at;
            continue;
        }
        text.truncate(length);
        const QByteArray target = text.startsWith('/') ? text : led + '/' + text;
        if (++links > 40) {
            nowhere = {at, target, ELOOP};
            return false;
        }
        bool targetThere = true;
        if (!followLinks(target, led, targetThere, links, nowhere))
            return false;
        if (!targetThere) {
            nowhere = {at, target, ENOENT};
            return false;
        }
    }
    if (led.isEmpty())
        led = "/";
    return true;
}

// Where the database's path leads: the path as the system walks it (walkedpath.h: a ".." after a
// link goes up from where the link leads) where no link stands on its way, otherwise the path with
// the links followed, so that the file is looked at, opened, made and put in place where they lead
// (a linked folder holds the new database; a link to a file opens that file), never in a link's
// place. A link whose target is not there (on a share not mounted) is told, naming the link and
// where it points, and nothing is made.
QString placeOf(const QString &file)
{
    if (file == QLatin1String(":memory:"))
        return file;
    const QString walked = platform::walkedPath(file);
    QByteArray led;
    bool there = true;
    int links = 0;
    LinkNowhere nowhere;
    if (!followLinks(QFile::encodeName(walked), led, there, links, nowhere)) {
        dropConnection();
        if (nowhere.error == ENOTDIR)
            throw DbError(QStringLiteral("14"), DbConnection::fileOnTheWayText(file, QFile::decodeName(nowhere.link), QFile::decodeName(nowhere.target)));
        throw DbError(QStringLiteral("14"), DbConnection::linkLeadsNowhereText(file, QFile::decodeName(nowhere.link),
                                                                              platform::walkedPath(QFile::decodeName(nowhere.target)), nowhere.error));
    }
    return links == 0 ? walked : QFile::decodeName(led);
}

// What stands at a name where only a file of the program's or SQLite's own work may stand (the work file
// a new database is made in, the journals, the log and its index): nothing, or such a file, where
// empty; a folder (an empty text); a link, never followed there, and where it leads, as the system
// reads it from the link's folder.
std::optional<QString> foreignAt(const QString &name)
{
    const QByteArray at = QFile::encodeName(name);
    struct stat st {};
    if (::lstat(at.constData(), &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return QString();
    if (!S_ISLNK(st.st_mode))
        return std::nullopt;
    QByteArray text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(at.constData(), text.data(), size_t(text.size()));
    text.truncate(std::max<ssize_t>(length, 0));
    const QString target = QFile::decodeName(text);
    return platform::walkedPath(target.startsWith(QLatin1Char('/')) ? target : platform::walkedFolderOf(name) + QLatin1Char('/') + target);
}

// The names beside `file` that SQLite keeps for the work of writing it (its journal, its log and the
// log's index), or, with `work` given, the new database's work file and its journal: a folder or a
// link at any of them is told naming it, nothing made or changed. SQLite opens none of them through
// a link, and would fail each write on it, or read a folder there as a disk that failed.
void ownNamesClear(const QString &file, const QString &work = QString())
{
    const QStringList names = work.isEmpty() ? QStringList{file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}
                                             : QStringList{work, work + QStringLiteral("-journal")};
    for (const QString &name : names)
        if (const std::optional<QString> target = foreignAt(name)) {
            dropConnection();
            throw DbError(QStringLiteral("14"), DbConnection::ownNameInTheWayText(file, work, name, *target));
        }
}

// Why the regular file at `file` may not be written, as a write would meet it: a disk only read
// (EROFS), an attribute that keeps it unchanged (EPERM), no right to write it (EACCES), or marked
// read-only (no one may write it, as a person marks a file to keep it: root too is refused); 0 where
// it may be written, or no regular file stands there.
int writeRefused(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat at {};
    if (::stat(path.constData(), &at) != 0 || !S_ISREG(at.st_mode))
        return 0;
    if (::access(path.constData(), W_OK) != 0)
        return errno;
    return (at.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

// What stands at the embedded database's path: a whole database of this program, or no database (no
// file, an empty one, or one that holds nothing as last committed, no page, or no application id and
// no object), where a new one may be put. Opened again (`again`) the file must be a database of this
// program already. Throws DbError for anything else, which is left as it is: a folder (opened again:
// as the file not back); a file that is not this program's database, or not yet whole (opened again:
// as the file not back, as is a missing or empty one); a journal or log beside a file that is no
// database, which may belong to a database the office holds elsewhere (the file moved away, a copy
// put over the file it belonged to) and is never played back nor thrown away; a file the look could
// not read (held by a writer past the busy time-out, or not readable), judged neither way.
enum class AtPath { Database, NoDatabase };
AtPath lookAt(const QString &file, bool again)
{
    // A folder in the file's place is no database, nor a place to put one: SQLite would say only that
    // it cannot read it.
    if (QFileInfo(file).isDir())
        throw again ? fileNotBack() : folderInItsPlace(file);
    // Before anything beside it is read: a link there would be read as what it leads to.
    ownNamesClear(file);
    const int wait = DbConnection::busyTimeoutMs();
    // The journal first: one beside a database put in place meanwhile and written at once is then
    // seen beside that database, never beside the place as it stood before.
    const QString journal = journalBeside(file);
    const QFileInfo info(file);
    if (info.exists() && info.size() > 0) {
        const Committed committed = committedAs(file, wait);
        if (committed == Committed::Whole) {
            const Holds holds = tablesIn(file, wait);
            if (holds == Holds::Ours)
                return AtPath::Database;
            if (holds != Holds::Nothing || again)
                throw notOurs(file);
        } else if (committed != Committed::Nothing || again) {
            throw again ? fileNotBack() : notOurs(file);
        } else if (journal.isEmpty()) { // no page as last committed, and nothing to take it there
            throw notOurs(file);
        }
    } else if (again) {
        throw fileNotBack();
    }
    if (!journal.isEmpty())
        throw journalWithoutItsDatabase(file, journal);
    return AtPath::NoDatabase;
}

// The SQLite connection under the shared connection; null where it is not open on SQLite.
sqlite3 *sqliteConnection()
{
    const QVariant handle = DbConnection::database().driver() ? DbConnection::database().driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

// Whether SQLite could not remove the journal beside the file (SQLITE_IOERR_DELETE): one it played
// back into the file, or its own commit's; the journal stays there, and the next opening plays it
// back again.
bool journalNotRemoved(const DbError &e) { return e.number() == QLatin1String("2570"); }

// In a handler of a failure on the shared connection to `file`: drops the connection and throws the
// failure on, one SQLite met removing the journal beside the file told by its cause (the system's,
// read from the connection before it goes) in words that name the file and its journal.
[[noreturn]] void dropAndRethrow(const QString &file)
{
    try {
        throw;
    } catch (const DbError &e) {
        if (!journalNotRemoved(e)) {
            dropConnection();
            throw;
        }
        sqlite3 *const connection = sqliteConnection();
        const int number = connection ? sqlite3_system_errno(connection) : 0;
        dropConnection();
        throw DbError(e.number(), DbConnection::journalNotRemovedText(file, file + QStringLiteral("-journal"), number != 0 ? number : EACCES));
    } catch (...) {
        dropConnection();
        throw;
    }
}

// How a start waits for another that holds the work file beside the database's path (one that makes
// the database there, or empties what a killed start left): for as long as that one is at work, the
// work file or the journal beside it changing (their length, or the time they were changed: a start
// that makes the database keeps it in memory until its commit, and sets the work file's time anew
// meanwhile, ShownAtWork) within the busy time-out; as its locks go with its process, a start that
// ended leaves nothing to wait for. One that shows no sign of work for that long is given up
// (gaveUp()), and the start says so (DbConnection::otherStartMakingText). The shared connection on
// the work file waits through it (its busy handler), so does the emptying of the work file.
class OtherStartsWork {
public:
    explicit OtherStartsWork(const QString &work)
        : m_work(QFile::encodeName(work)), m_journal(m_work + "-journal"), m_quietMs(DbConnection::busyTimeoutMs())
    {
    }
    // Asked between tries (`first` at the first of a wait): false once the files showed no change for
    // the busy time-out.
    bool keepWaiting(bool first)
    {
        // Looked at a few times within the busy time-out, a share not asked more often than ten times a second.
        if (first || !m_looked.isValid() || m_looked.hasExpired(qMin(100, m_quietMs / 4))) {
            const Stamp now = stamp();
            if (first || now != m_seen) {
                m_seen = now;
                m_quietUntil.setRemainingTime(m_quietMs);
            }
            m_looked.start();
        }
        if (!m_quietUntil.hasExpired())
            return true;
        m_gaveUp = true;
        return false;
    }
    bool gaveUp() const { return m_gaveUp; }
    int quietMs() const { return m_quietMs; }
    // The busy handler of the shared connection on the work file.
    static int busy(void *, int tries)
    {
        OtherStartsWork *const wait = state().otherStart;
        if (!wait || !wait->keepWaiting(tries == 0))
            return 0;
        sqlite3_sleep(10);
        return 1;
    }

private:
    // The length and the time of change of the work file and of its journal (-1 where not there).
    using Stamp = std::array<qint64, 6>;
    Stamp stamp() const
    {
        Stamp at{};
        int i = 0;
        for (const QByteArray *path : {&m_work, &m_journal}) {
            struct stat st {};
            const bool there = ::stat(path->constData(), &st) == 0;
            at[i++] = there ? qint64(st.st_size) : -1;
            at[i++] = there ? qint64(st.st_mtim.tv_sec) : -1;
            at[i++] = there ? qint64(st.st_mtim.tv_nsec) : -1;
        }
        return at;
    }

    const QByteArray m_work, m_journal;
    const int m_quietMs;
    Stamp m_seen{};
    QDeadlineTimer m_quietUntil;
    QElapsedTimer m_looked;
    bool m_gaveUp = false;
};

// While this start holds the work file to make the database in it and put it in place, the starts that
// wait for it see it at work: its commit writes the file, but the database is made in memory before
// it, and the work file's time of change is set anew meanwhile: as it takes the file, then four times
// a second at most, as each statement starts and between the steps of a long one (SQLite's trace and
// progress handler). The file's bytes are not touched.
class ShownAtWork {
public:
    explicit ShownAtWork(const QString &work) : m_work(QFile::encodeName(work)), m_connection(sqliteConnection())
    {
        touch();
        if (!m_connection)
            return;
        sqlite3_trace_v2(
            m_connection, SQLITE_TRACE_STMT,
            [](unsigned, void *shown, void *, void *) {
                static_cast<ShownAtWork *>(shown)->show();
                return 0;
            },
            this);
        sqlite3_progress_handler(
            m_connection, 1000,
            [](void *shown) {
                static_cast<ShownAtWork *>(shown)->show();
                return 0; // the statement goes on
            },
            this);
    }
    ~ShownAtWork()
    {
        if (!m_connection || m_connection != sqliteConnection())
            return;
        sqlite3_trace_v2(m_connection, 0, nullptr, nullptr);
        sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
    }
    ShownAtWork(const ShownAtWork &) = delete;
    ShownAtWork &operator=(const ShownAtWork &) = delete;

private:
    void show()
    {
        if (m_since.hasExpired(250))
            touch();
    }
    void touch()
    {
        (void)::utimensat(AT_FDCWD, m_work.constData(), nullptr, AT_SYMLINK_NOFOLLOW); // never a file a link leads to
        m_since.start();
    }

    const QByteArray m_work;
    sqlite3 *const m_connection;
    QElapsedTimer m_since;
};

// A wait of at most `ms` from its first try.
KeepWaiting waitingUpTo(int ms)
{
    return [ms, until = QDeadlineTimer()](bool first) mutable {
        if (first)
            until.setRemainingTime(ms);
        return !until.hasExpired();
    };
}

// Opens the shared connection on the SQLite file (made where it is not there), with the date
// functions and the session settings. Throws DbError, the connection then dropped.
void openSqlite(const QString &file)
{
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
    }
    // The work file is opened at its own name only, before a statement reads it: SQLite follows a link
    // at a database's name (and opens the path it leads to refusing links, so that one put there later
    // is refused).
    if (state().makingAside) {
        sqlite3 *const connection = sqliteConnection();
        const char *const opened = connection ? sqlite3_db_filename(connection, "main") : nullptr;
        if (!opened || opened != pathAtItsName(file)) {
            dropConnection();
            const std::optional<QString> target = foreignAt(file);
            throw DbError(QStringLiteral("14"), DbConnection::ownNameInTheWayText(state().embeddedPlace, file, file, target ? *target : QString(opened)));
        }
    }
    if (state().makingAside && state().otherStart)
        if (sqlite3 *const connection = sqliteConnection())
            sqlite3_busy_handler(connection, &OtherStartsWork::busy, nullptr);
    try {
        registerDateFunctions(DbConnection::database());
        // The first statement plays back a journal a writer left half-way.
        runSessionSetup();
    } catch (...) {
        dropAndRethrow(file);
    }
    state().broken = false;
}

// The one name beside the database a new database is made under before it takes the database's
// name: what a killed start left there is taken up by the next start, never piling up.
QString workFile(const QString &file)
{
    // ".~" and ".new" besides the name, and SQLite's "-journal" after it.
    return QDir(platform::walkedFolderOf(file))
        .filePath(QStringLiteral(".~%1.new").arg(platform::cutToFileNameBytes(QFileInfo(file).fileName(), 255 - 6 - 8)));
}

// The work file made where the database is to stand (its folder made first): where that cannot be,
// the cause, told of the file it is about. A file at the path that is marked read-only, or that this
// user may not write, is not replaced; a work file that stands there and refuses to be written (a
// folder of its name, a file marked unchangeable) is told as that file, not as its folder.
void makeWorkFile(const QString &file, const QString &work)
{
    if (const int refused = writeRefused(file)) {
        if (refused == EROFS) // the disk's
            throw newDatabaseNotMade(file, refused);
        throw fileInTheWay(file, QString(), refused);
    }
    const QString folder = platform::walkedFolderOf(file);
    if (!QDir().mkpath(folder)) {
        const int made = ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 ? 0 : errno;
        throw newDatabaseNotMade(file, made == 0 || made == EEXIST ? ENOTDIR : made);
    }
    ownNamesClear(file, work);
    // Never through a link (one put there meanwhile is told as the one found before).
    const int fd = ::open(QFile::encodeName(work).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int refused = errno;
        ownNamesClear(file, work);
        struct stat stands {};
        if (refused != EROFS && ::lstat(QFile::encodeName(work).constData(), &stands) == 0)
            throw fileInTheWay(file, work, refused);
        throw newDatabaseNotMade(file, refused);
    }
    ::close(fd);
}

// Whether the file the shared connection holds is no longer at the name it was opened by (renamed or
// removed meanwhile).
bool openFileMoved()
{
    int moved = 0;
    if (sqlite3 *const connection = sqliteConnection())
        sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

// The database made under the work name put in the file's place in one step: where no file stands
// only if none came meanwhile (false then), otherwise over the file that holds nothing, with its
// permissions; the new name then on the disk. Throws the folder's cause where it cannot be.
bool putInPlace(const QString &work, const QString &file)
{
    const QByteArray from = QFile::encodeName(work), to = QFile::encodeName(file);
    ownNamesClear(file, work); // never a link put in the database's place
    struct stat at {};
    int result = 0;
    if (::lstat(to.constData(), &at) == 0) {
        if (S_ISREG(at.st_mode))
            (void)::chmod(from.constData(), at.st_mode & 07777);
        result = ::rename(from.constData(), to.constData());
    } else {
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) // a file system without it
            result = ::rename(from.constData(), to.constData());
    }
    if (result != 0) {
        if (errno == EEXIST)
            return false;
        throw newDatabaseNotMade(file, errno);
    }
    const int folder = ::open(QFile::encodeName(platform::walkedFolderOf(file)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Takes the write lock of the work file the shared connection is opened on (the transaction
// `claim`): false where the file is no longer there under the work name (put in place, or removed,
// by another workstation meanwhile), a begin that failed for that included.
bool claimed(std::optional<Transaction> &claim)
{
    try {
        claim.emplace();
    } catch (const DbError &) {
        if (!openFileMoved())
            throw;
        state().broken = false; // nothing to open again: the work file is given up
        return false;
    }
    return !openFileMoved();
}

// The work file emptied where it holds no database as last committed (bytes another program wrote
// there, or a database a killed start made half-way whose journal is gone), once no other start holds
// it (waiting for one that does as long as keepWaiting says), so that the database is made in it anew:
// only a start of this program writes in it, and none keeps rows there it has not put in place. A file
// empty, or whole as it stands with no journal beside it, is left without a lock.
void emptyUnlessDatabase(const QString &work, const KeepWaiting &keepWaiting)
{
    const bool journal = QFileInfo::exists(work + QStringLiteral("-journal"));
    if (!journal && (QFileInfo(work).size() == 0 || wholeDatabaseFile(work)))
        return;
    bool emptied = false;
    const int result = emptyUnlessWhole(work, keepWaiting, wholeDatabase, emptied);
    if (result != SQLITE_OK)
        throw unread(result);
}

// Under the work file's write lock: whether the place still has no database. A work file no longer
// needed there is removed.
bool stillToBePlaced(const QString &file, const QString &work)
{
    if (lookAt(file, false) == AtPath::NoDatabase)
        return true;
    QFile::remove(work);
    QFile::remove(work + QStringLiteral("-journal"));
    return false;
}

// A new database made whole under the work name beside the file (the program's application id, the
// schema and, when demoOnCreate, the demo data, committed), then put in the file's place in one step,
// so that a journal at the database's path always belongs to a database committed there, and a start
// killed at any point leaves at most the work file, which the next start takes up. The work file's
// write lock makes one workstation at a time make and place it: under it the place is looked at
// again, so that of workstations starting together one makes the database and the others, finding it
// in place (or the work file they waited for moved there), make nothing. A work file a killed start
// left is played back by its own journal first, then made, or put in place as made. A start waits
// for another that holds the work file as long as that one is at work (OtherStartsWork), and one that
// shows no sign of work for the busy time-out is told as such. Returns once the place holds something
// to look at again; throws DbError.
void makeNewDatabase(const QString &file, bool demoOnCreate)
{
    const QString work = workFile(file);
    makeWorkFile(file, work);
    State &s = state();
    OtherStartsWork otherStart(work);
    s.makingAside = true;
    s.otherStart = &otherStart;
    const auto made = qScopeGuard([&s] {
        s.makingAside = false;
        s.otherStart = nullptr;
    });
    try {
        emptyUnlessDatabase(work, [&otherStart](bool first) { return otherStart.keepWaiting(first); });
        openSqlite(work);
        {
            std::optional<Transaction> claim;
            if (!claimed(claim)) {
                dropConnection();
                return;
            }
            const ShownAtWork shown(work);
            if (!stillToBePlaced(file, work)) {
                dropConnection();
                return;
            }
            Schema::ensureEmbedded(demoOnCreate ? EmbeddedOpen::MakeIfNewWithDemo : EmbeddedOpen::MakeIfNew);
            claim->commit();
        }
        std::optional<Transaction> claim;
        if (claimed(claim)) {
            const ShownAtWork shown(work);
            if (stillToBePlaced(file, work) && !putInPlace(work, file)) { // a file came meanwhile
                QFile::remove(work);
                QFile::remove(work + QStringLiteral("-journal"));
            }
        }
    } catch (...) {
        try {
            dropAndRethrow(work);
        } catch (const DbError &e) {
            if (otherStart.gaveUp() && e.description() == failureText(Failure::Busy))
                throw DbError(e.number(), DbConnection::otherStartMakingText(file, work, otherStart.quietMs()));
            if (e.description().startsWith(QStringLiteral("数据库文件 "))) // names its file already
                throw;
            throw DbError(e.number(), DbConnection::newDatabaseNotMadeInText(file, work, e.description(), !toldInOwnWords(e)));
        }
    }
    dropConnection();
}

// The work file a killed start left beside a database that stands in place, removed under its lock.
// Where that cannot be done now, a later start does it.
void removeWorkFileLeft(const QString &file)
{
    const QString work = workFile(file);
    // A folder or a link there is no work file of a start: left as it is, never followed.
    if (foreignAt(work) || foreignAt(work + QStringLiteral("-journal")))
        return;
    State &s = state();
    s.makingAside = true;
    const auto done = qScopeGuard([&s] {
        s.makingAside = false;
        dropConnection();
    });
    try {
        emptyUnlessDatabase(work, waitingUpTo(DbConnection::busyTimeoutMs()));
        openSqlite(work);
        std::optional<Transaction> claim;
        if (claimed(claim))
            stillToBePlaced(file, work);
    } catch (const DbError &) {
    }
}

// Opens the embedded file. Where no database stands at its path (lookAt), a new one is made and put
// there (makeNewDatabase), and only at the first open: opened again (`again`) the file must be there
// already. A whole database of this program is opened where it stands, a journal it has beside it
// played back by the connection that writes; only then does the schema add what it lacks, the file
// looked at once more first (Schema::ensureEmbedded). Anything else is left as it is and told
// (lookAt).
void openEmbeddedFile(const QString &file, bool demoOnCreate, bool again)
{
    dropConnection();
    State &s = state();
    s.broken = false;
    s.dialect = Dialect(Engine::Sqlite);
    s.embeddedFile = file;
    s.embeddedPlace = file;
    s.connectionString = QStringLiteral("SQLite;Database=") + file;
    s.commandTimeout = -1;
    if (file == QLatin1String(":memory:")) {
        openSqlite(file);
        try {
            Schema::ensureEmbedded(demoOnCreate ? EmbeddedOpen::MakeIfNewWithDemo : EmbeddedOpen::MakeIfNew);
        } catch (...) {
            dropConnection();
            throw;
        }
        return;
    }
    // Everything below is done where the links on the way lead.
    const QString place = placeOf(file);
    s.embeddedPlace = place;
    // A database another workstation put in place meanwhile is looked at again; a place that keeps
    // changing while it is looked at is told as held.
    bool workFileLooked = again;
    for (int look = 0; look < 8; ++look) {
        if (lookAt(place, again) == AtPath::NoDatabase) {
            makeNewDatabase(place, demoOnCreate);
            continue;
        }
        if (!workFileLooked && QFileInfo::exists(workFile(place))) {
            workFileLooked = true;
            removeWorkFileLeft(place);
            continue;
        }
        // Opened to be written: one whose every write would be refused is told now, by its cause.
        if (const int refused = writeRefused(place)) {
            dropConnection();
            throw DbError(QStringLiteral("14"), DbConnection::fileNotWritableText(place, refused));
        }
        openSqlite(place);
        try {
            // A damaged file is found here, by the first statement; a file read only now (its journal
            // played back) is looked at again before the schema writes in it.
            Schema::ensureEmbedded(EmbeddedOpen::Existing);
        } catch (...) {
            dropAndRethrow(place);
        }
        return;
    }
    throw DbError(QStringLiteral("5"), failureText(Failure::Busy));
}

// The embedded file opened again (its schema is up to date already). Only the database it opened is
// written: while the file at its path is not there, or is not a whole database of this program (an
// empty file or a copy being put back: the file not back; another program's database: not this
// program's database), each try says so, and nothing is made or written in it.
void openEmbeddedAgain()
{
    const QString file = state().embeddedFile;
    openEmbeddedFile(file, false, file != QLatin1String(":memory:"));
}
} // namespace

void DbConnection::openEmbedded(const QString &file, bool demoOnCreate) { openEmbeddedFile(file, demoOnCreate, false); }

void DbConnection::openServer(const ServerSettings &settings, int connectTimeoutSeconds)
{
    dropConnection();
    State &s = state();
    s.dialect = Dialect(Engine::SqlServer);
    s.embeddedFile.clear();
    s.embeddedPlace.clear();
    s.connectionString = odbcConnectionString(settings);
    s.commandTimeout = -1;
    s.loginTimeout = connectTimeoutSeconds;
    s.broken = false;
    openOdbc(s.connectionString, connectTimeoutSeconds);
}

void DbConnection::reopen()
{
    State &s = state();
    try {
        if (!s.embeddedFile.isEmpty()) {
            openEmbeddedAgain();
        } else {
            reconnectServer(30);
        }
    } catch (...) {
        s.broken = true; // the next statement tries again, as after any failure that closed it
        throw;
    }
    s.commandTimeout = 0;
    s.broken = false;
}

void DbConnection::markBroken() { state().broken = true; }

bool DbConnection::embeddedFileAway()
{
    const QString &file = state().embeddedPlace;
    if (file.isEmpty() || file == QLatin1String(":memory:") || state().makingAside || wholeDatabaseFile(file))
        return false;
    if (!QFileInfo::exists(file) || QFileInfo(file).isDir())
        return true;
    // Judged only from what is read under a shared lock: a look that cannot have it at once (a
    // writer in its commit, this connection's own write) knows nothing of the file.
    const CommittedStart start = committedStart(file, 100, 0);
    return start.read() && !wholeDatabase(start.bytes, quint64(start.size));
}

bool DbConnection::embeddedFileNotOurs()
{
    const QString &file = state().embeddedPlace;
    if (file.isEmpty() || file == QLatin1String(":memory:") || state().makingAside || !wholeDatabaseFile(file))
        return false;
    try {
        return tablesIn(file, 0) != Holds::Ours;
    } catch (const DbError &) { // held by a writer, or not readable: not known to be another file
        return false;
    }
}

DbError DbConnection::notOurDatabase()
{
    const State &s = state();
    return DbError(QStringLiteral("26"), notOurDatabaseText(s.makingAside ? workFile(s.embeddedPlace) : s.embeddedPlace));
}

QString DbConnection::notOurDatabaseText(const QString &file)
{
    static const QString told = [] {
        const QString words = QStringLiteral("不是本程序的数据库，本程序没有使用它，也没有在其中写入任何内容。"
                                             "请把本程序的数据库文件放到该处后再试。");
        platform::Prompt::setTitleOfWords(words, QStringLiteral("系统提示"));
        return words;
    }();
    return QStringLiteral("数据库文件 %1 ").arg(QDir::toNativeSeparators(file)) + told;
}

QString DbConnection::journalWithoutItsDatabaseText(const QString &file, const QString &journal)
{
    static const QString told = [] {
        const QString words = QStringLiteral("，其中记着一个数据库没有完成的写入，而该处没有能确定是它所属的数据库（文件不在、是空文件，"
                                             "或按日志恢复后就什么也没有了）。本程序没有新建数据库，也没有改动或删除任何文件。"
                                             "请把日志所属的数据库文件放回原处后再试，本程序会按日志把它恢复到最后一次保存时的样子；"
                                             "如果该处的文件就是要使用的数据库，或日志已不需要，请把日志文件移到别处后再试。");
        platform::Prompt::setTitleOfWords(words, QStringLiteral("系统提示"));
        return words;
    }();
    return QStringLiteral("数据库文件 %1 旁边有日志文件 %2").arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(journal)) + told;
}

namespace {
// The words that say a start left everything as it found it.
const QString &nothingMadeOrChanged()
{
    static const QString words = [] {
        const QString w = QStringLiteral("本程序没有新建数据库，也没有改动任何文件。");
        platform::Prompt::setTitleOfWords(w, QStringLiteral("系统提示"));
        return w;
    }();
    return words;
}
} // namespace

QString DbConnection::linkLeadsNowhereText(const QString &file, const QString &link, const QString &target, int error)
{
    const QString path = QDir::toNativeSeparators(file), linkShown = QDir::toNativeSeparators(link), targetShown = QDir::toNativeSeparators(target);
    const QString linkNamed = platform::walkedPath(file) == link
                                  ? QStringLiteral("数据库文件 %1 是一个链接（快捷方式），").arg(path)
                                  : QStringLiteral("数据库文件 %1 的路径经过链接（快捷方式）%2，").arg(path, linkShown);
    if (error == ELOOP)
        return linkNamed + QStringLiteral("指向 %1：").arg(targetShown) + platform::systemErrorText(ELOOP, platform::FileUse::Read)
               + QStringLiteral("。") + nothingMadeOrChanged() + QStringLiteral("请改正该链接后再试。");
    return linkNamed + QStringLiteral("它指向的 %1 不在（所在的共享文件夹或磁盘也许没有连接上）。").arg(targetShown) + nothingMadeOrChanged()
           + QStringLiteral("请连接上链接所指的位置，或改正该链接后再试。");
}

QString DbConnection::folderInItsPlaceText(const QString &file, const QString &place)
{
    const QString walked = platform::walkedPath(file), path = QDir::toNativeSeparators(file), placeShown = QDir::toNativeSeparators(place);
    if (place == walked)
        return QStringLiteral("数据库文件 %1 的位置上是一个文件夹，不是文件。").arg(path) + nothingMadeOrChanged()
               + QStringLiteral("请把该文件夹移走或改名后再试。");
    if (QFileInfo(walked).isSymLink())
        return QStringLiteral("数据库文件 %1 是一个链接（快捷方式），它指向的 %2 是一个文件夹，不是文件。").arg(path, placeShown)
               + nothingMadeOrChanged() + QStringLiteral("请改正该链接后再试。");
    return QStringLiteral("数据库文件 %1 的路径经过链接（快捷方式），到达的 %2 是一个文件夹，不是文件。").arg(path, placeShown)
           + nothingMadeOrChanged() + QStringLiteral("请把该文件夹移走或改名，或改正该链接后再试。");
}

namespace {
// Why a file may not be written, as the words after "该文件" or "该工作文件" say it, and the way out
// (the words after "请").
std::pair<QString, QString> notWrittenBecause(int number)
{
    switch (number) {
    case EISDIR:
        return {QStringLiteral("的位置上是一个文件夹，不是文件"), QStringLiteral("把该文件夹移走或改名")};
    case EPERM: // an attribute the file system keeps: immutable, or append-only
        return {QStringLiteral("带有不允许改写的属性（不可更改或只能追加）"), QStringLiteral("去掉该文件的这一属性")};
    case EACCES:
        return {QStringLiteral("被设为只读，或本工作站没有写入它的权限"),
                QStringLiteral("去掉该文件的只读属性，或由文件的所有者或管理员给予写入的权限")};
    case EROFS:
        return {QStringLiteral("所在的磁盘只能读取，不能写入"), QStringLiteral("把它放到可以写入的磁盘上")};
    default:
        return {QStringLiteral("不能写入（%1）").arg(platform::systemErrorText(number, platform::FileUse::Write)), QStringLiteral("排除该问题")};
    }
}
} // namespace

QString DbConnection::fileInTheWayText(const QString &file, const QString &work, int number)
{
    const auto [cause, way] = notWrittenBecause(number);
    const QString then = nothingMadeOrChanged() + QStringLiteral("请") + way + QStringLiteral("后再试。");
    if (work.isEmpty())
        return QStringLiteral("数据库文件 %1 无法建立：该处已有的文件中没有数据，但它").arg(QDir::toNativeSeparators(file)) + cause
               + QStringLiteral("，本程序不能用新建的数据库替换它。") + then;
    return newDatabaseNotMadeInText(file, work, QStringLiteral("该工作文件") + cause + QStringLiteral("，本程序不能在其中建立数据库。") + then, false);
}

QString DbConnection::fileNotWritableText(const QString &file, int number)
{
    const auto [cause, way] = notWrittenBecause(number);
    return QStringLiteral("数据库文件 %1 不能写入：该文件").arg(QDir::toNativeSeparators(file)) + cause
           + QStringLiteral("，在其中的每一次保存都会被拒绝，本程序这次没有使用它。") + nothingMadeOrChanged() + QStringLiteral("请") + way
           + QStringLiteral("后再试。");
}

QString DbConnection::ownNameInTheWayText(const QString &file, const QString &work, const QString &name, const QString &target)
{
    const bool folder = target.isEmpty();
    if (folder && name == work)
        return fileInTheWayText(file, work, EISDIR);
    const QString stands = folder ? QStringLiteral("的位置上是一个文件夹，不是文件，")
                                  : QStringLiteral("是一个链接（快捷方式），指向 %1，").arg(QDir::toNativeSeparators(target));
    const QString then = nothingMadeOrChanged()
                         + (folder ? QStringLiteral("请把该文件夹移走或改名后再试。") : QStringLiteral("请把该链接移走（只移走链接本身）后再试。"));
    const QString nameShown = QDir::toNativeSeparators(name) + QLatin1Char(' ');
    if (work.isEmpty()) {
        const bool index = name.endsWith(QLatin1String("-shm"));
        return QStringLiteral("数据库文件 %1 旁边的%2 ").arg(QDir::toNativeSeparators(file), index ? QStringLiteral("日志索引文件") : QStringLiteral("日志文件"))
               + nameShown + stands + (index ? QStringLiteral("而数据库读写时要用到它") : QStringLiteral("而数据库写入时要在该处记下日志"))
               + (folder ? QString() : QStringLiteral("，只用它旁边自己的文件，不经过链接读写别处的文件"))
               + QStringLiteral("，本程序这次没有使用该数据库。") + then;
    }
    const QString which = name == work ? QStringLiteral("该工作文件") : QStringLiteral("该工作文件旁边的日志文件 ") + nameShown;
    return newDatabaseNotMadeInText(file, work,
                                    which + stands
                                        + (folder ? QStringLiteral("本程序不能在其中记下建立数据库的日志。")
                                                  : QStringLiteral("本程序只在数据文件夹中自己的工作文件里建立数据库，不经过链接写到别处的文件。"))
                                        + then,
                                    false);
}

QString DbConnection::fileOnTheWayText(const QString &file, const QString &link, const QString &at)
{
    const QString path = QDir::toNativeSeparators(file), atShown = QDir::toNativeSeparators(at);
    const QString passes = link.isEmpty() ? QStringLiteral("数据库文件 %1 的路径经过的 %2 ").arg(path, atShown)
                                          : QStringLiteral("数据库文件 %1 的路径经过链接（快捷方式）%2，它指向的 %3 ")
                                                .arg(path, QDir::toNativeSeparators(link), atShown);
    return passes + QStringLiteral("是一个文件，不是文件夹，路径不能从它再往下或往上（..）走。") + nothingMadeOrChanged()
           + (link.isEmpty() ? QStringLiteral("请改正该路径后再试。") : QStringLiteral("请改正该链接或路径后再试。"));
}

QString DbConnection::journalNotRemovedText(const QString &file, const QString &journal, int number)
{
    static const QString told = [] {
        const QString words = QStringLiteral("该日志记着一次没有完成的写入：数据库每次打开时都先按它恢复到最后一次保存时的样子，再删除它；"
                                             "删除不了，数据库就不能使用，本程序这次没有使用它。"
                                             "请让本工作站可以更改该文件夹（由文件夹的所有者或管理员给予修改的权限，"
                                             "或去掉文件夹只能添加、不能更改文件的属性）后再试，本程序会按日志恢复数据库并删除日志；"
                                             "在此之前请不要移走或删除该日志。");
        platform::Prompt::setTitleOfWords(words, QStringLiteral("系统提示"));
        return words;
    }();
    return QStringLiteral("数据库文件 %1 旁边的日志文件 %2 无法删除，它所在的文件夹不能由本工作站更改：%3。")
               .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(journal), platform::systemErrorText(number, platform::FileUse::Write))
           + told;
}

QString DbConnection::newDatabaseNotMadeInText(const QString &file, const QString &work, const QString &words, bool databasesWords)
{
    static const QString madeIn = [] {
        const QString w = QStringLiteral(" 没有建立成功（新数据库先在它旁边的工作文件 ");
        platform::Prompt::setTitleOfWords(w, QStringLiteral("系统提示"));
        return w;
    }();
    return QStringLiteral("数据库文件 ") + QDir::toNativeSeparators(file) + madeIn + QDir::toNativeSeparators(work)
           + QStringLiteral(" 中建立）：") + words
           + (databasesWords ? QStringLiteral("。该工作文件只在本程序建立数据库时使用，其中没有任何数据，可以删除后再试。") : QString());
}

QString DbConnection::otherStartMakingText(const QString &file, const QString &work, int quietMs)
{
    static const QString makes = [] {
        const QString w = QStringLiteral(" 正由另一个工作站建立（新数据库先在它旁边的工作文件 ");
        platform::Prompt::setTitleOfWords(w, QStringLiteral("系统提示"));
        return w;
    }();
    return QStringLiteral("数据库文件 ") + QDir::toNativeSeparators(file) + makes + QDir::toNativeSeparators(work)
           + QStringLiteral(" 中建立），已有 %1 秒看不到它的进展，本工作站没有再等，也没有写入任何内容。"
                            "请等那个工作站建立完成后再试；如果它已经停止响应，请关闭它上面的本程序后再试。")
                 .arg(QString::number(quietMs / 1000.0));
}

QString DbConnection::newDatabaseNotMadeText(const QString &file, int number)
{
    static const QString told = [] {
        const QString words = QStringLiteral(" 无法建立，所在的文件夹不能写入：");
        platform::Prompt::setTitleOfWords(words, QStringLiteral("系统提示"));
        return words;
    }();
    return QStringLiteral("数据库文件 ") + QDir::toNativeSeparators(file) + told
           + platform::systemErrorText(number, platform::FileUse::Write) + QStringLiteral("。");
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
