// The editor started as a program: --help and --version need no display, and a damaged
// settings file does not stop the start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Ran {
    int exitCode = -1;
    QString out, err;
};

// Starts the built editor and collects what it left once it has ended. The checks are EXPECT,
// since ASSERT cannot be used in a function that returns a value, so a failed one still hands back
// a result.
Ran run(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(YK_EDITOR_EXE), arguments);
    // False as well when the program could not be started at all; errorString tells that from a
    // run past 60 seconds.
    EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // Folds Windows line ends, so that the expected texts can be written with a bare \n on every
    // platform.
    const auto text = [](const QByteArray& b) {
        return QString::fromUtf8(b).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    return {p.exitCode(), text(p.readAllStandardOutput()), text(p.readAllStandardError())};
}

// No display of any kind: a window could not open.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, as an inherited "offscreen" would let a QApplication start without
    // a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

TEST(AppStart, HelpAndVersionAnswerOnTheConsoleWithoutADisplay) {
    const Ran help = run({QStringLiteral("--help")}, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("使い方 / usage: yomikado-save-editor [FOLDER]\n")))
        << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const Ran version = run({QStringLiteral("--version")}, withoutDisplay());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("yomikado-save-editor " YK_VERSION "\n"));
}

TEST(AppStart, AnUnknownOptionIsRefusedWithTheUsage) {
    // Options are refused only after QApplication is built, so this run needs a platform. Qt takes
    // "-platform offscreen" out of the arguments, which leaves --frobnicate as the first one main
    // looks at.
    const Ran r =
        run({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--frobnicate")},
            withoutDisplay());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--frobnicate"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage:")));
}

TEST(AppStart, ADamagedSettingsFileStillStartsTheProgram) {
#ifdef _WIN32
    GTEST_SKIP() << "the settings folder is %APPDATA%'s, which the test cannot move";
#else
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config/yomikado-save-editor"));
    ASSERT_TRUE(QDir().mkpath(config));
    static const char bytes[] = "[General\n\x00\xff\xfe RecentFolders=";
    // The explicit length matters: read as a C string, the bytes would end after the 9 of
    // "[General\n" instead of at 27.
    const QByteArray damaged(bytes, sizeof bytes - 1); // the zero byte included
    {
        // The block closes the file, so its bytes are on disk before the editor starts.
        QFile f(config + QStringLiteral("/yomikado-save-editor.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The first window is shown and painted, then the program ends.
    const Ran r = run({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                       QStringLiteral("--quit-after-show"), home.filePath(QStringLiteral("no such folder"))},
                      env);
    // Zero comes from the event loop ended by the paint hook; a start stuck before its first paint
    // would run into the time limit instead.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The damaged file is kept aside, as it was.
    const QStringList kept = QDir(config).entryList({QStringLiteral("yomikado-save-editor-damaged-*.ini")});
    // Must stop the test on failure, because kept[0] is read next.
    ASSERT_EQ(kept.size(), 1) << QDir(config).entryList(QDir::Files).join(u' ').toStdString();
    QFile f(config + u'/' + kept[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
#endif
}

} // namespace
