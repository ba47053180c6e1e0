#pragma once
// The save the import target puts its JSON onto, and which the seeds export: magic in a
// human record, a demon, a human reference, names and items.
#include "SaveBuilder.h"

namespace yk::fuzz {

inline QByteArray importBase() {
    fixture::SaveBuilder b;
    b.human(0).names(QStringLiteral("アマノ"), QStringLiteral("ナオヤ")).level(14).magic(2);
    b.compDemon(0, 0x120, 1).names(QStringLiteral("コダマ"));
    b.compHuman(1, 4);
    b.item(3, 0x1A2, 12).gem(2, 7).mag(2000).moon(5);
    return b.build();
}

} // namespace yk::fuzz
