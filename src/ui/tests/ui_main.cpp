// The GUI tests run on whichever platform the environment names: the test presets
// choose offscreen, the second CI pass a virtual X server.
#include <QApplication>
#include <gtest/gtest.h>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
