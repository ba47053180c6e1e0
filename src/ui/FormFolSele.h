#pragma once
// The choice of the folder in which the game is installed.
#include <QString>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace yk::ui {

class FormFolSele : public QWidget {
public:
    FormFolSele();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void driveChanged(int index);
    void showFolder(const QString& path);
    void reveal();
    QString folder() const;
    void accept();

    QComboBox* drive_;
    QFileSystemModel* model_;
    QTreeView* dir_;
    QLineEdit* message_;
    QString revealed_;      // the folder the list is to show
    bool following_ = true; // keep it in view until the user moves the list
};

} // namespace yk::ui
