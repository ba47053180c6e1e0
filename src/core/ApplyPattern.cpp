#include "ApplyPattern.h"

#include "SaveAccess.h"

namespace yk {

FieldEntry decimalField(std::int64_t offset, Width width, const QString& text) {
    return FieldEntry{offset, width, ValueFromText(text)};
}

FieldEntry hexField(std::int64_t offset, Width width, const QString& text) {
    return FieldEntry{offset, width, ValueFromHexText(text)};
}

ApplyResult applyFields(const QString& savePath, std::span<const FieldEntry> fields) {
    ApplyResult result;
    try {
        SaveScope file(savePath);
        for (const FieldEntry& f : fields) {
            auto v = FitWidth(f.value, f.width);
            if (!v) {
                result.status = ApplyResult::Status::BadValue;
                break;
            }
            file->write(f.offset, f.width, f.adjust ? f.adjust(*v) : *v);
            ++result.written;
        }
        file->close();
    } catch (const SaveError& e) {
        result.status = ApplyResult::Status::Failed;
        // The user is told how far the save is no longer as it was.
        std::int64_t whole = 0;
        for (int i = 0; i < result.written; ++i)
            whole += int(fields[i].width);
        result.partlyWritten = saveAccess().bytesWritten() > whole;
        QString note;
        if (saveAccess().bytesWritten() == 0)
            note = QStringLiteral("何も書き込んでいません。セーブファイルは元のままです。");
        else if (result.written == int(fields.size()))
            note = QStringLiteral("%1 項目はすべて書き込み済みです。").arg(result.written);
        else
            note = QStringLiteral("%1 項目のうち、先頭から %2 項目は書き込み済みです%3。")
                       .arg(fields.size())
                       .arg(result.written)
                       .arg(result.partlyWritten ? QStringLiteral("（%1 項目めは一部だけ書き込まれています）")
                                                       .arg(result.written + 1)
                                                 : QString());
        result.error = SaveError(e.kind(), e.message() + u'\n' + note);
    }
    return result;
}

} // namespace yk
