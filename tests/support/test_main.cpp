#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for every test binary, so widget tests and code that spins event loops work alike.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Scanners: only the software test scanner, found in milliseconds and the same on every machine.
    qputenv("SANE_CONFIG_DIR", VL_SOURCE_DIR "/tests/support/sane");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
