// main() of the test programs that need a QApplication.

#include "platform/QtTranslation.h"
#include "tests/support/CheckFailures.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::failTestsOnChecks();
    QApplication app(argc, argv);
    // Qt's own texts in French as the program has them; a machine without the translation keeps
    // them in English, and the test of those texts skips.
    static_cast<void>(platform::installQtTranslation(app));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
