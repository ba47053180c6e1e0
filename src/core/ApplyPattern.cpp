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
        result.error = e;
    }
    return result;
}

} // namespace yk
