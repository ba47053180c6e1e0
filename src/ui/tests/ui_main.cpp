// The GUI tests run on whichever platform the environment names: the test presets
// choose offscreen, the second CI pass a virtual X server. The program's font is set as
// the editor sets it, so that the forms are laid out as the user sees them.
#include "FormKit.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    yk::ui::useJapaneseUiFont();
    // The room of a common laptop screen (1366 x 768 at 125 %, less a task bar and a title
    // bar), whatever the platform's screen: every window is laid out as it is there.
    yk::ui::setWindowRoom(QSize(1093, 558));
#ifdef _WIN32
    // The folder choice opens at the working directory and watches every folder on the way
    // there. Under Wine a build folder inside a busy /tmp (compilers write there all the
    // time) keeps it re-reading /tmp; the tests' own temporary folder is a quiet place.
    QDir::setCurrent(QDir::tempPath());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
