// The demo folder generator, run as make run runs it: over a folder that already holds
// an earlier demo and stray spellings of its files.
#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/save/LayoutWalk.h"
#include "core/session/Session.h"
#include "editors/ChaSentakuEditor.h"
#include "editors/DdsEditor.h"
#include "editors/StartUpEditor.h"
#include "editors/StatusEditor.h"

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

    const auto entries = yk::readSlots(yk::FolderNames(folder));
    for (int i : {3, 9, 14})
        EXPECT_EQ(entries[i].name, yk::UnknownSlot) << i;
    EXPECT_EQ(entries[5].name, QStringLiteral("史人"));
    EXPECT_EQ(entries[5].level, "38");
    EXPECT_EQ(entries[5].place, QStringLiteral("ギンザ"));
    EXPECT_EQ(entries[0].place, QStringLiteral("ミレニアム北区")); // fills the 14-byte field

    // Every save walks to its end: tail block, auto-map and trailer follow the COMP list.
    for (const QString& name : files.filter(QStringLiteral(".dds"), Qt::CaseInsensitive)) {
        const QString path = folder + name;
        yk::session().SavePath = path;
        ASSERT_NO_THROW(yk::walkIntoSession(yk::session().save())) << name.toStdString();
        EXPECT_EQ(yk::session().layout.CompListEnd + 82 + 10408 + 1312, QFileInfo(path).size())
            << name.toStdString();
    }
    yk::session().SavePath = folder + "save0006.dds";
    const yk::MenuSummary s = yk::walkIntoSession(yk::session().save());
    EXPECT_EQ(s.mag, 7800);
    EXPECT_EQ(s.makka, 230000);
    EXPECT_EQ(s.mapNumber, 6);
    EXPECT_EQ(s.floor, 4);
    EXPECT_EQ(s.moonPhase, 7);
}

TEST(DemoFolder, CharactersWorthEditing) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ASSERT_EQ(runGenerator(folder), 0);
    yk::Session& session = yk::session();

    // Slot 1: a companion, two demons, a reference to human id 3, an empty slot, a demon
    // without magic, another demon; the rest empty.
    session.SavePath = folder + "save0001.dds";
    yk::walkIntoSession(session.save());
    const std::uint8_t kinds[] = {1, 2, 2, 1, 0, 2, 2, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(session.layout.CompSlotKind[i], kinds[i]) << "slot " << i;
    EXPECT_EQ(session.layout.CompMagicCount[5], 0);
    yk::ChaSentakuEditor load;
    ASSERT_FALSE(load.load(yk::imageOf(session.save()), session.layout));
    EXPECT_EQ(load.slotRows()[0].name, QStringLiteral("橘"));
    EXPECT_EQ(load.slotRows()[1].name, QStringLiteral("カッパ"));
    EXPECT_EQ(load.slotRows()[3], yk::unknownHumanRow(3));
    EXPECT_EQ(load.slotRows()[4], yk::EmptyRow);
    // The thirteen humans are named as the summon-spell manager's list names them, record
    // by record: choosing one there shows that name in the lists afterwards.
    ASSERT_EQ(load.humanRows().size(), 13u);
    for (int k = 0; k < 13; ++k) {
        yk::EditTarget target{k, 1};
        yk::StatusEditor editor;
        ASSERT_FALSE(editor.load(yk::imageOf(session.save()), session.layout, target)) << k;
        EXPECT_EQ(editor.text(yk::statusRow("TextSi")) + editor.text(yk::statusRow("TextMei")),
                  yk::DdsComboEntries[k])
            << k;
        EXPECT_EQ(load.humanRows()[k].name, editor.text(yk::statusRow("TextSi"))) << k;
    }
    // The hero's bullets.
    const QByteArray bytes = yk::fixture::readFile(session.SavePath);
    EXPECT_EQ(std::uint8_t(bytes[session.layout.HumanBase[0] + 448]), 99);

    // Slot 4 holds demons of 0 and 255 magics.
    session.SavePath = folder + "save0004.dds";
    yk::walkIntoSession(session.save());
    EXPECT_EQ(session.layout.CompMagicCount[4], 0);
    EXPECT_EQ(session.layout.CompMagicCount[10], 255);
    EXPECT_EQ(session.layout.CompSlotKind[6], 0);
    yk::ChaSentakuEditor comp4;
    ASSERT_FALSE(comp4.load(yk::imageOf(session.save()), session.layout));
    EXPECT_EQ(comp4.slotRows()[9].name, QStringLiteral("ジャックフロスト")); // all 16 bytes of the field
    session = yk::Session{};
}

// A user who opens a demo character in the status editor and applies without a change
// finds the save as it was: every handled field of the demo reads back as it is written.
TEST(DemoFolder, AnUnchangedApplyLeavesEveryCharacterAsItWas) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ASSERT_EQ(runGenerator(folder), 0);
    yk::Session& session = yk::session();
    for (const char* slot : {"save0001.dds", "save0004.dds", "save000F.dds"}) {
        session.SavePath = folder + slot;
        yk::walkIntoSession(session.save());
        std::vector<yk::EditTarget> targets;
        for (int k = 0; k < 13; ++k)
            targets.push_back({k, 1});
        for (int i = 0; i < 32; ++i)
            if (session.layout.CompSlotKind[i] == yk::SlotDemon)
                targets.push_back({i, 2});
        const QByteArray before = yk::fixture::readFile(session.SavePath);
        for (yk::EditTarget target : targets) {
            SCOPED_TRACE(::testing::Message()
                         << slot << " source " << int(target.source) << " index " << int(target.index));
            yk::StatusEditor editor;
            ASSERT_FALSE(editor.load(yk::imageOf(session.save()), session.layout, target));
            const yk::ApplyResult applied = editor.apply(session.save());
            EXPECT_EQ(applied.status, yk::ApplyResult::Status::Done);
            EXPECT_TRUE(applied.notes.isEmpty());
            const QByteArray after = yk::fixture::readFile(session.SavePath);
            ASSERT_EQ(after.size(), before.size());
            for (qsizetype b = 0; b < before.size(); ++b)
                if (after[b] != before[b]) {
                    ADD_FAILURE() << "byte " << b - editor.recordBase() << " of the record changed";
                    yk::fixture::writeFile(session.SavePath, before);
                    yk::walkIntoSession(session.save());
                    break;
                }
        }
    }
    session = yk::Session{};
}

} // namespace
