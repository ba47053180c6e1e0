// A save folder that holds many other files beside the saves (screenshots, downloads), at
// 0, 10,000 and 100,000 of them: each action the player waits for there, beside the same
// action in a folder of the saves alone, and one pass over the folder. The folder choice's OK lists the
// folder and opens the slot list (one pass over the folder, none kept from before); the load opens the edit
// menu on a slot; the rebuilding apply reorders the COMP of the largest save (through FileTMP.DDS); the
// spell-file dialog opens on the folder and lists it. CPU time is the GUI thread's.
#include "LargestSave.h"
#include "OffscreenApp.h"
#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/ChnEditor.h"
#include "editors/DdsFileEditor.h"
#include "editors/EditListEditor.h"
#include "editors/StartUpEditor.h"
#include "ui/FormDDSFile.h"
#include "ui/FormEditList.h"
#include "ui/FormFileSitei.h"

#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Thirteen saves among the sixteen slots (slot 2 the largest save), and the other files.
struct CrowdedFolder {
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    QByteArray largest = yk::bench::largestSave().build();
    int files = 0;
    explicit CrowdedFolder(int others) {
        const QByteArray save = yk::fixture::SaveBuilder().build();
        for (int i = 0; i < yk::SlotCount; ++i)
            if (i != 3 && i != 9 && i != 14) {
                yk::fixture::writeFile(folder + yk::slotFileName(i), i == 2 ? largest : save);
                ++files;
            }
        for (int k = 0; k < others; ++k, ++files) {
            const QByteArray name =
                QFile::encodeName(folder + QStringLiteral("photo%1.png").arg(k, 6, 10, QChar(u'0')));
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
};

CrowdedFolder& crowded(int others) {
    static std::map<int, std::unique_ptr<CrowdedFolder>> folders;
    auto& f = folders[others];
    if (!f)
        f = std::make_unique<CrowdedFolder>(others);
    return *f;
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(10000)->Arg(100000); }

// One pass over the folder: the floor of the folder choice's OK.
void BM_OnePassOverTheFolder(benchmark::State& state) {
    const CrowdedFolder& f = crowded(int(state.range(0)));
    for (auto _ : state) {
        const yk::FolderNames names(f.folder);
        benchmark::DoNotOptimize(names.hasSaves());
    }
    state.counters["files"] = double(f.files);
}
BENCHMARK(BM_OnePassOverTheFolder)->Apply(sizes)->Unit(benchmark::kMillisecond);

// The leftover check's lookup of "FileTMP.DDS" while the folder's names are in doubt (as
// after the program's own rebuild): every spelling looked up by its exact name, or in a
// small folder one pass.
void BM_TemporaryNameInDoubt(benchmark::State& state) {
    const CrowdedFolder& f = crowded(int(state.range(0)));
    const yk::FolderNames listed(f.folder);
    yk::FolderNames::ownChange(f.folder, {}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(yk::FolderNames::current(f.folder).find(QStringLiteral("FileTMP.DDS")));
    state.counters["files"] = double(f.files);
}
BENCHMARK(BM_TemporaryNameInDoubt)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The slot list as the folder choice's OK opens it: the folder listed, the sixteen slots
// read, the window shown.
void BM_FolderChoiceOK(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded(int(state.range(0)));
    for (auto _ : state) {
        // The folder as the player first chooses it: no listing kept from before.
        yk::FolderNames::forgetAll();
        const auto saveFolder = yk::acceptFolder(f.folder);
        if (!saveFolder) {
            state.SkipWithError("the folder was not accepted");
            break;
        }
        yk::session().SaveFolder = saveFolder->folder();
        auto form = std::make_unique<yk::ui::FormFileSitei>(nullptr, *saveFolder);
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.get());
    }
    state.counters["files"] = double(f.files);
}
BENCHMARK(BM_FolderChoiceOK)->Apply(sizes)->Unit(benchmark::kMillisecond);

// "読みこみ" on slot 2 (the largest save): the slot chosen, the save walked, the edit menu
// shown.
void BM_LoadSlot(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded(int(state.range(0)));
    yk::session() = yk::Session{};
    for (auto _ : state) {
        yk::session().chooseSave(f.folder, yk::slotNameOnDisk(f.folder, 2));
        yk::EditListMenu load;
        if (const yk::LoadResult failed =
                yk::loading([&] { load = yk::editListMenu(yk::imageOf(yk::session().save())); })) {
            state.SkipWithError(qPrintable(failed->message()));
            break;
        }
        yk::session().layout = load.layout; // as the menu keeps it
        auto form = std::make_unique<yk::ui::FormEditList>(load.texts, load.undo);
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.get());
    }
    state.counters["files"] = double(f.files);
}
BENCHMARK(BM_LoadSlot)->Apply(sizes)->Unit(benchmark::kMillisecond);

// The COMP reorder of the largest save, a rebuild through FileTMP.DDS, and the edit menu
// that follows it: two reversals give the save back. The second argument 1: with the
// backup before the write, as the program runs (its store in a folder of its own).
void BM_RebuildingApply(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded(int(state.range(0)));
    yk::session() = yk::Session{};
    QTemporaryDir store;
    if (state.range(1) != 0)
        yk::session().backup.root = store.path();
    yk::session().chooseSave(f.folder, yk::slotNameOnDisk(f.folder, 2));
    yk::walkIntoSession(yk::session().save());
    yk::CompOrder reversed{};
    for (int i = 0; i < 32; ++i)
        reversed[i] = 31 - i;
    for (auto _ : state) {
        try {
            yk::reorderComp(yk::session().save(), yk::session().layout, reversed);
        } catch (const yk::SaveError& e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
        yk::EditListMenu load;
        if (const yk::LoadResult failed =
                yk::loading([&] { load = yk::editListMenu(yk::imageOf(yk::session().save())); })) {
            state.SkipWithError(qPrintable(failed->message()));
            break;
        }
        yk::session().layout = load.layout; // as the menu keeps it
        auto form = std::make_unique<yk::ui::FormEditList>(load.texts, load.undo);
        form->show();
        QApplication::processEvents();
    }
    if (state.iterations() % 2 == 1)
        yk::reorderComp(yk::session().save(), yk::session().layout, reversed);
    if (yk::fixture::readFile(yk::session().SavePath) != f.largest)
        state.SkipWithError("two reversals did not give the save back");
    state.counters["files"] = double(f.files);
    yk::session() = yk::Session{};
}
BENCHMARK(BM_RebuildingApply)
    ->ArgsProduct({{0, 10000, 100000}, {0, 1}})
    ->ArgNames({"files", "backups"})
    ->Unit(benchmark::kMillisecond);

// From the click on "置き換え" until the file list holds the folder's every file. Real
// time is the player's wait for the whole list; CPU time the GUI thread's work meanwhile;
// longest_block_ms the longest the GUI thread was held at one stretch (the dialog does not
// answer meanwhile).
void BM_SpellFileDialog(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded(int(state.range(0)));
    yk::session().SaveFolder = f.folder;
    yk::session().spellFolder.clear();
    QWidget manager;
    manager.show();
    yk::SpellTransfer transfer;
    transfer.mode = yk::SpellTransfer::Mode::Import;
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        auto* dialog = new yk::ui::FormDDSFile(&manager);
        dialog->open(transfer);
        const auto* files = dialog->findChild<QListView*>(QStringLiteral("File1"));
        QElapsedTimer waited;
        waited.start();
        while (files->model()->rowCount() < f.files && waited.elapsed() < 60000) {
            QApplication::processEvents();
            longest = std::max(longest, step.restart());
            if (files->model()->rowCount() < f.files)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            step.restart();
        }
        QApplication::processEvents();
        longest = std::max(longest, step.elapsed());
        const bool complete = files->model()->rowCount() == f.files;
        delete dialog;
        if (!complete) {
            state.SkipWithError("the file list did not show every file");
            break;
        }
    }
    state.counters["files"] = double(f.files);
    state.counters["longest_block_ms"] = double(longest);
}
BENCHMARK(BM_SpellFileDialog)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
