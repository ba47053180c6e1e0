#pragma once
// The choice of the folder in which the game is installed.
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace yk::ui {

class FolderLists;

// Where the folder list starts: the folder the program was started with, when it can be
// listed; otherwise the working directory, and the first folder choice says why. An
// empty name: the working directory.
void setStartFolder(const QString& folder);
// The demo install folder beside the installed program, offered while no recent folder is.
void setDemoFolder(const QString& folder);

class FormFolSele : public QWidget {
public:
    FormFolSele();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void accept();
    void showFolder(const QString& path); // in the folder list, its drive in the drive list
    QListWidget* recentList();
    void forgetRecent();

    FolderLists* lists_;
    QLineEdit* message_;
    QListWidget* recent_ = nullptr;
    QPointer<QWidget> slotList_; // open while the folder choice is disabled
};

// Tells what went wrong with the settings file, once in a run, over form once it is shown.
void tellSettingsProblem(QWidget* form);

} // namespace yk::ui
