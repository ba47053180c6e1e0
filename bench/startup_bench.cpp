// The editor's start, from the process start until its first window has been painted
// and the program has ended, beside a bare Qt Widgets window started the same way. Both
// run on the offscreen platform, started with --quit-after-show.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs program to its end; its exit status, or -1 when it could not be started.
int runToEnd(const char* program) {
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
    char* argv[] = {const_cast<char*>(program), quitAfterShow, nullptr};

    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void startUp(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        if (runToEnd(program) != 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
    }
}

void BM_StartUpEditor(benchmark::State& state) { startUp(state, YK_EDITOR_EXE); }
void BM_StartUpBareQtWindow(benchmark::State& state) { startUp(state, YK_BARE_WINDOW_EXE); }
BENCHMARK(BM_StartUpEditor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpBareQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
