#pragma once
// The one shared database connection of the program: every statement of every window runs on it.
// It is either the embedded SQLite database file or SQL Server through ODBC.
#include "db/dialect.h"
#include "db/query.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

struct ServerSettings {
    QString driver;   // ODBC driver name ("FreeTDS", "ODBC Driver 17 for SQL Server", ...)
    QString server;   // Data Source
    QString database; // Initial Catalog
    QString login;
    QString password;
};

class DbConnection {
public:
    static QSqlDatabase database();
    static const Dialect &dialect();
    static bool isOpen();

    // Opens (replacing the shared connection) the embedded database file, where the links on the
    // path's way lead, its ".." walked as the system walks it (a link whose target is not there is
    // told in linkLeadsNowhereText's words, and nothing is made). Where no database stands there (no file, an empty one, or one that holds
    // nothing as last committed) a new one is made (the program's application id, the schema and,
    // when demoOnCreate, the demo data) under a work name beside it, committed, and put in the path's
    // place in one step: of workstations starting together one makes it and the others open it, and
    // a start killed while making it leaves only the work file, which the next start takes up (or
    // removes, once a database stands in place); a work file that holds no database (bytes, or half a
    // database whose journal is gone) is emptied first, once no other start holds it, and a failure
    // met in it names it (newDatabaseNotMadeInText). A start waits for another that makes the database
    // as long as that one is at work; one that shows no sign of work for the busy time-out is told
    // (otherStartMakingText). A journal SQLite cannot remove, its folder not to
    // be changed here, is told in journalNotRemovedText's words. A journal or log beside a path where no database stands (a database moved away, a copy
    // put over the file it belonged to) is never played back nor removed: nothing is made, and
    // DbError tells it in journalWithoutItsDatabaseText's words. A folder where the new database
    // cannot be made is told by the system's cause (newDatabaseNotMadeText); a file in its way that may
    // not be written (an empty file at the path marked read-only, the work file a folder or marked
    // unchangeable) as that file (fileInTheWayText), and a folder at the path as a folder
    // (folderInItsPlaceText), nothing made or changed. A link at the work file's name or its journal's
    // is never followed, nothing written through it or made where it leads: told where the database is
    // to be made, left as it is beside a database in place; a folder or a link at the database's
    // journal, log or log index is told (ownNameInTheWayText), as is a database file whose every write
    // would be refused (fileNotWritableText) and a path that goes on from a file (fileOnTheWayText),
    // nothing made or changed. Any other file must be a
    // whole database of this program (DatabaseShape::ours: its application id, or every table and
    // column the earlier builds made) before anything is written in it (read where it stands, as last
    // committed, with nothing written in it, beside it or in the temporary folder); its schema is then
    // brought up to date, a journal a writer left half-way played back first. A file that is not
    // (another program's database, a file that is no database or not whole) is left byte for byte as
    // it is, and DbError tells it in notOurDatabaseText's words; a file the look could not read (held
    // by a writer past the busy time-out) is told as held, judged neither way. Throws DbError.
    static void openEmbedded(const QString &file, bool demoOnCreate);
    // Opens (replacing the shared connection) SQL Server through ODBC. connectTimeoutSeconds is
    // the log-in time-out. Throws DbError; the connection text is kept even then.
    static void openServer(const ServerSettings &settings, int connectTimeoutSeconds = 30);
    // Builds a new connection from the last connection text (statements without time limit). An
    // embedded file that is no longer there is not made anew, nor is a file at its path opened that
    // is not a whole database of this program (an empty file or a copy still being put back: told as
    // the file gone; another program's database: notOurDatabaseText; a file held by a writer past
    // the busy time-out: as held); a server that cannot be reached is told without the driver's
    // words: DbError in the program's words.
    static void reopen();
    // A failure that leaves the connection unusable (the embedded file removed, moved or not
    // writable, the server's connection dropped) marks it; the next statement outside a
    // transaction opens it again first (db::exec, db::Transaction), through openAgain().
    static void markBroken();
    static bool isBroken();
    // Whether the embedded database is open and the file at its path is no longer the whole
    // database (removed, emptied, a folder in its place, or being copied over where it stands): a
    // statement that then fails failed for that, whatever the open connection says of it. Judged
    // only from what was read: a file a writer holds in its commit, which cannot be read as
    // committed at once, is not.
    static bool embeddedFileAway();
    // Whether the embedded database is open and the file at its path is a whole database that is not
    // this program's (another program's database copied over it where it stands); not where it
    // could not be read.
    static bool embeddedFileNotOurs();
    // The error, and its words, for a file at the embedded database's path that is not this
    // program's database: they name the file, and say that nothing was written in it.
    static DbError notOurDatabase();
    static QString notOurDatabaseText(const QString &file);
    // The words for a journal (or write-ahead log) beside the embedded database's path that belongs to
    // no database there that can be told its own: no file, an empty one, or one the journal would
    // take back to no page. They name both, and say that nothing was made, changed or deleted.
    static QString journalWithoutItsDatabaseText(const QString &file, const QString &journal);
    // The words for a new embedded database that could not be made where its folder cannot be
    // written: the file, and the system's error number in the program's words.
    static QString newDatabaseNotMadeText(const QString &file, int number);
    // The words for a new embedded database that could not be made in its work file beside the path:
    // both named, then the failure's words; the database's own words (databasesWords) with the way
    // out.
    static QString newDatabaseNotMadeInText(const QString &file, const QString &work, const QString &words, bool databasesWords);
    // The words for a new embedded database another start (of this workstation or another) makes in
    // the work file beside the path, where that start showed no sign of work for the busy time-out
    // (quietMs) while this one waited for it: both files named, and that nothing was written.
    static QString otherStartMakingText(const QString &file, const QString &work, int quietMs);
    // The words for a link on the way to the embedded database (the path itself, or a folder on it)
    // whose target is not there, a share not mounted (error ENOENT), or for links that lead round in a
    // circle (ELOOP): they name the path, the link and where it points, and say that nothing was made
    // or changed.
    static QString linkLeadsNowhereText(const QString &file, const QString &link, const QString &target, int error);
    // The words for a folder where the embedded database's file should stand (`place`: where the path
    // leads, the links on its way followed): they name the path, and the folder where a link led
    // there, and say that nothing was made or changed.
    static QString folderInItsPlaceText(const QString &file, const QString &place);
    // The words for a new embedded database that could not be made because a file in its way may not
    // be written: the file at its path that holds no data (`work` empty), which is not replaced, or
    // the work file beside it, a folder of its name among them (EISDIR). They name that file and its
    // cause (EPERM: an attribute that keeps it unchanged; EACCES: read-only, or no right to write it),
    // say that nothing was made or changed, and the way out.
    static QString fileInTheWayText(const QString &file, const QString &work, int number);
    // The words for what stands at a name kept beside the embedded database for the work of writing
    // it, where only a file of that work may stand: with `work` empty, SQLite's journal, log or log
    // index beside the database (`name`); otherwise the work file a new database is made in, or its
    // journal. A folder stands there (`target` empty), or a link leading to `target`, which is never
    // followed: SQLite writes none of them through a link, and the program neither. They name the
    // database, the name and where the link leads, and say that nothing was made or changed, and the
    // way out.
    static QString ownNameInTheWayText(const QString &file, const QString &work, const QString &name, const QString &target);
    // The words for the embedded database's file that may not be written (EACCES: marked read-only,
    // or no right to write it; EPERM: an attribute that keeps it unchanged; EROFS: a disk only read),
    // where every write would be refused later: the file, its cause, that it was not used and nothing
    // made or changed, and the way out.
    static QString fileNotWritableText(const QString &file, int number);
    // The words for a path to the embedded database that goes on from a file as from a folder (the
    // system walks neither a name nor a ".." after a file): the file met (`at`) and the link that
    // led there, where one did (`link`; empty where the path names the file itself); nothing was
    // made or changed.
    static QString fileOnTheWayText(const QString &file, const QString &link, const QString &at);
    // The words for the journal beside the embedded database that SQLite could not remove (it plays it
    // back into the file at each opening, then removes it) where this workstation cannot change its
    // folder: both files, the system's error number in the program's words, and the way out.
    static QString journalNotRemovedText(const QString &file, const QString &journal, int number);
    // Opens the connection again as it was last opened. The mark stays until it succeeds: while the
    // embedded file is missing (or what stands at its path is not the whole database, as reopen()
    // reads it) or the server cannot be reached, each try throws DbError in the program's words and
    // leaves the connection closed.
    static void openAgain();
    static void close();

    // The text the shared connection was last built with. It holds the password: it is used to
    // reopen the connection and is never shown or logged.
    static QString connectionString();
    // Changes each time a connection is opened: what belongs to one connection (the nesting of
    // its transactions) is keyed by it.
    static quint64 generation();
    // -1: the driver's default statement time-out; 0: no limit (after reopen()).
    static int commandTimeout();

    // How long a statement on the embedded database waits for another workstation's write to
    // end (settings DBConfig/BusyTimeout, milliseconds; default 5000).
    static int busyTimeoutMs();

    // The embedded database file in the program folder's data folder.
    static QString defaultEmbeddedFile();
    static QString odbcConnectionString(const ServerSettings &settings);
};

// Runs one statement as a plain batch (not prepared) on the connection being opened; the first
// column of its first row, or an invalid QVariant when it has none. Throws DbError.
using PlainBatch = std::function<QVariant(const QString &sql)>;
// The session settings of the dialect (Dialect::sessionSetup), made through runBatch and each read
// back. A session that holds another value than the one sent (a server or driver that did not take
// it) throws SessionRefused in the program's words: the connection is not used, rather than have a
// statement wait for ever on another session's lock.
class SessionRefused : public DbError {
public:
    using DbError::DbError;
};
void setUpSession(const Dialect &dialect, int busyTimeoutMs, const PlainBatch &runBatch);

// The dialect of the shared connection.
inline const Dialect &dialect() { return DbConnection::dialect(); }

} // namespace db
