#pragma once
// The one application object of the benchmarks that build forms, on the offscreen
// platform.
#include <QApplication>
#include <memory>

namespace yk::bench {

inline QApplication& offscreenApp() {
    static int argc = 1;
    static char name[] = "yomikado-bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *a;
}

} // namespace yk::bench
