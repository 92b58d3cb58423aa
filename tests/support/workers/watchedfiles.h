#pragma once
// SQLite's own file layer with a watch on it, for the workers that stand for a process stopped at a
// chosen point of its write: installed as the process's default VFS (so that every connection the
// process opens goes through it, Qt's driver included), it tells the watch of each write of a main
// database file, before it and once it is done, of each file removed, before and after, and of each
// file synced (a write-ahead log's among them). The watch may stop the process there; it returns
// SQLITE_OK to let the step go on, or the error the step then returns. The shared memory of a
// write-ahead log is the underlying layer's; no memory-mapped reads.
#include <sqlite3.h>

namespace watched_files {

enum class Step { BeforeWrite, AfterWrite, BeforeRemove, AfterRemove, AfterSync };

// The step, the file's name, and for a write of the database its bytes and where they go.
using Watch = int (*)(Step step, const char *name, const void *bytes, int length, sqlite3_int64 at);

namespace detail {

inline sqlite3_vfs *&underlying()
{
    static sqlite3_vfs *vfs = nullptr;
    return vfs;
}

inline Watch &watch()
{
    static Watch w = nullptr;
    return w;
}

struct WatchedFile {
    sqlite3_file base;
    bool database;
    const char *name;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

inline WatchedFile &of(sqlite3_file *f) { return *reinterpret_cast<WatchedFile *>(f); }
inline sqlite3_file *real(sqlite3_file *f) { return of(f).real(); }

inline int close(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
inline int read(sqlite3_file *f, void *to, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), to, n, at); }
inline int write(sqlite3_file *f, const void *from, int n, sqlite3_int64 at)
{
    int rc = of(f).database ? watch()(Step::BeforeWrite, of(f).name, from, n, at) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = real(f)->pMethods->xWrite(real(f), from, n, at);
    if (rc == SQLITE_OK && of(f).database)
        rc = watch()(Step::AfterWrite, of(f).name, from, n, at);
    return rc;
}
inline int truncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
inline int sync(sqlite3_file *f, int flags)
{
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    return rc == SQLITE_OK ? watch()(Step::AfterSync, of(f).name, nullptr, 0, 0) : rc;
}
inline int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
inline int lock(sqlite3_file *f, int level) { return real(f)->pMethods->xLock(real(f), level); }
inline int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
inline int checkReserved(sqlite3_file *f, int *held) { return real(f)->pMethods->xCheckReservedLock(real(f), held); }
inline int fileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
inline int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int device(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int shmMap(sqlite3_file *f, int page, int size, int extend, void volatile **at)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, at);
}
inline int shmLock(sqlite3_file *f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
inline void shmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int shmUnmap(sqlite3_file *f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }

// Version 2: the shared memory passed on, no memory-mapped reads.
inline const sqlite3_io_methods methods = {2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReserved,
                                           fileControl, sectorSize, device, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};

inline int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    WatchedFile &w = of(f);
    w.base.pMethods = nullptr;
    w.database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    w.name = name;
    const int rc = underlying()->xOpen(underlying(), name, w.real(), flags, outFlags);
    if (rc == SQLITE_OK)
        w.base.pMethods = &methods;
    return rc;
}

inline int remove(sqlite3_vfs *, const char *name, int syncFolder)
{
    int rc = watch()(Step::BeforeRemove, name, nullptr, 0, 0);
    if (rc == SQLITE_OK)
        rc = underlying()->xDelete(underlying(), name, syncFolder);
    if (rc == SQLITE_OK)
        rc = watch()(Step::AfterRemove, name, nullptr, 0, 0);
    return rc;
}

} // namespace detail

// Installs the watched layer as the default VFS; once, before the first connection is opened.
inline void install(Watch w)
{
    detail::underlying() = sqlite3_vfs_find(nullptr);
    detail::watch() = w;
    static sqlite3_vfs vfs = *detail::underlying();
    vfs.zName = "watched";
    vfs.szOsFile = int(sizeof(detail::WatchedFile)) + detail::underlying()->szOsFile;
    vfs.xOpen = detail::open;
    vfs.xDelete = detail::remove;
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace watched_files
