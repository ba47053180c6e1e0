/*
 * Keeps a scratch folder and the session in step for one input at a time. The input is written as
 * the slot 1 file, the session is reset to name it, and the walk then fills the session's layout,
 * so put must come before walkScratch.
 */
#include "FuzzKit.h"

#include "SaveBuilder.h"
#include "SessionWalk.h"
#include "core/files/SlotFiles.h"
#include "core/save/LayoutWalk.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace yk::fuzz {

void violated(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    // abort need not flush open streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

Scratch& Scratch::get() {
    static Scratch scratch;
    return scratch;
}

// Each member is built from the one before, so their declaration order matters.
Scratch::Scratch()
    : dir_(QDir::tempPath() + QStringLiteral("/yk-fuzz-XXXXXX")), folder_(withSeparator(dir_.path())),
      path_(folder_ + slotFileName(1)) {
    if (!dir_.isValid())
        violated("the scratch folder can be made", __FILE__, __LINE__);
}

void Scratch::put(const QByteArray& save) {
    QDir folder(folder_);
    for (const QString& name : entries())
        folder.remove(name);
    writeFile(slotFileName(1), save);
    Session& s = session();
    // Drops the last input's layout; it must precede the three assignments, which it would
    // otherwise wipe.
    s = Session{};
    s.SaveFolder = folder_;
    s.SaveName = slotFileName(1);
    s.SavePath = path_;
}

QByteArray Scratch::bytes() const { return fixture::readFile(path_); }

QStringList Scratch::entries() const {
    return QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

void Scratch::writeFile(const QString& name, const QByteArray& bytes) const {
    fixture::writeFile(folder_ + name, bytes);
}

std::optional<Walked> walkScratch() {
    // A copy, since the walk writes to the session.
    const SaveLayout before = session().layout;
    try {
        const MenuSummary s = walkIntoSession(session().save());
        return Walked{session().layout, s.makka, s.mag, s.mapNumber, s.floor, s.moonPhase};
    } catch (const SaveError& e) {
        // Only a format error counts as a refused save; another kind aborts.
        YK_FUZZ_CHECK(e.kind() == SaveError::Kind::Format);
        YK_FUZZ_CHECK(session().layout == before);
        return std::nullopt;
    }
}

} // namespace yk::fuzz
