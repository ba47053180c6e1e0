// The GUI tests run on whichever platform the environment names: the test presets
// choose offscreen, the second CI pass a virtual X server. The program's font and Qt's
// Japanese texts are set as the editor sets them, so that the forms are laid out and
// worded as the user sees them.
#include "core/session/Settings.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"
#include "ui/kit/QtTexts.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Every test starts with the pointer in the screen's corner, where no window opens (they
// open centred): a window that a test shows under the pointer left by an earlier test
// would get its hover help or its clicks.
class ParkThePointer : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QPoint corner = screen->geometry().topLeft();
        QCursor::setPos(corner);
        // A real X server reports the move back some time later.
        static_cast<void>(QTest::qWaitFor([&] { return QCursor::pos() == corner; }, 5000));
        QApplication::processEvents();
    }
};

// Every test keeps its settings in a folder of its own, which goes with the test: no test
// reads what another remembered, and none writes the user's settings.
class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        yk::useSettingsFile(
            folder_->filePath(QStringLiteral("yomikado-save-editor/yomikado-save-editor.ini")));
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        yk::useSettingsFile({});
        folder_.reset();
    }
    std::unique_ptr<QTemporaryDir> folder_;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    yk::ui::useJapaneseUiFont();
    yk::ui::useQtJapaneseTexts();
    // The room of a common laptop screen (1366 x 768 at 125 %, less a task bar and a title
    // bar), whatever the platform's screen: every window is laid out as it is there.
    yk::ui::setWindowRoom(QSize(1093, 558));
#ifdef _WIN32
    // The folder choice opens at the working directory and watches every folder on the way
    // there. Under Wine a build folder inside a busy /tmp (compilers write there all the
    // time) keeps it re-reading /tmp; the tests' own temporary folder is a quiet place.
    QDir::setCurrent(QDir::tempPath());
#endif
    // The forms back up every change as the editor does, into a folder of the run's own.
    QTemporaryDir backups;
    yk::ui::useBackups(backups.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ParkThePointer);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
