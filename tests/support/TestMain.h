#pragma once

#include "TestEnvironment.h"
#include "app/StartupHooks.h"

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, with a fresh private home for the run, the hooks the program installs at
// start-up, and a widget application.
#define QV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QvTest::prepareEnvironment();                                                              \
        InstallStartupHooks();                                                                     \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
