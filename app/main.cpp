#include "QuitAfterFirstPaint.h"
#include "core/backup/BackupStore.h"
#include "core/session/Settings.h"
#include "core/text/Messages.h"
#include "ui/FormFolSele.h"
#include "ui/FormTop.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"
#include "ui/kit/QtTexts.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const char* const Usage =
    "使い方 / usage: yomikado-save-editor [FOLDER]\n"
    "\n"
    "ヨミカドのセーブファイルを編集します。FOLDER（ゲームをインストールしたフォルダ）を\n"
    "指定すると、フォルダの選択はそのフォルダから始まります。\n"
    "Edits the save files of the RPG Yomikado. With FOLDER (the game's install folder),\n"
    "the folder choice starts at that folder.\n"
    "\n"
    "  -h, --help     この説明を表示します / prints this help\n"
    "  -v, --version  版を表示します / prints the version\n";

// The answers that need no window: printed on the console before any window system is
// asked for, so that they work without a display. Nothing when the program is to start.
std::optional<int> consoleAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::fputs("yomikado-save-editor " YK_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

// Where the demo install folder lies beside the installed program: the package's
// /usr/share/yomikado-save-editor/demo, or the zip's demo folder beside the program.
QString demoFolder() {
    const QDir bin(QCoreApplication::applicationDirPath());
#ifdef _WIN32
    return bin.filePath(QStringLiteral("demo"));
#else
    return QDir::cleanPath(bin.filePath(QStringLiteral("../share/yomikado-save-editor/demo")));
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answer = consoleAnswer(argc, argv))
        return *answer;
    QApplication app(argc, argv);
    QApplication::setApplicationName(yk::Text::AppTitle);
    // The installed menu entry, by which a desktop shows the windows with its name and icon.
    QApplication::setDesktopFileName(QStringLiteral(YK_APP_ID));

    // The arguments left once Qt has taken its own (-platform and the like).
    QStringList folders;
    for (const QString& arg : QApplication::arguments().mid(1)) {
        if (arg == QLatin1String(QuitAfterFirstPaint::Option))
            continue;
        if (arg.startsWith(u'-') && arg.size() > 1) {
            std::fprintf(stderr, "yomikado-save-editor: unknown option %s\n\n%s", qPrintable(arg), Usage);
            return 2;
        }
        folders << arg;
    }
    if (folders.size() > 1) {
        std::fputs(Usage, stderr);
        return 2;
    }

    yk::ui::useJapaneseUiFont();
    yk::ui::useQtJapaneseTexts();
    yk::ui::useBackups(yk::defaultBackupRoot());
    yk::useSettingsFile(yk::defaultSettingsFile());
    yk::ui::setDemoFolder(demoFolder());
    if (!folders.isEmpty())
        yk::ui::setStartFolder(folders.front());
    auto* top = new yk::ui::FormTop;
    QuitAfterFirstPaint::installIfAsked(top);
    top->show();
    return QApplication::exec();
}
