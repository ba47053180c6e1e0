#pragma once
// A watch on a few files and their folders by the system's change notifications
// (inotify; on Windows its change notifications): no polling, nothing done while nothing
// changes. A change is a reason to look again, reported once the watched paths have been
// quiet for a moment, so that a burst of writes (a game saving, a folder of many files
// filling) gives one report. A file that was replaced by a rename or removed drops out of
// the system's watch: it is watched again as soon as its name exists again.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QFileSystemWatcher;

namespace yk {

class FileWatch : public QObject {
public:
    // How long the paths must be quiet before a report, and how long a burst may put it
    // off at most.
    static constexpr int QuietMs = 250;
    static constexpr int LongestDelayMs = 1000;

    explicit FileWatch(QObject* parent = nullptr);

    // Watches these files (those that exist) and folders from now on, in place of what
    // was watched.
    void watch(const QStringList& files, const QStringList& folders);
    void stop() { watch({}, {}); }
    // Called after a change, once the paths are quiet.
    std::function<void()> changed;
    // How many reports were made.
    int reports() const { return reports_; }

private:
    void noticed();
    void watchFilesAgain();

    QFileSystemWatcher* system_;
    QStringList files_;
    QTimer quiet_;
    QElapsedTimer firstChange_;
    int reports_ = 0;
};

} // namespace yk
