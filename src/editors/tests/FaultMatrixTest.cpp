// The fault matrix: every path that writes the save runs with its k-th file call failing,
// for k = 1, 2, … until the path makes fewer calls than k. Each time the save is either
// byte for byte the old one or the complete new one (for an apply of fields: the old
// bytes with exactly the fields the message names), no temporary file is left, and a
// failure that was shown names its real cause. A new write path joins with one row.
#include "Chn.h"
#include "Dds.h"
#include "DdsFile.h"
#include "FailingFileOps.h"
#include "Item.h"
#include "MagMakkaMoon.h"
#include "Map.h"
#include "ModuleSengenETC.h"
#include "SaveError.h"
#include "SaveImage.h"
#include "SlotSave.h"
#include "Status.h"
#include "SysEditor.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace yk {
namespace {

using namespace fixture;

// What a path reports: the message it failed with, and for an apply of fields how many
// of its fields reached the file.
struct Outcome {
    std::optional<QString> failure;
    std::optional<int> fieldsWritten;
};

// inPlace: the fields went into the file one by one (else into an image committed once).
Outcome ofApply(const ApplyResult& r, bool inPlace = true) {
    return {r.error ? std::optional(r.error->message()) : std::nullopt,
            inPlace ? std::optional(r.written) : std::nullopt};
}
Outcome ofAction(const std::optional<SaveError>& e) {
    return {e ? std::optional(e->message()) : std::nullopt, std::nullopt};
}
Outcome ofThrowing(const std::function<void()>& step) {
    try {
        step();
    } catch (const SaveError& e) {
        return {e.message(), std::nullopt};
    }
    return {};
}

// One write path: the save it starts from, and what the user does before the apply (a
// load, entries); it gives the apply itself, which runs under the failing layer.
struct WritePath {
    const char* name;
    std::function<std::function<Outcome()>(const SlotSave&)> prepare;
};

SaveBuilder matrixSave() {
    SaveBuilder b;
    b.human(1).magic(2).experience(70000);
    b.compDemon(4, 0x150, 3).experience(90000);
    b.headerByte(101, 0x00).makka(1000).mag(2000);
    return b;
}

const WritePath WritePaths[] = {
    {"MAG",
     [](const SlotSave& s) {
         return [&s] {
             return ofApply(applyOneValue(OneValue::Mag, s.path, s.layout, QStringLiteral("99999")));
         };
     }},
    {"position",
     [](const SlotSave& s) {
         return [&s] {
             return ofApply(applyMap(
                 s.path, s.layout,
                 {QStringLiteral("21"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("20")}));
         };
     }},
    {"items",
     [](const SlotSave& s) {
         auto editor = std::make_shared<ItemEditor>();
         EXPECT_FALSE(editor->load(s.path));
         editor->replace(0, QStringLiteral("123"), QStringLiteral("5"));
         editor->replace(63, QStringLiteral("7FF"), QStringLiteral("0"));
         editor->setGem(2, QStringLiteral("9"));
         return [&s, editor] { return ofApply(editor->apply(s.path)); };
     }},
    {"flags in place",
     [](const SlotSave& s) {
         auto editor = std::make_shared<SysEditor>();
         EXPECT_FALSE(editor->load(s.path));
         editor->clickOption(SysOption::DCS10);
         editor->controls.yuuka = true;
         return [&s, editor] { return ofAction(editor->apply(s.path, s.layout, s.folder)); };
     }},
    {"flags with the reset and the fill",
     [](const SlotSave& s) {
         auto editor = std::make_shared<SysEditor>();
         EXPECT_FALSE(editor->load(s.path));
         editor->clickOption(SysOption::ANS21);
         editor->controls.newCycle = editor->controls.yuuka = editor->controls.maping = true;
         return [&s, editor] { return ofAction(editor->apply(s.path, s.layout, s.folder)); };
     }},
    {"status in place",
     [](const SlotSave& s) {
         auto editor = std::make_shared<StatusEditor>();
         EditTarget target{1, 1};
         EXPECT_FALSE(editor->load(s.path, s.layout, target));
         editor->setText(statusRow("TextLevel"), QStringLiteral("50"));
         return [&s, editor] { return ofApply(editor->apply(s.path).result, false); };
     }},
    {"status with a changed magic count",
     [](const SlotSave& s) {
         auto editor = std::make_shared<StatusEditor>();
         EditTarget target{4, 2};
         EXPECT_FALSE(editor->load(s.path, s.layout, target));
         editor->setText(statusRow("TextLevel"), QStringLiteral("50"));
         editor->mahou().more();
         return [&s, editor] { return ofApply(editor->apply(s.path).result, false); };
     }},
    {"the reset",
     [](const SlotSave& s) {
         return [&s] { return ofThrowing([&] { resetSecondCycleIn(s.path, s.layout); }); };
     }},
    {"the fill",
     [](const SlotSave& s) {
         return [&s] { return ofThrowing([&] { fillAutoMapIn(s.path, s.layout, readMapData(s.folder)); }); };
     }},
    {"the COMP reordering",
     [](const SlotSave& s) {
         CompOrder order;
         for (int i = 0; i < 32; ++i)
             order[i] = 31 - i;
         return [&s, order] { return ofThrowing([&] { reorderComp(s.path, s.layout, order); }); };
     }},
    {"a human summon spell and the re-summon list",
     [](const SlotSave& s) {
         const HumanSpellIds ids = loadDds(s.path, s.layout).humanIds;
         return [&s, ids] {
             return ofApply(applyDds(s.path, s.layout, ids, 6, 2, {"5", "0", "0", "0", "0", "1"}).result);
         };
     }},
    {"a summon-spell import",
     [](const SlotSave& s) {
         writeFile(s.file(QStringLiteral("spell.bin")), Record(0x160, 4).build(0x99));
         return [&s] {
             const SpellOutcome out = importSpell(s.path, s.layout, prepareImport(s.layout, 4), s.folder,
                                                  QStringLiteral("spell.bin"));
             return Outcome{out.message.isEmpty() ? std::nullopt : std::optional(out.message), std::nullopt};
         };
     }},
};

// The writes into the save a clean run makes, in order, to tell which fields a failed
// apply of fields left behind.
class WriteRecorder : public FailingFileOps {
public:
    explicit WriteRecorder(QString save) : FailingFileOps({.nth = 1 << 30}), save_(std::move(save)) {}
    std::vector<std::pair<std::int64_t, QByteArray>> writes;
    std::int64_t write(int fd, const void* buf, std::int64_t n, std::int64_t at) override {
        FileInfo a, b;
        const std::int64_t r = FailingFileOps::write(fd, buf, n, at);
        if (r > 0 && systemFileOps().info(fd, a) == 0 && systemFileOps().infoOfPath(save_, b) == 0 &&
            a.id == b.id)
            writes.push_back({at, QByteArray(static_cast<const char*>(buf), r)});
        return r;
    }

private:
    QString save_;
};

// The save set up for a path, walked as the edit menu does, with the auto-map file.
struct PathSave {
    PathSave() : slot(matrixSave(), Walk::Yes) { slot.writeMapData(mapData()); }
    SlotSave slot;
};

// The text a failed apply of n fields must carry about what it wrote.
QString fieldsNote(int n, int total) {
    if (n == 0)
        return QStringLiteral("何も書き込んでいません");
    if (n == total)
        return QStringLiteral("すべて書き込み済み");
    return QStringLiteral("先頭から %1 項目は書き込み済み").arg(n);
}

TEST(FaultMatrix, EveryFailedFileCallLeavesTheOldOrTheNewSaveAndSaysWhy) {
    const int err = ENOSPC;
    const QString cause = QStringLiteral("ディスクの空きが足りません");
    for (const WritePath& path : WritePaths) {
        for (const bool exchange : {true, false}) {
            SCOPED_TRACE(std::string(path.name) + (exchange ? "" : ", without the swap"));
            // The complete new save, and the writes that make it.
            QByteArray complete;
            std::vector<std::pair<std::int64_t, QByteArray>> writes;
            int fields = 0;
            {
                PathSave clean;
                const auto apply = path.prepare(clean.slot);
                WriteRecorder recorder(clean.slot.path);
                ScopedFileOps scoped(recorder);
                const Outcome o = apply();
                ASSERT_FALSE(o.failure) << o.failure->toStdString();
                complete = clean.slot.bytes();
                writes = recorder.writes;
                fields = o.fieldsWritten.value_or(0);
            }
            ASSERT_NE(complete, PathSave().slot.original);

            for (int k = 1;; ++k) {
                SCOPED_TRACE(k);
                PathSave run;
                const auto apply = path.prepare(run.slot);
                FailingFileOps ops({.call = FileCall::Any, .nth = k, .err = err, .noExchange = !exchange});
                Outcome o;
                {
                    ScopedFileOps scoped(ops);
                    o = apply();
                }
                if (ops.failures() == 0) { // the path made fewer than k calls: done
                    EXPECT_FALSE(o.failure);
                    EXPECT_EQ(run.slot.bytes(), complete);
                    EXPECT_GT(k, 1);
                    break;
                }
                const QByteArray now = run.slot.bytes();
                const std::string failed = callName(ops.lastFailed());
                SCOPED_TRACE(failed);
                if (o.failure) {
                    EXPECT_TRUE(o.failure->contains(cause)) << o.failure->toStdString();
                    EXPECT_TRUE(o.failure->contains(slotFileName(1)) ||
                                o.failure->contains(QStringLiteral("Mapdata.ams")) ||
                                o.failure->contains(QStringLiteral("spell.bin")))
                        << o.failure->toStdString();
                }
                if (o.fieldsWritten) {
                    // An apply of fields: the old bytes with exactly the first n writes.
                    QByteArray expected = run.slot.original;
                    const int n = *o.fieldsWritten;
                    ASSERT_LE(std::size_t(n), writes.size());
                    for (int i = 0; i < n; ++i)
                        expected.replace(writes[i].first, writes[i].second.size(), writes[i].second);
                    EXPECT_EQ(firstDifference(now, expected), -1);
                    if (o.failure) {
                        EXPECT_TRUE(o.failure->contains(fieldsNote(n, fields))) << o.failure->toStdString();
                    }
                } else if (o.failure) {
                    // Old, or new when every byte had landed and the message says so.
                    if (now == complete) {
                        EXPECT_TRUE(o.failure->contains(QStringLiteral("すべて書き込み済み")))
                            << o.failure->toStdString();
                    } else {
                        EXPECT_EQ(firstDifference(now, run.slot.original), -1);
                    }
                } else {
                    EXPECT_EQ(firstDifference(now, complete), -1); // a failure the path rightly shrugged off
                }
                // The one leftover allowed: the old save a finished swap could not remove,
                // which the next rebuild removes.
                if (!(now == complete && ops.lastFailed() == FileCall::Remove)) {
                    EXPECT_FALSE(run.slot.tempLeft());
                }
                if (k > 2000) {
                    ADD_FAILURE() << "the path never completes";
                    break;
                }
            }
        }
    }
}

} // namespace
} // namespace yk
