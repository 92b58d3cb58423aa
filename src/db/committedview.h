#pragma once
// An SQLite database file read as it was last committed, by a connection that writes nothing: not
// in the file and not beside it.
//
// SQLite reads a file that a writer left half-way (its rollback journal beside it, the writer gone)
// only after playing the journal back into the file, and a write-ahead log without its index (the
// "-shm" file) only after making the index beside it: a reader that may write neither cannot read
// them. A connection opened through the VFS named here (URI parameter "vfs") reads them as SQLite
// would once it had: the pages the journal holds as they were before the write that stopped, the
// file as long as it was then; or every page the log holds up to its last commit, the file as long
// as that commit made it. The file is read as it stands where neither is there. Nothing is written,
// played back or made; the connection must be opened read-only.
//
// While open, the connection holds a shared lock on the file, so no other connection plays the
// journal back or writes in the file meanwhile; it waits for a writer's lock up to the URI
// parameter "waitms" (milliseconds, default 0) and then fails as busy. A log nobody holds, as read
// here, can be taken up by another connection meanwhile: its caller looks again if the log or its
// index changed while it read.
#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

namespace db {

// The name of the VFS, registered with SQLite at the first call.
const char *committedViewVfs();

// The first `length` bytes of a file (fewer where it is shorter) and its size, as read; or, where it
// could not be read, why: SQLite's result code (SQLITE_BUSY where a writer held it past the wait).
struct CommittedStart {
    int result = 0; // SQLITE_OK: read
    QByteArray bytes;
    qint64 size = 0;
    bool read() const { return result == 0; }
};

// The start of the file as last committed, read as a connection through the VFS reads it, under
// its shared lock, waiting up to waitMs for a writer's lock to go.
CommittedStart committedStart(const QString &file, int length, int waitMs);

// The start of the file as it stands, read through SQLite's own file layer without a lock: a file
// of ours that a connection of this process holds open keeps that connection's locks (closing a
// descriptor of the file any other way would drop every lock the process holds on it).
CommittedStart fileStart(const QString &file, int length);

// Whether a wait for another connection's lock goes on: asked between tries (`first` at the first
// of a wait).
using KeepWaiting = std::function<bool(bool first)>;

// Where SQLite opens the file when no link stands at its own name: the path with every link on its
// folder's way followed (the folder's real path) and the file's own name kept. SQLite follows a link at
// the name too, to the path it leads to (which is what a connection names as its file, and what a
// path's full name is made to): a file whose path differs from this one was reached through a link
// at its name. Empty where the folder is not there.
std::string pathAtItsName(const QString &file);

// Empties the file where, as last committed, it holds bytes that `whole` does not take for a whole
// database (given its first 100 bytes, fewer where it is shorter, and its size): bytes another
// program wrote there, or a database made half-way whose journal is gone. It is judged, and emptied,
// under SQLite's exclusive lock, taken as a writer takes it, so that no connection reads or writes it
// meanwhile (waiting for the others to let it go as long as keepWaiting says); a journal beside it,
// which no writer holds then, is read as SQLite plays it back, and removed with the file's bytes.
// SQLITE_OK once judged (`emptied` tells whether it was emptied), SQLITE_BUSY where a connection held
// it past the wait, or SQLite's result where it could not be opened, read or emptied. For a file only
// this program writes and never keeps anyone's rows in: the work file a new database is made in. A
// link at its name is never followed: SQLITE_CANTOPEN_SYMLINK, nothing read or emptied.
int emptyUnlessWhole(const QString &file, const KeepWaiting &keepWaiting, bool (*whole)(const QByteArray &start, quint64 size),
                     bool &emptied);

} // namespace db
