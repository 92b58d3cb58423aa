#pragma once
// One test executable per folder holds several Qt Test classes. Each class registers itself with
// REGISTER_TEST(Class); the shared main runs them all and fails when any of them fails.
// Arguments after the program name are passed to each class (-v2, function names are not);
// "tst_x Class [options]" runs one class, "tst_x --list-classes" names them all.
#include <QObject>
#include <functional>
#include <vector>

namespace testing_support {

using TestFactory = std::function<QObject *()>;
int registerTest(const char *name, TestFactory factory);

} // namespace testing_support

#define REGISTER_TEST(Class)                                                                    \
    static const int Class##_registered =                                                       \
        testing_support::registerTest(#Class, [] { return static_cast<QObject *>(new Class); })
