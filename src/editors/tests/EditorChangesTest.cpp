// What each form's model says differs from its loaded state: the question before leaving
// a form asks it. A change counts, a change undone does not, and what the apply does not
// write (a selection, the boxes that prepare a line's replace) is no change.
#include "NamedRows.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "editors/ChaSentakuEditor.h"
#include "editors/ChnEditor.h"
#include "editors/DdsEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MapEditor.h"
#include "editors/StatusEditor.h"
#include "editors/SysEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace yk {
namespace {

using namespace fixture;

// A save with a human record 1 with two magic entries, a demon in COMP slot 1 and a
// reference to record 1 in slot 9.
SaveBuilder changesSave() {
    SaveBuilder b;
    b.human(1).names(QStringLiteral("ユウカ")).magic(2);
    b.compDemon(0, 0x120, 255).names(QStringLiteral("ケルベロス"));
    // Slots are counted from 0 here, so index 8 is the ninth slot, and the 2 is the human's id,
    // which belongs to record 1. The rows that choose slot 8 or load record 1 depend on this
    // arrangement.
    b.compHuman(8, 2);
    return b;
}

// The steps of a row: each changes the model loaded from the save, or undoes a change.
using Step = std::function<void()>;

// A row hands over its steps and its changed() as closures, so models with quite different
// interfaces can go through one test body.
struct ChangeCase {
    const char* name;
    // Loads the model and gives its steps and its changed().
    std::function<void(const SlotSave&, std::vector<Step>&, std::function<bool()>&)> load;
    std::vector<bool> changed; // after each step
};
// gtest finds this by argument type when it prints a parameter. Without it a failure would show
// the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The steps and changed() run after the loading function has returned, so they cannot refer to a
// local model. Each closure holds a shared pointer to the same model, which lives as long as the
// last of them.
template <typename Model> std::shared_ptr<Model> kept(Model model) {
    return std::make_shared<Model>(std::move(model));
}

const ChangeCase ChangeCases[] = {
    {"MagTypedThenTypedBack",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(MagMakkaMoonEditor(OneValue::Mag));
         // A failed ASSERT returns from this lambda only, not from the test. changed is then still
         // empty, which the test body checks before calling it. The load returns an error or
         // nothing, hence the ASSERT_FALSE.
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         const QString loaded = m->text();
         steps = {[m] { m->setText(QStringLiteral("77")); }, [m, loaded] { m->setText(loaded); }};
         changed = [m] { return m->changed(); };
     },
     {true, false}},
    {"MoonTheSameValueOtherwiseSpelledCounts",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(MagMakkaMoonEditor(OneValue::Moon));
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         const QString loaded = m->text();
         // A leading zero leaves the number the same but alters the text, and the model compares
         // the text. A form can therefore count as changed although the value typed is equal.
         steps = {[m, loaded] { m->setText(QStringLiteral("0") + loaded); }};
         changed = [m] { return m->changed(); };
     },
     {true}},
    {"PositionOneBox",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(MapEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         const QString loaded = m->text(3);
         steps = {[m] { m->setText(3, QStringLiteral("7F")); }, [m, loaded] { m->setText(3, loaded); }};
         changed = [m] { return m->changed(); };
     },
     {true, false}},
    {"SummonManagerSlotChosenIsNoChangeAHumanIs",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(DdsEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         // Choosing slot 8 only says where a spell would go. Entry 0 of the combo is a human to be
         // written, so it counts, and going back to ComboNoChange takes the change away with the
         // slot still chosen.
         steps = {[m] { m->chooseSlot(8); }, [m] { m->setCombo(0); }, [m] { m->setCombo(ComboNoChange); }};
         changed = [m] { return m->changed(); };
     },
     {false, true, false}},
    {"SummonManagerReSummonBox",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(DdsEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         const QString loaded = m->reSummon(5);
         steps = {[m] { m->setReSummon(5, QStringLiteral("12")); },
                  [m, loaded] { m->setReSummon(5, loaded); }};
         changed = [m] { return m->changed(); };
     },
     {true, false}},
    {"ItemsAGemCountAndALineReplaced",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(ItemEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref())));
         const QString gem = m->gems()[15];
         // The id and count of the line are kept from before the edit, since both are needed to
         // put the line back and have changed() return to false.
         const ItemBoxes line = m->select(63);
         steps = {[m] { m->setGem(15, QStringLiteral("9")); }, [m, gem] { m->setGem(15, gem); },
                  [m] { m->replace(63, QStringLiteral("1A2"), QStringLiteral("3")); },
                  [m, line] { m->replace(63, line.id, line.count); }};
         changed = [m] { return m->changed(); };
     },
     {true, false, true, false}},
    {"ItemsTheBoxesThatPrepareAReplaceAreNoChange",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(ItemEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref())));
         steps = {[m] {
                      m->selectLine(3);
                      m->fillBoxes();
                  },
                  [m] { m->setIdText(QStringLiteral("12")); },
                  [m] { ASSERT_EQ(m->replaceSelected(), ItemEditor::Replace::Done); }};
         changed = [m] { return m->changed(); };
     },
     {false, false, true}},
    {"FlagsACheckAndAVersion",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(SysEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref())));
         const SysControls loaded = m->controls;
         // The check is inverted rather than set, so the step makes a difference whatever the save
         // held. Assigning the loaded copy restores all controls at once, which lets the next step
         // start from an unchanged model.
         steps = {[m] { m->controls.check(SysCheck::DDS) = !m->controls.check(SysCheck::DDS); },
                  [m, loaded] { m->controls = loaded; }, [m] { m->controls.newCycle = true; },
                  [m, loaded] { m->controls = loaded; }, [m] { m->clickOption(SysOption::ANS21); }};
         changed = [m] { return m->changed(); };
     },
     {true, false, true, false, true}},
    {"StatusABoxAListAndTheMagicCount",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(StatusEditor());
         EditTarget target{1, 1};
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout, target));
         const int level = statusRow("TextLevel");
         const QString loaded = m->text(level);
         const int awakening = statusRow("Combokakuseido");
         // The row is looked up by name. A name that is not found must stop the case here, before
         // its number is used as an index.
         ASSERT_GE(awakening, 0);
         const int chosen = m->selection(awakening);
         // The list step picks the entry after the loaded one, so the loaded selection must not be
         // the last. The last pair adds a magic entry and removes it again, which brings the count
         // back to the 2 of the record.
         steps = {[m, level] { m->setText(level, QStringLiteral("14")); },
                  [m, level, loaded] { m->setText(level, loaded); },
                  [m, awakening, chosen] { m->select(awakening, chosen + 1); },
                  [m, awakening, chosen] { m->select(awakening, chosen); },
                  [m] { m->mahou().more(); },
                  [m] { m->mahou().fewer(); }};
         changed = [m] { return m->changed(); };
     },
     {true, false, true, false, true, false}},
    {"MagicByteBoxesAndASelectedLineAreNoChange",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(StatusEditor());
         EditTarget target{1, 1};
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout, target));
         // Selecting a magic line and typing into a byte box prepare a replacement without making
         // it. replace() is what puts the bytes into the list, so the third step is the first to
         // count.
         steps = {[m] { m->mahou().select(0); }, [m] { m->mahou().setByteText(0, QStringLiteral("FF")); },
                  [m] { m->mahou().replace(); }};
         changed = [m] { return m->changed(); };
     },
     {false, false, true}},
    {"ReorderASelectionIsNoChangeAMoveIs",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(ChnEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         // Index 8 is where the save has its human reference. Marking it changes nothing yet;
         // moving it to the other list does.
         steps = {[m] { m->selectBefore(8); }, [m] { m->moveToAfter(); }};
         changed = [m] { return m->changed(); };
     },
     {false, true}},
    {"SelectionNeverChanges",
     [](const SlotSave& s, std::vector<Step>& steps, std::function<bool()>& changed) {
         auto m = kept(ChaSentakuEditor());
         ASSERT_FALSE(m->load(imageOf(s.ref()), s.layout));
         // This form only picks what to edit next, so neither switching to the humans nor choosing
         // one may raise the question before leaving.
         steps = {[m] { m->setMode(ChaSentakuEditor::Mode::Humans); },
                  [m] { m->select(ChaSentakuEditor::List::Humans, 1); }};
         changed = [m] { return m->changed(); };
     },
     {false, false}},
};

class AModel : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(AModel, SaysWhatDiffersFromItsLoadedState) {
    const ChangeCase& c = GetParam();
    SlotSave save(changesSave(), Walk::Yes);
    std::vector<Step> steps;
    std::function<bool()> changed;
    c.load(save, steps, changed);
    ASSERT_TRUE(changed);
    // The starting point has to be unchanged, otherwise a row whose first step expects true would
    // pass without the step having done anything.
    EXPECT_FALSE(changed()) << "as loaded";
    // The expected values are read by the index of the step, so a row with fewer of them than
    // steps would be read past its end.
    ASSERT_EQ(steps.size(), c.changed.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // The steps run on one model and build on each other; each expected value describes the
        // state after all steps so far, not the effect of one alone.
        steps[k]();
        EXPECT_EQ(changed(), c.changed[k]) << "after step " << k + 1;
    }
    // No step calls an apply, so the file must still hold the bytes it was built with.
    EXPECT_EQ(save.bytes(), save.original) << "a model's changes write nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryForm, AModel, ::testing::ValuesIn(ChangeCases), RowName{});

} // namespace
} // namespace yk
