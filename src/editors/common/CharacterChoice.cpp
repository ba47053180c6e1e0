/*
 * Builds the texts for slots that cannot be edited; the refusal message embeds unknownHumanText,
 * so both show an id alike, 12 as "ID 0C".
 */
#include "editors/common/CharacterChoice.h"

#include "core/text/Convert.h"

#include <cstdint>

namespace yk {

QString unknownHumanText(int id) {
    // The cast keeps only the low byte, so ids must lie within 0 to 255.
    return QStringLiteral("ID ") + HexText(std::uint8_t(id)).rightJustified(2, u'0');
}

const QString EmptySlotChosenMessage = QStringLiteral("空欄を選択しました");

QString unknownHumanChosenMessage(int id) {
    return QStringLiteral("この枠は人間（") + unknownHumanText(id) +
           QStringLiteral("）を指していますが、その人物のデータは編集できません");
}

} // namespace yk
