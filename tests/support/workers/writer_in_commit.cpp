// Another workstation in the middle of a long commit, for the tests of a database file looked at
// meanwhile: runs the statements given in one write transaction on the database file, and once its
// commit has written the file's first page (the header counting the pages the write adds, those
// pages not yet in the file), prints "committing" and waits there, holding the writer's lock, until
// a line comes on its input; it then ends the commit and prints "committed" (or "failed <text>").
// Usage: writer_in_commit <database file> <statements>
#include "watchedfiles.h"

#include <cstdio>
#include <string>

namespace {

bool g_armed = false; // the commit has begun: its first write of the file's first page waits

int stopInTheCommit(watched_files::Step step, const char *, const void *, int, sqlite3_int64 at)
{
    if (step != watched_files::Step::AfterWrite || at != 0 || !g_armed)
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
    if (argc != 3)
        return 2;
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
