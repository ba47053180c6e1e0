// The GUI tests run on whichever platform the environment names: the test presets
// choose offscreen, the second CI pass a virtual X server. The program's font is set as
// the editor sets it, so that the forms are laid out as the user sees them.
#include "FormKit.h"

#include <QApplication>
#include <gtest/gtest.h>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    yk::ui::useJapaneseUiFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
