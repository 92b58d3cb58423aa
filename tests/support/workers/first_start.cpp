// The program's first start on a database file not there yet (the embedded database made with the
// demo data, under its work name beside the file), stopped at a chosen point of the commit that makes
// it: prints "stopped" there and waits, holding what it holds, for the test to kill it; a start that
// passes the point without stopping prints "made" (or "failed <text>"). Or one that makes it slowly.
// The points:
//   before-its-first-page  the journal written, the file not yet;
//   part-of-its-pages      half of the file's pages written, the first among them;
//   every-page             every page written, the journal not yet removed;
//   journal-removed        the journal removed: the commit done, the file not yet in the database's
//                          place;
//   slowly                 not stopped: every statement checked slowly, as on a machine loaded past
//                          its processors (SQLite's authorizer, 0.4 milliseconds a check, about a
//                          second and a half for the making), "making" printed as the making of the
//                          schema begins (its first table), under the work file's write lock.
// Usage: first_start <database file> <point>
#include "watchedfiles.h"

#include "db/connection.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string g_point;
sqlite3_int64 g_half = -1; // where the half of the file's pages ends, once its first page is written

void print(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

[[noreturn]] void stop()
{
    print("stopped");
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    std::_Exit(3); // not killed: ends where it stands all the same
}

bool journal(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 8 && std::strcmp(name + n - 8, "-journal") == 0;
}

sqlite3_int64 bigEndian(const void *bytes, int at, int length)
{
    sqlite3_int64 n = 0;
    for (int i = 0; i < length; ++i)
        n = (n << 8) | static_cast<const unsigned char *>(bytes)[at + i];
    return n;
}

int stopAtThePoint(watched_files::Step step, const char *name, const void *bytes, int length, sqlite3_int64 at)
{
    using watched_files::Step;
    if (g_point == "before-its-first-page" && step == Step::BeforeWrite && at == 0)
        stop();
    if (g_point == "part-of-its-pages" && step == Step::AfterWrite) {
        if (at == 0 && length >= 100) {
            const sqlite3_int64 pageSize = bigEndian(bytes, 16, 2) == 1 ? 65536 : bigEndian(bytes, 16, 2);
            g_half = bigEndian(bytes, 28, 4) / 2 * pageSize;
        }
        if (g_half > 0 && at + length >= g_half)
            stop();
    }
    if (g_point == "every-page" && step == Step::BeforeRemove && journal(name))
        stop();
    if (g_point == "journal-removed" && step == Step::AfterRemove && journal(name))
        stop();
    return SQLITE_OK;
}

// The check of every statement on every connection the process opens, slow.
int slowChecks(sqlite3 *connection, char **, const sqlite3_api_routines *)
{
    return sqlite3_set_authorizer(
        connection,
        [](void *, int action, const char *, const char *, const char *, const char *) {
            static bool making = false;
            if (action == SQLITE_CREATE_TABLE && !making) {
                making = true;
                print("making");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(400));
            return SQLITE_OK;
        },
        nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    g_point = argv[2];
    watched_files::install(stopAtThePoint);
    if (g_point == "slowly")
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(slowChecks));
    try {
        db::DbConnection::openEmbedded(QString::fromLocal8Bit(argv[1]), true);
    } catch (const db::DbError &e) {
        print(("failed " + e.description().toStdString()).c_str());
        return 1;
    }
    print("made");
    return 0;
}
