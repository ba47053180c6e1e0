// The auto-map fill: the save rebuilt from its head, the auto-map file and its trailer,
// and every way it can fail leaving the save as it was.
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SlotSave.h"
#include "core/files/FileLayer.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveError.h"

#include <QDir>
#include <gtest/gtest.h>

namespace yk {
namespace {

using namespace fixture;

// The parts behind the COMP list, spelt out here rather than taken from the program's map.
constexpr int TailBytes = 82;      // the tail block with the moon phase
constexpr int MapBytes = 10408;    // the auto-map
constexpr int TrailerBytes = 1312; // the trailer, the file's last bytes
// Ties the three sizes to the 11802 used as a plain number in the size check below, so that
// changing one of them alone does not compile.
static_assert(TailBytes + MapBytes + TrailerBytes == 11802);

// Puts variable-length records ahead of the auto-map, so the tests take its offset from
// positions() and the program has to take it from the walked layout.
SaveBuilder demonSave() {
    SaveBuilder b;
    b.compDemon(2, 0x150, 4);
    b.human(0).magic(1);
    return b;
}

// What the fill makes of a save: its head to the end of the tail block, the first
// auto-map's worth of the map file, its last trailer's worth.
QByteArray filled(const QByteArray& save, int compListEnd, const QByteArray& map) {
    // The trailer is counted from the end of the file and not from the auto-map's offset, which is
    // why the length of the old auto-map does not matter.
    return save.left(compListEnd + TailBytes) + map.left(MapBytes) + save.right(TrailerBytes);
}

struct LengthCase {
    const char* name;
    int lengthChange; // bytes added to (or, negative, cut from) the end of a whole save
    int mapSize;
};
// With -5000 the save keeps 5408 auto-map bytes, and with -MapBytes its trailer follows the tail
// block directly. The longer map file has 11407 bytes, of which the last 999 must be left out.
const LengthCase LengthCases[] = {
    {"exact", 0, MapBytes},
    {"longer", 700, MapBytes},
    {"shorter", -5000, MapBytes},
    {"no auto-map at all", -MapBytes, MapBytes},
    {"longer map file", 0, MapBytes + 999},
};

TEST(AutoMapFill, RebuildsTheSaveWhateverItsLength) {
    for (const LengthCase& c : LengthCases) {
        SCOPED_TRACE(c.name);
        SaveBuilder b = demonSave();
        const auto p = b.positions();
        QByteArray trailer = mapData(TrailerBytes, 0x91);
        // The extra bytes go in front of the real trailer, so the file's last 1312 bytes are still
        // the ones the fill has to keep.
        if (c.lengthChange > 0)
            trailer = mapData(c.lengthChange, 0x13) + trailer;
        b.trailer(trailer);
        QByteArray original = b.build();
        if (c.lengthChange < 0)
            original.remove(p.autoMap, -c.lengthChange); // the trailer stays the file's end
        // The fill reads its offsets from session().layout, so the save must have been walked
        // first.
        SlotSave save(original, Walk::Yes);
        const QByteArray map = mapData(c.mapSize, 0xC3);
        save.writeMapData(map);

        fillAutoMapIn(save.ref(), session().layout, readMapData(save.folder));

        const QByteArray actual = save.bytes();
        // Each case must end at the same size, whatever the save's length was before: the head up
        // to the COMP list's end and 11802 bytes behind it.
        EXPECT_EQ(actual.size(), p.compListEnd + 11802);
        EXPECT_EQ(firstDifference(actual, filled(original, p.compListEnd, map)), -1);
        EXPECT_FALSE(save.tempLeft());
    }
}

TEST(AutoMapFill, OfAWholeSaveChangesOnlyTheAutoMap) {
    const SaveBuilder b = demonSave();
    SlotSave save(b, Walk::Yes);
    const QByteArray original = save.bytes();
    const QByteArray map = mapData(MapBytes, 0xC3);
    save.writeMapData(map, QStringLiteral("MAPDATA.AMS")); // found whatever its case
    {
        // AutoMapFill is handed workingFolder(), so the save's folder has to be the working one
        // during the call.
        ScopedWorkingDir cwd(save.folder);
        AutoMapFill(session().save(), session().layout, workingFolder());
    }

    QByteArray expected = original;
    // The new auto-map is as long as the old one, so nothing behind it moves and all other bytes
    // can be compared with the original as they stand.
    expected.replace(b.positions().autoMap, MapBytes, map);
    EXPECT_EQ(firstDifference(save.bytes(), expected), -1);
}

TEST(AutoMapFill, RefusesASaveWhoseTrailerWouldOverlapItsHead) {
    SaveBuilder b = demonSave();
    const auto p = b.positions();
    QByteArray original = b.build();
    // Removes the auto-map and the trailer's first byte. Behind the tail block 1311 bytes are
    // left, so the last 1312 bytes of the file would reach one byte back into the head.
    original.remove(p.autoMap, MapBytes + 1); // one byte short
    SlotSave save(original, Walk::Yes);
    // A map file is supplied, so that the refusal comes from the save's length and not from a
    // missing file.
    save.writeMapData(mapData());

    try {
        checkAutoMapFillable(save.ref(), session().layout);
        ADD_FAILURE() << "a save too short was accepted";
    } catch (const SaveError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("短すぎる"))) << e.message().toStdString();
    }
    // The fill has to refuse by itself too, for a caller that did not run the check first.
    EXPECT_THROW(fillAutoMapIn(save.ref(), session().layout, readMapData(save.folder)), SaveError);
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());
}

struct MapFile {
    const char* name;
    int size; // -1: none at all
};

class MissingOrShortMapFile : public ::testing::TestWithParam<MapFile> {};

TEST_P(MissingOrShortMapFile, IsNamedWithItsFolder) {
    SlotSave save(demonSave(), Walk::Yes);
    const QString where = QDir::toNativeSeparators(QDir(save.folder).absolutePath());
    const int size = GetParam().size;
    // Removed first, so that the case of size -1 finds no file even if the fixture had put one
    // there.
    QFile::remove(save.folder + QStringLiteral("Mapdata.ams"));
    if (size >= 0)
        save.writeMapData(mapData(size));
    // Caught by hand because the message matters: it has to name the file and its folder, and to
    // tell a missing file from a short one. The empty file counts as short, since its size is 0
    // and not -1.
    try {
        readMapData(save.folder);
        ADD_FAILURE() << "no error";
    } catch (const SaveError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Mapdata.ams")));
        EXPECT_TRUE(e.message().contains(where)) << e.message().toStdString();
        EXPECT_TRUE(
            e.message().contains(size < 0 ? QStringLiteral("見つかりません") : QStringLiteral("短すぎます")));
    }
}

// The names become part of the test names, for which gtest accepts no spaces; the length cases
// above may have them because they only go through SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Files, MissingOrShortMapFile,
                         ::testing::Values(MapFile{"Missing", -1}, MapFile{"Empty", 0},
                                           MapFile{"OneByteShort", MapBytes - 1}),
                         RowName{});

struct FailureCase {
    const char* name;
    FileFault fault;
};
// The first two rows fail the reading of the inputs, the map file and the save. The others fail a
// step on TMP.DDS, from its creation to the exchange that would put it in the save's place. A new
// step in the rebuild needs a row of its own here.
const FailureCase FailureCases[] = {
    {"MapFileUnreadable", {FileCall::Pread, 1, Fault::Error, EIO, 1, "Mapdata"}},
    {"SaveUnreadable", {FileCall::Pread, 1, Fault::Error, EIO, 1, slotFileName(1)}},
    {"TemporaryFileNotCreated", {FileCall::Create, 1, Fault::Error, EACCES, 1, "TMP.DDS"}},
    {"DiskFull", {FileCall::Pwrite, 1, Fault::Error, ENOSPC, 1, "TMP.DDS"}},
    {"SyncFailed", {FileCall::Fsync, 1, Fault::Error, EIO, 1, "TMP.DDS"}},
    {"PermissionsNotTaken", {FileCall::Fchmod, 1, Fault::Error, EPERM, 1, "TMP.DDS"}},
    {"CloseFailed", {FileCall::Close, 1, Fault::Error, EIO, 1, "TMP.DDS"}},
    {"ReplaceFailed", {FileCall::Exchange, 1, Fault::Error, EACCES, 1, "TMP.DDS"}},
};

class FailedFill : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedFill, LeavesTheSaveAsItWasAndNoTemporaryFile) {
    const FailureCase& c = GetParam();
    SlotSave save(demonSave(), Walk::Yes);
    const QByteArray original = save.bytes();
    save.writeMapData(mapData(MapBytes, 0xC3));
    {
        ScopedWorkingDir cwd(save.folder);
        EXPECT_EQ(failingDuring(c.fault,
                                [] {
                                    // The whole action runs under the fault, so the error has to
                                    // come out as a SaveError whichever step failed.
                                    EXPECT_THROW(
                                        AutoMapFill(session().save(), session().layout, workingFolder()),
                                        SaveError);
                                }),
                  1);
    }
    // Read after failingDuring has returned, so the comparison is made outside the faulted call.
    EXPECT_EQ(save.bytes(), original);
    EXPECT_FALSE(save.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedFill, ::testing::ValuesIn(FailureCases), RowName{});

} // namespace
} // namespace yk
