#include "ui/FormSYS.h"

#include "core/files/FileLayer.h"
#include "core/session/Session.h"
#include "core/text/Messages.h"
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
QString controlName(const SysControlText& t) {
    const QString base = QString::fromLatin1(t.control);
    return t.index < 0 ? base : arrayName(base, t.index);
}
template <typename W> W* control(const SysControlText& t) {
    return named(new W(t.caption), controlName(t), t.accessibleName);
}
} // namespace

FormSYS::FormSYS() {
    setupForm(this, "FormSYS", SysCaption);

    for (int c = 0; c < SysCheckCount; ++c)
        checks_[c] = control<QCheckBox>(SysCheckTexts[c]);
    for (int o = 0; o < SysOptionCount; ++o) {
        options_[o] = control<QRadioButton>(SysOptionTexts[o]);
        connect(options_[o], &QRadioButton::clicked, this, [this, o] {
            takeControls();
            editor_.clickOption(SysOption(o));
            showControls();
        });
    }
    for (int a = 0; a < 3; ++a)
        actions_[a] = control<QCheckBox>(SysActionTexts[a]);
    // One height for every row, so that a caption in Japanese does not widen the spacing
    // of the versions within a frame.
    int rowHeight = 0;
    for (QWidget* w : checks_)
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    for (QWidget* w : options_)
        rowHeight = std::max(rowHeight, w->sizeHint().height());
    for (QWidget* w : checks_)
        w->setFixedHeight(rowHeight);
    for (QWidget* w : options_)
        w->setFixedHeight(rowHeight);

    // One frame per versioned program: its check box at the top left, then its versions.
    // The option buttons of a frame are exclusive among themselves.
    std::array<QGroupBox*, 3> frames{};
    for (int g = 0; g < 3; ++g) {
        frames[g] = new QGroupBox(SysGroups[g].caption);
        frames[g]->setObjectName(QString::fromLatin1(SysGroups[g].frame));
        auto* box = new QVBoxLayout(frames[g]);
        box->addWidget(checks_[std::size_t(SysGroups[g].check)]);
        for (int o = 0; o < SysOptionCount; ++o)
            if (groupOf(SysOption(o)) == g)
                box->addWidget(options_[o]);
        box->addStretch();
    }

    auto* frame1 = new QGroupBox(SysSoftwareFrame);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* soft = new QGridLayout(frame1);
    soft->addWidget(checks_[std::size_t(SysCheck::DDS)], 0, 0);
    soft->addWidget(checks_[std::size_t(SysCheck::AMS)], 0, 1);
    soft->addWidget(checks_[std::size_t(SysCheck::ARS)], 0, 2);
    for (int g = 0; g < 3; ++g)
        soft->addWidget(frames[g], 1, g);
    for (int k = 0; k < 5; ++k)
        soft->addWidget(checks_[std::size_t(sebaCheck(k))], 2 + k, 0);
    for (int k = 0; k < 8; ++k)
        soft->addWidget(checks_[std::size_t(deCheck(k))], 2 + k % 5, 1 + k / 5);

    const auto [apply, discard] =
        applyDiscardButtons(this, QStringLiteral("Command1"), QStringLiteral("Command2"), [this] {
            takeControls();
            finishApply(this, editor_.apply(session().save(), session().layout, workingFolder()));
        });

    auto* grid = new QGridLayout(this);
    grid->addWidget(frame1, 0, 0, 1, 3);
    for (int a = 0; a < 3; ++a)
        grid->addWidget(actions_[a], 1 + a, 0, 1, 2);
    grid->addWidget(apply, 2, 2);
    grid->addWidget(discard, 3, 2);
    finishForm(this);
}

std::optional<SaveError> FormSYS::load() {
    if (auto error = loadFromSession([&](const SaveImage& save) { return editor_.load(save); }))
        return error;
    showControls();
    return std::nullopt;
}

void FormSYS::showControls() {
    const SysControls& c = editor_.controls;
    for (int i = 0; i < SysCheckCount; ++i)
        checks_[i]->setChecked(c.checked[i]);
    for (int o = 0; o < SysOptionCount; ++o)
        options_[o]->setChecked(c.selected[groupOf(SysOption(o))] == SysOption(o));
    actions_[0]->setChecked(c.newCycle);
    actions_[1]->setChecked(c.yuuka);
    actions_[2]->setChecked(c.maping);
}

void FormSYS::takeControls() {
    SysControls& c = editor_.controls;
    for (int i = 0; i < SysCheckCount; ++i)
        c.checked[i] = checks_[i]->isChecked();
    for (int o = 0; o < SysOptionCount; ++o)
        if (options_[o]->isChecked())
            c.selected[groupOf(SysOption(o))] = SysOption(o);
    c.newCycle = actions_[0]->isChecked();
    c.yuuka = actions_[1]->isChecked();
    c.maping = actions_[2]->isChecked();
}

} // namespace yk::ui
