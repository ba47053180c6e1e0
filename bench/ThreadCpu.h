#pragma once
// The processor time of the calling thread, for benchmarks that time two actions in turns
// within one iteration (each one's own share of the GUI thread's work).
#include <ctime>

namespace yk::bench {

// In milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace yk::bench
