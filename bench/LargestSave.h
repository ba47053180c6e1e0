#pragma once
// The largest save the game can write: all sixteen human records and 32 demons carrying
// 255 magic entries each.
#include "SaveBuilder.h"

namespace yk::bench {

inline fixture::SaveBuilder largestSave() {
    fixture::SaveBuilder b;
    for (int k = 0; k < 16; ++k)
        b.human(k).magic(255);
    for (int i = 0; i < 32; ++i)
        b.compDemon(i, std::uint16_t(0x100 + i), 255);
    b.player(QStringLiteral("ナオヤ"), 99, QStringLiteral("ミレニアム北区"));
    return b;
}

} // namespace yk::bench
