#pragma once
// The sixteen save slots of the chosen folder; loading one opens the edit menu.
#include <QPointer>
#include <QWidget>
#include <array>

namespace yk {
class FileWatch;
class FolderNames;
} // namespace yk

class QListWidget;
class QPushButton;

namespace yk::ui {

class FormFileSitei : public QWidget {
    Q_OBJECT

public:
    // folSele: the folder choice that opened the list (disabled meanwhile), or nullptr
    // when the list was opened from the edit menu; saveFolder: the session's save folder
    // as listed.
    FormFileSitei(QWidget* folSele, const FolderNames& saveFolder);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int selectedRow() const; // -1 when no entry is selected
    void entryClicked();
    void load();
    void reload();
    void backups();   // the restore dialog of the selected slot
    void showSlots(); // the sixteen slots read anew
    void watchSlots(const FolderNames& folder);

    QPointer<QWidget> folSele_;
    QListWidget* names_;
    std::array<QListWidget*, 2> columns_; // the level and place beside each name
    QPushButton* load_;
    QPushButton* backup_;
    FileWatch* watch_; // the folder and its slot files, while the list is shown
};

} // namespace yk::ui
