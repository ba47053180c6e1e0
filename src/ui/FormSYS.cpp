/*
 * Makes check boxes and option buttons from text tables, binds them to the fields of
 * editor_.controls and arranges them in frames. load() fills the editor from the session's save
 * and shows the result. The state of the window goes back to the fields when take() runs: before
 * an apply, and also at a click on an option button, so that the editor works on what the user
 * sees.
 */
#include "ui/FormSYS.h"

#include "core/files/FileLayer.h"
#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/SessionImage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace yk::ui {

namespace {
// A negative index marks a control that stands alone and keeps its plain name; from 0 up, the
// index becomes part of an array name.
QString controlName(const SysControlText& t) {
    const QString base = QString::fromLatin1(t.control);
    return t.index < 0 ? base : arrayName(base, t.index);
}
template <typename W> W* control(const SysControlText& t) {
    return named(new W(t.caption), controlName(t), t.accessibleName);
}
} // namespace

FormSYS::FormSYS() : binding_(new Binding(this, Takes::AtApply, [this] { return editor_.changed(); })) {
    setupForm(this, "FormSYS", SysCaption);

    // The lambdas below keep references and pointers into this object. They stay valid because it
    // is part of the member editor_ and never changes its address during the form's life.
    SysControls& c = editor_.controls;
    std::array<QCheckBox*, SysCheckCount> checks{};
    std::array<QRadioButton*, SysOptionCount> options{};
    std::array<QCheckBox*, 3> actions{};
    for (int i = 0; i < SysCheckCount; ++i) {
        checks[i] = control<QCheckBox>(SysCheckTexts[i]);
        binding_->check(
            checks[i], [&c, i] { return c.checked[i]; }, [&c, i](bool on) { c.checked[i] = on; });
    }
    for (int o = 0; o < SysOptionCount; ++o) {
        options[o] = control<QRadioButton>(SysOptionTexts[o]);
        const int group = groupOf(SysOption(o));
        // Each group stores one chosen option, and a button reads as checked when its group's
        // field names it. The setter ignores its argument and stores the option, so it must be
        // called only for a button that is on; otherwise it would overwrite the group's choice.
        binding_->check(
            options[o], [&c, group, o] { return c.selected[group] == SysOption(o); },
            [&c, group, o](bool) { c.selected[group] = SysOption(o); });
        // Selecting a version checks its group's box.
        connect(options[o], &QRadioButton::clicked, this, [this, o] {
            // The order matters: show() refills the controls from the editor, so clicks on other
            // controls that take() had not collected first would be lost.
            binding_->take();
            editor_.clickOption(SysOption(o));
            binding_->show();
        });
    }
    // The pointers must stand in the order of SysActionTexts, since index a pairs a caption with
    // its field. Each lambda copies its pointer because this array ends with the constructor.
    const std::array<bool*, 3> actionStates{&c.newCycle, &c.yuuka, &c.maping};
    for (int a = 0; a < 3; ++a) {
        actions[a] = control<QCheckBox>(SysActionTexts[a]);
        bool* state = actionStates[a];
        binding_->check(
            actions[a], [state] { return *state; }, [state](bool on) { *state = on; });
    }
    // One height for every row, so that a caption in Japanese does not widen the spacing
    // of the versions within a frame.
    int rowHeight = 0;
    for (QWidget* w : checks)
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    for (QWidget* w : options)
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    for (QWidget* w : checks)
        w->setFixedHeight(rowHeight);
    for (QWidget* w : options)
        w->setFixedHeight(rowHeight);

    // One frame per versioned program: its check box at the top left, then its versions.
    // The option buttons of a frame are exclusive among themselves.
    std::array<QGroupBox*, 3> frames{};
    for (int g = 0; g < 3; ++g) {
        frames[g] = new QGroupBox(SysGroups[g].caption);
        frames[g]->setObjectName(QString::fromLatin1(SysGroups[g].frame));
        auto* box = new QVBoxLayout(frames[g]);
        box->addWidget(checks[std::size_t(SysGroups[g].check)]);
        // Adding a button to this layout makes the frame its parent, and Qt keeps radio buttons
        // exclusive within one parent. One version in each frame can therefore be selected at the
        // same time.
        for (int o = 0; o < SysOptionCount; ++o)
            if (groupOf(SysOption(o)) == g)
                box->addWidget(options[o]);
        box->addStretch();
    }

    auto* frame1 = new QGroupBox(SysSoftwareFrame);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* soft = new QGridLayout(frame1);
    soft->addWidget(checks[std::size_t(SysCheck::DDS)], 0, 0);
    soft->addWidget(checks[std::size_t(SysCheck::AMS)], 0, 1);
    soft->addWidget(checks[std::size_t(SysCheck::ARS)], 0, 2);
    for (int g = 0; g < 3; ++g)
        soft->addWidget(frames[g], 1, g);
    for (int k = 0; k < 5; ++k)
        soft->addWidget(checks[std::size_t(sebaCheck(k))], 2 + k, 0);
    // These boxes fill column 1 from row 2 to row 6 and then go on in column 2. For k = 6 the row
    // is 2 + 6 % 5 = 3 and the column 1 + 6 / 5 = 2.
    for (int k = 0; k < 8; ++k)
        soft->addWidget(checks[std::size_t(deCheck(k))], 2 + k % 5, 1 + k / 5);

    const auto [apply, discard] =
        applyDiscardButtons(this, QStringLiteral("Command1"), QStringLiteral("Command2"), [this] {
            binding_->take();
            finishApply(this, editor_.apply(session().save(), session().layout, workingFolder()));
        });

    auto* grid = new QGridLayout(this);
    grid->addWidget(frame1, 0, 0, 1, 3);
    for (int a = 0; a < 3; ++a)
        grid->addWidget(actions[a], 1 + a, 0, 1, 2);
    grid->addWidget(apply, 2, 2);
    grid->addWidget(discard, 3, 2);
    finishForm(this);
}

std::optional<SaveError> FormSYS::load() {
    if (auto error = loadFromSession([&](const SaveImage& save) { return editor_.load(save); }))
        return error;
    binding_->show();
    return std::nullopt;
}

} // namespace yk::ui
