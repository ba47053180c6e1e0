#pragma once
// The summon-spell file dialog of the manager: drive, folder and file lists, the file
// name box, and the one action button the manager enabled.
#include "editors/DdsFileEditor.h"

#include <QWidget>

class QCloseEvent;
class QLineEdit;
class QListView;
class QPushButton;

namespace yk::ui {

class Binding;

class FolderFiles;
class FolderLists;

class FormDDSFile : public QWidget {
public:
    // A dialog of manager, hidden until open(); it frees itself when it closes.
    explicit FormDDSFile(QWidget* manager);
    // Shows the dialog in the transfer's mode, in the folder it was last left in.
    void open(const SpellTransfer& transfer);

private:
    void listFiles(const QString& folder);
    void act();
    // Leaving remembers the folder the dialog is left in.
    void closeEvent(QCloseEvent* event) override;

    SpellTransfer transfer_;
    FolderLists* lists_;
    FolderFiles* entries_;
    QListView* files_; // File1
    QLineEdit* name_;  // Text1
    Binding* binding_;
    QPushButton* export_;
    QPushButton* import_;
};

} // namespace yk::ui
