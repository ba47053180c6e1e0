#pragma once
// The choice of the folder in which the game is installed.
#include <QWidget>

class QLineEdit;

namespace yk::ui {

class FolderLists;

class FormFolSele : public QWidget {
public:
    FormFolSele();

private:
    void accept();

    FolderLists* lists_;
    QLineEdit* message_;
};

} // namespace yk::ui
