/*
 * Turns failure codes into the Japanese messages the user reads. The save's failures are built as
 * SaveError values and returned, so raising them is left to the caller. saveStepError joins three
 * parts into one sentence: the file's name, the step that failed and the reason for the error
 * number. Files changed from outside or too large to be a save get fixed texts of their own, with
 * no error number.
 */
#include "core/files/FileErrorTexts.h"

#include "core/files/FileLayer.h"
#include "core/files/VirtualStore.h"
#include "records/SaveFileMap.h"

#include <QFileInfo>
#include <cerrno>

namespace yk {

// System error numbers and the layer's own FileError numbers share this one switch, so no two
// cases may have the same value. The number comes in as an argument, so a caller must copy errno
// before another call overwrites it.
QString reasonText(int err) {
    switch (err) {
    case ENOENT: return QStringLiteral("ファイルが見つかりません");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました");
    case EROFS: return QStringLiteral("読み取り専用のドライブです");
#ifdef EDQUOT
    // Not every system defines EDQUOT; where it exists, a used-up quota reads like a full disk.
    case EDQUOT:
#endif
    case ENOSPC: return QStringLiteral("ディスクの空きが足りません");
    case EISDIR: return QStringLiteral("フォルダです");
    case EIO: return QStringLiteral("読み書きのエラーです");
    case 0: return QStringLiteral("ファイルが途中で終わっています");
    case EBUSY: return QStringLiteral("ファイルが使用中です");
    case FileError::InUse:
        return QStringLiteral("ほかのプログラム（ゲームなど）がファイルを使用中です。そのプログラムを閉じてか"
                              "らやり直してください");
    case ENAMETOOLONG: return QStringLiteral("パスが長すぎます");
    case ELOOP: return QStringLiteral("リンクをたどれません");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    case FileError::NotRegular: return QStringLiteral("通常のファイルではありません");
    case FileError::ReadOnly: return QStringLiteral("読み取り専用のファイルです");
    case FileError::OwnerNotKept: return QStringLiteral("持ち主を変える権限がありません");
    case FileError::ChangedMeanwhile: return QStringLiteral("このプログラムの外で変更されました");
    case FileError::HardLinked: return QStringLiteral("ほかの名前（ハードリンク）でも参照されています");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます");
    case ENOMEM: return QStringLiteral("メモリが足りません");
    // Keeps a number without a case, such as ENOSYS, identifiable in the message.
    default: return QStringLiteral("予期しないエラーです（エラー番号 %1）").arg(err);
    }
}

// Gives the part after the last "/": "/a/b/SAVE" becomes "SAVE", and a path ending in "/" gives an
// empty name.
QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

namespace {
// What failed, as the message says it after the save's name.
QString stepText(SaveStep step) {
    // Each text begins with the particle that follows the closing bracket of the name. Flush,
    // Check and CloseAfterWrites admit that data was written, since the file may already have
    // changed.
    switch (step) {
    case SaveStep::Open: return QStringLiteral("を開けませんでした");
    case SaveStep::Size: return QStringLiteral("の大きさを調べられませんでした");
    case SaveStep::Read: return QStringLiteral("を読めませんでした");
    case SaveStep::Write: return QStringLiteral("に書き込めませんでした");
    case SaveStep::Flush:
        return QStringLiteral("に書き込みましたが、ディスクへの書き出しを確かめられませんでした");
    case SaveStep::Check: return QStringLiteral("に書き込みましたが、書き込んだ内容を確かめられませんでした");
    case SaveStep::CloseAfterWrites:
        return QStringLiteral(
            "に書き込みましたが、閉じるときにエラーが起きました。書き込んだ内容が保存されたか"
            "確かめられません");
    case SaveStep::Close: return QStringLiteral("を閉じられませんでした");
    case SaveStep::Replace: return QStringLiteral("を置き換えられません");
    }
    return {};
}
} // namespace

SaveError saveStepError(const QString& path, SaveStep step, int err) {
    // One arg call fills all the places in a single pass, so a file name containing "%3" stays as
    // it is.
    return SaveError(
        err == 0 ? SaveError::Kind::Format : SaveError::Kind::File,
        QStringLiteral("セーブファイル「%1」%2（%3）%4")
            .arg(displayName(path), stepText(step), reasonText(err), protectedFolderAdvice(path, err)));
}

SaveError staleSaveError(const QString& path) {
    return SaveError(SaveError::Kind::Stale,
                     QStringLiteral("セーブファイル「%1」が、このプログラムの外で変更されています"
                                    "（ゲームがセーブした可能性があります）。\n"
                                    "古い位置のまま読み書きしないよう、ファイルを読み直します。")
                         .arg(displayName(path)));
}

// Unlike staleSaveError, this is for a write already under way.
SaveError changedWhileWritingError(const QString& path) {
    return SaveError(SaveError::Kind::Stale,
                     QStringLiteral("セーブファイル「%1」が、書き込みの間にこのプログラムの外で変更されました"
                                    "（ゲームがセーブした可能性があります）。\n"
                                    "古い位置のまま読み書きしないよう、ファイルを読み直します。")
                         .arg(displayName(path)));
}

// The text says that nothing was written, so this fits only before the first write.
SaveError foreignSaveError(const QString& path, std::int64_t size) {
    return SaveError(
        SaveError::Kind::Format,
        QStringLiteral("セーブファイル「%1」は大きすぎるため、このゲームのセーブファイルではありません"
                       "（%2 バイトあります。セーブファイルは最大 %3 バイトです）。\n"
                       "何も書き込んでいません。")
            .arg(displayName(path))
            .arg(size)
            .arg(LargestSaveSize));
}

} // namespace yk
