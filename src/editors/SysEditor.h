#pragma once
// The miscellaneous flags editor: which COMP software the party has installed, read from
// five flag bytes and written back, and three one-shot actions that run after them.
#include "core/save/ApplyResult.h"
#include "core/save/LoadResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "editors/common/FieldTable.h"
#include "records/SaveFileMap.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace yk {

class SaveImage;

// The check boxes of the software, in the order of the form.
enum class SysCheck {
    DDS,
    DCS,
    AMS,
    ANS,
    DAS,
    Seba0,
    Seba1,
    Seba2,
    Seba3,
    Seba4,
    DE0,
    DE1,
    DE2,
    DE3,
    DE4,
    DE5,
    DE6,
    DE7,
    ARS
};
inline constexpr int SysCheckCount = 19;
constexpr SysCheck sebaCheck(int k) { return SysCheck(int(SysCheck::Seba0) + k); }
constexpr SysCheck deCheck(int k) { return SysCheck(int(SysCheck::DE0) + k); }

// The version option buttons; each belongs to one exclusive group.
enum class SysOption { DCS10, DCSMabu, ANS10, ANSEmi, ANS21, DAS10, DAS20 };
inline constexpr int SysOptionCount = 7;

// The three version groups (frames), each with its check box.
struct SysGroup {
    const char* frame; // Frame3, Frame2, Frame4
    QString caption;
    SysCheck check;
};
extern const std::array<SysGroup, 3> SysGroups;
int groupOf(SysOption option);

// Control name, caption and accessible (Japanese) name of a check box or option button.
struct SysControlText {
    const char* control; // base name; arrays (CheckSeba, CheckDE) carry their index
    int index;           // -1 for a single control
    QString caption;
    QString accessibleName;
};
extern const std::array<SysControlText, SysCheckCount> SysCheckTexts;
extern const std::array<SysControlText, SysOptionCount> SysOptionTexts;
extern const std::array<SysControlText, 3> SysActionTexts; // CheckNew, CheckYuuka, CheckMaping
extern const QString SysCaption;                           // the form's caption
extern const QString SysSoftwareFrame;                     // Frame1's caption

// The state of the form's controls.
struct SysControls {
    std::array<bool, SysCheckCount> checked{};
    std::array<std::optional<SysOption>, 3> selected{}; // per group
    bool newCycle = false;                              // CheckNew: start the second cycle
    bool yuuka = false;                                 // CheckYuuka: undo the fainting
    bool maping = false;                                // CheckMaping: fill the whole auto-map
    bool& check(SysCheck c) { return checked[std::size_t(c)]; }
    bool check(SysCheck c) const { return checked[std::size_t(c)]; }
    bool operator==(const SysControls&) const = default;
};

// The five flag bytes of the software, in the order of the form strings, and the story
// byte with the fainting.
inline constexpr auto SoftwareBytes =
    fieldsAt<FlagByte::Software.size()>(Base::Save, [](int i) { return FlagByte::Software[std::size_t(i)]; });
inline constexpr FieldAt StoryByte(Base::Save, FlagByte::Story);

// One software bit: the byte (index into SoftwareBytes), its position in the bit string,
// the check box and, for a versioned program, the version it stands for. The rows stand
// in the order the load visits them, so a later version wins the group.
struct SysFlagBit {
    int byte;
    int position;
    SysCheck check;
    std::optional<SysOption> option = std::nullopt;
};
const std::array<SysFlagBit, 23>& sysFlagBits();
// Bit 0x08 of the story byte: the fainting has happened when it is 0.
inline constexpr int FaintingPosition = 5;

// The controls as the load sets them from the form strings of the five software bytes;
// the action boxes unchecked.
SysControls sysControlsOf(const std::array<QString, 5>& strings);
// The bits of the flag byte at file offset `at` that the form shows or its actions write:
// the software bits of the five software bytes, the fainting bit of the story byte; none
// of any other byte.
std::uint8_t sysShownBits(std::int32_t at);
// Whether the story byte says that Yuuka's fainting has happened (its bit is 0).
bool faintingHappened(std::uint8_t storyByte);

class SysEditor {
public:
    // Reads the five software bytes into the form strings and the controls; the action
    // boxes start unchecked.
    LoadResult load(const SaveImage& save);
    // Selecting a version checks its group's box.
    void clickOption(SysOption option);
    // Sets the positions of the form strings from the controls; the bits no control
    // covers keep the values they were loaded with.
    void updateStrings();
    // The whole apply: the form strings, then in this order the software flags, the
    // second-cycle reset, the fainting flag and the auto-map fill, all made on one image
    // of the save read once, and written back by one commit (in place when only the flag
    // bytes changed, by one rebuild otherwise). A failure leaves the save wholly as it was
    // and its message says so; no failure of any kind leaves this function.
    ApplyResult apply(const SaveRef& save, const SaveLayout& layout, const QString& mapFolder);

    // Whether a control differs from the state the load gave it.
    bool changed() const { return controls != loaded_; }

    SysControls controls;
    std::array<QString, 5> strings; // the form strings of the bytes 132, 133, 134, 139, 140

private:
    SysControls loaded_;
};

} // namespace yk
