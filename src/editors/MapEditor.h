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

// The model of the position form: the texts of its four boxes, as loaded and as they are.
class MapEditor {
public:
    // A model whose boxes hold texts, as typed (an apply of those texts).
    explicit MapEditor(const MapTexts& texts = {}) : texts_(texts) {}
    LoadResult load(const SaveImage& save, const SaveLayout& layout);
    // Box k is TextMap(k).
    const MapTexts& texts() const { return texts_; }
    const QString& text(int box) const { return texts_.at(box); }
    void setText(int box, const QString& text) { texts_.at(box) = text; }
    bool changed() const { return texts_ != loaded_; }
    // Writes X, Y, map number and floor in that order into the save's image, stopping at
    // the first bad value, and commits it.
    ApplyResult apply(SaveImage& save, const SaveLayout& layout) const;
    // The same on the save read into an image.
    ApplyResult apply(const SaveRef& save, const SaveLayout& layout) const;

private:
    MapTexts texts_;
    MapTexts loaded_;
};

} // namespace yk
