// What the watches cost. An idle edit menu and an idle slot list, each watching a save
// folder that holds 10,000 other files, over one second of the event loop: the CPU time
// the process used (cpu_ms, which should be 0), and the wakeups of its thread (the
// context switches it made). And the time from the game's save to the line in the edit
// menu in that folder: the watch's quiet time (250 ms) and what it reads besides.
#include "OffscreenApp.h"
#include "SaveBuilder.h"
#include "core/files/FileWatch.h"
#include "core/files/SlotFiles.h"
#include "core/session/Session.h"
#include "editors/StartUpEditor.h"
#include "ui/FormFileSitei.h"
#include "ui/kit/Navigation.h"
#include "ui/kit/SaveChangedLine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int OtherFiles = 10000;

struct WatchedFolder {
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    WatchedFolder() {
        yk::fixture::SaveBuilder().writeTo(folder + yk::slotFileName(1));
        for (int k = 0; k < OtherFiles; ++k)
            yk::fixture::writeFile(folder + QStringLiteral("photo%1.png").arg(k, 5, 10, QChar(u'0')),
                                   QByteArray());
    }
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
long contextSwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One second of the event loop with the windows made by open; what it cost.
void idle(benchmark::State& state, const std::function<void(const WatchedFolder&)>& open) {
    yk::bench::offscreenApp();
    WatchedFolder f;
    yk::session() = yk::Session{};
    yk::session().SaveFolder = f.folder;
    yk::session().chooseSave(f.folder, yk::slotNameOnDisk(f.folder, 1));
    open(f);
    runEventLoopFor(500); // what opening left (the first paint, the folder's listing)
    double cpu = 0;
    long switches = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuMs();
        const long sw0 = contextSwitches();
        runEventLoopFor(1000);
        cpu += processCpuMs() - cpu0;
        switches += contextSwitches() - sw0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["wakeups"] = benchmark::Counter(double(switches), benchmark::Counter::kAvgIterations);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_IdleEditMenuWatchingItsSave(benchmark::State& state) {
    idle(state, [](const WatchedFolder&) { yk::ui::showEditList(nullptr); });
}
BENCHMARK(BM_IdleEditMenuWatchingItsSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_IdleSlotListWatchingItsFolder(benchmark::State& state) {
    idle(state, [](const WatchedFolder& f) {
        (new yk::ui::FormFileSitei(nullptr, yk::FolderNames(f.folder)))->show();
    });
}
BENCHMARK(BM_IdleSlotListWatchingItsFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// From the game's save (a new file renamed over it) until the edit menu shows the line.
void BM_GameSaveShownInAFolderOf10000Files(benchmark::State& state) {
    yk::bench::offscreenApp();
    WatchedFolder f;
    yk::session() = yk::Session{};
    yk::session().SaveFolder = f.folder;
    yk::session().chooseSave(f.folder, yk::slotNameOnDisk(f.folder, 1));
    const QByteArray game = yk::fixture::SaveBuilder().mag(42).build();
    for (auto _ : state) {
        yk::ui::showEditList(nullptr);
        QWidget* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("FormEditList"))
                menu = w;
        runEventLoopFor(100); // shown and active: its activation has looked at the save
        QElapsedTimer shown;
        shown.start();
        QSaveFile file(yk::session().SavePath);
        file.open(QIODevice::WriteOnly);
        file.write(game);
        file.commit();
        const QWidget* line = nullptr;
        while (shown.elapsed() < 5000 && !(line && line->isVisible())) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            line = menu ? menu->findChild<QWidget*>(QStringLiteral("SaveChangedLine")) : nullptr;
        }
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
        if (!line || !line->isVisible()) {
            state.SkipWithError("the line did not show");
            break;
        }
        menu->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        yk::fixture::SaveBuilder().writeTo(yk::session().SavePath); // the walk's save again
    }
}
BENCHMARK(BM_GameSaveShownInAFolderOf10000Files)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

} // namespace
