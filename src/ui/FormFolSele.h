#pragma once
// The choice of the folder in which the game is installed.
#include <QPointer>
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
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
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
    QPointer<QWidget> slotList_; // open while the folder choice is disabled
    QString revealed_;           // the folder the list is to show
    bool following_ = true;      // keep it in view until the user moves the list
};

} // namespace yk::ui
