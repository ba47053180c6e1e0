/*
 * Turns bursts of system notifications into single calls of changed. watch() sets the paths; each
 * notification then reaches noticed(), which watches dropped files again and starts or extends one
 * timer. When that timer runs out, the report is counted and changed is called.
 */
#include "core/files/FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace yk {

FileWatch::FileWatch(QObject* parent) : QObject(parent), system_(new QFileSystemWatcher(this)) {
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        ++reports_;
        if (changed)
            changed();
    });
    connect(system_, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(system_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
}

void FileWatch::watch(const QStringList& files, const QStringList& folders) {
    // Drops a report still pending for the old paths, so stop() also silences a change already
    // noticed.
    quiet_.stop();
    if (const QStringList all = system_->files() + system_->directories(); !all.isEmpty())
        system_->removePaths(all);
    files_ = files;
    // Unlike files_, a folder missing now is not remembered for a later try.
    QStringList existing;
    for (const QString& f : folders)
        if (QFileInfo(f).isDir())
            existing << f;
    if (!existing.isEmpty())
        system_->addPaths(existing);
    watchFilesAgain();
}

void FileWatch::watchFilesAgain() {
    const QStringList watched = system_->files();
    QStringList missing;
    for (const QString& f : files_)
        if (!watched.contains(f) && QFileInfo::exists(f))
            missing << f;
    if (!missing.isEmpty())
        system_->addPaths(missing);
}

void FileWatch::noticed() {
    // A file renamed over the watched one, or made anew after its removal, is watched from
    // here on; the folder's watch told of it.
    watchFilesAgain();
    if (!quiet_.isActive()) {
        firstChange_.start();
        quiet_.start(QuietMs);
    } else if (firstChange_.elapsed() < LongestDelayMs) {
        // With a change every 100 ms the last restart comes at 900 ms and the report at about 1150
        // ms.
        quiet_.start(QuietMs);
    }
}

} // namespace yk
