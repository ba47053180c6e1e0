#pragma once
// The choice of the folder in which the game is installed.
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace yk::ui {

class FolderLists;

class FormFolSele : public QWidget {
public:
    FormFolSele();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void accept();

    FolderLists* lists_;
    QLineEdit* message_;
    QPointer<QWidget> slotList_; // open while the folder choice is disabled
};

} // namespace yk::ui
