/*
 * Reads a save and lists its backups, compares the chosen backup with the save, words the outcome,
 * and writes the backup over the save. load() takes the save's bytes and stamp, or the error that
 * prevented it, then the backups, and ends in select(), which sets the state with its bytes,
 * reason and differences. differenceLines() and restoreStep() only turn that state into text, so
 * the list and the question speak of the same comparison. restore() holds the save to the bytes
 * and the stamp from load(), so load() has to come first.
 */
#include "Backups.h"

#include "Messages.h"
#include "ModuleSengenETC.h"
#include "SaveAccess.h"
#include "SaveImage.h"

#include <utility>

namespace yk {

const QString BackupCaption = QStringLiteral("バックアップからの復元");
const QString BackupButtonText = QStringLiteral("バックアップ…");
const QString RestoredMessage =
    QStringLiteral("バックアップから復元しました。\n"
                   "復元する前のセーブファイルも、バックアップに残してあります。");
const QString NoBackupsLine = QStringLiteral("このスロットのバックアップは、まだありません。");

namespace {

const QString NowName = QStringLiteral("今のセーブファイル");
const QString BackupName = QStringLiteral("バックアップ");
const QString DamagedText = QStringLiteral("このバックアップは壊れているため、復元できません。");
const QString NotASaveText =
    QStringLiteral("このバックアップはセーブファイルとして読めないため、復元できません。");
const QString EqualText =
    QStringLiteral("このバックアップは今のセーブファイルと同じです。復元するものはありません。");

QString localTime(const BackupEntry& e) {
    return e.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// A message of several lines as lines of the list.
QStringList linesOf(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

// The marks stand directly before the action, and a backup that is both damaged and a leftover
// carries both.
QString backupLine(const BackupEntry& e) {
    QString marks;
    if (e.damaged)
        marks += QStringLiteral("【壊れています】");
    if (e.leftover)
        marks += QStringLiteral("【一時ファイル名で見つかったもの】");
    return localTime(e) + QChar(0x3000) + marks + e.action + QChar(0x3000) + e.summary;
}

BackupEditor::BackupEditor(QString savePath, const BackupPlan* plan, QStringList* notices)
    : path_(std::move(savePath)), plan_(plan), notices_(notices) {}

// What the last read left is dropped first, so a failed read leaves an error and neither bytes nor
// a stamp.
void BackupEditor::load() {
    now_.clear();
    stamp_.reset();
    nowError_.reset();
    try {
        // Held to no stamp: this read is what takes the one the restore is held to, before
        // the first byte, so that a save landing during the read counts as a change.
        SaveAccess file(SaveRef{path_});
        const auto stamp = file.stamp();
        const std::int64_t length = file.length();
        requireSaveSize(path_, length);
        now_ = file.readBytes(0, length);
        file.close();
        // Set only after the read and the close went through, so a stamp always belongs to the
        // bytes in now_.
        stamp_ = stamp;
    } catch (const SaveError& e) {
        // now_ may already be filled when close() throws.
        now_.clear();
        nowError_ = e;
    }
    entries_.clear();
    // The backups are listed even when the save could not be read. A null plan or an empty root
    // leaves the list empty, which select() turns into NoBackups.
    if (plan_ && !plan_->root.isEmpty())
        entries_ = BackupStore(plan_->root, path_).list();
    select(entries_.empty() ? -1 : 0);
}

QStringList BackupEditor::backupLines() const {
    QStringList lines;
    for (const BackupEntry& e : entries_)
        lines << backupLine(e);
    return lines;
}

// The first obstacle found decides the state, and the backup is examined before the save: a
// damaged backup is told as damaged even when the save cannot be read either.
void BackupEditor::select(int row) {
    // A row outside the list counts as none: with three backups, 0 to 2 are taken and 3 becomes
    // -1.
    selected_ = row >= 0 && row < int(entries_.size()) ? row : -1;
    chosen_.clear();
    reason_.clear();
    differences_.clear();
    if (selected_ < 0) {
        state_ = entries_.empty() ? State::NoBackups : State::NoneChosen;
        return;
    }
    BackupEntry& entry = entries_[std::size_t(selected_)];
    if (!entry.damaged) {
        try {
            // plan_ needs no check here: entries_ is filled only when load() had a plan.
            chosen_ = BackupStore(plan_->root, path_).read(entry);
        } catch (const SaveError&) {
            // Marked in entries_ itself, so backupLine() shows it and choosing the row again does
            // not read the file again. The mark lasts until load() lists the backups anew.
            entry.damaged = true;
        }
    }
    if (entry.damaged) {
        chosen_.clear();
        state_ = State::Damaged;
        return;
    }
    if (const auto bad = notASave(chosen_, BackupName)) {
        state_ = State::NotASave;
        reason_ = bad->message();
        return;
    }
    if (nowError_) {
        state_ = State::SaveUnreadable;
        return;
    }
    const SaveComparison c = compareSaves(now_, chosen_, NowName, BackupName);
    if (c.error) {
        // The backup was read as a save: the save now is the one that cannot be.
        state_ = State::SaveNotASave;
        reason_ = c.error->message();
        return;
    }
    differences_ = c.differences;
    // An empty list of differences is what makes the backup equal, and restoreStep() then does not
    // ask.
    state_ = differences_.empty() ? State::Equal : State::Differs;
}

QStringList BackupEditor::differenceLines() const {
    switch (state_) {
    case State::NoBackups: return {NoBackupsLine};
    case State::NoneChosen: return {};
    case State::Damaged: return {DamagedText};
    case State::NotASave: return QStringList{NotASaveText} + linesOf(reason_);
    // This state is set only while nowError_ holds a value, so it can be dereferenced here and in
    // restoreStep().
    case State::SaveUnreadable:
        return QStringList{QStringLiteral("今のセーブファイルを読めないため、違いを示せません。")} +
               linesOf(nowError_->message());
    case State::SaveNotASave:
        return QStringList{QStringLiteral("今のセーブファイルはセーブファイルとして読めません。"
                                          "このバックアップで置き換えることはできます。")} +
               linesOf(reason_);
    case State::Equal: return {EqualText};
    case State::Differs: return yk::differenceLines(differences_);
    }
    return {};
}

BackupEditor::Step BackupEditor::restoreStep() const {
    // A lambda, not a value made up front: with nothing chosen selected_ is -1 and must not index
    // entries_. Only the states that have a chosen backup call it.
    const auto which = [&] {
        const BackupEntry& e = entries_[std::size_t(selected_)];
        return QStringLiteral("選んだバックアップ（%1、「%2」の前）").arg(localTime(e), e.action);
    };
    switch (state_) {
    case State::NoBackups:
    case State::NoneChosen: return {false, QStringLiteral("復元するバックアップを選んでください。")};
    case State::Damaged: return {false, DamagedText};
    case State::NotASave: return {false, NotASaveText + u'\n' + reason_};
    case State::SaveUnreadable:
        return {false, QStringLiteral("今のセーブファイルを読めないため、復元できません。\n") +
                           nowError_->message()};
    case State::Equal: return {false, EqualText};
    // Unlike SaveUnreadable, this save was read: its bytes and stamp are there to hold the restore
    // to, so it may be replaced although no differences can be shown.
    case State::SaveNotASave:
        return {true, QStringLiteral("今のセーブファイルはセーブファイルとして読めません。\n"
                                     "%1で置き換えますか？\n今のセーブファイルも、バックアップに残します。")
                          .arg(which())};
    case State::Differs:
        return {true, QStringLiteral("%1で、今のセーブファイルを置き換えます。\n違う項目は %2 個です。\n"
                                     "今のセーブファイルも、バックアップに残します。復元しますか？")
                          .arg(which())
                          .arg(differences_.size())};
    }
    return {};
}

ApplyResult BackupEditor::restore() {
    if (!restoreStep().ask)
        return ApplyResult::failed(SaveError(SaveError::Kind::Format, restoreStep().text));
    // The save it replaces is backed up as the restore's, whoever asked for it.
    BackupPlan plan = plan_ ? *plan_ : BackupPlan{};
    // Set on a copy, so the caller's plan keeps its own action.
    plan.action = BackupCaption;
    try {
        SaveImage image(SaveRef{path_, &stamp_, notices_, &plan});
        // Compared byte for byte besides the stamp: the user agreed to differences worked out from
        // now_, so other content must stop the restore before anything is spliced.
        if (image.original() != now_)
            throw staleSaveError(path_);
        // The whole image is replaced, so the backup may be longer or shorter than the save.
        image.splice(0, image.size(), chosen_);
        image.commitWhole(TempSaveName);
    } catch (const SaveError& e) {
        // The assurance that nothing was written is added only when the message lacks it, so that
        // it is not told twice.
        if (e.kind() == SaveError::Kind::Stale && !e.message().contains(Text::NothingWritten))
            return ApplyResult::failed(
                SaveError(e.kind(), e.message() + u'\n' + Text::NothingWritten + Text::SaveUnchanged));
        return ApplyResult::failed(e);
    }
    ApplyResult done;
    done.message = RestoredMessage;
    return done;
}

} // namespace yk
