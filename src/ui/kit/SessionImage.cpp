/*
 * Keeps one image of the save in the session: reads reuse it or refill it, and an apply works on a
 * copy that takes its place on success.
 */
#include "ui/kit/SessionImage.h"

#include "core/save/SaveAccess.h"
#include "core/session/Session.h"

#include <memory>
#include <optional>

namespace yk::ui {

// The reference is good only until the session's image is replaced or dropped, so callers use it
// at once.
const SaveImage& sessionImage(ReadFor why) {
    Session& s = session();
    // An image without a stamp is not reused, so two absent stamps cannot pass as a match.
    if (s.image && s.image->path() == s.SavePath && s.image->stamp() &&
        stampOfPath(s.SavePath) == s.image->stamp())
        return *s.image;
    // Dropped before the read, so that a read that throws leaves no outdated image behind.
    s.image.reset();
    SaveRef save = s.save();
    if (why == ReadFor::Walk)
        save.stamp.reset();
    auto image = std::make_shared<SaveImage>(save, why == ReadFor::Change ? SaveImage::Reading::ForAChange
                                                                          : SaveImage::Reading::ForALook);
    if (why == ReadFor::Walk)
        image->holdToItsRead();
    s.image = image;
    return *s.image;
}

LoadResult loadFromSession(const std::function<LoadResult(const SaveImage&)>& load) {
    const SaveImage* image = nullptr;
    if (LoadResult failed = loading([&] { image = &sessionImage(ReadFor::Load); }))
        return failed;
    return load(*image);
}

ApplyResult applyOnSessionImage(const std::function<ApplyResult(SaveImage&)>& apply) {
    std::optional<SaveImage> work;
    try {
        // The copy keeps a half-finished apply out of the session's image.
        work.emplace(sessionImage(ReadFor::Change));
    } catch (const SaveError& e) {
        return ApplyResult::failed(e);
    }
    ApplyResult result = apply(*work);
    if (result.error)
        session().image.reset();
    else
        session().image = std::make_shared<const SaveImage>(std::move(*work));
    return result;
}

} // namespace yk::ui
