// Another workstation in the middle of a long commit, for the tests of a database file looked at
// meanwhile: runs the statements given in one write transaction on the database file, and once its
// commit has written the file's first page (the header counting the pages the write adds, those
// pages not yet in the file), prints "committing" and waits there, holding the writer's lock, until
// a line comes on its input; it then ends the commit and prints "committed" (or "failed <text>").
// Usage: writer_in_commit <database file> <statements>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

sqlite3_vfs *g_real = nullptr;
bool g_armed = false; // the commit has begun: its first write of the file's first page waits

struct PausingFile {
    sqlite3_file base;
    bool database;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

PausingFile &of(sqlite3_file *f) { return *reinterpret_cast<PausingFile *>(f); }
sqlite3_file *real(sqlite3_file *f) { return of(f).real(); }

int close(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
int read(sqlite3_file *f, void *to, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), to, n, at); }
int write(sqlite3_file *f, const void *from, int n, sqlite3_int64 at)
{
    const int rc = real(f)->pMethods->xWrite(real(f), from, n, at);
    if (rc == SQLITE_OK && of(f).database && at == 0 && g_armed) {
        g_armed = false;
        std::printf("committing\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return SQLITE_IOERR_WRITE;
    }
    return rc;
}
int truncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int sync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int lock(sqlite3_file *f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int checkReserved(sqlite3_file *f, int *held) { return real(f)->pMethods->xCheckReservedLock(real(f), held); }
int fileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int device(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Version 1: a rollback journal, no shared memory and no memory-mapped reads.
const sqlite3_io_methods methods = {1, close, read, write, truncate, sync, fileSize, lock, unlock, checkReserved,
                                    fileControl, sectorSize, device, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    PausingFile &p = of(f);
    p.base.pMethods = nullptr;
    p.database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_real->xOpen(g_real, name, p.real(), flags, outFlags);
    if (rc == SQLITE_OK)
        p.base.pMethods = &methods;
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    g_real = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs vfs = *g_real;
    vfs.zName = "pausing";
    vfs.szOsFile = int(sizeof(PausingFile)) + g_real->szOsFile;
    vfs.xOpen = open;
    sqlite3_vfs_register(&vfs, 0);
    sqlite3 *db = nullptr;
    const auto failed = [&db](const char *what) {
        std::printf("failed %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
        std::fflush(stdout);
        return 1;
    };
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, "pausing") != SQLITE_OK)
        return failed("open");
    // Every changed page stays in memory until the commit writes them, page 1 first.
    const std::string write = std::string("PRAGMA cache_size = -200000; BEGIN IMMEDIATE; ") + argv[2];
    if (sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("write");
    g_armed = true;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("commit");
    sqlite3_close(db);
    std::printf("committed\n");
    return 0;
}
