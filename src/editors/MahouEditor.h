#pragma once
// The magic dialog: the magic count and one line per magic entry, the two byte boxes of
// the line being edited, and a demon's three learnable magic families. It holds its
// values while the status editor is open; the status editor's load fills it and its apply
// takes the count and the entries from it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace yk {

inline constexpr int MaxMagicCount = 255;

// The 34 magic families; the index is the byte a demon's skill slot holds.
extern const std::array<QString, 34> MagicFamilies;

// A magic entry's line: both bytes in upper-case hexadecimal, one space between them.
QString magicLine(std::uint8_t first, std::uint8_t second);
// The bytes of a line: its first two and its last two characters, each read as a
// hexadecimal number (a space among them ignored, no digits giving 0).
std::array<std::uint8_t, 2> magicLineBytes(const QString& line);

class MahouEditor {
public:
    MahouEditor(); // the list holds the single line "無し", line 0 selected, both boxes "0"

    const QStringList& lines() const { return lines_; }
    int selected() const { return selected_; } // -1 for none
    const QString& countText() const { return count_; }
    const QString& initialCountText() const { return initial_; }
    const QString& firstByteText() const { return boxes_[0]; }
    const QString& secondByteText() const { return boxes_[1]; }

    // What the status editor's load puts in: the stored count (the count and the initial
    // count) and the entries' bytes; the boxes then show the selected line's bytes.
    void load(int count, const QByteArray& entries);

    void more();  // 増: one more, up to 255; the new line reads "10 00"
    void fewer(); // 減: one fewer, down to 0; the last line goes
    // A click on line k: shows its bytes in the two boxes.
    void select(int k);
    void setByteText(int box, const QString& text) { boxes_.at(box) = text; }
    // <=置き換え: the selected line becomes the two boxes read as hexadecimal numbers (a
    // value above FF keeps all its digits); nothing happens without a selected line.
    void replace();

    int count() const;        // the count as its text reads
    int initialCount() const; // the count when the status editor loaded
    // The entries the apply writes: two bytes per line.
    QByteArray entryBytes() const;
    // Whether the count or a line differs from the ones loaded (the two byte boxes only
    // prepare a line's replace: the apply does not read them).
    bool changed() const { return count_ != initial_ || lines_ != loadedLines_; }

private:
    void setCount(int c); // the change rule: the list ends with exactly c lines
    QStringList lines_;
    QStringList loadedLines_;
    int selected_ = -1;
    QString count_;
    QString initial_;
    std::array<QString, 2> boxes_;
};

} // namespace yk
