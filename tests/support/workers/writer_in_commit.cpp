// Another workstation in the middle of a long commit, for the tests of a database file looked at
// meanwhile: runs the statements given in one write transaction on the database file, and once its
// commit has written the file's first page (the header counting the pages the write adds, those
// pages not yet in the file), prints "committing" and waits there, holding the writer's lock, until
// a line comes on its input; it then ends the commit and prints "committed" (or "failed <text>").
// With "log-header" after the statements, on a database in write-ahead-log mode whose log holds
// nothing yet, it stops once its commit has written the log's header and synced it, before the
// log's first frame.
// Usage: writer_in_commit <database file> <statements> [log-header]
#include "watchedfiles.h"

#include <cstdio>
#include <string>

namespace {

bool g_armed = false;     // the commit has begun: its first write of the file's first page waits
bool g_logHeader = false; // it waits at the first sync of the log instead

bool isLog(const char *name)
{
    const std::string n = name ? name : "";
    return n.size() > 4 && n.compare(n.size() - 4, 4, "-wal") == 0;
}

int stopInTheCommit(watched_files::Step step, const char *name, const void *, int, sqlite3_int64 at)
{
    const bool there = g_logHeader ? step == watched_files::Step::AfterSync && isLog(name)
                                   : step == watched_files::Step::AfterWrite && at == 0;
    if (!there || !g_armed)
        return SQLITE_OK;
    g_armed = false;
    std::printf("committing\n");
    std::fflush(stdout);
    char line[16];
    return std::fgets(line, sizeof line, stdin) ? SQLITE_OK : SQLITE_IOERR_WRITE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "log-header"))
        return 2;
    g_logHeader = argc == 4;
    watched_files::install(stopInTheCommit);
    sqlite3 *db = nullptr;
    const auto failed = [&db](const char *what) {
        std::printf("failed %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
        std::fflush(stdout);
        return 1;
    };
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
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
