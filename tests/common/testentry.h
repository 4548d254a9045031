#pragma once

// Included before every source of a test folder's program (-include, see
// tests/CMakeLists.txt). The folder's Qt Test cases are linked into one program, which
// compiles and links far faster than one program each; so QTEST_MAIN and its kin,
// which define main(), here define an entry of the test and register it under the name
// of its source file instead. testprogram.cpp's main() runs the one asked for.

#include "testregistry.h"

#include <QtTest/qtest.h>

// QTest's own main(), as Qt 6 defines it, under a name of the test's.
#ifndef QTEST_MAIN_WRAPPER
#error "Qt Test no longer defines QTEST_MAIN_WRAPPER: see testentry.h"
#endif
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    namespace {                                                                                    \
    int keyloftTestMain##TestObject(int argc, char **argv)                                         \
    {                                                                                              \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                    \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool keyloftTestRegistered##TestObject =                                \
        keyloft::test::registerTest(__FILE__, keyloftTestMain##TestObject);                        \
    }
