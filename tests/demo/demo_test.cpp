// The demo folder generator, run as make run runs it: over a folder that already holds
// an earlier demo and stray spellings of its files.
#include "LayoutWalk.h"
#include "SaveBuilder.h"
#include "Session.h"
#include "StartUp.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int runGenerator(const QString& folder) {
    QProcess p;
    p.start(QStringLiteral(YK_MAKE_DEMO_EXE), {folder});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

TEST(DemoFolder, RewritesThirteenSavesAndTheAutoMap) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    yk::fixture::writeFile(folder + "save0003.DDS", "left by the user"); // a missing slot
    yk::fixture::writeFile(folder + "save0005.dds", "other spelling of slot 5");
    ASSERT_EQ(runGenerator(folder), 0);
    ASSERT_EQ(runGenerator(folder), 0);

    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 14) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains("save0005.DDS"));
    EXPECT_FALSE(files.contains("save0005.dds"));
    EXPECT_EQ(QFileInfo(folder + "Mapdata.ams").size(), 10408);

    const auto entries = yk::readSlots(folder);
    for (int i : {3, 9, 14})
        EXPECT_EQ(entries[i].name, yk::UnknownSlot) << i;
    EXPECT_EQ(entries[5].name, QStringLiteral("ミドリ"));
    EXPECT_EQ(entries[5].level, "38");
    EXPECT_EQ(entries[5].place, QStringLiteral("ギンザ"));
    EXPECT_EQ(entries[0].place, QStringLiteral("ミレニアム北区")); // fills the 14-byte field

    // Every save walks to its end: tail block, auto-map and trailer follow the COMP list.
    for (const QString& name : files.filter(QStringLiteral(".dds"), Qt::CaseInsensitive)) {
        const QString path = folder + name;
        yk::session().SavePath = path;
        ASSERT_NO_THROW(yk::LayoutWalk(path)) << name.toStdString();
        EXPECT_EQ(yk::session().layout.CompListEnd + 82 + 10408 + 1312, QFileInfo(path).size())
            << name.toStdString();
    }
    yk::session().SavePath = folder + "save0006.dds";
    const yk::MenuSummary s = yk::LayoutWalk(yk::session().SavePath);
    EXPECT_EQ(s.mag, 7800);
    EXPECT_EQ(s.makka, 230000);
    EXPECT_EQ(s.mapNumber, 6);
    EXPECT_EQ(s.floor, 4);
    EXPECT_EQ(s.moonPhase, 7);
}

} // namespace
