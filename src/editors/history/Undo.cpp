#include "editors/history/Undo.h"

#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveImage.h"
#include "core/text/Messages.h"
#include "editors/BackupEditor.h"

#include <QCryptographicHash>
#include <algorithm>

namespace yk {

const QString UndoCaption = QStringLiteral("元に戻す");
const QString RedoCaption = QStringLiteral("やり直す");
QString openBackupsQuestion() {
    return QStringLiteral("「%1」の一覧から、どの時点のセーブファイルにでも戻せます。開きますか？")
        .arg(BackupButtonText);
}

namespace {

const QString NothingToUndo = QStringLiteral("元に戻す書き込みはありません");
const QString NothingToRedo = QStringLiteral("やり直す書き込みはありません");
const QString PrunedBelow =
    QStringLiteral("これより前の書き込みは、バックアップが古くなって消えたため、元に戻せません");
const QString CutBelow = QStringLiteral("これより前の書き込みは、その後にほかのプログラムがセーブファイルを"
                                        "書き換えたため、元に戻せません");

const QString ChangedSinceHelp = QStringLiteral("セーブファイルはこのエディタの書き込みの後に書き換えられてい"
                                                "ます（押すと、バックアップの一覧を開けます）");

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A record that counts as a write of the save: not a file found under a temporary name,
// and a write that happened. A Pending one happened when the save that followed it (the
// next record's backup, or the save on disk after the newest) is what it was to produce.
std::vector<const BackupEntry*> writesOf(const std::vector<BackupEntry>& records,
                                         const QByteArray& saveSha256) {
    std::vector<const BackupEntry*> candidates;
    for (const BackupEntry& r : records)
        if (!r.leftover && r.state != WriteState::NotWritten)
            candidates.push_back(&r);
    std::vector<const BackupEntry*> writes;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const BackupEntry& r = *candidates[i];
        if (r.state == WriteState::Pending) {
            const QByteArray& after = i + 1 < candidates.size() ? candidates[i + 1]->sha256 : saveSha256;
            if (r.result.isEmpty() || after != r.result)
                continue;
        }
        writes.push_back(&r);
    }
    return writes;
}

// A write on the chain: the records holding the save before it and the save after it.
struct Link {
    BackupEntry edit;
    std::vector<BackupEntry> before; // the edit's own backup, a redo's
    std::vector<BackupEntry> after;  // an undo's
};

// "所持Ｍａｇの改変を元に戻す": the step that undoes or redoes a write, as the hover help
// names it and as the step's own backup is listed.
QString stepTitle(const BackupEntry& edit, UndoKind kind) {
    return edit.action + u'を' + (kind == UndoKind::Undo ? UndoCaption : RedoCaption);
}

QString stepHelp(const UndoChain& chain, UndoKind kind) {
    const auto& step = kind == UndoKind::Undo ? chain.undo : chain.redo;
    if (step)
        return stepTitle(step->edit, kind);
    if (kind == UndoKind::Redo)
        return NothingToRedo;
    switch (chain.below) {
    case UndoChain::Below::Pruned: return PrunedBelow;
    case UndoChain::Below::Cut: return CutBelow;
    case UndoChain::Below::Nothing: break;
    }
    return NothingToUndo;
}

// The save as it is on disk, as the hash of its bytes; empty when it cannot be read.
QByteArray saveHash(const QString& path) {
    try {
        SaveAccess file(SaveRef{path});
        const std::int64_t length = file.length();
        requireSaveSize(path, length);
        const QByteArray bytes = file.readBytes(0, length);
        file.close();
        return sha256Hex(bytes);
    } catch (const SaveError&) {
        return {};
    }
}

std::vector<BackupEntry> recordsOf(const SaveRef& save) {
    if (!save.backup || save.backup->root.isEmpty())
        return {};
    return BackupStore(save.backup->root, save.path).list();
}

} // namespace

UndoChain undoChain(std::vector<BackupEntry> records, const QByteArray& saveSha256) {
    std::sort(records.begin(), records.end(),
              [](const BackupEntry& a, const BackupEntry& b) { return a.seq < b.seq; });
    UndoChain chain;
    if (records.size() >= std::size_t(BackupsKept))
        chain.below = UndoChain::Below::Pruned;
    std::vector<Link> done, undone;
    std::optional<QByteArray> last; // what the previous write on the chain produced
    const auto cut = [&] {
        done.clear();
        undone.clear();
        chain.below = UndoChain::Below::Cut;
    };
    for (const BackupEntry* w : writesOf(records, saveSha256)) {
        // Something else wrote the save between the two writes: nothing before this one can
        // be taken back.
        if (last && w->sha256 != *last)
            cut();
        if (w->result.isEmpty()) {
            // A record that does not say what its write produced (of the store's first
            // version): the chain starts anew after it.
            cut();
            last.reset();
            continue;
        }
        last = w->result;
        if (w->undoes != 0 && !done.empty() && done.back().edit.seq == w->undoes) {
            Link link = std::move(done.back());
            done.pop_back();
            link.after.insert(link.after.begin(), *w);
            undone.push_back(std::move(link));
        } else if (w->redoes != 0 && !undone.empty() && undone.back().edit.seq == w->redoes) {
            Link link = std::move(undone.back());
            undone.pop_back();
            link.before.insert(link.before.begin(), *w);
            done.push_back(std::move(link));
        } else {
            // An ordinary write (or an undo or redo of a write the chain no longer holds,
            // which is then a write like any other): what was undone can no longer be redone.
            undone.clear();
            done.push_back(Link{*w, {*w}, {}});
        }
    }
    chain.saveIsOurs = !last || *last == saveSha256;
    if (!done.empty())
        chain.undo = UndoStep{done.back().edit, done.back().before};
    if (!undone.empty())
        chain.redo = UndoStep{undone.back().edit, undone.back().after};
    return chain;
}

QString writtenNotice(const std::vector<BackupEntry>& records, std::int64_t seq) {
    const auto find = [&](std::int64_t s) {
        return std::find_if(records.begin(), records.end(), [s](const BackupEntry& r) { return r.seq == s; });
    };
    const auto it = find(seq);
    if (it == records.end())
        return {};
    const auto edit = find(it->undoes != 0 ? it->undoes : it->redoes);
    const QString what = edit != records.end() ? edit->action : it->action;
    if (it->undoes != 0)
        return QStringLiteral("%1を元に戻しました。「%2」（Ctrl+Y）でやり直せます。").arg(what, RedoCaption);
    if (it->redoes != 0)
        return QStringLiteral("%1をやり直しました。「%2」（Ctrl+Z）で元に戻せます。").arg(what, UndoCaption);
    return QStringLiteral("%1を書き込みました。「%2」（Ctrl+Z）で元に戻せます。").arg(what, UndoCaption);
}

namespace {
// The state from the slot's records and the save's hash (nowHash, asked only when there
// are records).
UndoState undoStateOf(const SaveRef& save, const std::function<QByteArray()>& nowHash,
                      std::optional<std::int64_t> told) {
    UndoState state;
    std::vector<BackupEntry> records = recordsOf(save);
    std::sort(records.begin(), records.end(),
              [](const BackupEntry& a, const BackupEntry& b) { return a.seq < b.seq; });
    const QByteArray now = records.empty() ? QByteArray() : nowHash();
    const UndoChain chain = undoChain(records, now);
    state.undo = {chain.undo.has_value(), stepHelp(chain, UndoKind::Undo)};
    state.redo = {chain.redo.has_value(), stepHelp(chain, UndoKind::Redo)};
    // The game saved since: the buttons stay, to say why and to offer the backups.
    for (UndoOffer* offer : {&state.undo, &state.redo})
        if (offer->enabled && !chain.saveIsOurs)
            offer->help = ChangedSinceHelp;
    if (!records.empty())
        state.newest = records.back().seq;
    // What the last action wrote: the newest record (a file kept under a temporary name
    // aside), when it is newer than the one told of and its write reached the save.
    const auto newest =
        std::find_if(records.rbegin(), records.rend(), [](const BackupEntry& r) { return !r.leftover; });
    const std::vector<const BackupEntry*> writes = writesOf(records, now);
    if (told && chain.saveIsOurs && newest != records.rend() && !writes.empty() &&
        writes.back() == &*newest && newest->seq > *told)
        state.notice = writtenNotice(records, newest->seq);
    return state;
}
} // namespace

UndoState undoState(const SaveRef& save, std::optional<std::int64_t> told) {
    return undoStateOf(
        save, [&] { return saveHash(save.path); }, told);
}

UndoState undoState(const SaveImage& save, std::optional<std::int64_t> told) {
    return undoStateOf(
        save.save(), [&] { return sha256Hex(save.bytes()); }, told);
}

UndoOutcome undoWrite(const SaveRef& save, UndoKind kind) {
    const auto refused = [](const QString& why, bool offerRestore) {
        return UndoOutcome{ApplyResult::refused(why, true), offerRestore};
    };
    if (!save.backup || save.backup->root.isEmpty())
        return refused(QStringLiteral("バックアップを作らない設定のため、元に戻すことはできません。"), false);
    // The undo's own backup is recorded as the undo of the write, on a plan of its own.
    BackupPlan plan = *save.backup;
    SaveRef ref = save;
    ref.backup = &plan;
    std::optional<SaveImage> image;
    const auto left = [&](UndoOutcome o) {
        if (image)
            o.result.trace = image->trace();
        return o;
    };
    try {
        image.emplace(ref);
        const BackupStore store(plan.root, save.path);
        const std::vector<BackupEntry> records = store.list();
        const UndoChain chain = undoChain(records, sha256Hex(image->original()));
        const auto& step = kind == UndoKind::Undo ? chain.undo : chain.redo;
        if (!step)
            return refused(stepHelp(chain, kind) + QStringLiteral("。"), false);
        if (!chain.saveIsOurs)
            return refused(
                QStringLiteral("セーブファイルは、このエディタが最後に書き込んだ後に書き換えられています"
                               "（ゲームがセーブしたか、ほかのプログラムが書き込みました）。\n"
                               "%1と、その変更が失われるため、%2%3")
                    .arg(kind == UndoKind::Undo ? UndoCaption : RedoCaption, Text::NothingWritten,
                         Text::SaveUnchanged),
                true);
        std::optional<QByteArray> bytes;
        for (const BackupEntry& source : step->sources) {
            if (source.damaged)
                continue;
            try {
                bytes = store.read(source);
                break;
            } catch (const SaveError& e) {
                if (e.kind() == SaveError::Kind::Format)
                    continue; // damaged: perhaps another backup holds the same save
                throw SaveError(
                    e.kind(),
                    QStringLiteral("セーブファイル「%1」の%2に使うバックアップを読めません。\n%3\n%4%5")
                        .arg(displayName(save.path), kind == UndoKind::Undo ? UndoCaption : RedoCaption,
                             e.message(), Text::NothingWritten, Text::SaveUnchanged));
            }
        }
        if (!bytes)
            return refused(
                QStringLiteral("「%1」の%2のセーブファイルのバックアップが壊れているか、なくなっているため、"
                               "%3ません。%4%5")
                    .arg(step->edit.action,
                         kind == UndoKind::Undo ? QStringLiteral("前") : QStringLiteral("後"),
                         kind == UndoKind::Undo ? QStringLiteral("元に戻せ") : QStringLiteral("やり直せ"),
                         Text::NothingWritten, Text::SaveUnchanged),
                true);
        plan.action = stepTitle(step->edit, kind);
        (kind == UndoKind::Undo ? plan.undoes : plan.redoes) = step->edit.seq;
        // The whole save is replaced; the commit writes only the range that differs when the
        // length stayed, and rebuilds the file otherwise.
        image->splice(0, image->size(), *bytes);
        image->commit();
    } catch (const SaveError& e) {
        return left({ApplyResult::failed(e), false});
    }
    return left({ApplyResult{}, false});
}

} // namespace yk
