#pragma once
// Every named field of a save by a stable ASCII key ("mag", "items[3].id",
// "humans[0].level", "comp[5].name", "flags.dds"), with the name the forms show, its width,
// the values a change may take, and how it is read and written: one table for the
// command-line tool's show, get, set, export and import. The fields come from the
// editors' own tables (the one-value forms, the position and item editors, the re-summon
// boxes, the status editor's controls, the software bits), so that a key reads and writes
// exactly what its form does.
#include "core/save/ApplyResult.h"
#include "core/save/SaveError.h"
#include "core/save/SaveLayout.h"
#include "core/session/Session.h"
#include "core/text/Convert.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace yk {

struct StatusControl;

enum class FieldKind {
    Number,     // a byte, word or long shown in decimal or hexadecimal
    List,       // a byte shown as a list's entry (awakening, skills, magic families)
    Name,       // a name: 16 bytes of code page 932 text and its 0 byte
    Bit,        // one flag bit: 1 when the bit is 0 (installed, happened)
    MagicCount, // a record's magic count: a change moves every later byte
    MagicEntry, // one magic entry's two bytes, "10 0"
    SlotId      // a COMP slot's id word: empty (FFFF) or the human it refers to
};

struct SaveField {
    QString key;     // "humans[0].level"
    QString pattern; // "humans[0–12].level": the key as the key list shows it
    QString label;   // the name the forms show: "人間 1 ＬＥＶＥＬ"
    FieldKind kind = FieldKind::Number;
    std::int64_t at = 0; // its first byte in the save
    int size = 1;        // how many bytes it spans
    Width width = Width::Byte;
    bool hex = false;
    int shift = 0; // shown as stored + shift (the moon's phases 1 to 28, the re-summon slots)
    // The values a change may take, as shown (a hexadecimal field's bit pattern); with
    // `allowed`, only those stored values.
    std::int64_t min = 0, max = 0;
    std::vector<std::int64_t> allowed;
    std::uint8_t mask = 0;                  // a Bit's bit
    const StatusControl* control = nullptr; // a record field's control in the status editor
    std::int64_t recordBase = -1;           // the record a record field belongs to
    bool demon = false;                     // that record is a demon's
    std::vector<std::int64_t> copiesAt;     // set writes the same value there too
    std::int64_t signedCopyAt = -1;         // set writes it there as a signed word when the id is 0
};

// The fields of a save in the order the forms show them: MAG, Makka, moon, position,
// items, gems, re-summon list, COMP slots' id words, flags, then the thirteen human
// records and the demons in the COMP, each with its magic entries.
std::vector<SaveField> saveFields(const QByteArray& bytes, const SaveLayout& layout);
// The field of a key, or nothing. A COMP slot that refers to a human answers for that
// human's fields: "comp[2].level" is then "humans[k].level".
std::optional<SaveField> findField(const std::vector<SaveField>& fields, const QByteArray& bytes,
                                   const SaveLayout& layout, const QString& key);

// One line of the key list: the key pattern, width, range and the name the forms show.
struct KeyInfo {
    QString pattern;
    QString width;
    QString range;
    QString label;
};
std::vector<KeyInfo> keyList();

QString widthText(const SaveField& f);
QString rangeText(const SaveField& f);

// The field's value as the forms show it.
QString fieldText(const SaveField& f, const QByteArray& bytes);
// Its value in the JSON form: a decimal number as a number, a hexadecimal one as its
// digits, a list's stored byte, a bit as 0 or 1, a name as its text and its bytes.
QJsonValue fieldJson(const SaveField& f, const QByteArray& bytes);

// Why a change could not be made: the key, the value and what it may be. The tool exits 1.
struct Refusal {
    QString message;
};

// The edits of `set`, in memory. Every value is checked before the image changes; a
// magic count goes first, with the status editor's rule (new entries "10 0", the last
// ones go), and its record's later bytes move. Returns a refusal naming the key, the value
// and the allowed range; the image is then unchanged.
std::optional<Refusal> setFields(QByteArray& bytes,
                                 const std::vector<std::pair<QString, QString>>& assignments);

// The JSON form of the whole save: format, version, size, every field by key and every
// byte outside the fields as hexadecimal runs ("other"), so that it determines the save
// byte for byte.
inline const QString ExportFormat = QStringLiteral("yomikado-save");
inline constexpr int ExportVersion = 1;
QJsonObject exportSave(const QByteArray& bytes, const SaveLayout& layout);
// The same as UTF-8 JSON text, the fields in the order the forms show them (a JSON
// object of Qt's own is sorted by key); onlyFields gives the fields' object alone.
QByteArray exportText(const QByteArray& bytes, const SaveLayout& layout, bool onlyFields = false);

// The bytes an export gives when put onto the save `bytes`: only what differs from the
// save changes. A JSON that is no export of this format and version, or a damaged one,
// is an error (SaveError, Format; exit 2); a layout it cannot make (another size, other
// magic counts or COMP slots, fields missing or added) or a changed value that does not
// fit is a refusal (exit 1).
struct ImportResult {
    QByteArray bytes;
    std::optional<Refusal> refusal;
};
ImportResult importSave(const QByteArray& bytes, const SaveLayout& layout, const QJsonValue& json);

// A save read for the tool as the editor reads it: walked with the edit menu's checks (the
// same words), held to that walk's stamp, refused when its bytes are no whole save.
struct ToolSave {
    QByteArray bytes;
    SaveLayout layout;
    std::optional<FileStamp> stamp; // the walk's, which a commit is held to
};
ToolSave readToolSave(const SaveRef& save);
// Puts new bytes into the save by one commit through SaveImage: the stale-file guard,
// the backup first (as save's plan says), in place or by the rebuild. Nothing when they
// equal what was read. Whether anything was written; throws SaveError. What the commit
// leaves behind (the notices to print) is added to trace, also when it throws.
bool commitToolSave(const SaveRef& save, const QByteArray& read, const QByteArray& bytes, SaveTrace& trace);

} // namespace yk
