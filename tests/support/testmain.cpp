#include "support/testmain.h"

#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/windowkeys.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

namespace testing_support {

namespace {
std::vector<std::pair<const char *, TestFactory>> &registry()
{
    static std::vector<std::pair<const char *, TestFactory>> r;
    return r;
}
} // namespace

int registerTest(const char *name, TestFactory factory)
{
    registry().emplace_back(name, std::move(factory));
    return int(registry().size());
}

} // namespace testing_support

int main(int argc, char **argv)
{
    // The build asks each program for its classes and makes one ctest entry of each (see
    // cmake/TestClasses.cmake), so that ctest spreads a folder's classes over the processors.
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const auto &entry : testing_support::registry())
            std::printf("%s\n", entry.first);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // A crashing test must end the run, not wait for a debugger to attach.
    qputenv("QTEST_DISABLE_STACK_TRACE", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("contracts-tests"));
    platform::installWindowKeys(); // the windows answer keys as in the program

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
    for (auto &[name, factory] : testing_support::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        ++ran;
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
