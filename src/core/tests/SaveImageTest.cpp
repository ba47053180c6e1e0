// The save in memory: read once, changed, committed once, in place or by a rebuild, and
// never over a save that changed meanwhile.
#include "core/save/SaveImage.h"

#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SlotSave.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "records/SaveFileMap.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

using namespace yk;
using namespace yk::fixture;

namespace {

std::uint64_t idOf(const QString& path) {
    FileInfo info;
    EXPECT_EQ(systemFileOps().infoOfPath(path, info), 0);
    return info.id;
}

TEST(SaveImage, ReadsAndWritesFields) {
    SlotSave slot;
    SaveImage image(slot.ref());
    EXPECT_EQ(image.bytes(), slot.original);
    const std::int64_t p = ItemEntry::at(2);
    image.writeWord(p, -2);
    image.writeByte(p + 2, 0x56);
    image.writeLong(p + 4, 0x12345678);
    EXPECT_EQ(image.readWord(p), -2);
    EXPECT_EQ(image.read(p, Width::Byte), 0xFE); // a byte reads unsigned
    EXPECT_EQ(image.readLong(p + 4), 0x12345678);
    EXPECT_EQ(image.readBytes(p, 3), le16(-2) + byteOf(0x56));
    EXPECT_TRUE(image.changed());
}

struct ImageStep {
    const char* name;
    std::function<void(SaveImage&)> step;
};

const ImageStep PastTheEnd[] = {
    {"ReadByte", [](SaveImage& i) { i.readByte(i.size()); }},
    {"ReadLong", [](SaveImage& i) { i.readLong(i.size() - 3); }},
    {"ReadBytesBeforeTheStart", [](SaveImage& i) { i.readBytes(-1, 2); }},
    {"WriteWord", [](SaveImage& i) { i.writeWord(i.size() - 1, 1); }},
    {"Put", [](SaveImage& i) { i.put(i.size() - 2, QByteArray(3, 'x')); }},
    {"Splice", [](SaveImage& i) { i.splice(i.size() - 2, 3, QByteArray()); }},
};

class FieldPastTheEnd : public ::testing::TestWithParam<ImageStep> {};

TEST_P(FieldPastTheEnd, IsRefusedAndChangesNothing) {
    SlotSave slot;
    SaveImage image(slot.ref());
    image.writeByte(SaveHeader::Level.offset, 99);
    const QByteArray changed = image.bytes();
    try {
        GetParam().step(image);
        ADD_FAILURE() << "a field past the end was taken";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Format);
        EXPECT_TRUE(e.message().contains(slotFileName(1))) << e.message().toStdString();
    }
    EXPECT_EQ(image.bytes(), changed);
    EXPECT_EQ(slot.bytes(), slot.original); // nothing reached the file
}

INSTANTIATE_TEST_SUITE_P(Steps, FieldPastTheEnd, ::testing::ValuesIn(PastTheEnd), RowName{});

struct Commit {
    const char* name;
    std::function<void(SaveImage&)> change;
    bool inPlace;
};

const Commit Commits[] = {
    {"Nothing", [](SaveImage&) {}, true},
    {"TwoNearFields",
     [](SaveImage& i) {
         i.writeByte(SaveHeader::Level.offset, 99);
         i.writeWord(SaveHeader::SavePlace.offset, 7);
     },
     true},
    {"FieldsFarApart",
     [](SaveImage& i) {
         i.writeByte(SaveHeader::Level.offset, 99);
         i.writeByte(i.size() - 1, 0);
     },
     false},
    {"Longer", [](SaveImage& i) { i.splice(SaveHeader::Size, 0, QByteArray(2, '\x11')); }, false},
    {"Shorter", [](SaveImage& i) { i.splice(SaveHeader::Size, 2, QByteArray()); }, false},
};

class CommitOf : public ::testing::TestWithParam<Commit> {};

// A few fields go in place into the same file; a length change or a change spread over
// the file goes through one rebuild; no change writes nothing.
TEST_P(CommitOf, GoesInPlaceOrByOneRebuild) {
    const Commit& c = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    const std::uint64_t before = idOf(slot.path);
    SaveImage image(slot.ref());
    c.change(image);
    FailingFileOps counting({.call = FileCall::Any, .nth = 1 << 30});
    {
        ScopedFileOps scoped(counting);
        image.commit();
    }
    kept(image.trace());
    EXPECT_EQ(slot.bytes(), image.bytes());
    EXPECT_EQ(idOf(slot.path) == before, c.inPlace);
    EXPECT_EQ(counting.calls(FileCall::Create), c.inPlace ? 0 : 1);
    EXPECT_FALSE(slot.tempLeft());
    EXPECT_FALSE(image.changed()); // committed: the image is the file's again
    // Its stamp is the file's now, the program's own, and it comes back to the caller as
    // the stamp the save is held to from here on (a commit of nothing leaves none).
    EXPECT_EQ(image.stamp(), stampOfPath(slot.path));
    EXPECT_EQ(image.save().stamp, image.stamp());
    EXPECT_EQ(image.trace().stamp.has_value(), std::string_view(c.name) != "Nothing");
    if (image.trace().stamp) {
        EXPECT_EQ(image.trace().stamp, image.stamp());
    }
    EXPECT_EQ(image.trace().path, slot.path);
    // The program's own commit does not trip the stale-file guard.
    EXPECT_NO_THROW(SaveImage{slot.ref()});
}

INSTANTIATE_TEST_SUITE_P(Changes, CommitOf, ::testing::ValuesIn(Commits), RowName{});

class CommitOverAChangedSave : public ::testing::TestWithParam<ImageStep> {};

// The game saves between the read and the commit: the commit writes nothing and says so.
TEST_P(CommitOverAChangedSave, WritesNothingAndSaysSo) {
    const ImageStep& c = GetParam();
    SlotSave slot(SaveBuilder(), Walk::Yes);
    SaveImage image(slot.ref());
    c.step(image);
    const QByteArray game = SaveBuilder().makka(1).build();
    writeFile(slot.path, game);
    session().walked = stampOfPath(slot.path); // even where the stamp cannot tell
    try {
        image.commit();
        ADD_FAILURE() << "the commit wrote over the game's save";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Stale);
        EXPECT_TRUE(e.message().contains(slotFileName(1))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("何も書き込んでいません")))
            << e.message().toStdString();
    }
    EXPECT_EQ(slot.bytes(), game);
    EXPECT_FALSE(slot.tempLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Commits, CommitOverAChangedSave,
    ::testing::Values(ImageStep{"InPlace", [](SaveImage& i) { i.writeByte(SaveHeader::Level.offset, 99); }},
                      ImageStep{"ByARebuild",
                                [](SaveImage& i) { i.splice(SaveHeader::Size, 0, QByteArray(2, '\x11')); }}),
    RowName{});

} // namespace
