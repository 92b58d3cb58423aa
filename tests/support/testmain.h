#pragma once
// One test executable per folder holds several Qt Test classes. Each class registers itself with
// REGISTER_TEST(Class); the shared main runs them all and fails when any of them fails.
// Arguments after the program name are passed to each class (-v2, function names are not);
// "tst_x Class [options]" runs one class, "tst_x --list-classes" names them all.
//
// A class registered with REGISTER_TEST_ON_SCREEN(Class, configFile, scale) runs on a screen of
// its own: the offscreen platform's screen from `configFile` (its size in the device's pixels),
// with the desktop's scale (QT_SCALE_FACTOR, "1.25" for text at 125 %). A process has one screen,
// so such a class runs in a process of its own (run alone, or started apart from the others).
#include <QObject>
#include <functional>
#include <vector>

namespace testing_support {

using TestFactory = std::function<QObject *()>;
struct TestScreen {
    const char *configFile = nullptr;
    const char *scale = nullptr;
};
int registerTest(const char *name, TestFactory factory, TestScreen screen = {});

// While it lives, an exception that leaves a handler is told as the program tells it
// (common::ProgramApplication) instead of failing the test: for the test of that last resort.
class ProgramsLastResort {
public:
    ProgramsLastResort();
    ~ProgramsLastResort();
    ProgramsLastResort(const ProgramsLastResort &) = delete;
    ProgramsLastResort &operator=(const ProgramsLastResort &) = delete;
};

} // namespace testing_support

#define REGISTER_TEST(Class)                                                                    \
    static const int Class##_registered =                                                       \
        testing_support::registerTest(#Class, [] { return static_cast<QObject *>(new Class); })
#define REGISTER_TEST_ON_SCREEN(Class, configFile, scale)                                       \
    static const int Class##_registered = testing_support::registerTest(                        \
        #Class, [] { return static_cast<QObject *>(new Class); }, {configFile, scale})
