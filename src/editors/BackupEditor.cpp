/*
 * Lists the backups of one save, compares the chosen one with the save as it is now, and puts it
 * back. load() reads the save with its stamp, lists the backups and selects a row; choose() turns
 * the outcome into one State, which the texts, the difference rows and restoreStep() are then
 * taken from. The comparison runs at once, or is handed out by pending() and comes back through
 * compared(), matched by its ticket. restore() goes ahead only in a state whose restoreStep()
 * asks, and replaces a save only if its bytes are still those load() read.
 */
#include "editors/BackupEditor.h"

#include "core/files/FileErrorTexts.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/NewSave.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveImage.h"
#include "core/text/Messages.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace yk {

const QString BackupCaption = QStringLiteral("バックアップからの復元");
const QString BackupButtonText = QStringLiteral("バックアップ…");
const QString RestoredMessage =
    QStringLiteral("バックアップから復元しました。\n"
                   "復元する前のセーブファイルも、バックアップに残してあります。");
const QString CreatedMessage = QStringLiteral("バックアップから、セーブファイルを作りました。");
const QString NoBackupsLine = QStringLiteral("このスロットのバックアップは、まだありません。");
const QString ComparingLine = QStringLiteral("違いを調べています…");
// In the order in which backupColumns() fills its six columns; the two must change together.
const QStringList BackupColumnNames{QStringLiteral("作った日時"), QStringLiteral("そのあとの操作"),
                                    QStringLiteral("MAG"),        QStringLiteral("マッカ"),
                                    QStringLiteral("セーブ地点"), QStringLiteral("先頭の人間")};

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

QStringList backupColumns(const BackupEntry& e) {
    QString marks;
    if (e.damaged)
        marks += QStringLiteral("【壊れています】");
    if (e.leftover)
        marks += QStringLiteral("【一時ファイル名で見つかったもの】");
    // The summary's parts, "MAG 2000　Makka 1000　ギンザ　ナオヤ Lv14": as much of it as
    // the save gave, the place and the human split at the first ideographic space.
    static const QRegularExpression parts(
        QStringLiteral("^MAG (-?\\d+)\u3000Makka (-?\\d+)(?:\u3000([^\u3000]*)(?:\u3000(.*))?)?$"));
    const QRegularExpressionMatch m = parts.match(e.summary);
    // The action that was refused after its backup was made (the save in use, say) wrote
    // nothing: the row says so.
    const QString action =
        marks + e.action +
        (e.state == WriteState::NotWritten ? QStringLiteral("（書き込まれなかった）") : QString());
    // A summary of another shape is shown whole in the place column, so that its text is not lost.
    if (!m.hasMatch())
        return {localTime(e), action, {}, {}, e.summary, {}};
    return {localTime(e), action, m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

QString backupLine(const BackupEntry& e) {
    QStringList columns = backupColumns(e);
    // Empty columns go first, or the join would leave doubled spaces where they stood.
    columns.removeAll(QString());
    return columns.join(QChar(0x3000));
}

// The plan is kept as a pointer and read again by load(), choose() and restore(), so it must
// outlive the editor. Null is allowed: load() then lists no backups.
BackupEditor::BackupEditor(QString savePath, const BackupPlan* plan)
    : path_(std::move(savePath)), plan_(plan) {}

// The width in half-width cells: ASCII and the half-width forms U+FF61 to U+FF9F take one, other
// units two. "Lv14" is 4 cells, "ギンザ" is 6.
int textCells(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
    return n;
}

// A letter takes one or two cells, so only a line of more than half as many letters as the
// widest found so far can be wider: few lines are measured letter by letter.
int widestCells(const std::vector<SaveDifference>& all) {
    // letters and measured must add up the same parts with the same fixed 2 and 3; the bound of
    // two cells a letter, which the loop below skips lines by, rests on that.
    const auto letters = [](const SaveDifference& d) {
        return d.field.size() + 2 + (d.note.isEmpty() ? d.before.size() + 3 + d.after.size() : d.note.size());
    };
    const auto measured = [](const SaveDifference& d) {
        return textCells(d.field) + 2 +
               (d.note.isEmpty() ? textCells(d.before) + 3 + textCells(d.after) : textCells(d.note));
    };
    // max_element would return end() here, which must not be dereferenced.
    if (all.empty())
        return 0;
    const auto longest =
        std::max_element(all.begin(), all.end(), [&](const SaveDifference& a, const SaveDifference& b) {
            return letters(a) < letters(b);
        });
    // Starting from the line with the most letters sets a high mark at once, so that the loop can
    // skip more lines.
    int widest = measured(*longest);
    // With widest at 40, a line of 20 letters has at most 40 cells and is skipped; one of 21 could
    // have 42 and is measured.
    for (const SaveDifference& d : all)
        if (2 * letters(d) > widest)
            widest = std::max(widest, int(measured(d)));
    return widest;
}

// Works on the members of the PendingComparison alone and leaves the editor untouched; the lines
// are measured here too, so that widestCells() has only to return the stored width.
BackupComparison PendingComparison::run() const {
    BackupComparison c{compareSaves(now, backup, NowName, BackupName)};
    c.widestCells = yk::widestCells(c.saves.differences);
    return c;
}

void BackupEditor::load(Compare when) {
    now_.clear();
    stamp_.reset();
    nowError_.reset();
    missing_ = false;
    try {
        // Held to no stamp: this read is what takes the one the restore is held to, before
        // the first byte, so that a save landing during the read counts as a change.
        SaveAccess file(SaveRef{path_});
        const auto stamp = file.stamp();
        const std::int64_t length = file.length();
        requireSaveSize(path_, length);
        now_ = file.readBytes(0, length);
        file.close();
        // Set only once the whole read has succeeded, so a failed load leaves no stamp behind.
        stamp_ = stamp;
    } catch (const SaveError& e) {
        // The bytes may already be in now_ when a later step throws; beside nowError_ it must be
        // empty.
        now_.clear();
        nowError_ = e;
        // Nothing under the save's name at all, not even a link that names nothing.
        const QFileInfo file(path_);
        missing_ = !file.exists() && !file.isSymLink();
    }
    // The backup chosen before stays chosen, by its seq: a restore, or a backup made
    // meanwhile, puts new rows above it. A reading that had nothing to choose from (the
    // first) chooses the newest; a chosen backup that is gone leaves none chosen, so that
    // nothing the user did not choose is restored.
    const std::optional<std::int64_t> chosen =
        entries_.empty()
            ? std::nullopt
            : std::optional<std::int64_t>(selected_ >= 0 ? entries_[std::size_t(selected_)].seq : 0);
    // The chosen seq had to be taken before this, since selected_ is an index into the old list.
    entries_.clear();
    if (plan_ && !plan_->root.isEmpty())
        entries_ = BackupStore(plan_->root, path_).list();
    // Without a value in chosen the newest row, 0, is taken, or -1 from an empty list. A value of
    // 0 means that rows were there but none was chosen, and rowOf() answers -1. Otherwise the seq
    // finds its new row: one new backup above it moves row 0 to row 1.
    select(chosen ? rowOf(*chosen) : (entries_.empty() ? -1 : 0), when);
}

// The row of a backup in the present list, or -1. The seq > 0 test keeps 0 free to mean "none
// chosen", even if an entry carried that number.
int BackupEditor::rowOf(std::int64_t seq) const {
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const BackupEntry& e) { return seq > 0 && e.seq == seq; });
    return at == entries_.end() ? -1 : int(at - entries_.begin());
}

QString BackupEditor::title() const { return BackupCaption + u'（' + displayName(path_) + u'）'; }

QString BackupEditor::heading() const {
    return QStringLiteral("セーブファイル「%1」のバックアップ（新しい順）").arg(displayName(path_));
}

QStringList BackupEditor::backupColumns(int row) const {
    return row >= 0 && row < backupCount() ? yk::backupColumns(entries_[std::size_t(row)]) : QStringList{};
}

QStringList BackupEditor::backupLines() const {
    QStringList lines;
    for (const BackupEntry& e : entries_)
        lines << backupLine(e);
    return lines;
}

void BackupEditor::select(int row, Compare when) {
    // Counts up even when the same row is selected again, so that a comparison handed out before
    // this call no longer matches in compared().
    ++ticket_;
    choose(row, when);
    notes_ = state_ == State::Differs ? QStringList{} : notes();
}

std::optional<PendingComparison> BackupEditor::pending() const {
    if (!comparing())
        return std::nullopt;
    // The ticket travels with the bytes, and the caller gives it back to compared() with the
    // result.
    return PendingComparison{ticket_, now_, chosen_};
}

void BackupEditor::compared(int ticket, BackupComparison comparison) {
    // If ticket 3 was handed out and another row selected since, ticket_ is 4 and the late result
    // is dropped; it would show the differences of the wrong backup.
    if (!comparing() || ticket != ticket_)
        return;
    compareNow(std::move(comparison));
    notes_ = state_ == State::Differs ? QStringList{} : notes();
}

// Settles the state by the first test that applies: the choice itself, then the backup, then the
// save now. A backup that cannot be used is therefore reported as such even when the save is
// missing or unreadable. A row out of range counts as none chosen.
void BackupEditor::choose(int row, Compare when) {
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
            // plan_ needs no null test: load() fills entries_ only when there is a plan.
            chosen_ = BackupStore(plan_->root, path_).read(entry);
        } catch (const SaveError&) {
            // The mark stays in the list entry, so the row's columns show it and choosing the row
            // again skips the read, until load() lists the backups anew.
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
    // Must come before the nowError_ test: a missing save has set nowError_ as well, and as
    // SaveUnreadable it could not be created from the backup.
    if (missing_) {
        state_ = State::SaveMissing;
        return;
    }
    if (nowError_) {
        state_ = State::SaveUnreadable;
        return;
    }
    if (when == Compare::Later) {
        state_ = State::Comparing;
        return;
    }
    compareNow(PendingComparison{ticket_, now_, chosen_}.run());
}

void BackupEditor::compareNow(BackupComparison comparison) {
    SaveComparison& c = comparison.saves;
    if (c.error) {
        // The backup was read as a save: the save now is the one that cannot be.
        state_ = State::SaveNotASave;
        reason_ = c.error->message();
        return;
    }
    differences_ = std::move(c.differences);
    widest_ = comparison.widestCells;
    state_ = differences_.empty() ? State::Equal : State::Differs;
}

// The lines shown in place of differences; empty for Differs, whose rows come from differences_,
// and for NoneChosen.
QStringList BackupEditor::notes() const {
    switch (state_) {
    case State::NoBackups: return {NoBackupsLine};
    case State::NoneChosen: return {};
    case State::Damaged: return {DamagedText};
    case State::NotASave: return QStringList{NotASaveText} + linesOf(reason_);
    case State::SaveUnreadable:
        // nowError_ holds a value here, since choose() enters this state only when it is set.
        return QStringList{QStringLiteral("今のセーブファイルを読めないため、違いを示せません。")} +
               linesOf(nowError_->message());
    case State::SaveMissing:
        return {QStringLiteral("今のセーブファイル「%1」はありません（消されたか、移されています）。")
                    .arg(displayName(path_)),
                QStringLiteral("「復元」で、このバックアップからセーブファイルを作ります。")};
    case State::SaveNotASave:
        return QStringList{QStringLiteral("今のセーブファイルはセーブファイルとして読めません。"
                                          "このバックアップで置き換えることはできます。")} +
               linesOf(reason_);
    case State::Comparing: return {ComparingLine};
    case State::Equal: return {EqualText};
    case State::Differs: break;
    }
    return {};
}

int BackupEditor::widestCells() const {
    if (state_ == State::Differs)
        return widest_;
    int widest = 0;
    for (const QString& line : notes_)
        widest = std::max(widest, textCells(line));
    return widest;
}

int BackupEditor::differenceCount() const {
    // The notes count as rows too: Equal has one row, NoneChosen none.
    return state_ == State::Differs ? int(differences_.size()) : int(notes_.size());
}

QString BackupEditor::differenceText(int row) const {
    if (row < 0 || row >= differenceCount())
        return {};
    return state_ == State::Differs ? differenceLine(differences_[std::size_t(row)]) : notes_[row];
}

QStringList BackupEditor::differenceLines() const {
    return state_ == State::Differs ? yk::differenceLines(differences_) : notes_;
}

// With ask true the text is the question to put before restore(); with false it is the reason why
// nothing can be restored.
BackupEditor::Step BackupEditor::restoreStep() const {
    // Call it only in states with a backup chosen: selected_ is used as an index unchecked.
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
    case State::Comparing: return {false, ComparingLine}; // compared() first
    case State::Equal: return {false, EqualText};
    case State::SaveMissing:
        return {true, QStringLiteral("今のセーブファイル「%1」はありません（消されたか、移されています）。\n"
                                     "%2から、セーブファイルを作ります。復元しますか？")
                          .arg(displayName(path_), which())};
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
    // There is no save to back up or to hold to a stamp, so the file is created directly and the
    // result's trace stays empty.
    if (state_ == State::SaveMissing) {
        try {
            createSave(path_, chosen_);
        } catch (const SaveError& e) {
            return ApplyResult::failed(e);
        }
        ApplyResult done;
        done.message = CreatedMessage;
        return done;
    }
    // The save it replaces is backed up as the restore's, whoever asked for it.
    BackupPlan plan = plan_ ? *plan_ : BackupPlan{};
    // Set on a copy, as the caller's plan is const and keeps its own action.
    plan.action = BackupCaption;
    std::optional<SaveImage> image;
    ApplyResult done;
    try {
        image.emplace(SaveRef{path_, stamp_, &plan});
        // The bytes are compared besides the stamp, so the save replaced is the very one the user
        // saw compared. now_ is not renewed after a restore, so load() must run before the save
        // can be replaced again.
        if (image->original() != now_)
            throw staleSaveError(path_);
        // The splice spans all the old bytes, so none of them remain when the backup's length
        // differs.
        image->splice(0, image->size(), chosen_);
        image->commitWhole(TempSaveName);
        done.message = RestoredMessage;
    } catch (const SaveError& e) {
        // A stale error gets the line that nothing was written, unless its message already has it;
        // other errors pass unchanged.
        done = e.kind() == SaveError::Kind::Stale && !e.message().contains(Text::NothingWritten)
                   ? ApplyResult::failed(SaveError(e.kind(), e.message() + u'\n' + Text::NothingWritten +
                                                                 Text::SaveUnchanged))
                   : ApplyResult::failed(e);
    }
    // image is declared outside the try so that its trace can be reported after a failure too. It
    // is empty when its construction threw.
    if (image) {
        done.trace = image->trace();
        // A stamp in the trace replaces the one load() took, even when the restore failed.
        if (done.trace.stamp)
            stamp_ = done.trace.stamp;
    }
    return done;
}

} // namespace yk
