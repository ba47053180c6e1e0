// The save handle: fields at offsets, one range written, failures, and the code page 932
// text fields.
#include "core/save/SaveAccess.h"
#include "FailingFileOps.h"
#include "NamedRows.h"
#include "SlotSave.h"
#include "core/save/SaveError.h"
#include "core/text/Cp932.h"
#include "records/SaveFileMap.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace yk;
using namespace yk::fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the save handle against a real slot file, then the code page 932 conversion that its text
// fields rely on. The handle tests compare the whole file, or its size, before and after, and
// count open files where a refusal must not leak one. Reads and writes take absolute offsets, and
// a failed read leaves the handle closed. The text tests encode with encodeCp932, decode with
// decodeCp932, and treat an empty result as a refusal. The cp932 helper suits only text known to
// have a form, since it takes the value unchecked.
QByteArray cp932(const QString& text) { return encodeCp932(text).value(); }

TEST(SaveAccess, WritesOneRangeAndReadsFieldsAtTheirOffsets) {
    SlotSave slot;
    const QByteArray before = slot.bytes();
    const std::int64_t p = ItemEntry::at(3);
    // Seven bytes, 34 12 56 FE FF FF FF: a word at p, a byte at p + 2 and a long at p + 3, so the
    // fields lie unaligned and back to back.
    const QByteArray range = le16(0x1234) + QByteArray(1, '\x56') + le32(-2);
    {
        SaveAccess file(slot.ref(), SaveAccess::Mode::ReadWrite);
        // The content the save must still hold when the write happens; here it matches, so the
        // write goes through.
        file.expect(before);
        file.writeBytes(p, range);
        file.close();
    }
    // Compares the whole file, so a byte changed outside the seven fails too.
    EXPECT_EQ(slot.bytes(), slot.with({{p, range}}));

    SaveAccess file(slot.ref());
    EXPECT_EQ(file.readByte(0), std::uint8_t(before[0]));
    EXPECT_EQ(file.readWord(p), 0x1234);
    EXPECT_EQ(file.readByte(p + 2), 0x56);
    EXPECT_EQ(file.readLong(p + 3), -2);
    EXPECT_EQ(file.read(p, Width::Long), std::int32_t(0xFE561234u)); // 34 12 56 FE, signed
}

TEST(SaveAccess, AnExpectedContentThatDiffersRefusesTheWrite) {
    SlotSave slot(SaveBuilder(), Walk::Yes);
    QByteArray other = slot.original;
    // Flips one bit and keeps the length, so only a comparison of the content can tell the two
    // apart.
    other[0] = char(other[0] ^ 1);
    const qsizetype files = openFileCount();
    try {
        SaveAccess file(slot.ref(), SaveAccess::Mode::ReadWrite);
        file.expect(other);
        file.writeBytes(0, QByteArray(4, '\x7F'));
        ADD_FAILURE() << "a write into a save that holds something else succeeded";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::Stale);
    }
    EXPECT_EQ(slot.bytes(), slot.original);
    EXPECT_EQ(openFileCount(), files);
}

TEST(SaveAccess, ReadPastTheEndIsAFormatErrorAndClosesTheHandle) {
    SlotSave slot;
    const std::int64_t size = slot.bytes().size();
    // Each read needs exactly one byte too many: the long at size - 3, for example, covers size -
    // 3 to size, while the last valid offset is size - 1.
    const std::function<void(SaveAccess&)> reads[] = {
        [&](SaveAccess& f) { f.readByte(size); },
        [&](SaveAccess& f) { f.readWord(size - 1); },
        [&](SaveAccess& f) { f.readLong(size - 3); },
        [&](SaveAccess& f) { f.readBytes(size - 10, 11); },
    };
    for (const auto& read : reads) {
        // A fresh handle for each read, because the failure before it closed the last one.
        SaveAccess f(slot.ref());
        EXPECT_EQ(f.length(), size);
        try {
            read(f);
            ADD_FAILURE() << "a read past the end succeeded";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.kind(), SaveError::Kind::Format);
            EXPECT_TRUE(e.message().contains(slotFileName(1))) << e.message().toStdString();
        }
        // The handle is still in scope here, so the failed read itself closed it, not the
        // destructor.
        EXPECT_FALSE(f.isOpen());
    }
    EXPECT_EQ(slot.bytes().size(), size);
}

TEST(SaveAccess, AFailedReadIsAFileErrorAndAShortOneIsCarriedOn) {
    SlotSave slot;
    const std::int64_t p = SaveHeader::ItemBlock.offset;
    const QByteArray bytes = slot.bytes();
    // Decoded straight from the file's bytes, so the expected value does not depend on the reader
    // under test.
    const auto stored = qFromLittleEndian<std::int32_t>(bytes.constData() + p);
    EXPECT_EQ(failingDuring({.call = FileCall::Pread, .fault = Fault::Short},
                            [&] {
                                SaveAccess file(slot.ref());
                                EXPECT_EQ(file.readLong(p), stored); // read in two halves
                            }),
              1);

    FailingFileOps failedRead({.call = FileCall::Pread});
    // Stays in force to the end of the test, so the handle below is opened, read and closed
    // through the failing layer; the fault is set for Pread, and opening still has to work.
    ScopedFileOps scoped(failedRead);
    SaveAccess file(slot.ref());
    try {
        file.readLong(p);
        ADD_FAILURE() << "a failed read succeeded";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::File);
        EXPECT_TRUE(e.message().contains(slotFileName(1)));
    }
    EXPECT_FALSE(file.isOpen());
}

TEST(SaveAccess, CloseTwiceDoesNothingMore) {
    SlotSave slot;
    SaveAccess f(slot.ref());
    f.closeQuietly();
    EXPECT_NO_THROW(f.close());
    EXPECT_NO_THROW(f.close());
    EXPECT_FALSE(f.isOpen());
}

TEST(SaveAccess, OpeningAMissingFileNamesIt) {
    SlotSave slot;
    const qsizetype files = openFileCount();
    try {
        SaveAccess f(SaveRef{slot.file(slotFileName(9))});
        ADD_FAILURE() << "a missing file opened";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.kind(), SaveError::Kind::File);
        EXPECT_TRUE(e.message().contains(slotFileName(9))) << e.message().toStdString();
    }
    // The constructor threw, so no object is left to close anything later; whatever it had opened
    // must be released already.
    EXPECT_EQ(openFileCount(), files);
}

TEST(SaveAccess, TextFieldsEndAtTheirFirstZeroByte) {
    SaveBuilder save;
    // A name with bytes behind its end, and a place cut in the middle of a character.
    save.header(SaveHeader::PlayerName.offset, cp932(u"ヨミ"_s) + QByteArray(1, '\0') + "XYZ");
    // Six characters of two bytes, one of one byte and half of another: 12 + 1 + 1 = 14 bytes. No
    // zero byte ends the text, so the field's size does, and the stray lead byte must be dropped.
    const QByteArray place = cp932(u"ヨミカドの里A"_s) + cp932(u"カ"_s).left(1);
    ASSERT_EQ(place.size(), SaveHeader::SavePlace.size);
    save.header(SaveHeader::SavePlace.offset, place);
    // The builder has to be filled first, as the slot file is made from it here.
    SlotSave slot(save);
    SaveAccess file(slot.ref());
    EXPECT_EQ(file.readText(SaveHeader::PlayerName.offset, SaveHeader::PlayerName.size), u"ヨミ"_s);
    EXPECT_EQ(file.readText(SaveHeader::SavePlace.offset, SaveHeader::SavePlace.size), u"ヨミカドの里A"_s);
}

// A row for two suites: one expects the text to survive a round trip, the other expects it to be
// refused.
struct Cp932Text {
    const char* name;
    QString text;
};

class Cp932RoundTrip : public ::testing::TestWithParam<Cp932Text> {};

TEST_P(Cp932RoundTrip, ReadsBackAsWritten) {
    const QString& text = GetParam().text;
    const auto bytes = encodeCp932(text);
    // Stops the test here, since the next line dereferences the result.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decodeCp932(*bytes), text);
}

INSTANTIATE_TEST_SUITE_P(NecAndIbmRows, Cp932RoundTrip,
                         ::testing::Values(Cp932Text{"CircledAndRomanNumerals", u"①⑳Ⅰ"_s},
                                           Cp932Text{"IbmKanji", u"髙﨑"_s},
                                           Cp932Text{"NecSymbols", u"∑㈱№"_s},
                                           Cp932Text{"SmallRomanNumeralsAndNotSign", u"ⅰⅹ￢"_s},
                                           Cp932Text{"KatakanaOfBothWidthsAndWaveDash", u"ヨミカド ｶﾀｶﾅ～"_s},
                                           Cp932Text{"Empty", QString()}),
                         RowName{});

// Pins literal bytes, because a round trip alone would also pass if both directions shared the
// same wrong code. The twin is only decoded: a character with two codes can be written as just one
// of them.
TEST(Cp932, WritesTheCodePagesOwnRowsAndReadsATwinAsItsCharacter) {
    // The code page's own rows, not a plain Shift-JIS that lacks them.
    EXPECT_EQ(encodeCp932(u"①"_s), QByteArray::fromHex("8740"));
    EXPECT_EQ(encodeCp932(u"髙"_s), QByteArray::fromHex("fbfc"));
    // A character with two codes (NEC-selected IBM row) reads as that character.
    EXPECT_EQ(decodeCp932(QByteArray::fromHex("eeef")), u"ⅰ"_s);
}

// Two Unicode characters for one sign: jis is what the caller may pass, cp932 is what reading the
// bytes gives back.
struct JisTwin {
    const char* name;
    QString jis, cp932;
};

class Cp932Twin : public ::testing::TestWithParam<JisTwin> {};

TEST_P(Cp932Twin, TheJisFormIsWrittenAsItsCodePage932Twin) {
    const JisTwin& t = GetParam();
    const auto bytes = encodeCp932(u"ヨ"_s + t.jis + u"ミ"_s);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, encodeCp932(u"ヨ"_s + t.cp932 + u"ミ"_s));
    // Three characters of two bytes each, so the sign was neither dropped nor replaced by a
    // one-byte character.
    EXPECT_EQ(bytes->size(), 6);
    // Not a plain round trip: the text comes back with the cp932 form, never the jis one that went
    // in.
    EXPECT_EQ(decodeCp932(*bytes), u"ヨ"_s + t.cp932 + u"ミ"_s);
}

// The two literals of a row look nearly alike but differ in code point, as U+301C and U+FF5E do
// for the wave dash. Retyping one as the other would leave a row that passes without testing the
// mapping.
INSTANTIATE_TEST_SUITE_P(
    Forms, Cp932Twin,
    ::testing::Values(JisTwin{"WaveDash", u"〜"_s, u"～"_s}, JisTwin{"DoubleVerticalLine", u"‖"_s, u"∥"_s},
                      JisTwin{"MinusSign", u"−"_s, u"－"_s}, JisTwin{"EmDash", u"—"_s, u"―"_s},
                      JisTwin{"CentSign", u"¢"_s, u"￠"_s}, JisTwin{"PoundSign", u"£"_s, u"￡"_s},
                      JisTwin{"NotSign", u"¬"_s, u"￢"_s}),
    RowName{});

class Cp932Refused : public ::testing::TestWithParam<Cp932Text> {};

// One character without a form refuses the whole text: the Hangul row has four good katakana
// around the bad one, and still nothing is returned.
TEST_P(Cp932Refused, TextWithoutACodePage932FormIsRefused) {
    EXPECT_FALSE(encodeCp932(GetParam().text)) << GetParam().text.toStdString();
}

// A lone surrogate anywhere, the last character included, has no form either.
INSTANTIATE_TEST_SUITE_P(Texts, Cp932Refused,
                         ::testing::Values(Cp932Text{"Emoji", u"😀"_s}, Cp932Text{"Hangul", u"ヨミ한カド"_s},
                                           Cp932Text{"EuroSign", u"€"_s},
                                           Cp932Text{"HighSurrogateBeforeALetter",
                                                     QString(QChar(0xD800)) + u"A"_s},
                                           Cp932Text{"HighSurrogateLast", u"ヨミ"_s + QChar(0xD800)},
                                           Cp932Text{"HighSurrogateAlone", QString(QChar(0xDBFF))},
                                           Cp932Text{"LowSurrogateAfterALetter", u"A"_s + QChar(0xDC00)},
                                           Cp932Text{"LowSurrogateLast", u"ヨミ"_s + QChar(0xDC00)}),
                         RowName{});

} // namespace
