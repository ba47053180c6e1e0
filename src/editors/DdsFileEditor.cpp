#include "editors/DdsFileEditor.h"

#include "core/routines/ModuleSengenETC.h"
#include "core/routines/SpellFile.h"
#include "core/save/ApplyPattern.h"
#include "core/save/FieldsAt.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveImage.h"
#include "core/session/Session.h"
#include "core/text/Convert.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <algorithm>

namespace yk {

const QString DdsFileCaption = QStringLiteral("保存先の指定");
const QString BadFileNameMessage = QStringLiteral("ファイル名がダメっぽいです");
const QString NotASpellMessage = QStringLiteral("このファイルは書き出された召還呪文ではありません");
const QString DefaultSpellName = QStringLiteral("召還呪文.bin");
const QString NameWithFolderMessage =
    QStringLiteral("ファイル名に「/」「\\」「:」や制御文字は使えず、「.」や「..」だけの名前にもできません。"
                   "フォルダは一覧で選んでください。");
const QString OverwriteQuestion = QStringLiteral("「%1」は既にあります。置き換えますか？");
const QString LinkOverwriteQuestion =
    QStringLiteral("「%1」はリンクです。リンク先の「%2」は既にあります。置き換えますか？");
const QString LinkCreateQuestion =
    QStringLiteral("「%1」はリンクですが、リンク先の「%2」はありません。リンク先に作りますか？");

namespace {

const QString SpellExtension = QStringLiteral(".bin");
// A spell file is one character record: its fields count from the file's first byte.

// A character that would take a name out of its folder, onto a drive or into a stream of
// another file, or cut it short.
bool leadsElsewhere(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u':';
}

// The same, and the characters some system's file names cannot hold.
bool unfitForName(QChar c) { return leadsElsewhere(c) || QStringLiteral("*?\"<>|").contains(c); }

// The message that refuses a typed name, or nothing.
std::optional<ApplyResult> refusedName(const QString& name) {
    if (name.isEmpty())
        return ApplyResult::refused(BadFileNameMessage);
    if (!isPlainFileName(name))
        return ApplyResult::refused(NameWithFolderMessage);
    return std::nullopt;
}

// What the user is asked before the target is written; empty when nothing is asked.
QString questionFor(const SpellTarget& target, const QString& name) {
    switch (target.kind) {
    case SpellTarget::Kind::Existing:
        return target.viaLink ? LinkOverwriteQuestion.arg(name, shownName(target))
                              : OverwriteQuestion.arg(name);
    case SpellTarget::Kind::New:
        return target.viaLink ? LinkCreateQuestion.arg(name, shownName(target)) : QString();
    case SpellTarget::Kind::Refused: break;
    }
    return QString();
}

} // namespace

QString proposedSpellName(const QString& familyName) {
    QString name = familyName;
    for (QChar& c : name)
        if (unfitForName(c))
            c = u'_';
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("__"));
    name = name.trimmed();
    if (name.isEmpty())
        return DefaultSpellName;
    if (name.startsWith(u'.')) // not a hidden file
        name[0] = u'_';
    return name + SpellExtension;
}

QString spellFilePath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder + name : folder + u'/' + name;
}

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name.count(u'.') == name.size())
        return false;
    return std::none_of(name.begin(), name.end(), leadsElsewhere);
}

QString spellDialogFolder(const Session& session) {
    return session.spellFolder.isEmpty() ? session.SaveFolder : session.spellFolder;
}

bool isImportableSpell(const QByteArray& spell) {
    if (!isOneRecord(spell))
        return false;
    const auto id = std::int16_t(valueIn(spell, at::RecordId));
    // A negative id would make a slot the walk reads as empty with a body behind it; a
    // human id without an editable record has no record to replace.
    return id > CompSlot::LastHumanId || humanIndexOfId(id).has_value();
}

void importInto(SaveImage& save, const SaveLayout& layout, int slot, const QByteArray& spell) {
    if (!isImportableSpell(spell))
        throw SaveError(SaveError::Kind::Format, NotASpellMessage);
    const std::int64_t slotStart = layout.CompSlotBase.at(slot);
    const std::int64_t slotEnd = compSlotEnd(layout, slot);
    const auto id = std::int16_t(valueIn(spell, at::RecordId));
    const QByteArray idWord = toLittleEndian(id, Width::Word);
    if (id > CompSlot::LastHumanId) {
        save.splice(slotStart, slotEnd - slotStart, idWord + spell);
        return;
    }
    // The slot lies behind the human table: it is replaced first, so that the record's
    // place is still where the layout has it.
    const int k = *humanIndexOfId(id);
    save.splice(slotStart, slotEnd - slotStart, idWord);
    save.splice(layout.HumanBase[k], humanRecordEnd(layout, k) - layout.HumanBase[k], spell);
}

ApplyResult exportSpell(const SaveRef& save, const SpellTransfer& transfer, const QString& folder,
                        const QString& name, const QString& agreed) {
    if (const auto refused = refusedName(name))
        return *refused;
    const SpellTarget target = spellTarget(spellFilePath(folder, name));
    if (target.kind == SpellTarget::Kind::Refused)
        return ApplyResult::refused(target.refusal, true);
    if (const QString question = questionFor(target, name); !question.isEmpty() && question != agreed)
        return ApplyResult::asked(question);
    QByteArray record;
    try {
        SaveAccess file(save);
        record =
            file.readBytes(transfer.SpellTransferPos, CharacterRecord::length(transfer.SpellTransferByte));
        file.close();
    } catch (const SaveError& e) {
        return ApplyResult::failed(e);
    }
    try {
        writeSpellFile(target, record);
    } catch (const SaveError& e) {
        return ApplyResult::refused(e.message(), true);
    }
    return {};
}

ApplyResult importSpell(const SaveRef& save, const SaveLayout& layout, const SpellTransfer& transfer,
                        const QString& folder, const QString& name) {
    if (const auto refused = refusedName(name))
        return *refused;
    std::optional<QByteArray> spell;
    try {
        spell = readSpellFile(spellFilePath(folder, name));
    } catch (const SaveError& e) {
        return ApplyResult::refused(e.message(), true);
    }
    if (!spell || !isImportableSpell(*spell))
        return ApplyResult::refused(NotASpellMessage);
    return changeImage(save, [&](SaveImage& image) {
        importInto(image, layout, transfer.SpellTransferByte, *spell);
        image.commitWhole(TempSaveName);
        return ApplyResult{};
    });
}

} // namespace yk
