#ifndef TESTMAIN_H
#define TESTMAIN_H

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

#include "common/memorysetup.h"
#include "view/book/resscheme.h"

// The res: scheme must be known, the engine's renderer chosen and the memory set up before the
// application object exists, as in the program.
#define AMBERVALE_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char **argv)                                                            \
    {                                                                                          \
        MemorySetup::returnLargeBlocksAtOnce();                                                \
        ResScheme::registerScheme();                                                           \
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);                          \
        QApplication app(argc, argv);                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
        TestObject tc;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }

#endif // TESTMAIN_H
