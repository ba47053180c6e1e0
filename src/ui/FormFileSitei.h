#pragma once
// The sixteen save slots of the chosen folder; loading one opens the edit menu.
#include "ui/kit/UndoButtons.h"

#include <QPointer>
#include <QWidget>
#include <array>

namespace yk {
class FileWatch;
class FolderNames;
} // namespace yk

class QLabel;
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
    QString slotPath(int k) const;
    SaveRef slotSave(int k) const; // slot k as undo and restore write it
    // Undo or redo of the selected slot's newest write; then its row is read anew and the
    // notice line tells what was written.
    void undo(UndoKind kind);
    // The selected slot's row read anew after an action that may have written it, and the
    // line that tells what it wrote (records newer than told).
    void afterWrite(int k, std::int64_t told);

    QPointer<QWidget> folSele_;
    QListWidget* names_;
    std::array<QListWidget*, 2> columns_; // the level and place beside each name
    QPushButton* load_;
    QPushButton* backup_;
    UndoButtons undo_;
    QLabel* notice_;
    int noticeRow_ = -1; // the slot the notice line tells of
    FileWatch* watch_;   // the folder and its slot files, while the list is shown
};

} // namespace yk::ui
