#include "core/save/LayoutWalk.h"

#include "core/files/FileErrorTexts.h"
#include "core/save/SaveError.h"
#include "core/save/SaveImage.h"
#include "core/text/Convert.h"

namespace yk {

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

// Reads the save's image for the walk; a read past its end fails as the file's would.
class ImageReader {
public:
    explicit ImageReader(const SaveImage& image) : image_(image) {}
    std::uint8_t readByte(std::int64_t at) const { return std::uint8_t(read(at, Width::Byte)); }
    std::int16_t readWord(std::int64_t at) const { return std::int16_t(read(at, Width::Word)); }
    std::int32_t readLong(std::int64_t at) const { return std::int32_t(read(at, Width::Long)); }

private:
    std::int64_t read(std::int64_t at, Width width) const {
        if (at < 0 || at + std::int64_t(width) > image_.size())
            throw saveStepError(image_.path(), SaveStep::Read, 0);
        return image_.read(at, width);
    }
    const SaveImage& image_;
};
} // namespace

WalkedSave walkImage(const SaveImage& image) {
    ImageReader reader(image);
    WalkedSave walked;
    walked.stamp = image.stamp();
    walked.summary = walkLayout(reader, walked.layout);
    return walked;
}

MenuSummary walkSaveBytes(const QByteArray& bytes, SaveLayout& layout, const QString& name) {
    BytesReader reader(bytes, name);
    return walkLayout(reader, layout);
}

WalkedSave LayoutWalk(const SaveRef& save) {
    // The walk is what sets the stamp, so it is held to none itself; the stamp is the
    // file's as it was opened, before the read: a save that lands during the walk then
    // counts as a change, and the next write is refused.
    SaveImage image(SaveRef{save.path, std::nullopt, save.backup}, SaveImage::Reading::ForALook);
    return walkImage(image);
}

} // namespace yk
