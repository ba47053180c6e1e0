#pragma once
// What the fuzz targets share: a scratch install folder whose slot 1 holds the input as
// its save and is the session's slot, thin adapters over the save core and the editors
// (so that a change of their interfaces is met here once, not in every target), and a
// check that ends the run when a property does not hold.
#include "SessionWalk.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <optional>

// libFuzzer's entry point; the replay driver calls it for each file it is given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace yk::fuzz {

// Prints what failed and aborts, so that libFuzzer keeps the input and a replay fails.
[[noreturn]] void violated(const char* property, const char* file, int line);

#define YK_FUZZ_CHECK(property) ((property) ? void() : ::yk::fuzz::violated(#property, __FILE__, __LINE__))

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The one scratch folder of the process (the input's save is slot 1, "save0001.dds").
class Scratch {
public:
    static Scratch& get();
    // Empties the folder, writes save as the slot's file and makes it the session's slot,
    // with nothing walked yet.
    void put(const QByteArray& save);
    QByteArray bytes() const;
    // The names in the folder, hidden files included.
    QStringList entries() const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    // The save as the editors get it: the session's, held to its stamp.
    SaveRef ref() const { return session().save(); }

private:
    Scratch();
    QTemporaryDir dir_;
    QString folder_;
    QString path_;
};

// The edit menu's walk of the scratch save: the layout it left in the session, or nothing
// when the save does not walk (the walk then must leave the layout as it was).
struct Walked {
    SaveLayout layout;
    std::int32_t makka = 0, mag = 0;
    std::uint8_t mapNumber = 0, floor = 0, moonPhase = 0;
};
std::optional<Walked> walkScratch();

} // namespace yk::fuzz
