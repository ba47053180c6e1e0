#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef _WIN32
    // The folder choice opens at the working directory and watches every folder on the way
    // there. Under Wine a build folder inside a busy /tmp (compilers write there all the
    // time) keeps it re-reading /tmp; the tests' own temporary folder is a quiet place.
    QDir::setCurrent(QDir::tempPath());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
