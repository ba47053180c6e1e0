#include "FormBackup.h"

#include "FormKit.h"
#include "Messages.h"
#include "Navigation.h"
#include "Session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace yk::ui {

namespace {
// A one-column list in the fixed-pitch font, as wide as sixty full-width letters and
// rows high; longer lines scroll.
QListWidget* lineList(const QString& controlName, const QString& accessibleName, int rows) {
    auto* list = named(new QListWidget, controlName, accessibleName);
    list->setFont(fixedPitchJapaneseFont(9));
    // Every line as long as it is (no item is cut to the first one's width).
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics metrics(list->font());
    list->setFixedSize(metrics.horizontalAdvance(QString(60, QChar(0x3000))),
                       metrics.lineSpacing() * rows + list->horizontalScrollBar()->sizeHint().height() +
                           2 * list->frameWidth());
    return list;
}
} // namespace

FormBackup::FormBackup(QWidget* from, const QString& savePath, std::function<void()> restored)
    : editor_(savePath, &session().backup, &session().notices), from_(from), restored_(std::move(restored)) {
    setupForm(this, "FormBackup", BackupCaption);
    // Read before any control is made, as the slot list reads its saves.
    editor_.load();

    backups_ = lineList(QStringLiteral("ListBackup"), QStringLiteral("バックアップ"), 10);
    differences_ = lineList(QStringLiteral("ListDiff"), QStringLiteral("今のセーブファイルとの違い"), 12);
    backups_->setSelectionMode(QAbstractItemView::SingleSelection);
    differences_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* restore = commandButton(QStringLiteral("CommandRestore"), QStringLiteral("復元"));
    auto* close = commandButton(QStringLiteral("CommandClose"), QStringLiteral("閉じる"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        captionLabel("Label1", QStringLiteral("バックアップ（新しい順）：作った日時　そのあとの操作　"
                                              "そのときのセーブファイルの内容")));
    layout->addWidget(backups_);
    layout->addWidget(captionLabel(
        "Label2", QStringLiteral("選んだバックアップと今のセーブファイルの違い（今 → バックアップ）")));
    layout->addWidget(differences_);
    layout->addLayout(buttons);

    // A click, or a move of the selection with the keys, compares the backup chosen.
    connect(backups_, &QListWidget::currentRowChanged, this, [this](int row) {
        editor_.select(row);
        if (QListWidgetItem* item = backups_->item(editor_.selected()))
            item->setText(editor_.backupLines().value(editor_.selected()));
        showDifferences();
    });
    onClick(restore, this, AfterFailure::Stay, [this] { this->restore(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Enter, or a double-click on a backup, restores it (after the question); Escape
    // closes.
    pressOnDoubleClick(backups_, restore);
    setDefaultButton(this, restore);
    setEscapeButton(this, close);

    showBackups();
    backups_->setFocus();
    // Over the form it came from, which takes no input while it is open.
    setWindowModality(Qt::ApplicationModal);
    finishForm(this);
    if (from_) {
        winId();
        if (windowHandle() && from_->window()->windowHandle())
            windowHandle()->setTransientParent(from_->window()->windowHandle());
    }
}

void FormBackup::showBackups() {
    {
        const QSignalBlocker block(backups_);
        backups_->clear();
        backups_->addItems(editor_.backupLines());
        backups_->setCurrentRow(editor_.selected());
    }
    showDifferences();
}

void FormBackup::showDifferences() {
    differences_->clear();
    differences_->addItems(editor_.differenceLines());
}

void FormBackup::restore() {
    const BackupEditor::Step step = editor_.restoreStep();
    if (!step.ask) {
        showMessage(this, step.text, Text::AppTitle);
        return;
    }
    if (!askYesNo(this, step.text, Text::AppTitle))
        return;
    // Whatever the outcome, the opener reads the save anew afterwards.
    readAgain_ = true;
    const ApplyResult result = editor_.restore();
    tellNotices(this);
    // Whatever the outcome, the dialog stays and reads the save anew.
    finishApply(this, result, Next::Stay);
    editor_.load();
    showBackups();
}

void FormBackup::closeEvent(QCloseEvent* event) {
    event->accept();
    // Once this window is gone: the opener has the keyboard again, and reads the save
    // anew after a restore.
    if (QPointer<QWidget> from = from_)
        QTimer::singleShot(0, from, [from, restored = readAgain_ ? restored_ : std::function<void()>()] {
            from->activateWindow();
            if (restored)
                guarded(from, AfterFailure::Stay, restored);
        });
}

void showBackup(QWidget* from, const QString& savePath, std::function<void()> restored) {
    auto* form = new FormBackup(from, savePath, std::move(restored));
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace yk::ui
