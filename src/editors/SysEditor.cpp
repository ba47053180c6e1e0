/*
 * Turns five flag bytes of a save into check boxes and version choices, and turns the edited
 * choices back into bytes. One table, FlagBits, drives both directions: the load spreads each byte
 * into a bit string and derives the controls from it, and the apply puts the controls back into
 * the same strings before packing them. The strings also carry the bits that no control covers, so
 * a load must come before an apply. The apply gathers the flags and the optional actions in one
 * image and commits it at the end.
 */
#include "editors/SysEditor.h"

#include "core/files/FileLayer.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveImage.h"
#include "core/session/Session.h"
#include "records/SaveFileMap.h"

#include <QStringList>
#include <exception>

namespace yk {

const QString SysCaption = QStringLiteral("いろいろと改変");
const QString SysSoftwareFrame = QStringLiteral("インストールソフト");

// The position in this array is the group number that groupOf returns and that indexes
// SysControls::selected, so the three must change together. The frame numbers do not follow that
// order.
const std::array<SysGroup, 3> SysGroups{{
    {"Frame3", QStringLiteral("DCS"), SysCheck::DCS},
    {"Frame2", QStringLiteral("ANS"), SysCheck::ANS},
    {"Frame4", QStringLiteral("DAS"), SysCheck::DAS},
}};

// Without a default case, a compiler that checks switches over enums can point out an option that
// is not handled here. Such an option would fall through to group 2, the DAS group.
int groupOf(SysOption option) {
    switch (option) {
    case SysOption::DCS10:
    case SysOption::DCSMabu: return 0;
    case SysOption::ANS10:
    case SysOption::ANSEmi:
    case SysOption::ANS21: return 1;
    case SysOption::DAS10:
    case SysOption::DAS20: break;
    }
    return 2;
}

namespace {
// A software check box: its accessible name says what it stands for.
SysControlText software(const char* control, int index, const QString& caption) {
    return {control, index, caption, caption + QStringLiteral("のインストール")};
}
// A version option button of a program.
SysControlText version(const char* control, const QString& program, const QString& caption) {
    // The program goes into the accessible name because the caption alone is ambiguous: DCS, ANS
    // and DAS each have a "Ver1.0" button.
    return {control, -1, caption, program + QStringLiteral("のバージョン ") + caption};
}
} // namespace

// The rows follow the order of SysCheck. The Seba and DE boxes share a control name and are told
// apart by their index.
const std::array<SysControlText, SysCheckCount> SysCheckTexts{
    software("CheckDDS", -1, QStringLiteral("DDS")),
    software("CheckDCS", -1, QStringLiteral("DCS")),
    software("CheckAMS", -1, QStringLiteral("AMS")),
    software("CheckANS", -1, QStringLiteral("ANS")),
    software("CheckDAS", -1, QStringLiteral("DAS")),
    software("CheckSeba", 0, QStringLiteral("セーバーⅠ")),
    software("CheckSeba", 1, QStringLiteral("セーバーⅡ")),
    software("CheckSeba", 2, QStringLiteral("セーバーⅢ")),
    software("CheckSeba", 3, QStringLiteral("セーバーⅣ")),
    software("CheckSeba", 4, QStringLiteral("セーバーⅤ")),
    software("CheckDE", 0, QStringLiteral("DEバーニンガー")),
    software("CheckDE", 1, QStringLiteral("DEエレキンガー")),
    software("CheckDE", 2, QStringLiteral("DEフローズナー")),
    software("CheckDE", 3, QStringLiteral("DMホーリーライツ")),
    software("CheckDE", 4, QStringLiteral("DMダークサイダー")),
    software("CheckDE", 5, QStringLiteral("DMデビルマスター")),
    software("CheckDE", 6, QStringLiteral("DDイレーサー")),
    software("CheckDE", 7, QStringLiteral("DDマイティクイット")),
    software("CheckARS", -1, QStringLiteral("ARS")),
};

const std::array<SysControlText, SysOptionCount> SysOptionTexts{
    version("OptionDCS10", QStringLiteral("DCS"), QStringLiteral("Ver1.0")),
    version("OptionDCSMabu", QStringLiteral("DCS"), QStringLiteral("マブダチくん")),
    version("OptionANS10", QStringLiteral("ANS"), QStringLiteral("Ver1.0")),
    version("OptionANSEmi", QStringLiteral("ANS"), QStringLiteral("Ver英美")),
    version("OptionANS21", QStringLiteral("ANS"), QStringLiteral("Ver2.1")),
    version("OptionDAS10", QStringLiteral("DAS"), QStringLiteral("Ver1.0")),
    version("OptionDAS20", QStringLiteral("DAS"), QStringLiteral("Ver2.0")),
};

// The apply takes its step names from here by position: 0 for newCycle, 1 for yuuka, 2 for maping.
// Reordering the rows would make a failure message name the wrong step.
const std::array<SysControlText, 3> SysActionTexts{{
    {"CheckNew", -1, QStringLiteral("2週目の開始"), QStringLiteral("2週目の開始")},
    {"CheckYuuka", -1, QStringLiteral("由宇香昏倒の解除"), QStringLiteral("由宇香昏倒の解除")},
    {"CheckMaping", -1, QStringLiteral("オートマップの全埋め"), QStringLiteral("オートマップの全埋め")},
}};

namespace {

// The first number indexes SoftwareBytes and the second counts bits from 1 at the highest: {0, 7}
// is 0x02 of the first byte and {1, 1} is 0x80 of the second. A program with several versions has
// a row for each, all naming the same check box.
const std::array<SysFlagBit, 23> FlagBits{{
    {0, 7, SysCheck::DDS},
    {0, 8, SysCheck::DCS, SysOption::DCS10},
    {1, 1, SysCheck::DCS, SysOption::DCSMabu},
    {1, 2, SysCheck::ANS, SysOption::ANS10},
    {1, 3, SysCheck::ARS},
    {1, 4, SysCheck::DAS, SysOption::DAS10},
    {1, 8, SysCheck::ANS, SysOption::ANSEmi},
    {2, 1, SysCheck::DAS, SysOption::DAS20},
    {2, 2, sebaCheck(0)},
    {2, 3, sebaCheck(1)},
    {2, 4, sebaCheck(2)},
    {2, 5, sebaCheck(3)},
    {2, 6, sebaCheck(4)},
    {3, 1, SysCheck::ANS, SysOption::ANS21},
    {3, 2, SysCheck::AMS},
    {3, 3, deCheck(0)},
    {3, 4, deCheck(1)},
    {3, 5, deCheck(2)},
    {3, 6, deCheck(3)},
    {3, 7, deCheck(4)},
    {3, 8, deCheck(5)},
    {4, 1, deCheck(6)},
    {4, 2, deCheck(7)},
}};

// The steps of an apply, by the names the user knows them by.
const QString StepSoftware = QStringLiteral("インストールソフトの改変");
// The write itself, named as the button that starts it is.
const QString StepWrite = QStringLiteral("改変の反映");

} // namespace

const std::array<SysFlagBit, 23>& sysFlagBits() { return FlagBits; }

// Starts from cleared controls and only switches things on, so one set version bit is enough to
// check its program. If the bits of ANS10 and ANS21 are both set, the ANS10 row selects first and
// the ANS21 row then replaces it.
SysControls sysControlsOf(const std::array<QString, 5>& strings) {
    SysControls controls;
    for (const SysFlagBit& bit : FlagBits) {
        // Positions start at 1 and string indexes at 0. Every string must already hold its bits,
        // as this access needs the character to exist.
        if (strings[bit.byte][bit.position - 1] != u'0')
            continue;
        controls.check(bit.check) = true;
        if (bit.option)
            controls.selected[groupOf(*bit.option)] = bit.option;
    }
    return controls;
}

// Several rows can share a byte, so their bits are combined. The first software byte has positions
// 7 and 8, giving 0x02 | 0x01 = 0x03; the last has positions 1 and 2, giving 0x80 | 0x40 = 0xC0.
std::uint8_t sysShownBits(std::int32_t at) {
    // Position p of a bit string stands for the bit 2^(8-p).
    const auto bitAt = [](int position) { return std::uint8_t(1 << (8 - position)); };
    if (at == StoryByte.offset())
        return bitAt(FaintingPosition);
    std::uint8_t bits = 0;
    for (const SysFlagBit& bit : FlagBits)
        if (SoftwareBytes[std::size_t(bit.byte)].offset() == at)
            bits |= bitAt(bit.position);
    return bits;
}

bool faintingHappened(std::uint8_t storyByte) { return bitsOf(storyByte)[FaintingPosition - 1] == u'0'; }

// Reads into a local array first, so a SaveError halfway through leaves the strings and controls
// of the previous load untouched.
LoadResult SysEditor::load(const SaveImage& file) {
    std::array<QString, 5> read;
    try {
        for (std::size_t i = 0; i < SoftwareBytes.size(); ++i)
            read[i] = bitsOf(std::uint8_t(readField(file, SoftwareBytes[i])));
    } catch (const SaveError& e) {
        return e;
    }
    strings = read;
    // Both copies start equal, which makes changed() false until a control is altered.
    controls = loaded_ = sysControlsOf(strings);
    return std::nullopt;
}

// Changes the controls only; the strings follow at the next updateStrings. The box has to be
// checked along with the version, because updateStrings clears the version bits of an unchecked
// program.
void SysEditor::clickOption(SysOption option) {
    const int group = groupOf(option);
    controls.selected[group] = option;
    controls.check(SysGroups[group].check) = true;
}

// With ANS checked and ANSEmi selected, the ANSEmi bit goes on and the ANS10 and ANS21 bits go
// off. With ANS unchecked, all three go off whatever version is still selected.
void SysEditor::updateStrings() {
    for (const SysFlagBit& bit : FlagBits) {
        QString& s = strings[bit.byte];
        if (!bit.option) {
            s = withBit(s, bit.position, controls.check(bit.check));
            continue;
        }
        // A version bit is on only for the selected version of an installed program; an
        // installed program without a chosen version keeps its bits.
        const auto& chosen = controls.selected[groupOf(*bit.option)];
        if (!controls.check(bit.check))
            s = withBit(s, bit.position, false);
        else if (chosen)
            s = withBit(s, bit.position, *chosen == *bit.option);
    }
}

ApplyResult SysEditor::apply(const SaveRef& save, const SaveLayout& layout, const QString& mapFolder) {
    updateStrings();

    // Every step changes one image of the save, read once; the image is written back in
    // one commit, so a failure on the way leaves the save wholly as it was.
    QString step;
    // Reads step by reference, so the message names whatever step was set last; each stage must
    // set it before doing work that can throw. The closing sentence is added only for failures met
    // while the changes exist in the image alone.
    const auto failed = [&](SaveError::Kind kind, const QString& why, bool beforeCommit) {
        QString text = QStringLiteral("「%1」ができません。\n%2").arg(step, why);
        if (beforeCommit)
            text += QStringLiteral("\n何も書き込まずに編集メニューに戻ります。");
        return ApplyResult::failed(SaveError(kind, text));
    };
    std::optional<SaveImage> image;
    // Adds the image's trace to a result, if an image was created.
    const auto left = [&](ApplyResult r) {
        if (image)
            r.trace = image->trace();
        return r;
    };
    try {
        // The map data is read before the save is opened, so an unreadable map folder ends the
        // apply early. The fill itself waits until the other changes are in the image.
        QByteArray mapData;
        if (controls.maping) {
            step = SysActionTexts[2].caption;
            mapData = readMapData(mapFolder);
        }
        step = StepSoftware;
        image.emplace(save);
        // The index pairs each string with the byte it was loaded from.
        for (std::size_t i = 0; i < SoftwareBytes.size(); ++i)
            image->writeByte(SoftwareBytes[i].offset(), byteOfBits(strings[i]));
        // The reset sets every flag off, the software just set among them.
        if (controls.newCycle) {
            step = SysActionTexts[0].caption;
            resetSecondCycleIn(*image, layout);
        }
        if (controls.yuuka) {
            step = SysActionTexts[1].caption;
            const QString bits = bitsOf(image->readByte(StoryByte.offset()));
            image->writeByte(StoryByte.offset(), byteOfBits(withBit(bits, FaintingPosition, false)));
        }
        // The fill copies the head as the steps before it left it.
        if (controls.maping) {
            step = SysActionTexts[2].caption;
            fillAutoMapIn(*image, layout, mapData);
        }
        step = StepWrite;
        // The commit has its own handler so that its SaveError is reported with the trace and
        // without the sentence that nothing was written.
        try {
            image->commit(TempSaveName);
        } catch (const SaveError& e) {
            return left(failed(e.kind(), e.message(), false));
        }
    } catch (const SaveError& e) {
        return failed(e.kind(), e.message(), true);
    } catch (...) {
        // Told with the step it stopped at.
        return failed(SaveError::Kind::File, failureText(std::current_exception()), true);
    }
    return left({});
}

} // namespace yk
