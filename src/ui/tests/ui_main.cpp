// The GUI tests run on whichever platform the environment names: the test presets
// choose offscreen, the second CI pass a virtual X server. The program's font and Qt's
// Japanese texts are set as the editor sets them, so that the forms are laid out and
// worded as the user sees them.
#include "FormKit.h"
#include "QtTexts.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    yk::ui::useJapaneseUiFont();
    yk::ui::useQtJapaneseTexts();
#ifdef _WIN32
    // The folder choice opens at the working directory and watches every folder on the way
    // there. Under Wine a build folder inside a busy /tmp (compilers write there all the
    // time) keeps it re-reading /tmp; the tests' own temporary folder is a quiet place.
    QDir::setCurrent(QDir::tempPath());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
