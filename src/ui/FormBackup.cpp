#include "ui/FormBackup.h"

#include "core/session/Session.h"
#include "core/text/Messages.h"
#include "ui/kit/Binding.h"
#include "ui/kit/FormKit.h"
#include "ui/kit/Navigation.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <utility>

namespace yk::ui {

namespace {

// The backup list's columns of numbers (MAG, Makka): right-aligned, so that digits line up.
constexpr int NumberColumns[] = {2, 3};
// ListDiff's rows laid out at once: far more than it shows.
constexpr int DifferenceBatch = 200;

// The size of a view for `columns` full-width letters and `rows` lines.
QSize viewSize(const QAbstractScrollArea* view, int columns, int rows, int extraHeight = 0) {
    const QFontMetrics metrics(view->font());
    return {metrics.horizontalAdvance(QString(columns, QChar(0x3000))),
            metrics.lineSpacing() * rows + view->horizontalScrollBar()->sizeHint().height() +
                2 * view->frameWidth() + extraHeight};
}

} // namespace

// ListDiff's lines, each made from the editor's differences when the view paints it. All
// rows are as high as one line and as wide as the longest, so that the view lays out only
// what it shows: a list of twenty thousand lines opens as fast as one of ten (the widest
// is measured with the comparison, off the GUI thread).
class DifferenceModel : public QAbstractListModel {
public:
    DifferenceModel(const BackupEditor& editor, QObject* parent)
        : QAbstractListModel(parent), editor_(editor) {}

    // Reads the editor anew (the chosen backup changed).
    void refresh(const QFont& font) {
        beginResetModel();
        const QFontMetrics metrics(font);
        rowSize_ =
            QSize(metrics.horizontalAdvance(QString(editor_.widestCells() + 2, u'0')), metrics.height() + 2);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : editor_.differenceCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return editor_.differenceText(index.row());
        if (role == Qt::SizeHintRole)
            return rowSize_;
        return {};
    }

private:
    const BackupEditor& editor_;
    QSize rowSize_;
};

FormBackup::FormBackup(QWidget* from, const QString& savePath, std::function<void()> restored)
    : editor_(savePath, &session().backup), from_(from), restored_(std::move(restored)) {
    setupForm(this, "FormBackup", editor_.title());
    // Read before any control is made, as the slot list reads its saves; the comparison
    // of the chosen backup follows once the window shows.
    editor_.load(BackupEditor::Compare::Later);

    backups_ = named(new QTreeWidget, QStringLiteral("ListBackup"), QStringLiteral("バックアップ"));
    backups_->setFont(fixedPitchJapaneseFont(9));
    backups_->setColumnCount(int(BackupColumnNames.size()));
    backups_->setHeaderLabels(BackupColumnNames);
    for (int c : NumberColumns)
        backups_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    backups_->setRootIsDecorated(false);
    backups_->setUniformRowHeights(true);
    backups_->setAllColumnsShowFocus(true);
    backups_->setSelectionMode(QAbstractItemView::SingleSelection);
    backups_->setTextElideMode(Qt::ElideNone);
    backups_->header()->setSectionsMovable(false);
    backups_->header()->setStretchLastSection(true);
    backups_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    backups_->setFixedSize(viewSize(backups_, 60, 10, backups_->header()->sizeHint().height()));

    differences_ =
        named(new QListView, QStringLiteral("ListDiff"), QStringLiteral("今のセーブファイルとの違い"));
    differences_->setFont(fixedPitchJapaneseFont(9));
    differences_->setUniformItemSizes(true);
    // Laid out a batch of rows at a time between the other events: the lines that show
    // first, the rest while nothing else waits.
    differences_->setLayoutMode(QListView::Batched);
    differences_->setBatchSize(DifferenceBatch);
    differences_->setTextElideMode(Qt::ElideNone);
    differences_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences_->setSelectionMode(QAbstractItemView::NoSelection);
    differences_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    differences_->setFixedSize(viewSize(differences_, 60, 12));
    lines_ = new DifferenceModel(editor_, differences_);
    differences_->setModel(lines_);

    restoreButton_ = commandButton(QStringLiteral("CommandRestore"), QStringLiteral("復元"));
    auto* close = commandButton(QStringLiteral("CommandClose"), QStringLiteral("閉じる"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restoreButton_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Label1", editor_.heading()));
    layout->addWidget(backups_);
    layout->addWidget(captionLabel(
        "Label2", QStringLiteral("選んだバックアップと今のセーブファイルの違い（今 → バックアップ）")));
    layout->addWidget(differences_);
    layout->addLayout(buttons);

    // The backup list is bound live to the editor: a click, or a move of the selection with
    // the keys, compares the backup chosen.
    auto* binding = new Binding(this, Takes::Live, {});
    binding->rows(
        backups_,
        [this] {
            std::vector<QStringList> rows;
            for (int row = 0; row < editor_.backupCount(); ++row)
                rows.push_back(editor_.backupColumns(row));
            return rows;
        },
        [this] { return editor_.selected(); },
        [this](int row) {
            editor_.select(row, BackupEditor::Compare::Later);
            // Choosing may find the backup damaged: its row says so from then on.
            if (QTreeWidgetItem* chosen = backups_->topLevelItem(editor_.selected())) {
                const QStringList columns = editor_.backupColumns(editor_.selected());
                for (int c = 0; c < columns.size(); ++c)
                    chosen->setText(c, columns[c]);
            }
            showDifferences();
        },
        [](QTreeWidgetItem* item) {
            for (int c : NumberColumns)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        });
    onClick(restoreButton_, this, AfterFailure::Stay, [this] { this->restore(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Enter, or a double-click on a backup, restores it (after the question); Escape
    // closes.
    pressOnDoubleClick(backups_, restoreButton_);
    setDefaultButton(this, restoreButton_);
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
    Binding::of(this)->show();
    for (int c = 0; c + 1 < backups_->columnCount(); ++c)
        backups_->resizeColumnToContents(c);
    showDifferences();
}

void FormBackup::showDifferences() {
    lines_->refresh(differences_->font());
    differences_->scrollToTop();
    restoreButton_->setEnabled(editor_.canRestore());
    compareLater();
}

// Compares the chosen backup off the GUI thread, when the choice waits for it: the window
// shows at once, whatever the number of lines, and ListDiff fills when they are in.
void FormBackup::compareLater() {
    const std::optional<PendingComparison> job = editor_.pending();
    if (!job || job->ticket == comparisonTicket_)
        return;
    auto promise = std::make_shared<QPromise<BackupComparison>>();
    comparison_ = promise->future();
    comparisonTicket_ = job->ticket;
    auto* watcher = new QFutureWatcher<BackupComparison>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket = job->ticket] {
        watcher->deleteLater();
        // Taken once (moved, not copied): by this, or by a 復元 that waited for it.
        if (ticket == comparisonTicket_ && editor_.comparing() && watcher->future().resultCount() > 0)
            takeComparison(ticket, watcher->future().takeResult());
    });
    watcher->setFuture(comparison_);
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = *job] {
        promise->addResult(job.run());
        promise->finish();
    });
}

void FormBackup::takeComparison(int ticket, BackupComparison comparison) {
    if (!editor_.comparing())
        return;
    editor_.compared(ticket, std::move(comparison));
    if (!editor_.comparing())
        showDifferences();
}

void FormBackup::restore() {
    // The question is the one the chosen backup was compared for: nothing is read or
    // compared again before it is asked. A player quicker than the comparison waits for
    // it (a few milliseconds at most).
    if (editor_.comparing() && comparison_.isValid()) {
        comparison_.waitForFinished();
        if (comparison_.resultCount() > 0)
            takeComparison(comparisonTicket_, comparison_.takeResult());
    }
    const BackupEditor::Step step = editor_.restoreStep();
    if (!step.ask) {
        showMessage(this, step.text, Text::AppTitle);
        return;
    }
    if (!askYesNo(this, step.text, Text::AppTitle))
        return;
    // Whatever the outcome, the opener reads the save anew afterwards.
    readAgain_ = true;
    ApplyResult result = editor_.restore();
    // The restore of the loaded save is the program's own write: its stamp follows it, as
    // every commit's does, so that the watch of the window behind this one does not take
    // it for the game's (that window walks the save anew once this one closes). What it
    // left to be told comes before its message.
    session().keep(std::exchange(result.trace, SaveTrace{}));
    tellNotices(this);
    // Whatever the outcome, the dialog stays and reads the save anew.
    finishApply(this, result, Next::Stay);
    editor_.load(BackupEditor::Compare::Later);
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
