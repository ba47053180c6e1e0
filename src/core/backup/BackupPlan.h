#pragma once
// What an action is told about backups, apart from the store that makes them
// (BackupStore.h): the session and every SaveRef carry it.
#include <QString>
#include <cstdint>
#include <functional>

namespace yk {

// What the actions of a session do about backups.
struct BackupPlan {
    QString root;   // the store; empty: no backups are made
    QString action; // what the action that writes is called (the form's title)
    // Asked, with the reason, when a backup cannot be written: whether to write without
    // one. Without a function nothing is written.
    std::function<bool(const QString& reason)> writeWithout;
    // Set by undo and redo on their own copy of the plan: the seq of the edit whose write
    // this write undoes or does again. The store copies them into the record.
    std::int64_t undoes = 0;
    std::int64_t redoes = 0;
};

} // namespace yk
