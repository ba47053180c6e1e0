#include "core/save/LayoutWalk.h"

#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/text/Convert.h"

namespace yk {

MenuSummary walkOpenSave(SaveAccess& file, SaveLayout& layout) { return walkLayout(file, layout); }

namespace {
// Reads a save held in memory for the walk; a read past its end is a save cut short.
class BytesReader {
public:
    BytesReader(const QByteArray& bytes, const QString& name) : bytes_(bytes), name_(name) {}
    std::uint8_t readByte(std::int64_t at) const { return std::uint8_t(read(at, Width::Byte)); }
    std::int16_t readWord(std::int64_t at) const { return std::int16_t(read(at, Width::Word)); }
    std::int32_t readLong(std::int64_t at) const { return std::int32_t(read(at, Width::Long)); }

private:
    std::int64_t read(std::int64_t at, Width width) const {
        if (at < 0 || at + std::int64_t(width) > bytes_.size())
            throw SaveError(SaveError::Kind::Format,
                            QStringLiteral("セーブファイル「%1」が途中で終わっています。").arg(name_));
        return fromLittleEndian(bytes_, at, width);
    }
    const QByteArray& bytes_;
    const QString& name_;
};
} // namespace

MenuSummary walkSaveBytes(const QByteArray& bytes, SaveLayout& layout, const QString& name) {
    BytesReader reader(bytes, name);
    return walkLayout(reader, layout);
}

WalkedSave LayoutWalk(const SaveRef& save) {
    // The walk is what sets the stamp, so it is held to none itself.
    SaveAccess file(SaveRef{save.path});
    // The stamp is the file's before the first read: a save that lands during the walk
    // then counts as a change, and the next write is refused.
    WalkedSave walked;
    walked.stamp = file.stamp();
    requireSaveSize(save.path, file.length()); // a longer file is no save of this game
    walked.summary = walkOpenSave(file, walked.layout);
    file.close();
    return walked;
}

} // namespace yk
