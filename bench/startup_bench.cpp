// The editor's start, from the process start until its first window has been painted
// and the program has ended, beside a bare Qt Widgets window started the same way. Both
// run on the offscreen platform, started with --quit-after-show. Each reports its peak
// resident memory (peak_rss_kib), to hold the editor's beside the bare window's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs program to its end; its exit status, or -1 when it could not be started. peakKib
// gets the most memory it held resident.
int runToEnd(const char* program, const char* option, long& peakKib) {
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char quitAfterShow[] = "--quit-after-show";
    char* argv[] = {const_cast<char*>(program), quitAfterShow, const_cast<char*>(option), nullptr};

    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return -1;
    peakKib = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void startUp(benchmark::State& state, const char* program, const char* option = nullptr) {
    long peak = 0, most = 0;
    for (auto _ : state) {
        if (runToEnd(program, option, peak) != 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
        most = std::max(most, peak);
    }
    state.counters["peak_rss_kib"] = double(most);
}

void BM_StartUpEditor(benchmark::State& state) { startUp(state, YK_EDITOR_EXE); }
void BM_StartUpBareQtWindow(benchmark::State& state) { startUp(state, YK_BARE_WINDOW_EXE); }
void BM_StartUpBareQtWindowWithJapaneseText(benchmark::State& state) {
    startUp(state, YK_BARE_WINDOW_EXE, "--japanese-text");
}
BENCHMARK(BM_StartUpEditor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpBareQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpBareQtWindowWithJapaneseText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
