// The edit menu's walk, its summary and the slot list on arbitrary bytes as a save.
// Properties: a walk that succeeds lays every record and block end to end inside the file,
// reads the summary from where it says, and finds the same on the file with more bytes
// behind it; a walk that fails leaves the layout as it was; the slot list shows the
// header's texts or "不明" in all three; the comparison of the save with itself finds no
// difference, and with the save with more bytes before its trailer only those bytes, when the
// save is whole, and refuses it otherwise; nothing is written.
#include "FuzzKit.h"
#include "core/text/Convert.h"
#include "core/text/Cp932.h"
#include "editors/EditListEditor.h"
#include "editors/StartUpEditor.h"
#include "editors/history/SaveDiff.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

using namespace yk;
using namespace yk::fuzz;

namespace {

void checkLaidInside(const Walked& w, const QByteArray& save) {
    const SaveLayout& l = w.layout;
    std::int64_t p = SaveHeader::Size;
    for (int k = 0; k < EditableHumans; ++k) {
        YK_FUZZ_CHECK(l.HumanBase[k] == p);
        YK_FUZZ_CHECK(l.HumanMagicCount[k] ==
                      fromLittleEndian(save, p + CharacterRecord::MagicCount.offset, Width::Byte));
        p += CharacterRecord::length(l.HumanMagicCount[k]);
    }
    YK_FUZZ_CHECK(l.HumanTableEnd == p);
    YK_FUZZ_CHECK(l.HumanTableEnd < l.MapBlockBase);
    YK_FUZZ_CHECK(l.CompSlotBase[0] == l.MapBlockBase + MapBlock::Size);
    for (int i = 0; i < CompSlot::Count; ++i) {
        const std::int64_t end = i + 1 < CompSlot::Count ? l.CompSlotBase[i + 1] : l.CompListEnd;
        const std::int64_t length =
            l.CompSlotKind[i] == SlotDemon
                ? CompSlot::RecordOffset + CharacterRecord::length(l.CompMagicCount[i])
                : CompSlot::Id.size;
        YK_FUZZ_CHECK(l.CompSlotBase[i] + length == end);
    }
    // The last thing read is the moon phase in the tail block.
    YK_FUZZ_CHECK(l.CompListEnd + TailBlock::MoonPhase.end() <= save.size());

    YK_FUZZ_CHECK(w.makka ==
                  fromLittleEndian(save, l.HumanBase[0] + CharacterRecord::Makka.offset, Width::Long));
    YK_FUZZ_CHECK(w.mag == fromLittleEndian(save, l.HumanBase[0] + CharacterRecord::Mag.offset, Width::Long));
    YK_FUZZ_CHECK(w.mapNumber ==
                  fromLittleEndian(save, l.MapBlockBase + MapBlock::MapNumber.offset, Width::Byte));
    YK_FUZZ_CHECK(w.floor == fromLittleEndian(save, l.MapBlockBase + MapBlock::Floor.offset, Width::Byte));
    YK_FUZZ_CHECK(w.moonPhase ==
                  fromLittleEndian(save, l.CompListEnd + TailBlock::MoonPhase.offset, Width::Byte));
}

void checkSlotList(const QByteArray& save) {
    const auto entries = readSlots(FolderNames(Scratch::get().folder()));
    for (int i = 0; i < int(entries.size()); ++i) {
        const SlotEntry& e = entries[i];
        const bool shown = i == 1 && save.size() >= SaveHeader::SavePlace.end();
        if (!shown) {
            YK_FUZZ_CHECK(e.name == UnknownSlot && e.level == UnknownSlot && e.place == UnknownSlot);
            continue;
        }
        const auto text = [&](const Field& f) { return decodeCp932(save.mid(f.offset, f.size)); };
        YK_FUZZ_CHECK(e.name == text(SaveHeader::PlayerName));
        YK_FUZZ_CHECK(e.place == text(SaveHeader::SavePlace));
        YK_FUZZ_CHECK(FitWidth(ValueFromText(e.level), Width::Byte) ==
                      fromLittleEndian(save, SaveHeader::Level.offset, Width::Byte));
    }
}

void checkComparison(const QByteArray& save, const std::optional<Walked>& walked) {
    const bool whole = walked && save.size() >= std::int64_t(walked->layout.CompListEnd) + BehindCompList;
    const SaveComparison itself = compareSaves(save, save, QStringLiteral("A"), QStringLiteral("B"));
    YK_FUZZ_CHECK(bool(itself.error) == !whole && itself.differences.empty());
    const QByteArray longer =
        save.left(save.size() - TrailerSize) + QByteArray(8, '\xA5') + save.right(TrailerSize);
    if (!whole || longer.size() > LargestSaveSize)
        return;
    // The bytes between the auto-map and the trailer that only the longer save has are one run.
    const SaveComparison c = compareSaves(longer, save, QStringLiteral("A"), QStringLiteral("B"));
    YK_FUZZ_CHECK(!c.error && c.differences.size() == 1 &&
                  c.differences[0].after == QStringLiteral("（なし）") &&
                  c.differences[0].field.startsWith(QStringLiteral("その他のバイト ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray save = bytesOf(data, size);
    Scratch& scratch = Scratch::get();
    scratch.put(save);

    checkSlotList(save);

    const auto walked = walkScratch();
    EditListMenu menu;
    const LoadResult refused = loading([&] { menu = editListMenu(imageOf(scratch.ref())); });
    YK_FUZZ_CHECK(bool(walked) == !refused);
    if (walked) {
        checkLaidInside(*walked, save);
        // The menu shows the summary's numbers.
        YK_FUZZ_CHECK(FitWidth(ValueFromText(menu.texts.mag), Width::Long) == walked->mag);
        YK_FUZZ_CHECK(FitWidth(ValueFromText(menu.texts.makka), Width::Long) == walked->makka);
        YK_FUZZ_CHECK(menu.texts.moon.startsWith(QString::number(walked->moonPhase + 1) + u'/'));

        // Bytes behind the last one read change nothing.
        scratch.put(save + QByteArray(64, '\xA5'));
        const auto longer = walkScratch();
        YK_FUZZ_CHECK(longer && longer->layout == walked->layout && longer->mag == walked->mag &&
                      longer->moonPhase == walked->moonPhase);
        scratch.put(save);
    }
    checkComparison(save, walked);
    YK_FUZZ_CHECK(scratch.bytes() == save);
    return 0;
}
