#pragma once
// The drive list and the folder list of the chosen drive, as the folder choice and the
// summon-spell file dialog show them. The folder list fills in the background; the
// chosen folder is kept in view as its levels arrive until the user moves the list.
#include <QAbstractProxyModel>
#include <QDir>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>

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

// The entries of one folder of a file system model as a flat list of one column, as a
// list of files shows them; a screen reader reads it one file per row.
class FolderEntries : public QAbstractProxyModel {
public:
    FolderEntries(QFileSystemModel* source, QObject* parent);
    // Lists the folder at path (read in the background).
    void setFolder(const QString& path);
    QString fileName(const QModelIndex& index) const;

    QModelIndex mapToSource(const QModelIndex& index) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override { return rowCount(parent) > 0; }
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QFileSystemModel* files_;
    QPersistentModelIndex folder_;
    QList<QPersistentModelIndex> heldAcrossLayout_;
    bool losingFolder_ = false; // the folder itself is being removed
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
