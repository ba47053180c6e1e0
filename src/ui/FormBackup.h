#pragma once
// The restore dialog: the slot's backups, what the chosen one differs in from the save
// now, and the restore, bound to the backup editor. It opens over the form it was opened
// from, which takes no input meanwhile and comes back when it closes.
#include "editors/BackupEditor.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>

class QListView;
class QPushButton;
class QTreeWidget;

namespace yk::ui {

class DifferenceModel;

class FormBackup : public QWidget {
public:
    // The backups of the save at savePath, over from; once it closes after a restore,
    // restored runs (the opener reads the save anew).
    FormBackup(QWidget* from, const QString& savePath, std::function<void()> restored);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showBackups();
    void showDifferences();
    void compareLater();
    void takeComparison(int ticket, BackupComparison comparison);
    void restore();

    BackupEditor editor_;
    QPointer<QWidget> from_;
    std::function<void()> restored_;
    bool readAgain_ = false;     // a restore was tried: the opener reads the save anew
    QTreeWidget* backups_;       // ListBackup: one row per backup, in columns
    QListView* differences_;     // ListDiff: lays out only the lines it shows
    DifferenceModel* lines_;     // ListDiff's lines, made as they are shown
    QPushButton* restoreButton_; // CommandRestore
    // The comparison of the chosen backup, run on the thread pool; its outcome comes back
    // through a watcher owned by this window, so that a window closed meanwhile gets
    // nothing (the worker holds only its copies of the two saves).
    QFuture<BackupComparison> comparison_;
    int comparisonTicket_ = 0;
};

} // namespace yk::ui
