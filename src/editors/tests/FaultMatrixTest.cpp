// The fault matrix: every path that writes the save runs with its k-th file call failing,
// for k = 1, 2, … until the path makes fewer calls than k. Each time the save is either
// byte for byte the old one or the complete new one, no temporary file is left, and a
// failure that was shown names its real cause. A clean run reaches the save in one write
// or one replace, each made durable in order. A new write path joins with one row.
#include "FailingFileOps.h"
#include "SessionWalk.h"
#include "SlotSave.h"
#include "core/backup/BackupStore.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "editors/BackupEditor.h"
#include "editors/ChnEditor.h"
#include "editors/DdsEditor.h"
#include "editors/DdsFileEditor.h"
#include "editors/ItemEditor.h"
#include "editors/MagMakkaMoonEditor.h"
#include "editors/MapEditor.h"
#include "editors/StatusEditor.h"
#include "editors/SysEditor.h"
#include "editors/history/Undo.h"
#include "editors/tool/SaveFields.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace yk {
namespace {

using namespace fixture;

// What a path reports: the message it failed with, if any.
using Outcome = std::optional<QString>;

// What a path left behind is kept as the forms keep it.
Outcome ofApply(const ApplyResult& r) {
    session().keep(r.trace);
    return r.error ? std::optional(r.error->message()) : std::nullopt;
}
Outcome ofThrowing(const std::function<void()>& step) {
    try {
        step();
    } catch (const SaveError& e) {
        return e.message();
    }
    return {};
}

Outcome ofToolCommit(const SlotSave& s, const ToolSave& read, const QByteArray& bytes) {
    SaveTrace trace;
    const Outcome o = ofThrowing([&] { commitToolSave(s.ref(), read.bytes, bytes, trace); });
    session().keep(trace);
    return o;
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
             return ofApply(
                 MagMakkaMoonEditor(OneValue::Mag, QStringLiteral("99999")).apply(s.ref(), s.layout));
         };
     }},
    {"position",
     [](const SlotSave& s) {
         return [&s] {
             return ofApply(MapEditor({QStringLiteral("21"), QStringLiteral("3"), QStringLiteral("10"),
                                       QStringLiteral("20")})
                                .apply(s.ref(), s.layout));
         };
     }},
    {"items",
     [](const SlotSave& s) {
         auto editor = std::make_shared<ItemEditor>();
         EXPECT_FALSE(editor->load(imageOf(s.ref())));
         editor->replace(0, QStringLiteral("123"), QStringLiteral("5"));
         editor->replace(63, QStringLiteral("7FF"), QStringLiteral("0"));
         editor->setGem(2, QStringLiteral("9"));
         return [&s, editor] { return ofApply(editor->apply(s.ref())); };
     }},
    {"flags in place",
     [](const SlotSave& s) {
         auto editor = std::make_shared<SysEditor>();
         EXPECT_FALSE(editor->load(imageOf(s.ref())));
         editor->clickOption(SysOption::DCS10);
         editor->controls.yuuka = true;
         return [&s, editor] { return ofApply(editor->apply(s.ref(), s.layout, s.folder)); };
     }},
    {"flags with the reset and the fill",
     [](const SlotSave& s) {
         auto editor = std::make_shared<SysEditor>();
         EXPECT_FALSE(editor->load(imageOf(s.ref())));
         editor->clickOption(SysOption::ANS21);
         editor->controls.newCycle = editor->controls.yuuka = editor->controls.maping = true;
         return [&s, editor] { return ofApply(editor->apply(s.ref(), s.layout, s.folder)); };
     }},
    {"status in place",
     [](const SlotSave& s) {
         auto editor = std::make_shared<StatusEditor>();
         EditTarget target{1, 1};
         EXPECT_FALSE(editor->load(imageOf(s.ref()), s.layout, target));
         editor->setText(statusRow("TextLevel"), QStringLiteral("50"));
         return [&s, editor] { return ofApply(editor->apply(s.ref())); };
     }},
    {"status with a changed magic count",
     [](const SlotSave& s) {
         auto editor = std::make_shared<StatusEditor>();
         EditTarget target{4, 2};
         EXPECT_FALSE(editor->load(imageOf(s.ref()), s.layout, target));
         editor->setText(statusRow("TextLevel"), QStringLiteral("50"));
         editor->mahou().more();
         return [&s, editor] { return ofApply(editor->apply(s.ref())); };
     }},
    {"the reset",
     [](const SlotSave& s) {
         return [&s] { return ofThrowing([&] { session().keep(resetSecondCycleIn(s.ref(), s.layout)); }); };
     }},
    {"the fill",
     [](const SlotSave& s) {
         return [&s] {
             return ofThrowing(
                 [&] { session().keep(fillAutoMapIn(s.ref(), s.layout, readMapData(s.folder))); });
         };
     }},
    {"the COMP reordering",
     [](const SlotSave& s) {
         CompOrder order;
         for (int i = 0; i < 32; ++i)
             order[i] = 31 - i;
         return [&s, order] {
             return ofThrowing([&] { session().keep(reorderComp(s.ref(), s.layout, order)); });
         };
     }},
    {"a human summon spell and the re-summon list",
     [](const SlotSave& s) {
         auto editor = std::make_shared<DdsEditor>();
         EXPECT_FALSE(editor->load(imageOf(s.ref()), s.layout));
         editor->chooseSlot(6);
         editor->setCombo(2);
         const ReSummonTexts texts{"5", "0", "0", "0", "0", "1"};
         for (int k = 0; k < ReSummonCount; ++k)
             editor->setReSummon(k, texts[std::size_t(k)]);
         return [&s, editor] { return ofApply(editor->apply(s.ref(), s.layout)); };
     }},
    {"a summon-spell import",
     [](const SlotSave& s) {
         writeFile(s.file(QStringLiteral("spell.bin")), Record(0x160, 4).build(0x99));
         return [&s] {
             const ApplyResult out = kept(importSpell(s.ref(), s.layout, prepareImport(s.layout, 4), s.folder,
                                                      QStringLiteral("spell.bin")));
             if (out.error)
                 return ofApply(out);
             return out.message.isEmpty() ? std::nullopt : std::optional(out.message);
         };
     }},
    {"the save tool's set in place",
     [](const SlotSave& s) {
         const ToolSave read = readToolSave(s.ref());
         QByteArray bytes = read.bytes;
         EXPECT_FALSE(setFields(bytes, {{QStringLiteral("mag"), QStringLiteral("5")},
                                        {QStringLiteral("humans[1].level"), QStringLiteral("50")}}));
         return [&s, read, bytes] { return ofToolCommit(s, read, bytes); };
     }},
    {"the save tool's set of a magic count",
     [](const SlotSave& s) {
         const ToolSave read = readToolSave(s.ref());
         QByteArray bytes = read.bytes;
         EXPECT_FALSE(setFields(bytes, {{QStringLiteral("comp[4].magic.count"), QStringLiteral("5")}}));
         return [&s, read, bytes] { return ofToolCommit(s, read, bytes); };
     }},
    {"a restore of a backup of another layout",
     [](const SlotSave& s) {
         SaveBuilder other = matrixSave();
         other.human(1).magic(5);
         EXPECT_TRUE(BackupStore(session().backup.root, s.path).keep(other.build(), QStringLiteral("x")));
         auto editor = std::make_shared<BackupEditor>(s.path, &session().backup);
         editor->load();
         return [editor] { return ofApply(editor->restore()); };
     }},
};

// A path that another path's write comes before: that write, done without faults.
void runPath(const char* name, const SlotSave& s) {
    for (const WritePath& p : WritePaths)
        if (std::string_view(p.name) == name) {
            EXPECT_FALSE(p.prepare(s)()) << name;
            return;
        }
    ADD_FAILURE() << "no write path " << name;
}
std::function<Outcome()> undoing(const SlotSave& s, UndoKind kind) {
    return [&s, kind] { return ofApply(undoWrite(s.ref(), kind).result); };
}

// Undo and redo write like any other change: in place when the length stays, by the
// rebuild when it differs.
const WritePath UndoPaths[] = {
    {"undo of the MAG apply",
     [](const SlotSave& s) {
         runPath("MAG", s);
         return undoing(s, UndoKind::Undo);
     }},
    {"undo of a changed magic count",
     [](const SlotSave& s) {
         runPath("status with a changed magic count", s);
         return undoing(s, UndoKind::Undo);
     }},
    {"redo of the MAG apply",
     [](const SlotSave& s) {
         runPath("MAG", s);
         EXPECT_FALSE(undoing(s, UndoKind::Undo)());
         return undoing(s, UndoKind::Redo);
     }},
    {"redo of a changed magic count",
     [](const SlotSave& s) {
         runPath("status with a changed magic count", s);
         EXPECT_FALSE(undoing(s, UndoKind::Undo)());
         return undoing(s, UndoKind::Redo);
     }},
};

// The save set up for a path, walked as the edit menu does, with the auto-map file, and
// backed up as the program backs it up.
struct PathSave {
    PathSave() : slot(matrixSave(), Walk::Yes) {
        slot.writeMapData(mapData());
        session().backup.root = store.path();
    }
    ~PathSave() { session().backup = BackupPlan{}; }
    std::vector<BackupEntry> backups() const { return BackupStore(store.path(), slot.path).list(); }
    QTemporaryDir store;
    SlotSave slot;
};

// The one backup a clean run makes (beside the `had` the path started with) holds the save
// it replaced (`before`) and is complete (its name given) before the save is first touched.
void expectOneBackupFirst(const PathSave& save, const std::vector<LoggedCall>& log, std::size_t had,
                          const QByteArray& before) {
    const std::vector<BackupEntry> list = save.backups();
    ASSERT_EQ(list.size(), had + 1);
    EXPECT_EQ(BackupStore(save.store.path(), save.slot.path).read(list[0]), before);
    std::ptrdiff_t named = -1, touched = -1;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(log.size()); ++i) {
        const LoggedCall& l = log[i];
        if (named < 0 && l.call == FileCall::Rename && l.done && l.to.endsWith(list[0].file))
            named = i;
        const bool onSave = l.path.endsWith(slotFileName(1)) || l.to.endsWith(slotFileName(1));
        if (touched < 0 && onSave &&
            (l.call == FileCall::Write || l.call == FileCall::Exchange || l.call == FileCall::Rename))
            touched = i;
    }
    EXPECT_GE(named, 0);
    EXPECT_LT(named, touched);
}

// Where in the log the first call of a kind on a file ending in name stands, from `from`
// on; -1 when there is none.
std::ptrdiff_t indexOf(const std::vector<LoggedCall>& log, FileCall c, const QString& name,
                       std::ptrdiff_t from = 0) {
    for (std::ptrdiff_t i = from; i < std::ptrdiff_t(log.size()); ++i)
        if (log[i].call == c && (name.isEmpty() || log[i].path.endsWith(name, Qt::CaseInsensitive)))
            return i;
    return -1;
}

// A clean run reaches the save in one write into it or one replace of it, never both, and
// makes it durable in order: the write, then its sync; or the new file's sync, the
// replace, then the folder's sync.
void expectOneDurableCommit(const std::vector<LoggedCall>& log, const QString& save) {
    std::vector<std::ptrdiff_t> writes, replaces;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(log.size()); ++i) {
        if (log[i].call == FileCall::Write && log[i].path.endsWith(save, Qt::CaseInsensitive))
            writes.push_back(i);
        if ((log[i].call == FileCall::Exchange || log[i].call == FileCall::Rename) && log[i].done &&
            log[i].to.endsWith(save, Qt::CaseInsensitive))
            replaces.push_back(i);
    }
    QStringList calls;
    for (const LoggedCall& l : log)
        calls << QStringLiteral("%1%2 %3>%4")
                     .arg(QString::fromLatin1(callName(l.call)),
                          l.done ? QString() : QStringLiteral("(failed)"), QFileInfo(l.path).fileName(),
                          QFileInfo(l.to).fileName());
    const std::string moves = calls.join(QStringLiteral("; ")).toStdString();
    ASSERT_EQ(writes.size() + replaces.size(), 1u)
        << writes.size() << " writes, " << replaces.size() << " replaces:" << moves;
    // The floor of a crash-safe write with its backup: the backup, its folder once and the
    // save (and the save's folder after a replace); the store's index and records add none.
    std::ptrdiff_t syncs = 0;
    for (const LoggedCall& l : log)
        syncs += l.call == FileCall::Sync || l.call == FileCall::SyncFolder;
    EXPECT_EQ(syncs, writes.empty() ? 4 : 3) << moves;
    if (!writes.empty()) {
        EXPECT_GT(indexOf(log, FileCall::Sync, save, writes[0]), writes[0]);
        return;
    }
    const LoggedCall& replace = log[replaces[0]];
    std::ptrdiff_t lastTempSync = -1;
    for (std::ptrdiff_t i = 0; i < replaces[0]; ++i)
        if (log[i].call == FileCall::Sync && log[i].path == replace.path)
            lastTempSync = i;
    EXPECT_GE(lastTempSync, 0) << "the new file was not synced before the replace";
    EXPECT_GT(indexOf(log, FileCall::SyncFolder, QString(), replaces[0]), replaces[0])
        << "the folder was not synced after the replace";
}

TEST(FaultMatrix, EveryFailedFileCallLeavesTheOldOrTheNewSaveAndSaysWhy) {
    const int err = ENOSPC;
    const QString cause = QStringLiteral("ディスクの空きが足りません");
    std::vector<const WritePath*> paths;
    for (const WritePath& p : WritePaths)
        paths.push_back(&p);
    for (const WritePath& p : UndoPaths)
        paths.push_back(&p);
    for (const WritePath* each : paths) {
        const WritePath& path = *each;
        for (const bool exchange : {true, false}) {
            SCOPED_TRACE(std::string(path.name) + (exchange ? "" : ", without the swap"));
            // The complete new save, and the calls that make it.
            QByteArray complete, before;
            {
                PathSave clean;
                const auto apply = path.prepare(clean.slot);
                before = clean.slot.bytes(); // as the path finds it
                const std::size_t had = clean.backups().size();
                FailingFileOps recorder({.nth = 1 << 30, .noExchange = !exchange});
                Outcome o;
                {
                    ScopedFileOps scoped(recorder);
                    o = apply();
                }
                ASSERT_FALSE(o) << o->toStdString();
                complete = clean.slot.bytes();
                expectOneDurableCommit(recorder.log(), slotFileName(1));
                expectOneBackupFirst(clean, recorder.log(), had, before);
            }
            ASSERT_NE(complete, before);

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
                    EXPECT_FALSE(o);
                    EXPECT_EQ(run.slot.bytes(), complete);
                    EXPECT_GT(k, 1);
                    break;
                }
                const QByteArray now = run.slot.bytes();
                const std::string failed = callName(ops.lastFailed());
                SCOPED_TRACE(failed);
                if (o) {
                    EXPECT_TRUE(o->contains(cause)) << o->toStdString();
                    EXPECT_TRUE(o->contains(slotFileName(1)) || o->contains(QStringLiteral("Mapdata.ams")) ||
                                o->contains(QStringLiteral("spell.bin")))
                        << o->toStdString();
                    // Old, or new when every byte had landed and the message says so.
                    if (now == complete) {
                        EXPECT_TRUE(o->contains(QStringLiteral("すべて書き込み済み"))) << o->toStdString();
                    } else {
                        EXPECT_EQ(firstDifference(now, before), -1);
                        // A failure of the save itself says that the save is unchanged.
                        if (o->contains(slotFileName(1))) {
                            EXPECT_TRUE(o->contains(QStringLiteral("元のまま")) ||
                                        o->contains(QStringLiteral("何も書き込")))
                                << o->toStdString();
                        }
                    }
                } else {
                    EXPECT_EQ(firstDifference(now, complete), -1); // a failure the path rightly shrugged off
                }
                // The one leftover allowed: the old save a finished swap could not remove,
                // which the user is told of (and the next rebuild keeps aside).
                if (run.slot.tempLeft()) {
                    EXPECT_EQ(now, complete);
                    EXPECT_EQ(ops.lastFailed(), FileCall::Remove);
                    EXPECT_EQ(session().notices.size(), 1);
                }
                if (k > 2000) {
                    ADD_FAILURE() << "the path never completes";
                    break;
                }
            }
        }
    }
}

// The restore of a save that was deleted makes a new file, the one write path that has no
// old save: with any one of its file calls failing, there is either no save and nothing
// else in the folder, with a message that names the cause, or the whole save.
TEST(FaultMatrix, ARestoreOfADeletedSaveLeavesNoSaveOrTheWholeOne) {
    const QString cause = QStringLiteral("ディスクの空きが足りません");
    const QByteArray kept = matrixSave().mag(5).build();
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        PathSave run;
        ASSERT_TRUE(BackupStore(session().backup.root, run.slot.path).keep(kept, QStringLiteral("x")));
        const QStringList before = run.slot.entries();
        ASSERT_TRUE(QFile::remove(run.slot.path));
        BackupEditor editor(run.slot.path, &session().backup);
        editor.load();
        ASSERT_TRUE(editor.restoreStep().ask);
        FailingFileOps ops({.call = FileCall::Any, .nth = k, .err = ENOSPC});
        Outcome o;
        {
            ScopedFileOps scoped(ops);
            o = ofApply(editor.restore());
        }
        if (ops.failures() == 0) {
            EXPECT_FALSE(o);
            EXPECT_EQ(run.slot.bytes(), kept);
            EXPECT_GT(k, 1);
            break;
        }
        SCOPED_TRACE(callName(ops.lastFailed()));
        if (o) {
            EXPECT_TRUE(o->contains(cause)) << o->toStdString();
            EXPECT_TRUE(o->contains(slotFileName(1))) << o->toStdString();
            QStringList gone = before;
            gone.removeAll(slotFileName(1));
            EXPECT_EQ(run.slot.entries(), gone);
        } else {
            EXPECT_EQ(run.slot.bytes(), kept); // a failure it rightly shrugged off (the folder's sync)
        }
        if (k > 100) {
            ADD_FAILURE() << "the path never completes";
            break;
        }
    }
}

// Every write path can be undone and redone: undo leaves byte for byte the save it found,
// redo the save it wrote, twice over, and nothing is left in the folder. After each, the
// line the edit menu shows tells of it.
TEST(UndoRoundTrip, EveryWritePathIsUndoneAndRedoneByteForByte) {
    for (const WritePath& path : WritePaths) {
        SCOPED_TRACE(path.name);
        PathSave save;
        session().backup.action = QStringLiteral("改変");
        const auto apply = path.prepare(save.slot);
        const QByteArray before = save.slot.bytes();
        std::int64_t told = undoState(save.slot.ref(), std::nullopt).newest;
        const auto tells = [&](const QString& what) {
            const UndoState state = undoState(save.slot.ref(), told);
            told = state.newest;
            return state.notice.contains(what);
        };
        ASSERT_FALSE(apply());
        walkIntoSession(save.slot.ref()); // the edit menu, which every action returns to
        EXPECT_TRUE(tells(QStringLiteral("を書き込みました")));
        const QByteArray after = save.slot.bytes();
        ASSERT_NE(after, before);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            for (const auto& [kind, expected] :
                 {std::pair{UndoKind::Undo, before}, std::pair{UndoKind::Redo, after}}) {
                const UndoOutcome o = undoWrite(save.slot.ref(), kind);
                kept(o.result.trace);
                EXPECT_TRUE(tells(kind == UndoKind::Undo ? QStringLiteral("を元に戻しました")
                                                         : QStringLiteral("をやり直しました")));
                EXPECT_EQ(o.result.status, ApplyResult::Status::Done)
                    << o.result.message.toStdString()
                    << (o.result.error ? o.result.error->message().toStdString() : "");
                EXPECT_EQ(save.slot.bytes(), expected);
            }
        }
        EXPECT_FALSE(save.slot.tempLeft());
    }
}

} // namespace
} // namespace yk
