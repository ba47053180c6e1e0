// A save folder that holds 10,000 other files beside the saves (screenshots, downloads):
// OK in the folder choice, which lists the folder and opens the slot list, and the
// summon-spell file dialog opened on it until its file list holds every file.
#include "DdsFile.h"
#include "FormDDSFile.h"
#include "FormFileSitei.h"
#include "OffscreenApp.h"
#include "SaveBuilder.h"
#include "Session.h"
#include "SlotFiles.h"
#include "StartUp.h"

#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int OtherFiles = 10000;

// Thirteen saves among the sixteen slots, and the other files.
struct CrowdedFolder {
    QTemporaryDir dir;
    QString folder = yk::withSeparator(dir.path());
    int files = 0;
    CrowdedFolder() {
        const QByteArray save = yk::fixture::SaveBuilder().build();
        for (int i = 0; i < yk::SlotCount; ++i)
            if (i != 3 && i != 9 && i != 14) {
                yk::fixture::writeFile(folder + yk::slotFileName(i), save);
                ++files;
            }
        for (int k = 0; k < OtherFiles; ++k, ++files)
            yk::fixture::writeFile(folder + QStringLiteral("photo%1.png").arg(k, 5, 10, QChar(u'0')),
                                   QByteArray());
    }
};

CrowdedFolder& crowded() {
    static CrowdedFolder f;
    return f;
}

void BM_SlotListOfAFolderOf10000Files(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded();
    for (auto _ : state) {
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
BENCHMARK(BM_SlotListOfAFolderOf10000Files)->Unit(benchmark::kMillisecond);

// From the click on "置き換え" until the file list holds the folder's every file; the
// listing runs in the background, so the time is the wall clock's.
void BM_SpellFileDialogOpenOnAFolderOf10000Files(benchmark::State& state) {
    yk::bench::offscreenApp();
    const CrowdedFolder& f = crowded();
    yk::session().SaveFolder = f.folder;
    yk::session().spellFolder.clear();
    QWidget manager;
    manager.show();
    yk::SpellTransfer transfer;
    transfer.mode = yk::SpellTransfer::Mode::Import;
    for (auto _ : state) {
        auto* dialog = new yk::ui::FormDDSFile(&manager);
        dialog->open(transfer);
        const auto* files = dialog->findChild<QListView*>(QStringLiteral("File1"));
        QElapsedTimer waited;
        waited.start();
        while (files->model()->rowCount() < f.files && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const bool complete = files->model()->rowCount() == f.files;
        delete dialog;
        if (!complete) {
            state.SkipWithError("the file list did not show every file");
            break;
        }
    }
    state.counters["files"] = double(f.files);
}
BENCHMARK(BM_SpellFileDialogOpenOnAFolderOf10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
