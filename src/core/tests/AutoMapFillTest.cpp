// The auto-map fill: the save rebuilt from its head, the auto-map file and its trailer,
// and every way it can fail leaving the save as it was.
#include "ModuleSengenETC.h"
#include "SaveError.h"
#include "SaveFileMap.h"
#include "SysFileKit.h"

#include <QDir>
#include <gtest/gtest.h>

namespace yk {
namespace {

using systest::FailingOps;
using systest::firstDifference;
using systest::TempSave;

fixture::SaveBuilder demonSave() {
    fixture::SaveBuilder b;
    b.compDemon(2, 0x150, 4);
    b.human(0).magic(1);
    return b;
}

// What the fill makes of a save: its head to the end of the tail block, the first
// auto-map's worth of the map file, its last trailer's worth.
QByteArray filled(const QByteArray& save, int compListEnd, const QByteArray& map) {
    return save.left(compListEnd + TailBlock::Size) + map.left(AutoMapSize) + save.right(TrailerSize);
}

struct LengthCase {
    const char* name;
    int lengthChange; // bytes added to (or, negative, cut from) the end of a whole save
    int mapSize;
};
const LengthCase LengthCases[] = {
    {"exact", 0, AutoMapSize},
    {"longer", 700, AutoMapSize},
    {"shorter", -5000, AutoMapSize},
    {"no auto-map at all", -AutoMapSize, AutoMapSize},
    {"longer map file", 0, AutoMapSize + 999},
};

TEST(AutoMapFill, RebuildsTheSaveWhateverItsLength) {
    for (const LengthCase& c : LengthCases) {
        SCOPED_TRACE(c.name);
        fixture::SaveBuilder b = demonSave();
        const auto p = b.positions();
        QByteArray trailer = fixture::mapData(TrailerSize, 0x91);
        if (c.lengthChange > 0)
            trailer = fixture::mapData(c.lengthChange, 0x13) + trailer;
        b.trailer(trailer);
        QByteArray original = b.build();
        if (c.lengthChange < 0)
            original.remove(p.autoMap, -c.lengthChange); // the trailer stays the file's end
        TempSave save(original);
        const QByteArray map = fixture::mapData(c.mapSize, 0xC3);
        save.writeMapData(map);

        autoMapFill(save.path, session().layout, readMapData(save.folder));

        const QByteArray actual = save.bytes();
        EXPECT_EQ(actual.size(), p.compListEnd + BehindCompList);
        EXPECT_EQ(firstDifference(actual, filled(original, p.compListEnd, map)), -1);
        EXPECT_FALSE(save.tempLeft());
    }
}

TEST(AutoMapFill, OfAWholeSaveChangesOnlyTheAutoMap) {
    const fixture::SaveBuilder b = demonSave();
    TempSave save(b);
    const QByteArray original = save.bytes();
    const QByteArray map = fixture::mapData(AutoMapSize, 0xC3);
    save.writeMapData(map, QStringLiteral("MAPDATA.AMS")); // found whatever its case
    {
        systest::CwdScope cwd(save.folder);
        AutoMapFill();
    }

    QByteArray expected = original;
    expected.replace(b.positions().autoMap, AutoMapSize, map);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
}

TEST(AutoMapFill, RefusesASaveWhoseTrailerWouldOverlapItsHead) {
    fixture::SaveBuilder b = demonSave();
    const auto p = b.positions();
    QByteArray original = b.build();
    original.remove(p.autoMap, AutoMapSize + 1); // one byte short
    TempSave save(original);
    save.writeMapData(fixture::mapData());

    try {
        checkAutoMapFillable(save.path, session().layout);
        ADD_FAILURE() << "a save too short was accepted";
    } catch (const SaveError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("短すぎる"))) << e.message().toStdString();
    }
    EXPECT_THROW(autoMapFill(save.path, session().layout, readMapData(save.folder)), SaveError);
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());
}

TEST(AutoMapFill, AMissingOrShortMapFileIsNamedWithItsFolder) {
    TempSave save(demonSave());
    const QString where = QDir::toNativeSeparators(QDir(save.folder).absolutePath());
    for (int size : {-1, 0, AutoMapSize - 1}) {
        SCOPED_TRACE(size);
        QFile::remove(save.folder + QStringLiteral("Mapdata.ams"));
        if (size >= 0)
            save.writeMapData(fixture::mapData(size));
        try {
            readMapData(save.folder);
            ADD_FAILURE() << "no error";
        } catch (const SaveError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Mapdata.ams")));
            EXPECT_TRUE(e.message().contains(where)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(size < 0 ? QStringLiteral("見つかりません")
                                                      : QStringLiteral("短すぎます")));
        }
    }
}

struct FailureCase {
    const char* name;
    FailingOps::Call call;
    const char* pathPart;
    int err;
};
const FailureCase FailureCases[] = {
    {"map file unreadable", FailingOps::Call::Pread, "Mapdata", EIO},
    {"save unreadable", FailingOps::Call::Pread, "save0000", EIO},
    {"temporary file not created", FailingOps::Call::Open, "TMP.DDS", EACCES},
    {"disk full", FailingOps::Call::Pwrite, "TMP.DDS", ENOSPC},
    {"sync failed", FailingOps::Call::Fsync, "TMP.DDS", EIO},
    {"permissions not taken", FailingOps::Call::Fchmod, "TMP.DDS", EPERM},
    {"close failed", FailingOps::Call::Close, "TMP.DDS", EIO},
    {"rename failed", FailingOps::Call::Rename, "TMP.DDS", EACCES},
};

TEST(AutoMapFill, EveryFailureLeavesTheSaveAsItWasAndNoTemporaryFile) {
    for (const FailureCase& c : FailureCases) {
        SCOPED_TRACE(c.name);
        TempSave save(demonSave());
        const QByteArray original = save.bytes();
        save.writeMapData(fixture::mapData(AutoMapSize, 0xC3));
        FailingOps ops(c.call, QString::fromLatin1(c.pathPart), c.err);
        {
            systest::CwdScope cwd(save.folder);
            systest::OpsScope scope(&ops);
            EXPECT_THROW(AutoMapFill(), SaveError);
        }
        EXPECT_TRUE(ops.failed());
        EXPECT_EQ(save.bytes(), original);
        EXPECT_FALSE(save.tempLeft());
    }
}

} // namespace
} // namespace yk
