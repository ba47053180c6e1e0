// yomikado-save-diff as a shell runs it: what it prints on each stream and how it exits.
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yk {
namespace {

using fixture::RowName;
using fixture::SaveBuilder;
using fixture::writeFile;

// The baseline the cases start from. The name and level 14 reappear in the expected line for human
// 1, so a change here must be made there too. It returns a fresh builder by value, so a case can
// alter its own without touching another's.
SaveBuilder named() {
    SaveBuilder b;
    b.human(0).names(QStringLiteral("アマノ")).level(14);
    return b;
}

// run fills this by position, so the order of the members matters.
struct Ran {
    int exitCode = -1;
    QString out, err;
};

// Run in folder (the test's own), where a case may name its files relative to it.
Ran run(const QStringList& arguments, const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(QStringLiteral(YK_SAVE_DIFF_EXE), arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // Lines end as the system's text output ends them ("\r\n" on Windows).
    const auto text = [](const QByteArray& b) {
        return QString::fromUtf8(b).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    return {p.exitCode(), text(p.readAllStandardOutput()), text(p.readAllStandardError())};
}

// One row of the table. The arguments are a function because the temporary folder does not exist
// yet when the table is built.
struct CliCase {
    const char* name;
    // Writes what the case needs into the folder (ending in the separator) and gives the
    // arguments.
    std::function<QStringList(const QString& folder)> arguments;
    int exitCode;
    QString out; // standard output, whole; with outStart only its beginning
    bool outStart;
    QStringList errHas; // what standard error says; nothing at all when empty
};

// Two saves written side by side under names with Japanese letters.
std::function<QStringList(const QString&)> pair(const SaveBuilder& a, const SaveBuilder& b) {
    // Both builders are captured by copy: the row's temporaries are gone by the time the test
    // calls this.
    return [a, b](const QString& folder) {
        a.writeTo(folder + QStringLiteral("今のセーブ.dds"));
        b.writeTo(folder + QStringLiteral("バックアップ.dds"));
        return QStringList{folder + QStringLiteral("今のセーブ.dds"),
                           folder + QStringLiteral("バックアップ.dds")};
    };
}
// A good save first, then a second file as the case writes it.
std::function<QStringList(const QString&)> withSecond(const std::function<void(const QString&)>& write) {
    // The good save goes first, so reading A succeeds and the message has to name second.dds. What
    // is written there may be a file, a folder or nothing.
    return [write](const QString& folder) {
        named().writeTo(folder + QStringLiteral("save0000.dds"));
        write(folder + QStringLiteral("second.dds"));
        return QStringList{folder + QStringLiteral("save0000.dds"), folder + QStringLiteral("second.dds")};
    };
}

const CliCase Cases[] = {
    {"EqualSavesPrintNothing", pair(named(), named()), 0, {}, false, {}},
    {"DifferentSavesPrintOneLineEach",
     pair(named().mag(1),
          [] {
              SaveBuilder b = named().mag(2);
              b.human(0).level(99);
              b.compDemon(0, 0x120).names(QStringLiteral("コダマ"));
              return b;
          }()),
     1,
     QStringLiteral(
         "所持MAG: 1 → 2\n人間 1（アマノ）ＬＥＶＥＬ: 14 → 99\nＣＯＭＰの並び: 1 空欄 → 1 コダマ\n"),
     false,
     {}},
    {"ATruncatedSave",
     withSecond([](const QString& path) { named().truncateTo(5000).writeTo(path); }),
     2,
     {},
     false,
     {QStringLiteral("second.dds"), QStringLiteral("途中で切れて")}},
    {"AFileThatIsNoSave",
     withSecond([](const QString& path) { writeFile(path, QByteArray("これはセーブではない\n")); }),
     2,
     {},
     false,
     {QStringLiteral("second.dds"), QStringLiteral("セーブファイルではありません")}},
    {"AFileLargerThanAnySave",
     withSecond([](const QString& path) { writeFile(path, QByteArray(LargestSaveSize + 4096, '\0')); }),
     2,
     {},
     false,
     {QStringLiteral("second.dds"), QStringLiteral("大きすぎる")}},
    {"AMissingFile",
     withSecond([](const QString&) {}),
     2,
     {},
     false,
     {QStringLiteral("second.dds"), QStringLiteral("ありません")}},
    {"AFolder",
     withSecond([](const QString& path) { QDir().mkpath(path); }),
     2,
     {},
     false,
     {QStringLiteral("second.dds"), QStringLiteral("通常のファイルではありません")}},
    {"HelpPrintsTheUse",
     [](const QString&) { return QStringList{QStringLiteral("--help")}; },
     0,
     QStringLiteral("使い方: yomikado-save-diff [--] A B\nUsage:  yomikado-save-diff [--] A B\n"),
     true,
     {}},
    {"OneFileIsNoUse",
     [](const QString& folder) { return QStringList{folder + QStringLiteral("a.dds")}; },
     2,
     {},
     false,
     {QStringLiteral("usage: yomikado-save-diff [--] A B")}},
    {"AnUnknownOptionIsNoUse",
     [](const QString& folder) {
         return QStringList{QStringLiteral("-q"), folder + QStringLiteral("a.dds"),
                            folder + QStringLiteral("b.dds")};
     },
     2,
     {},
     false,
     {QStringLiteral("usage: yomikado-save-diff [--] A B")}},
    {"VersionPrintsTheVersion",
     [](const QString&) { return QStringList{QStringLiteral("--version")}; },
     0,
     QStringLiteral("yomikado-save-diff ") + QString::fromLatin1(YK_VERSION) + u'\n',
     false,
     {}},
    {"DoubleDashEndsTheOptions",
     [](const QString& folder) {
         named().mag(1).writeTo(folder + QStringLiteral("-a.dds"));
         named().mag(2).writeTo(folder + QStringLiteral("--version"));
         // Relative names, as a shell passes them, so that each starts with "-".
         return QStringList{QStringLiteral("--"), QStringLiteral("-a.dds"), QStringLiteral("--version")};
     },
     1,
     QStringLiteral("所持MAG: 1 → 2\n"),
     false,
     {}},
    {"AnOptionAfterTheFilesIsStillAnOption",
     [](const QString& folder) {
         return QStringList{folder + QStringLiteral("a.dds"), folder + QStringLiteral("b.dds"),
                            QStringLiteral("--quiet")};
     },
     2,
     {},
     false,
     {QStringLiteral("--quiet"), QStringLiteral("usage: yomikado-save-diff [--] A B")}},
    {"ThreeFilesAreNoUse",
     [](const QString& folder) {
         return QStringList{QStringLiteral("--"), folder + QStringLiteral("a.dds"),
                            folder + QStringLiteral("b.dds"), QStringLiteral("-h")};
     },
     2,
     {},
     false,
     {QStringLiteral("3 個"), QStringLiteral("usage: yomikado-save-diff [--] A B")}},
};

class SaveDiffCli : public testing::TestWithParam<CliCase> {};

TEST_P(SaveDiffCli, PrintsAndExitsAsCmpDoes) {
    const CliCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Ran r = run(c.arguments(dir.path() + u'/'), dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.outStart) {
        EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
    } else {
        EXPECT_EQ(r.out, c.out);
    }
    if (c.errHas.isEmpty()) {
        EXPECT_EQ(r.err, QString());
    }
    for (const QString& part : c.errHas)
        EXPECT_TRUE(r.err.contains(part)) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, SaveDiffCli, testing::ValuesIn(Cases), RowName{});

#ifndef _WIN32
// Names whose bytes are not UTF-8 (a folder unpacked from an archive written in code page
// 932) are opened as the system named them. The shell hands the program the bytes, which a
// QProcess argument cannot carry.
TEST(SaveDiffCliNames, OpensFilesWhoseNamesAreNotUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x83\x5A\x81\x5B\x83\x75"; // "セーブ"
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const auto write = [](const QByteArray& path, const QByteArray& bytes) {
        FILE* f = std::fopen(path.constData(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f), std::size_t(bytes.size()));
        std::fclose(f);
    };
    write(folder + "/a.dds", named().mag(1).build());
    write(folder + "/\x82\xa0.dds", named().mag(2).build()); // "あ.dds"
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    // The folder's and the file's bytes, as printf writes them.
    p.setArguments(
        {QStringLiteral("-c"),
         QStringLiteral("d=\"$1/$(printf '\\203Z\\201[\\203u')\"; exec \"$0\" \"$d/a.dds\" \"$d/$(printf "
                        "'\\202\\240').dds\""),
         QStringLiteral(YK_SAVE_DIFF_EXE), dir.path()});
    p.start();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("所持MAG: 1 → 2\n"));
    EXPECT_EQ(err, QString());
    for (const QByteArray& name : {QByteArray("/a.dds"), QByteArray("/\x82\xa0.dds")})
        std::remove((folder + name).constData());
    ::rmdir(folder.constData());
}
#endif

// A misuse gets its reason and one line of use on standard error, not the whole help.
TEST(SaveDiffCliMisuse, GetsOneUsageLineNotTheHelp) {
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("-x")},
          QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}) {
        const Ran r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QString());
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("yomikado-save-diff: "))) << r.err.toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("--help"))) << r.err.toStdString();
    }
}

// Differences that do not reach standard output in full are an error, not an answer a
// script would go on from.
TEST(SaveDiffCliOutput, OutputThatCannotBeWrittenIsAnError) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no device that is always full";
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.dds")), b = dir.filePath(QStringLiteral("b.dds"));
    writeFile(a, named().mag(340).build());
    writeFile(b, named().mag(1290).build());
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(YK_SAVE_DIFF_EXE), {a, b});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("標準出力")));
}

} // namespace
} // namespace yk
