#pragma once
// The drive list and the folder list of the chosen drive, as the folder choice and the
// summon-spell file dialog show them, and the spell-file dialog's list of files. The folder list fills in the
// background; the chosen folder is kept in view as its levels arrive until the user moves the list.
#include <QAbstractListModel>
#include <QDir>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QFileSystemModel;
class QIdentityProxyModel;
class QTreeView;
class QWidget;

namespace yk::ui {

// A file system model that looks nothing up for its icons (one fixed icon for folders and
// one for files) and watches no folder, so that listing a folder of many files costs the
// reading of its entries once and no more.
QFileSystemModel* plainFileSystemModel(QDir::Filters filters, QObject* parent);

// The files of one folder as a flat list of one column, sorted by name as a file list
// sorts them (digits by their value, letters without regard to case); a screen reader
// reads it one file per row. The folder is read and sorted off the GUI thread, anew each
// time it is set, and the rows arrive in steps, so that a folder of 100,000 files holds the
// dialog up no longer than any other.
class FolderFiles : public QAbstractListModel {
public:
    explicit FolderFiles(QObject* parent);
    ~FolderFiles() override;
    // Lists the folder at path (read in the background).
    void setFolder(const QString& path);
    QString fileName(const QModelIndex& index) const;
    // Whether every file of the folder is listed.
    bool complete() const { return complete_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    struct Reading; // what the reading thread shares with the model

private:
    void arrive(const QStringList& names);
    void addSome();

    std::shared_ptr<Reading> reading_;
    QStringList names_;   // the rows
    QStringList pending_; // read, still to be added
    bool complete_ = false;
    QIcon icon_;
};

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
    QModelIndex rowOf(const QString& path) const;

    QWidget* form_;
    QComboBox* drive_;
    QFileSystemModel* model_;
    QIdentityProxyModel* names_; // the model's name column, all the folder list shows
    QTreeView* dir_;
    QString revealed_;      // the folder the list is to show
    bool following_ = true; // keep it in view until the user moves the list
};

} // namespace yk::ui
