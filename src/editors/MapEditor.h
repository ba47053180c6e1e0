#pragma once
// The party position editor: map number, floor and the X and Y coordinates of the map
// block, all shown and entered in hexadecimal.
#include "core/save/LoadResult.h"
#include "core/session/Session.h"
#include "editors/common/FieldTable.h"

#include <QString>
#include <array>

namespace yk {

class SaveImage;

inline constexpr int MapBoxCount = 4;
// Box k is TextMap(k): map number, floor, X, Y.
using MapTexts = std::array<QString, MapBoxCount>;

struct MapBox {
    int box;       // the index of its TextMap box
    QString label; // the caption above the box
    BoxField field;
};
// In the order of the apply: X, Y, map number, floor.
extern const std::array<MapBox, MapBoxCount> MapBoxes;
// The caption above TextMap(k).
QString mapLabel(int box);

// The four boxes' texts as the save's image holds the fields. Throws SaveError.
MapTexts mapTexts(const SaveImage& save, const SaveLayout& layout);
// Writes X, Y, map number and floor in that order into the save's image, stopping at the
// first bad value, and commits it.
ApplyResult applyMap(SaveImage& save, const SaveLayout& layout, const MapTexts& texts);
// The same on the save read into an image.
ApplyResult applyMap(const SaveRef& save, const SaveLayout& layout, const MapTexts& texts);

} // namespace yk
