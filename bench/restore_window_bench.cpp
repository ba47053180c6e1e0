// The restore window on the largest save: its opening (the save read, the backups listed,
// the newest compared, the window painted) when the backup differs in one field and when
// it differs in every byte the walk does not need (thousands of lines), and the question
// after "復元" on each, beside the same question box alone. The goal: the many lines cost
// no more than 1.2 times the one.
#include "ChangedSaves.h"
#include "LargestSave.h"
#include "OffscreenApp.h"
#include "core/backup/BackupStore.h"
#include "core/files/SlotFiles.h"
#include "core/session/Session.h"
#include "editors/BackupEditor.h"
#include "ui/FormBackup.h"
#include "ui/kit/MessageBoxes.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using yk::bench::everyByteChanged;
using yk::bench::largestSave;

// A slot holding the largest save, whose one backup is `backup`; the session's store is
// its store.
struct RestoreSlot {
    explicit RestoreSlot(const QByteArray& backup) {
        yk::fixture::writeFile(path, largestSave().build());
        yk::BackupStore(store.path(), path).keep(backup, QStringLiteral("所持Ｍａｇの改変"));
    }
    QTemporaryDir dir, store;
    QString path = yk::withSeparator(dir.path()) + yk::slotFileName(0);
};

RestoreSlot& oneField() {
    static RestoreSlot s(largestSave().mag(1).build());
    return s;
}
RestoreSlot& manyLines() {
    static RestoreSlot s(everyByteChanged(largestSave()));
    return s;
}

int linesOf(const QWidget* form) {
    const auto* view = form->findChild<QAbstractItemView*>(QStringLiteral("ListDiff"));
    return view ? view->model()->rowCount() : -1;
}

// Whether the list has laid out every one of its rows (it lays them out a batch at a time):
// its scroll bar reaches the last.
bool laidOut(const QWidget* form) {
    const auto* view = form->findChild<QAbstractItemView*>(QStringLiteral("ListDiff"));
    const int rows = view->model()->rowCount();
    const int rowHeight = std::max(view->visualRect(view->model()->index(0, 0)).height(), 1);
    const int shown = view->viewport()->height();
    const int max = view->verticalScrollBar()->maximum();
    return view->verticalScrollMode() == QAbstractItemView::ScrollPerItem
               ? max + shown / rowHeight + 1 >= rows
               : max + shown + rowHeight >= rows * rowHeight;
}

enum class Until {
    Window,  // the window's first pixels
    List,    // the list's pixels
    LaidOut, // every row of the list laid out, batch by batch, between the other events
};

// From the click that opens it to the window's pixels: the window shows at once, and its
// list of differences when the comparison, made off the GUI thread, is in. Up to the list's
// pixels, the wall time includes the comparison; the CPU time is the GUI thread's own.
void openWindow(benchmark::State& state, const RestoreSlot& slot, Until until = Until::Window) {
    const bool filled = until != Until::Window;
    yk::bench::offscreenApp();
    yk::session().backup.root = slot.store.path();
    int lines = 0;
    for (auto _ : state) {
        auto form = std::make_unique<yk::ui::FormBackup>(nullptr, slot.path, std::function<void()>());
        form->show();
        const QImage pixels = form->grab().toImage();
        benchmark::DoNotOptimize(pixels);
        if (filled) {
            while (linesOf(form.get()) == 1 && form->findChild<QAbstractItemView*>(QStringLiteral("ListDiff"))
                                                       ->model()
                                                       ->index(0, 0)
                                                       .data()
                                                       .toString() == yk::ComparingLine)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const QImage list = form->grab().toImage();
            benchmark::DoNotOptimize(list);
        }
        while (until == Until::LaidOut && !laidOut(form.get()))
            QCoreApplication::processEvents();
        state.PauseTiming();
        lines = linesOf(form.get());
        form.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    yk::session().backup = yk::BackupPlan{};
}

void BM_RestoreWindowOpenOneField(benchmark::State& state) { openWindow(state, oneField()); }
BENCHMARK(BM_RestoreWindowOpenOneField)->Unit(benchmark::kMillisecond);
void BM_RestoreWindowOpenManyLines(benchmark::State& state) { openWindow(state, manyLines()); }
BENCHMARK(BM_RestoreWindowOpenManyLines)->Unit(benchmark::kMillisecond);
void BM_RestoreWindowFilledOneField(benchmark::State& state) { openWindow(state, oneField(), Until::List); }
BENCHMARK(BM_RestoreWindowFilledOneField)->Unit(benchmark::kMillisecond);
void BM_RestoreWindowFilledManyLines(benchmark::State& state) { openWindow(state, manyLines(), Until::List); }
BENCHMARK(BM_RestoreWindowFilledManyLines)->Unit(benchmark::kMillisecond);
// The whole of the GUI thread's work for the list, the batches laid out after its pixels
// included (beside the one line's, which is laid out at once).
void BM_RestoreWindowLaidOutManyLines(benchmark::State& state) {
    openWindow(state, manyLines(), Until::LaidOut);
}
BENCHMARK(BM_RestoreWindowLaidOutManyLines)->Unit(benchmark::kMillisecond);

// A question box with text over parent, shown and painted, as the user sees it.
void paintQuestion(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("ヨミカド セーブエディタ"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.show();
    const QImage pixels = box.grab().toImage();
    benchmark::DoNotOptimize(pixels);
}

// From the click on 復元 to the question's pixels (answered いいえ, so nothing is written).
void question(benchmark::State& state, const RestoreSlot& slot) {
    yk::bench::offscreenApp();
    yk::session().backup.root = slot.store.path();
    auto form = std::make_unique<yk::ui::FormBackup>(nullptr, slot.path, std::function<void()>());
    form->show();
    static_cast<void>(form->grab());
    QWidget* over = form.get();
    bool asked = false;
    yk::ui::setQuestionHook([&](const QString& text, const QString&) {
        paintQuestion(over, text);
        asked = true;
        return false;
    });
    auto* restore = form->findChild<QPushButton*>(QStringLiteral("CommandRestore"));
    for (auto _ : state) {
        asked = false;
        restore->click();
        if (!asked) {
            state.SkipWithError("復元 asked nothing");
            break;
        }
    }
    state.counters["lines"] = linesOf(form.get());
    yk::ui::setQuestionHook({});
    yk::session().backup = yk::BackupPlan{};
}

void BM_RestoreQuestionOneField(benchmark::State& state) { question(state, oneField()); }
BENCHMARK(BM_RestoreQuestionOneField)->Unit(benchmark::kMillisecond);
void BM_RestoreQuestionManyLines(benchmark::State& state) { question(state, manyLines()); }
BENCHMARK(BM_RestoreQuestionManyLines)->Unit(benchmark::kMillisecond);

// The floor: the same box with a question of the same length, over nothing.
void BM_QuestionBoxAlone(benchmark::State& state) {
    yk::bench::offscreenApp();
    const QString text = QStringLiteral(
        "選んだバックアップ（2026/05/03 05:06:07、「所持Ｍａｇの改変」の前）で、今のセーブファイル"
        "を置き換えます。\n違う項目は 18912 個です。\n今のセーブファイルも、バックアップに"
        "残します。復元しますか？");
    for (auto _ : state)
        paintQuestion(nullptr, text);
}
BENCHMARK(BM_QuestionBoxAlone)->Unit(benchmark::kMillisecond);

} // namespace
