#include "db/committedview.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

namespace committed_view {

// The VFS underneath: the files are opened, read and locked through it.
sqlite3_vfs *underlying()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

uint32_t bigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A file of the underlying VFS, opened read-only; closed with its object.
class ReadFile {
public:
    ReadFile() = default;
    ReadFile(const ReadFile &) = delete;
    ReadFile &operator=(const ReadFile &) = delete;
    ~ReadFile() { close(); }

    // `name` is kept for as long as the file is open (the underlying VFS may keep the pointer).
    int open(const char *name, int kind, int access = SQLITE_OPEN_READONLY)
    {
        close();
        m_file = static_cast<sqlite3_file *>(sqlite3_malloc(underlying()->szOsFile));
        if (!m_file)
            return SQLITE_NOMEM;
        std::memset(m_file, 0, size_t(underlying()->szOsFile));
        int flags = 0;
        int rc = underlying()->xOpen(underlying(), name, m_file, access | kind, &flags);
        if (rc == SQLITE_OK && (access & SQLITE_OPEN_READWRITE) && (flags & SQLITE_OPEN_READONLY))
            rc = SQLITE_READONLY; // opened, but only to be read
        if (rc != SQLITE_OK)
            close();
        return rc;
    }
    void close()
    {
        if (!m_file)
            return;
        if (m_file->pMethods) {
            if (m_lock != SQLITE_LOCK_NONE)
                m_file->pMethods->xUnlock(m_file, SQLITE_LOCK_NONE);
            m_file->pMethods->xClose(m_file);
        }
        sqlite3_free(m_file);
        m_file = nullptr;
        m_lock = SQLITE_LOCK_NONE;
    }
    bool isOpen() const { return m_file != nullptr; }

    int read(void *to, int bytes, sqlite3_int64 at) const { return m_file->pMethods->xRead(m_file, to, bytes, at); }
    int size(sqlite3_int64 &bytes) const { return m_file->pMethods->xFileSize(m_file, &bytes); }
    // The whole of `bytes` at `at`, or false (a read past the end included).
    bool readWhole(void *to, int bytes, sqlite3_int64 at) const { return read(to, bytes, at) == SQLITE_OK; }

    // A shared lock, waiting up to waitMs for a writer's lock to go.
    int lockShared(sqlite3_int64 waitMs)
    {
        int rc = SQLITE_OK;
        for (sqlite3_int64 waited = 0;; waited += 10) {
            rc = m_file->pMethods->xLock(m_file, SQLITE_LOCK_SHARED);
            if (rc != SQLITE_BUSY || waited >= waitMs)
                break;
            underlying()->xSleep(underlying(), 10000);
        }
        m_lock = rc == SQLITE_OK ? SQLITE_LOCK_SHARED : SQLITE_LOCK_NONE;
        return rc;
    }
    // The exclusive lock, taken as a writer takes it at its commit (shared, reserved, then exclusive
    // once the readers there have let go, no new one let in meanwhile), waiting as long as
    // keepWaiting says. Between tries nothing is held, so that no connection waits on this one.
    int lockExclusive(const KeepWaiting &keepWaiting)
    {
        const sqlite3_io_methods &m = *m_file->pMethods;
        for (bool first = true;; first = false) {
            int rc = m.xLock(m_file, SQLITE_LOCK_SHARED);
            if (rc == SQLITE_OK)
                rc = m.xLock(m_file, SQLITE_LOCK_RESERVED);
            if (rc == SQLITE_OK) {
                m_lock = SQLITE_LOCK_RESERVED;
                while ((rc = m.xLock(m_file, SQLITE_LOCK_EXCLUSIVE)) == SQLITE_BUSY && keepWaiting(first)) {
                    underlying()->xSleep(underlying(), 10000);
                    first = false;
                }
                if (rc == SQLITE_OK) {
                    m_lock = SQLITE_LOCK_EXCLUSIVE;
                    return SQLITE_OK;
                }
            }
            m.xUnlock(m_file, SQLITE_LOCK_NONE);
            m_lock = SQLITE_LOCK_NONE;
            if (rc != SQLITE_BUSY || !keepWaiting(first))
                return rc;
            underlying()->xSleep(underlying(), 10000);
        }
    }
    // Whether the file is no longer at the name it was opened by (renamed or removed since).
    int moved(bool &away) const
    {
        int result = 0;
        const int rc = m_file->pMethods->xFileControl(m_file, SQLITE_FCNTL_HAS_MOVED, &result);
        away = result != 0;
        return rc;
    }
    int truncate(sqlite3_int64 size) const { return m_file->pMethods->xTruncate(m_file, size); }
    int sync() const { return m_file->pMethods->xSync(m_file, SQLITE_SYNC_NORMAL); }
    // Whether a connection (of this process or another) holds the lock of a writer.
    int writerHolds(bool &holds) const
    {
        int reserved = 0;
        const int rc = m_file->pMethods->xCheckReservedLock(m_file, &reserved);
        holds = reserved != 0;
        return rc;
    }

private:
    sqlite3_file *m_file = nullptr;
    int m_lock = SQLITE_LOCK_NONE;
};

// Where the committed bytes of the file stand: for each page of `pageSize` bytes that another file
// holds (the journal or the log), its offset there; the rest in the file itself, as long as `size`
// (-1: the file as it stands).
struct Overlay {
    std::string sideName;
    ReadFile side;
    sqlite3_int64 pageSize = 0;
    sqlite3_int64 size = -1;
    std::unordered_map<uint32_t, sqlite3_int64> pages;
};

bool exists(const std::string &name, bool &found)
{
    int res = 0;
    const int rc = underlying()->xAccess(underlying(), name.c_str(), SQLITE_ACCESS_EXISTS, &res);
    found = res != 0;
    return rc == SQLITE_OK;
}

// The rollback journal read as SQLite plays it back after a writer stopped half-way: a journal whose
// first byte is zero, or that names a super-journal no longer there, is no journal to play back; the
// first header gives the page size and the database's size before the write; each record's page is
// taken as it was then, up to the first record that is not whole or fails its checksum. The
// database's own page size stands in for a header that gives none (a journal of a very old SQLite).
int readJournal(Overlay &o, const ReadFile &database)
{
    const ReadFile &j = o.side;
    sqlite3_int64 size = 0;
    int rc = j.size(size);
    if (rc != SQLITE_OK)
        return rc;
    unsigned char first = 0;
    if (size == 0 || !j.readWhole(&first, 1, 0) || first == 0)
        return SQLITE_OK;

    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    // The super-journal named at the end: the write is over where that file is gone.
    if (size >= 16) {
        unsigned char tail[16];
        if (j.readWhole(tail, 16, size - 16) && std::memcmp(tail + 8, magic, 8) == 0) {
            const uint32_t length = bigEndian32(tail);
            if (length > 0 && length < uint32_t(underlying()->mxPathname + 1) && length <= size - 16) {
                std::string superJournal(length, '\0');
                uint32_t sum = 0;
                if (j.readWhole(superJournal.data(), int(length), size - 16 - length)) {
                    for (const char c : superJournal)
                        sum += uint32_t(int(static_cast<signed char>(c)));
                    bool found = true;
                    if (sum == bigEndian32(tail + 4) && superJournal.front() != '\0') {
                        if (!exists(superJournal.c_str(), found))
                            return SQLITE_IOERR;
                        if (!found)
                            return SQLITE_OK;
                    }
                }
            }
        }
    }

    sqlite3_int64 sector = 512; // the header's size until the first header gives the writer's
    sqlite3_int64 at = 0;
    uint32_t pageSize = 0, pendingPage = 0, originalPages = 0;
    std::vector<unsigned char> record;
    for (bool firstHeader = true;; firstHeader = false) {
        if (at > 0)
            at = ((at - 1) / sector + 1) * sector;
        if (at + sector > size)
            break;
        unsigned char header[28];
        if (!j.readWhole(header, 28, at) || std::memcmp(header, magic, 8) != 0)
            break;
        uint32_t records = bigEndian32(header + 8);
        const uint32_t checksumStart = bigEndian32(header + 12);
        if (firstHeader) {
            const uint32_t sectorSize = bigEndian32(header + 20);
            pageSize = bigEndian32(header + 24);
            if (pageSize == 0) {
                unsigned char given[2];
                if (!database.readWhole(given, 2, 16))
                    return SQLITE_OK;
                pageSize = given[0] == 0 && given[1] == 1 ? 65536 : (uint32_t(given[0]) << 8 | given[1]);
            }
            if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || sectorSize < 32
                || sectorSize > 0x10000 || (sectorSize & (sectorSize - 1)) != 0)
                break;
            sector = sectorSize;
            originalPages = bigEndian32(header + 16);
            pendingPage = 0x40000000u / pageSize + 1;
            o.pageSize = pageSize;
            o.size = sqlite3_int64(originalPages) * pageSize;
            record.resize(size_t(pageSize) + 8);
        }
        at += sector;
        if (records == 0xffffffffu)
            records = uint32_t((size - sector) / (sqlite3_int64(pageSize) + 8));
        for (uint32_t r = 0; r < records; ++r) {
            if (at + sqlite3_int64(record.size()) > size || !j.readWhole(record.data(), int(record.size()), at))
                return SQLITE_OK;
            const sqlite3_int64 data = at + 4;
            at += sqlite3_int64(record.size());
            const uint32_t page = bigEndian32(record.data());
            if (page == 0 || page == pendingPage)
                return SQLITE_OK;
            if (page > originalPages)
                continue;
            uint32_t sum = checksumStart;
            for (int i = int(pageSize) - 200; i > 0; i -= 200)
                sum += record[size_t(4 + i)];
            if (sum != bigEndian32(record.data() + 4 + pageSize))
                return SQLITE_OK;
            o.pages[page] = data;
        }
    }
    return SQLITE_OK;
}

// The checksum of the write-ahead log over `bytes` (a multiple of 8), on from `sums`: 32-bit words,
// big-endian where the log's magic number says so, little-endian otherwise.
void logChecksum(bool bigEndian, const unsigned char *bytes, size_t length, uint32_t sums[2])
{
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t words[2];
        for (int w = 0; w < 2; ++w) {
            const unsigned char *p = bytes + i + size_t(4 * w);
            words[w] = bigEndian ? bigEndian32(p)
                                 : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
        }
        sums[0] += words[0] + sums[1];
        sums[1] += words[1] + sums[0];
    }
}

// The write-ahead log read as SQLite recovers it: a header whose checksum holds, then each frame of
// its salt whose checksum, run on from the header's through every frame before it, holds; the pages
// of the frames up to the last commit among them, the last frame of a page counting, and the size
// that commit gave the database.
int readLog(Overlay &o)
{
    const ReadFile &log = o.side;
    sqlite3_int64 size = 0;
    int rc = log.size(size);
    if (rc != SQLITE_OK)
        return rc;
    unsigned char header[32];
    if (size < 32 || !log.readWhole(header, 32, 0))
        return SQLITE_OK;
    const uint32_t magic = bigEndian32(header);
    if ((magic & 0xfffffffeu) != 0x377f0682u)
        return SQLITE_OK;
    if (bigEndian32(header + 4) != 3007000u)
        return SQLITE_CANTOPEN;
    const uint32_t pageSize = bigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return SQLITE_OK;
    const bool bigEndian = (magic & 1) != 0;
    uint32_t sums[2] = {0, 0};
    logChecksum(bigEndian, header, 24, sums);
    if (sums[0] != bigEndian32(header + 24) || sums[1] != bigEndian32(header + 28))
        return SQLITE_OK;

    std::vector<unsigned char> frame(size_t(pageSize) + 24);
    std::vector<std::pair<uint32_t, sqlite3_int64>> uncommitted;
    for (sqlite3_int64 at = 32; at + sqlite3_int64(frame.size()) <= size; at += sqlite3_int64(frame.size())) {
        if (!log.readWhole(frame.data(), int(frame.size()), at))
            break;
        const uint32_t page = bigEndian32(frame.data());
        if (page == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0)
            break;
        logChecksum(bigEndian, frame.data(), 8, sums);
        logChecksum(bigEndian, frame.data() + 24, pageSize, sums);
        if (sums[0] != bigEndian32(frame.data() + 16) || sums[1] != bigEndian32(frame.data() + 20))
            break;
        uncommitted.emplace_back(page, at + 24);
        if (const uint32_t pages = bigEndian32(frame.data() + 4); pages != 0) {
            for (const auto &[p, where] : uncommitted)
                o.pages[p] = where;
            uncommitted.clear();
            o.pageSize = pageSize;
            o.size = sqlite3_int64(pages) * pageSize;
        }
    }
    return SQLITE_OK;
}

// The file object SQLite is given: the database file and what overlays it.
struct ViewFile {
    sqlite3_file base; // first: what SQLite sees
    std::string name;
    ReadFile database;
    Overlay overlay;
};

ViewFile &view(sqlite3_file *f) { return *reinterpret_cast<ViewFile *>(f); }

int viewClose(sqlite3_file *f)
{
    view(f).~ViewFile();
    return SQLITE_OK;
}

int viewRead(sqlite3_file *f, void *to, int bytes, sqlite3_int64 at)
{
    ViewFile &v = view(f);
    const Overlay &o = v.overlay;
    if (o.size < 0)
        return v.database.read(to, bytes, at);
    auto *out = static_cast<unsigned char *>(to);
    const sqlite3_int64 end = std::min(at + bytes, o.size);
    for (sqlite3_int64 pos = at; pos < end;) {
        const sqlite3_int64 within = pos % o.pageSize;
        const int piece = int(std::min(o.pageSize - within, end - pos));
        const auto page = o.pages.find(uint32_t(pos / o.pageSize + 1));
        int rc = page != o.pages.end() ? o.side.read(out + (pos - at), piece, page->second + within)
                                       : v.database.read(out + (pos - at), piece, pos);
        if (rc == SQLITE_IOERR_SHORT_READ && page == o.pages.end())
            rc = SQLITE_OK; // a page past the end of the file as it stands: zeros, as a playback leaves it
        if (rc != SQLITE_OK)
            return rc;
        pos += piece;
    }
    if (end < at + bytes) {
        const sqlite3_int64 from = std::max(end, at) - at;
        std::memset(out + from, 0, size_t(bytes - from));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int viewWrite(sqlite3_file *, const void *, int, sqlite3_int64) { return SQLITE_READONLY; }
int viewTruncate(sqlite3_file *, sqlite3_int64) { return SQLITE_READONLY; }
int viewSync(sqlite3_file *, int) { return SQLITE_OK; }

int viewFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    const ViewFile &v = view(f);
    if (v.overlay.size >= 0) {
        *size = v.overlay.size;
        return SQLITE_OK;
    }
    return v.database.size(*size);
}

// The lock is the view's own, held while it is open: SQLite takes none (the file is "immutable").
int viewLock(sqlite3_file *, int) { return SQLITE_OK; }
int viewCheckReservedLock(sqlite3_file *, int *held)
{
    *held = 0;
    return SQLITE_OK;
}
int viewFileControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
int viewSectorSize(sqlite3_file *) { return 512; }
// Immutable: SQLite neither locks, nor looks for a journal or a log, nor writes.
int viewDeviceCharacteristics(sqlite3_file *) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods viewMethods = {
    1, viewClose, viewRead, viewWrite, viewTruncate, viewSync, viewFileSize, viewLock, viewLock,
    viewCheckReservedLock, viewFileControl, viewSectorSize, viewDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int viewOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    f->pMethods = nullptr;
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB) || (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)))
        return SQLITE_CANTOPEN;
    auto *v = new (f) ViewFile{};
    v->name = name;
    const auto fail = [v, f](int rc) {
        v->~ViewFile();
        f->pMethods = nullptr;
        return rc;
    };
    int rc = v->database.open(name, SQLITE_OPEN_MAIN_DB | (flags & SQLITE_OPEN_URI));
    if (rc == SQLITE_OK)
        rc = v->database.lockShared(sqlite3_uri_int64(name, "waitms", 0));
    if (rc != SQLITE_OK)
        return fail(rc);

    // A log beside the file is read as SQLite reads it; otherwise a journal left by a writer that
    // stopped half-way (no writer holds the file now), as SQLite plays it back.
    Overlay &o = v->overlay;
    bool found = false;
    o.sideName = v->name + "-wal";
    if (!exists(o.sideName, found))
        return fail(SQLITE_IOERR);
    if (found) {
        rc = o.side.open(o.sideName.c_str(), SQLITE_OPEN_WAL);
        if (rc == SQLITE_OK)
            rc = readLog(o);
    } else {
        o.sideName = v->name + "-journal";
        bool writer = false;
        if (!exists(o.sideName, found) || v->database.writerHolds(writer) != SQLITE_OK)
            return fail(SQLITE_IOERR);
        if (found && !writer) {
            rc = o.side.open(o.sideName.c_str(), SQLITE_OPEN_MAIN_JOURNAL);
            if (rc == SQLITE_OK)
                rc = readJournal(o, v->database);
            else if (rc == SQLITE_CANTOPEN && exists(o.sideName, found) && !found)
                rc = SQLITE_OK; // gone meanwhile: its writer ended
        }
    }
    if (rc != SQLITE_OK)
        return fail(rc);
    if (o.pages.empty())
        o.side.close();
    f->pMethods = &viewMethods;
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    return SQLITE_OK;
}

} // namespace committed_view

const char *committedViewVfs()
{
    static const char *const name = [] {
        static sqlite3_vfs vfs = *committed_view::underlying();
        vfs.pNext = nullptr;
        vfs.zName = "contracts-committed-view";
        vfs.szOsFile = int(sizeof(committed_view::ViewFile));
        vfs.xOpen = committed_view::viewOpen;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

namespace {

// The file's full path as SQLite opens it: where a link stands on the way, the path it leads to
// (SQLite then says so with SQLITE_OK_SYMLINK, which is no failure).
int fullPath(sqlite3_vfs *vfs, const QString &file, std::string &path)
{
    path.assign(size_t(vfs->mxPathname) + 1, '\0');
    const int rc = vfs->xFullPathname(vfs, file.toUtf8().constData(), vfs->mxPathname + 1, path.data());
    path.resize(std::strlen(path.c_str()));
    return rc == SQLITE_OK_SYMLINK ? SQLITE_OK : rc;
}

// The file's start through the VFS: opened read-only as a main database, read, closed.
CommittedStart startThrough(sqlite3_vfs *vfs, const QString &file, int length, std::vector<const char *> parameters)
{
    std::string path;
    CommittedStart start;
    start.result = fullPath(vfs, file, path);
    if (start.result != SQLITE_OK)
        return start;
    const sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", int(parameters.size() / 2),
                                                          parameters.empty() ? nullptr : parameters.data());
    auto *f = name ? static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile)) : nullptr;
    if (!f) {
        sqlite3_free_filename(name);
        start.result = SQLITE_NOMEM;
        return start;
    }
    std::memset(f, 0, size_t(vfs->szOsFile));
    int flags = 0;
    start.result = vfs->xOpen(vfs, name, f, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
    if (start.result == SQLITE_OK) {
        sqlite3_int64 size = 0;
        QByteArray bytes(length, Qt::Uninitialized);
        start.result = f->pMethods->xFileSize(f, &size);
        if (start.result == SQLITE_OK) {
            start.result = f->pMethods->xRead(f, bytes.data(), length, 0);
            if (start.result == SQLITE_IOERR_SHORT_READ)
                start.result = SQLITE_OK;
        }
        if (start.result == SQLITE_OK) {
            start.bytes = bytes.left(int(std::min<sqlite3_int64>(length, size)));
            start.size = size;
        }
    }
    if (f->pMethods)
        f->pMethods->xClose(f);
    sqlite3_free(f);
    sqlite3_free_filename(name);
    return start;
}

} // namespace

CommittedStart committedStart(const QString &file, int length, int waitMs)
{
    const std::string wait = std::to_string(waitMs);
    return startThrough(sqlite3_vfs_find(committedViewVfs()), file, length, {"waitms", wait.c_str()});
}

CommittedStart fileStart(const QString &file, int length)
{
    return startThrough(committed_view::underlying(), file, length, {});
}

std::string pathAtItsName(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
    char *const real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return {};
    std::string at(real);
    std::free(real);
    if (at != "/")
        at += '/';
    return at + path.mid(slash + 1).toStdString();
}

int emptyUnlessWhole(const QString &file, const KeepWaiting &keepWaiting, bool (*whole)(const QByteArray &start, quint64 size),
                     bool &emptied)
{
    using namespace committed_view;
    emptied = false;
    sqlite3_vfs *const vfs = underlying();
    std::string path;
    int rc = fullPath(vfs, file, path);
    if (rc != SQLITE_OK)
        return rc;
    // Opened at its own name only (SQLite opens the path it made with O_NOFOLLOW: a link put there
    // after the path was made is refused too).
    if (path != pathAtItsName(file))
        return SQLITE_CANTOPEN_SYMLINK;
    const sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", 0, nullptr);
    if (!name)
        return SQLITE_NOMEM;
    {
        // The file and its journal read as the view reads them, the file open to be written.
        ViewFile v{};
        v.name = path;
        Overlay &o = v.overlay;
        o.sideName = path + "-journal";
        // Removed before it was opened, or renamed or removed while the lock was awaited (put in
        // place, or given up, by the connection that held it): another file now, or none, and nothing
        // to judge. Under the lock the name stays.
        bool there = true, away = false, journal = false;
        rc = v.database.open(name, SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_READWRITE);
        if (rc == SQLITE_CANTOPEN && exists(path, there) && !there)
            rc = SQLITE_OK;
        if (rc == SQLITE_OK && there)
            rc = v.database.lockExclusive(keepWaiting);
        if (rc == SQLITE_OK && there)
            rc = v.database.moved(away);
        const bool judged = there && !away;
        if (rc == SQLITE_OK && judged && !exists(o.sideName, journal))
            rc = SQLITE_IOERR;
        if (rc == SQLITE_OK && judged && journal) {
            // No writer holds the file now: a journal beside it is played back at its next opening.
            rc = o.side.open(o.sideName.c_str(), SQLITE_OPEN_MAIN_JOURNAL);
            if (rc == SQLITE_OK)
                rc = readJournal(o, v.database);
            else if (rc == SQLITE_CANTOPEN && exists(o.sideName, journal) && !journal)
                rc = SQLITE_OK; // gone meanwhile
        }
        sqlite3_int64 size = 0;
        QByteArray start(100, '\0');
        if (rc == SQLITE_OK && judged)
            rc = viewFileSize(&v.base, &size);
        if (rc == SQLITE_OK && judged && (rc = viewRead(&v.base, start.data(), int(start.size()), 0)) == SQLITE_IOERR_SHORT_READ)
            rc = SQLITE_OK;
        if (rc == SQLITE_OK && judged && size > 0 && !whole(start.left(int(std::min<sqlite3_int64>(size, start.size()))), quint64(size))) {
            // The journal first: nothing is played back onto the file emptied.
            o.side.close();
            if (journal && (rc = vfs->xDelete(vfs, o.sideName.c_str(), 1)) == SQLITE_IOERR_DELETE_NOENT)
                rc = SQLITE_OK;
            if (rc == SQLITE_OK)
                rc = v.database.truncate(0);
            if (rc == SQLITE_OK)
                rc = v.database.sync();
            emptied = rc == SQLITE_OK;
        }
    }
    sqlite3_free_filename(name);
    return rc;
}

} // namespace db
