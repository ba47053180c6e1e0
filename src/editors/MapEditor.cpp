/*
 * Loads and writes the map position's four hexadecimal boxes. MapBoxes sets the order in which
 * fields are read and written, while texts_ is indexed by box number, so load and apply each
 * translate between the two.
 */
#include "editors/MapEditor.h"

#include "core/save/SaveImage.h"

#include "records/SaveFileMap.h"

namespace yk {

namespace {
// Keeps the order of MapBoxes, so index i means the same row here, in read and in inOrder; row 0
// gets the control TextMap_2.
std::array<BoxField, MapBoxCount> fieldTable() {
    std::array<BoxField, MapBoxCount> fields;
    for (int i = 0; i < MapBoxCount; ++i) {
        fields[i] = MapBoxes[i].field;
        fields[i].name = MapBoxes[i].label;
        fields[i].control = QStringLiteral("TextMap_%1").arg(MapBoxes[i].box);
    }
    return fields;
}
} // namespace

const std::array<MapBox, MapBoxCount> MapBoxes{{
    {2, QStringLiteral("Ｘ座標"), {FieldAt(Base::MapBlock, MapBlock::X), Shown::Hex}},
    {3, QStringLiteral("Ｙ座標"), {FieldAt(Base::MapBlock, MapBlock::Y), Shown::Hex}},
    {0, QStringLiteral("マップナンバー"), {FieldAt(Base::MapBlock, MapBlock::MapNumber), Shown::Hex}},
    {1, QStringLiteral("フロア"), {FieldAt(Base::MapBlock, MapBlock::Floor), Shown::Hex}},
}};

QString mapLabel(int box) {
    for (const MapBox& b : MapBoxes)
        if (b.box == box)
            return b.label;
    return {};
}

LoadResult MapEditor::load(const SaveImage& save, const SaveLayout& layout) {
    const auto fields = fieldTable();
    return loading([&] {
        // All texts are read before texts_ changes, so a throw here leaves the earlier ones in
        // place.
        const std::vector<QString> read = boxTexts(save, layout, fields);
        for (int i = 0; i < MapBoxCount; ++i)
            texts_[MapBoxes[i].box] = read[i];
        loaded_ = texts_;
    });
}

ApplyResult MapEditor::apply(SaveImage& save, const SaveLayout& layout) const {
    const auto fields = fieldTable();
    std::array<QString, MapBoxCount> inOrder;
    // The reverse of load: texts_[2], the X box, becomes inOrder[0].
    for (int i = 0; i < MapBoxCount; ++i)
        inOrder[i] = texts_[MapBoxes[i].box];
    return applyBoxes(save, layout, fields, inOrder);
}

ApplyResult MapEditor::apply(const SaveRef& save, const SaveLayout& layout) const {
    return changeImage(save, [&](SaveImage& image) { return apply(image, layout); });
}

} // namespace yk
