#include "support/testmain.h"

#include "common/programapplication.h"
#include "db/query.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/windowkeys.h"

#include <QApplication>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <cstring>
#include <memory>

namespace testing_support {

namespace {
struct Registered {
    const char *name;
    TestFactory factory;
    TestScreen screen;
};

std::vector<Registered> &registry()
{
    static std::vector<Registered> r;
    return r;
}
} // namespace

int registerTest(const char *name, TestFactory factory, TestScreen screen)
{
    registry().push_back({name, std::move(factory), screen});
    return int(registry().size());
}

namespace {
bool g_programsLastResort = false;

// The program's last resort, which in a test fails the test running: an exception that leaves a
// handler is a fault of that handler, not a message to answer. A test of the last resort itself
// lets it tell the user as the program does (ProgramsLastResort).
class TestApplication : public common::ProgramApplication {
public:
    using ProgramApplication::ProgramApplication;

protected:
    void escaped(const std::exception *e) override
    {
        if (g_programsLastResort) {
            ProgramApplication::escaped(e);
            return;
        }
        const QByteArray what = e ? QByteArray(e->what()) : QByteArray("an exception of no known type");
        QTest::qFail(("an exception left a handler: " + what).constData(), __FILE__, __LINE__);
    }
};
} // namespace

namespace {
// Every statement of every test runs as SQL Server would take it: what the server refuses and the
// embedded database takes fails the test running, naming the statements.
void failServerRefusal(const QString &what)
{
    QTest::qFail(("refused as SQL Server refuses it: " + what.toUtf8()).constData(), __FILE__, __LINE__);
}
} // namespace

ProgramsLastResort::ProgramsLastResort() { g_programsLastResort = true; }
ProgramsLastResort::~ProgramsLastResort() { g_programsLastResort = false; }

} // namespace testing_support

int main(int argc, char **argv)
{
    // The build asks each program for its classes and makes one ctest entry of each (see
    // cmake/TestClasses.cmake), so that ctest spreads a folder's classes over the processors.
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const auto &entry : testing_support::registry())
            std::printf("%s\n", entry.name);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // A class run alone on a screen of its own gets that screen before the application starts.
    if (argc > 1)
        for (const auto &entry : testing_support::registry())
            if (entry.screen.configFile && std::strcmp(argv[1], entry.name) == 0) {
                qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + entry.screen.configFile);
                qputenv("QT_SCALE_FACTOR", entry.screen.scale ? entry.screen.scale : "1");
            }
    // A crashing test must end the run, not wait for a debugger to attach.
    qputenv("QTEST_DISABLE_STACK_TRACE", "1");
    testing_support::TestApplication app(argc, argv);
    // Qt's painting hands a large fill (a window's background) to the threads of its pool in parts
    // and waits for them. The suite runs a test process on every processor at once, where those
    // threads only take turns with the other processes; one thread of the pool paints the same
    // pixels with 4 to 9 % less of the suite's processor time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setApplicationName(QStringLiteral("contracts-tests"));
    platform::installWindowKeys(); // the windows answer keys as in the program
    db::refuseAsTheServer(testing_support::failServerRefusal);
    if (!db::seesUnreadRows())
        std::fprintf(stderr, "warning: SQLite's statement calls not found: statements with rows unread are not refused\n");

    // Each test process has a temporary folder of its own (the suite runs several at once in one
    // folder), so that what a test finds there, a print job's file say, is never another process's
    // met on the way. SQLite and the libraries read TMPDIR when they first need it, after this.
    QTemporaryDir temporary;
    if (temporary.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Nothing a test does reaches the user's own settings or program folder.
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.filePath(QStringLiteral("program")));
    platform::SettingsStore::useFile(home.filePath(QStringLiteral("settings.ini")));

    QStringList args = QCoreApplication::arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-')))
        only = args.takeAt(1); // run one class: tst_x ClassName [qtest options]
    int failed = 0;
    int ran = 0;
    for (auto &[name, factory, screen] : testing_support::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        ++ran;
        if (screen.configFile && only.isEmpty()) { // on its own screen, in a process of its own
            if (QProcess::execute(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(name)} + args.mid(1)) != 0)
                ++failed;
            continue;
        }
        std::unique_ptr<QObject> test(factory());
        if (QTest::qExec(test.get(), args) != 0)
            ++failed;
    }
    if (ran == 0 && !only.isEmpty()) {
        std::printf("no test class %s\n", qPrintable(only));
        return 1;
    }
    std::printf("%d passed, %d failed\n", ran - failed, failed);
    return failed == 0 ? 0 : 1;
}
