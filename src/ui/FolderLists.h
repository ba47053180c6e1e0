#pragma once
// The drive list and the folder list of the chosen drive, as the folder choice and the
// summon-spell file dialog show them. The folder list fills in the background; the
// chosen folder is kept in view as its levels arrive until the user moves the list.
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QTreeView;
class QWidget;

namespace yk::ui {

class FolderLists : public QObject {
public:
    // The lists belong to form; they are named Drive1 and Dir1.
    explicit FolderLists(QWidget* form);

    QComboBox* drives() const { return drive_; }
    QTreeView* folders() const { return dir_; }
    // The chosen folder's path, without a separator at its end (but for a root).
    QString folder() const;
    // Chooses path in the folder list and brings it into view.
    void showFolder(const QString& path);
    // Called with the chosen folder each time the choice changes.
    std::function<void(const QString&)> folderChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void driveChanged(int index);
    void reveal();

    QWidget* form_;
    QComboBox* drive_;
    QFileSystemModel* model_;
    QTreeView* dir_;
    QString revealed_;      // the folder the list is to show
    bool following_ = true; // keep it in view until the user moves the list
};

} // namespace yk::ui
